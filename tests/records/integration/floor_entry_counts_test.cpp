// What entering floors counts for the camp and grants the heroine: goals reached, the offered order rows
// gain points (twice as fast for a beginner, never past the top, never for rows not
// offered), and the magic power a floor's formula gives as it is left arrives at the next
// floor that is not a goal floor.
#include <gtest/gtest.h>

#include "support/run_folder_fixture.h"
#include "turn/action_queue.h"
#include "turn/floor_entry.h"

namespace {

class FloorEntryCountsTest : public runtest::CRunFolderTest {
 protected:
  void StartFirstDungeon(SGame& g, uint32_t mode) {
    Boot(g);
    SGameResource& game = *g.game;
    game.saveSlot = 1;
    game.flag.mode = mode;
    game.SetupRun(GetBuiltinDungeonTableName(1), 77, 5);
    game.StartRun();
  }
};

TEST_F(FloorEntryCountsTest, OfferedOrderRowsGainPointsOnEachFloor) {
  for (const uint32_t mode : {0u, 1u}) {
    SGame g;
    StartFirstDungeon(g, mode);
    SGameResource& game = *g.game;
    game.flag.stock = {-1, 0, 7, -2, -4};
    ASSERT_EQ(EnterFloor(game).outcome, EFloorEntry::kEntered);
    const int16_t step = mode == 0 ? 2 : 1;
    EXPECT_EQ(game.flag.stock[0], -1) << "never offered";
    EXPECT_EQ(game.flag.stock[1], step);
    EXPECT_EQ(game.flag.stock[2], 7 + step);
    EXPECT_EQ(game.flag.stock[3], -2) << "held";
    EXPECT_EQ(game.flag.stock[4], -3) << "the points stop below the marks, they never wrap";
  }
}

TEST_F(FloorEntryCountsTest, AFloorsMagicPowerArrivesOnTheNextFloorButNotOnAGoalFloor) {
  SGame g;
  StartFirstDungeon(g, 1);
  SGameResource& game = *g.game;
  ASSERT_EQ(EnterFloor(game).outcome, EFloorEntry::kEntered);
  game.floorTurns = 6 * 40;  // forty turns on the floor
  FinishFloor(game);
  const int32_t pending = game.secondPower;
  ASSERT_GT(pending, 0) << "the built-in formula gives something for a floor";
  const int32_t before = game.magicPower;
  EnterFloor(game);
  EXPECT_EQ(game.magicPower, before + pending);
  EXPECT_EQ(game.secondPower, 0);

  // Left toward the goal floor: nothing arrives there; it waits.
  game.floorTurns = 6 * 40;
  FinishFloor(game);
  game.secondPower = 7;
  game.floor = game.baseData.goalFloors.front();
  const int32_t atGoal = game.magicPower;
  EnterFloor(game);
  EXPECT_EQ(game.magicPower, atGoal);
  EXPECT_EQ(game.secondPower, 7);
}

// Reaching the goal floor in normal play counts the goal in the dungeon's record and marks
// the built-in dungeon as cleared for the camp's story; a goal beyond the first goal floor
// marks it as cleared deep as well.
TEST_F(FloorEntryCountsTest, TheGoalIsCountedAndTheDungeonMarkedClearedForTheStory) {
  SGame g;
  StartFirstDungeon(g, 1);
  SGameResource& game = *g.game;
  ASSERT_EQ(EnterFloor(game).outcome, EFloorEntry::kEntered);
  EXPECT_EQ(game.flag.storyEvents.count(1), 0u) << "not before the goal";

  ASSERT_FALSE(game.baseData.goalFloors.empty());
  game.floor = game.baseData.goalFloors.front();
  ASSERT_TRUE(game.IsGoalFloor());
  EnterFloor(game);
  EXPECT_EQ(game.GetRecordByName(game.dungeonName).goalCounts.at(static_cast<int16_t>(game.floor)), 1);
  EXPECT_EQ(game.flag.storyEvents.count(1), 1u);
  EXPECT_EQ(game.flag.storyFlags.count(1), 0u) << "the first goal floor is not a deep goal";

  // A goal floor further down counts as a deep goal.
  game.baseData.goalFloors.push_back(game.floor + 2);
  game.floor += 2;
  EnterFloor(game);
  EXPECT_EQ(game.flag.storyFlags.count(1), 1u);
}

// The goal floor's scenario event is queued with the floor, the first time only: the
// first dungeon's ceremony (event 8).
TEST_F(FloorEntryCountsTest, TheFirstGoalOfTheFirstDungeonQueuesItsCeremonyOnce) {
  SGame g;
  StartFirstDungeon(g, 1);
  SGameResource& game = *g.game;
  CActionQueue& consequences = ConsequenceQueueOf(game);
  ASSERT_EQ(EnterFloor(game).outcome, EFloorEntry::kEntered);
  EXPECT_TRUE(consequences.IsIdle()) << "no event on an ordinary floor";
  game.floor = game.baseData.goalFloors.front();
  ASSERT_EQ(EnterFloor(game).outcome, EFloorEntry::kEntered);
  ASSERT_EQ(consequences.GetStack().size(), 1u);
  EXPECT_EQ(consequences.GetStack()[0].kind, 70);
  EXPECT_EQ(consequences.GetStack()[0].E, 8);
  consequences.Clear();
  ASSERT_EQ(EnterFloor(game).outcome, EFloorEntry::kEntered);
  EXPECT_TRUE(consequences.IsIdle()) << "the goal reached a second time";
}

}  // namespace
