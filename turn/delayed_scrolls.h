// The scroll effects that act after a build-up: two frames after the first effect step
// the reading handler calls ApplyDelayedScrollEffect, which changes the floor (water,
// walls, the map, a monster house, cleaning), scatters what lies around, or strengthens
// or plates equipment.
#pragma once

#include <cstdint>

struct SGameResource;

namespace itemuse {

// The dungeon scene's white fade requests among the game state's scene requests.
constexpr int kFadeInRequest = 0;
constexpr int kFadeOutRequest = 1;

// 1 when one more frame is needed (the gold plating), else 0; kinds without a delayed
// effect do nothing.
int ApplyDelayedScrollEffect(SGameResource& game, uint16_t scroll, uint16_t target);

// A monster drawn from the floor's monster appearance table, not yet placed (its x -1):
// its slot, or -1 when none can be spawned. The roster's spawning is installed here by
// the dungeon; without it the monster-house scroll gathers only the monsters present.
using MonsterSpawner = int (*)(SGameResource& game);
void SetMonsterSpawner(MonsterSpawner spawner);

}  // namespace itemuse
