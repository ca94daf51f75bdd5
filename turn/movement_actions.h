// The actions that move a character against its will: warps, slides, trips, confusion
// spins, knock-backs, the blow-away trap and the trap going off under a character. The
// queue's own enqueuers (turn/action_queue.h) append most of them; the slide, which also
// moves the character at once, is appended here.
#pragma once

#include <cstdint>

#include "characters/character.h"
#include "game/action_kinds.h"
#include "game/action_record.h"

struct SCharacter;
struct SGameResource;
class CActionQueue;

// Action kinds of this file.
namespace movement {
using action_kind::kWarp;
using action_kind::kSlideTo;
using action_kind::kMoveTo;
using action_kind::kTrip;
using action_kind::kConfusionSpin;
using action_kind::kKnockback;
using action_kind::kStepOnTrap;
using action_kind::kBlowAway;
using action_kind::kTriggerTrap;

// Knock-back state bits of the entry's E.
inline constexpr int kCheckPillar = 1;
inline constexpr int kStopped = 2;
inline constexpr int kCollided = 4;

}  // namespace movement

// Kind 11 for one item falling onto a free cell at or around (x, y), neither announced
// nor thrown.
SActionEntry ItemFallEntry(uint16_t item, int x, int y);

// Terrain of a cell; outside the grid it reads as void (0).
int TerrainAt(SGameResource& game, int x, int y);

// The character an entry names: the heroine for 0xFFFF (or -1), else the roster slot.
SCharacter& ActionCharacter(SGameResource& game, int character);
// 0xFFFF for the heroine's -1, the slot otherwise.
int NormalizeCharacter(int character);

// Kind 16: appends the slide and moves the character to (x, y) at once, its pixel offset
// set so that it is drawn where it was and glides to the new cell. `trap` (1) sets off
// the trap there when it lands. 0.
int PushSlideTo(CActionQueue& queue, SGameResource& game, int character, int x, int y, int trap);

// The character finds its footing: a slide to the nearest free cell searched from
// `searchDirection` round (setting off the trap where it lands), a warp when no cell
// around is free, or, staying where it is and `trapWhenStaying` set, the trap under it
// (not forced). Defeated characters and characters off the map are left alone.
void EnqueuePlacement(SGameResource& game, int character, int searchDirection, bool turnQueue,
                      bool trapWhenStaying);

// Moves the character to a random floor cell, preferring another room and a cell away
// from the old one; false when no cell was free.
bool WarpCharacter(SGameResource& game, int character);
// A character standing on a fire pillar at (x, y) takes its fire; true when one did.
// `quiet` keeps the pillar's fire from reaching the heroine's bag.
bool ApplyFirePillar(SGameResource& game, int x, int y, bool quiet);

// Knock-back, collision and placement afterwards, slide, warp, trip, spin and trap
// handlers, as the queue's table calls them.
int RunWarp(CActionQueue& queue, SGameResource& game);
int RunSlideTo(CActionQueue& queue, SGameResource& game);
int RunMoveTo(CActionQueue& queue, SGameResource& game);
int RunTrip(CActionQueue& queue, SGameResource& game);
int RunConfusionSpin(CActionQueue& queue, SGameResource& game);
int RunKnockback(CActionQueue& queue, SGameResource& game);
int RunStepOnTrap(CActionQueue& queue, SGameResource& game);
int RunBlowAway(CActionQueue& queue, SGameResource& game);
int RunTriggerTrap(CActionQueue& queue, SGameResource& game);
