// Named views of the story fields of the run flag record. The record keeps them in its
// plain slots (five words and three switches, in their saved order); these accessors give
// the slots the names the camp, the menus and the floor entry use.
#pragma once

#include <cstdint>

#include "game/game_resource.h"

namespace story {

// The story stage the camp advances (0-16).
inline int32_t& Stage(SGameResource::SFlag& flag) { return reinterpret_cast<int32_t&>(flag.values[0]); }
inline int32_t Stage(const SGameResource::SFlag& flag) { return static_cast<int32_t>(flag.values[0]); }
// Floors entered since the stage last advanced; -1 while not counting.
inline int32_t& FloorCount(SGameResource::SFlag& flag) { return reinterpret_cast<int32_t&>(flag.values[1]); }
inline int32_t FloorCount(const SGameResource::SFlag& flag) { return static_cast<int32_t>(flag.values[1]); }
// The highest companion family code that can be played or taken along (0-3).
inline uint32_t& UnlockedCompanions(SGameResource::SFlag& flag) { return flag.values[3]; }
inline uint32_t UnlockedCompanions(const SGameResource::SFlag& flag) { return flag.values[3]; }
inline bool& SkillsEnabled(SGameResource::SFlag& flag) { return flag.switches[0]; }
inline bool& PlayerChoiceEnabled(SGameResource::SFlag& flag) { return flag.switches[1]; }
inline bool PlayerChoiceEnabled(const SGameResource::SFlag& flag) { return flag.switches[1]; }
inline bool& SoulRegistrationEnabled(SGameResource::SFlag& flag) { return flag.switches[2]; }

// Whether the goal of built-in dungeon n, or of its expert form (n + 32), was reached.
inline bool IsGoalReached(const SGameResource::SFlag& flag, int n) {
  if (n > 32) n -= 32;
  return flag.storyEvents.count(static_cast<uint8_t>(n)) != 0 || flag.storyEvents.count(static_cast<uint8_t>(n + 32)) != 0;
}

// The stars written on the heroine's scroll: the built-in dungeons of the difficulty's
// set (numbers 32-63 for the expert, else 0-31) whose goal was reached.
inline int CountGoalsReached(const SGameResource::SFlag& flag) {
  const int low = flag.mode == 2 ? 32 : 0;
  int n = 0;
  for (uint8_t d : flag.storyEvents)
    if (d >= low && d <= low + 31) ++n;
  return n;
}

}  // namespace story
