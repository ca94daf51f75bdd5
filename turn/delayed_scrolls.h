// The scroll effects that act after a build-up: two frames after the first effect step
// the reading handler calls ApplyDelayedScrollEffect, which changes the floor (water,
// walls, the map, a monster house, cleaning), scatters what lies around, or strengthens
// or plates equipment.
#pragma once

#include <cstdint>

struct SGameResource;

namespace itemuse {

// 1 when one more frame is needed (the gold plating), else 0; kinds without a delayed
// effect do nothing. (readX, readY) is the cell where the scroll was read (-1: the
// heroine's cell now).
int ApplyDelayedScrollEffect(SGameResource& game, uint16_t scroll, uint16_t target, int readX = -1,
                             int readY = -1);

// A monster-house scroll read on this cell (a corridor or a shop floor) warps the heroine
// and puts the house on the next floor. Judged by the cell where it was read, so the warp
// it queued never turns the request into a house in the room she lands in.
bool SendsHouseBelow(SGameResource& game, int x, int y);

// A monster drawn from the floor's monster appearance table, not yet placed (its x -1):
// its slot, or -1 when none can be spawned. The roster's spawning is installed here by
// the dungeon; without it the monster-house scroll gathers only the monsters present.
using MonsterSpawner = int (*)(SGameResource& game);
void SetMonsterSpawner(MonsterSpawner spawner);

}  // namespace itemuse
