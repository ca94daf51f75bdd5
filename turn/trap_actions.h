// What a trap does once it went off, frame by frame: the gases, drains, seals, water,
// rust, falling stones, the giant rock, fire, icicles, the bear trap, the pitfall, the
// summoning trap and the explosion. The explosion is also the blast of thrown magic
// stones, of bursting pots and of monsters that blow up instead of dying. The trap control
// (items/trap_control.h) queues the trap effects as a trap goes off.
#pragma once

#include <cstdint>

#include "game/action_kinds.h"

class CActionQueue;
struct SGameResource;

namespace trapaction {
using action_kind::kBearTrap;
using action_kind::kPitfall;
using action_kind::kHallucinationGas;
using action_kind::kStatDrain;
using action_kind::kSleepGas;
using action_kind::kDeepSeal;
using action_kind::kWaterSplash;
using action_kind::kRust;
using action_kind::kFallingStone;
using action_kind::kFallingRock;
using action_kind::kFireTrap;
using action_kind::kIcicle;
using action_kind::kSummonTrap;
using action_kind::kExplosion;

// Explosion sizes above this are the item kind of an exploding magic stone.
inline constexpr int kStoneSizeFloor = 120;
}  // namespace trapaction

// Calls one random monster of the floor to the cell; true when one appeared. Installed by
// the roster's turn side; while it is null a summoning trap calls nobody.
using TrapSummoner = bool (*)(SGameResource& game, int x, int y);
void SetTrapSummoner(TrapSummoner summoner);

int RunBearTrap(CActionQueue& queue, SGameResource& game);
int RunPitfall(CActionQueue& queue, SGameResource& game);
int RunTrapCellEffect(CActionQueue& queue, SGameResource& game);  // kinds 52..61
int RunSummonTrap(CActionQueue& queue, SGameResource& game);
int RunExplosion(CActionQueue& queue, SGameResource& game);
