// The goal line of a save data entry in the title menu's lists: how many of the main
// dungeons the player has finished (and finished to their deepest goal), and the row of
// icons of the dungeons cleared, read from the goal sets of the save's flag record. Plain
// rules over the flag record, so every combination is checked by tables.
#pragma once

#include <string>
#include <vector>

#include "game/game_resource.h"
#include "platform/plane.h"

struct SSaveSlotGoals {
  int base = 0;              // 32 for an expert save, else 0
  bool finalReached = false; // the dungeon base + 13 was cleared
  int goals = 0;             // dungeons base + 1 .. base + 12 whose goal was reached
  int deepGoals = 0;         // the same dungeons reached to a goal below the first
  int reachedCount = 0;      // members of the goal set within this difficulty's range
  std::vector<int> iconDungeons;  // base + 13 .. base + 31 cleared that have an icon
};

struct SGoalIcon {
  int x = 0, y = 0;
  platform::Rect source;  // in image 10
};


namespace titlemenu {

// The goal n (above 32 counted as n - 32) or its expert form n + 32 is in the deep set.
bool IsDeepGoalReached(const SGameResource::SFlag& flag, int n);
// The reached goals of this difficulty's range: 32-63 for an expert save, else 0-31.
int CountGoalsReached(const SGameResource::SFlag& flag);
SSaveSlotGoals ReadSaveSlotGoals(const SGameResource::SFlag& flag);
// "  ×<goals>   ×<deep goals> " once the last main dungeon was cleared, else " ".
std::string FormatGoalLine(const SSaveSlotGoals& goals);
// The icons on the goal line whose row starts at `y`.
std::vector<SGoalIcon> GoalIcons(const SSaveSlotGoals& goals, int y);

}  // namespace titlemenu
