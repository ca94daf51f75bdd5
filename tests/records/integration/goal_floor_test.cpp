// Reaching a dungeon's goal floor in normal play counts the goal in the dungeon's record
// and marks the built-in dungeon as cleared for the camp's story; a goal beyond the
// dungeon's first goal floor marks it as cleared deep as well.
#include <gtest/gtest.h>

#include "records/integration/run_folder_fixture.h"
#include "turn/floor_entry.h"

namespace {

class GoalFloorTest : public runtest::CRunFolderTest {};

TEST_F(GoalFloorTest, TheGoalIsCountedAndTheDungeonMarkedClearedForTheStory) {
  SGame g;
  Boot(g);
  SGameResource& game = *g.game;
  game.saveSlot = 1;
  game.SetupRun(GetBuiltinDungeonTableName(1), 77, 5);
  game.StartRun();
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

}  // namespace
