// Leaving a floor: one rule for every way out, the detour that bonus stairs start, and
// the exit stairs of a goal floor.
#include <gtest/gtest.h>

#include "turn/floor_entry.h"
#include "turn/turn_fixture.h"

namespace {

TEST(FloorChangeTest, EveryWayOutFollowsOneTable) {
  struct SCase {
    // A position reads floor, sub-floor, detour length, exit floor. In these rows a sub-floor
    // below the length goes up by one; otherwise the floor becomes the larger of floor + 1 and the
    // exit floor, and the rest returns to zero: {5, 3, 3, 4} gives max(6, 4) = 6.
    SFloorPosition now;
    SFloorPosition next;
    const char* what;
  };
  const SCase cases[] = {
      {{5, 0, 0, 0}, {6, 0, 0, 0}, "a main floor leads to the next"},
      {{5, 0, 3, 10}, {5, 1, 3, 10}, "bonus stairs just taken: the first sub-floor"},
      {{5, 2, 3, 10}, {5, 3, 3, 10}, "inside the detour the sub-floor advances"},
      {{5, 3, 3, 10}, {10, 0, 0, 0}, "after the last sub-floor: the deeper exit floor"},
      {{5, 3, 3, 4}, {6, 0, 0, 0}, "an exit above the next floor: the next floor"},
      {{5, 1, 1, 0}, {6, 0, 0, 0}, "a detour without an exit floor: the next floor"},
      {{98, 99, 99, 120}, {120, 0, 0, 0}, "the longest detour"},
  };
  for (const SCase& c : cases) EXPECT_EQ(NextFloorPosition(c.now), c.next) << c.what;
}

TEST(FloorChangeTest, AdvancingTheGameStateUsesTheSameRuleAndEndsTheDetour) {
  turnfixture::CTurnGame t;
  // Sub-floor 2 of 2 is the last one, so the step leaves the detour: max(7 + 1, 9) = 9.
  SetFloorPosition(t.game, {7, 2, 2, 9});
  AdvanceFloor(t.game);
  EXPECT_EQ(t.game.floor, 9);
  EXPECT_EQ(t.game.subFloor, 0);
  EXPECT_EQ(t.game.branchLength, 0);
  EXPECT_EQ(t.game.branchExitFloor, 0);
}

TEST(FloorChangeTest, BonusStairsStartADetourClampedToOneToNinetyNine) {
  // Each pair is the length in the floor's settings and the length kept: 0 and -4 rise to 1, 250
  // drops to 99.
  for (auto [length, kept] : {std::pair{0, 1}, std::pair{-4, 1}, std::pair{7, 7},
                              std::pair{99, 99}, std::pair{250, 99}}) {
    turnfixture::CTurnGame t;
    t.game.floor = 3;
    t.Fill(10, 10, 12, 12, 6, 1);
    t.PlaceHeroine(11, 11, 0);
    t.map().GetCell(11, 11).object = IMapControl::kObjectStairs;
    // Value 2 makes these the bonus stairs; with value 1, as in the next test, no detour starts.
    t.map().GetCell(11, 11).objectValue = 2;
    t.game.dungeonData.floor.bonusFloorCount = length;
    t.game.dungeonData.floor.bonusExitFloor = 12;
    EXPECT_EQ(TakeStairs(t.game), EStairs::kLeave);
    EXPECT_EQ(t.game.branchLength, kept) << length;
    EXPECT_EQ(t.game.branchExitFloor, 12);
    // The detour must be recorded before this step: sub-floor 0 is then below the length, so the
    // heroine enters sub-floor 1 and the main floor stays 3.
    AdvanceFloor(t.game);
    EXPECT_EQ(t.game.floor, 3);
    EXPECT_EQ(t.game.subFloor, 1);
  }
}

TEST(FloorChangeTest, OrdinaryStairsLeadOnAndNoStairsIsNoWayOut) {
  turnfixture::CTurnGame t;
  t.game.floor = 2;
  t.Fill(10, 10, 12, 12, 6, 1);
  t.PlaceHeroine(11, 11, 0);
  EXPECT_EQ(TakeStairs(t.game), EStairs::kNone);
  t.map().GetCell(11, 11).object = IMapControl::kObjectStairs;
  t.map().GetCell(11, 11).objectValue = 1;
  EXPECT_EQ(TakeStairs(t.game), EStairs::kLeave);
  EXPECT_EQ(t.game.branchLength, 0);
}

TEST(FloorChangeTest, HungerLevelsFollowTheTruncatedFullness) {
  // The level changes at 1, 10 and 20, and a fraction short of a bound does not reach it: 0.9 is
  // still level 3, 9.99 level 2, 19.5 level 1.
  for (auto [fullness, level] : {std::pair{0.0, 3}, std::pair{0.9, 3}, std::pair{1.0, 2},
                                 std::pair{9.99, 2}, std::pair{10.0, 1}, std::pair{19.5, 1},
                                 std::pair{20.0, 0}, std::pair{100.0, 0}})
    EXPECT_EQ(HungerLevelOf(fullness), level) << fullness;
}

}  // namespace

namespace {

TEST(FloorChangeTest, TheExitOfAGoalFloorEndsTheRunAsClearedWithTheBonus) {
  // The heroine on stairs of the given value on the goal floor 4.
  auto onGoalStairs = [](turnfixture::CTurnGame& t, int value) {
    t.game.floor = 4;
    t.game.baseData.goalFloors = {4};
    t.Fill(10, 10, 12, 12, 6, 1);
    t.PlaceHeroine(11, 11, 0);
    t.map().GetCell(11, 11).object = IMapControl::kObjectStairs;
    t.map().GetCell(11, 11).objectValue = static_cast<uint16_t>(value);
  };
  turnfixture::CTurnGame t;
  onGoalStairs(t, 1);
  // Set to a nonzero cause so that the 0 expected below proves the exit cleared it.
  t.game.deathCause = 7;
  const int savings = t.game.savings;
  EXPECT_EQ(TakeStairs(t.game), EStairs::kRunEnded);
  EXPECT_EQ(t.game.deathCause, 0);
  // A lower bound of 200000 on the gain, which leaves room for anything else paid out at the end
  // of the run.
  EXPECT_GE(t.game.savings, savings + 4 * 50000);
  // The normal stairs of a goal floor lead on.
  turnfixture::CTurnGame u;
  onGoalStairs(u, 0);
  EXPECT_EQ(TakeStairs(u.game), EStairs::kLeave);
}

}  // namespace
