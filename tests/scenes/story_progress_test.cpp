// The camp's story rules on a game state of fakes: when a stage advances, which scenario
// file an event reads, and what the scenarios unlock.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/story_flags.h"
#include "platform/sjis.h"
#include "scenes/scene_fakes.h"
#include "scenes/story_progress.h"

namespace {

class StoryProgressTest : public ::testing::Test {
 protected:
  bool Unlocked(int n) const {
    return std::find(game.unlockedDungeons.begin(), game.unlockedDungeons.end(), n) != game.unlockedDungeons.end();
  }
  gamefake::FakeItemControl& Items() { return static_cast<gamefake::FakeItemControl&>(*game.items); }
  scenefake::CSceneTestFactory factory;
  SGameResource game{factory};
};

TEST_F(StoryProgressTest, TheFirstCampCountsTheFirstDungeonOnNormalAndExpertButNotForABeginner) {
  struct Case {
    uint32_t difficulty;
    int event;
    int counted;  // the dungeon whose record gained a goal at floor 0, -1 none
  };
  for (const Case c : {Case{0, 0, -1}, Case{1, 1, 1}, Case{2, 1, 33}}) {
    game.InitNewGame();
    game.flag.mode = c.difficulty;
    EXPECT_EQ(story::AdvanceStage(game), c.event) << c.difficulty;
    EXPECT_EQ(story::Stage(game.flag), c.event);
    EXPECT_EQ(story::FloorCount(game.flag), 0);
    EXPECT_EQ(story::IsGoalReached(game.flag, 1), c.counted != -1);
    if (c.counted != -1) {
      const SGameResource::SRecord& record = game.GetDungeonRecord(c.counted);
      EXPECT_EQ(record.playCount, 1u);
      EXPECT_EQ(record.goalCounts.at(0), 1);
      EXPECT_EQ(record.familyGoalCounts[0].at(0), 1);
    }
  }
  // Stage 1 asks for no floors: the camp after event 1 plays event 2.
  EXPECT_EQ(story::AdvanceStage(game), 2);
}

TEST_F(StoryProgressTest, StagesAdvanceByFloorsEnteredAndByTheirOwnConditions) {
  struct Case {
    int stage;
    int floors;
    int goals;          // dungeons 1.. marked as reached
    bool advances;
  };
  const Case cases[] = {
      {1, 0, 1, true},    // threshold 0: the next camp after event 1
      {2, 49, 1, false},  {2, 50, 1, true},
      {4, 29, 1, false},  {4, 30, 1, true},
      {3, -1, 1, true},   // not counting passes every threshold
      {7, 10, 1, true},
      {8, 500, 8, false}, {8, 0, 9, true},   // nine dungeons cleared
      {9, 500, 12, false}, {9, 0, 13, true}, // dungeon 13 among them
      {11, 0, 1, true},   // threshold -1: the next camp
      {16, 0, 30, false}, {16, 0, 31, true}, // every dungeon 2-31
      {17, -1, 31, false},                   // past the story
  };
  for (const Case& c : cases) {
    game.InitNewGame();
    game.flag.mode = 1;
    story::Stage(game.flag) = c.stage;
    story::FloorCount(game.flag) = c.floors;
    for (int n = 1; n <= c.goals; ++n) game.flag.storyEvents.insert(static_cast<uint8_t>(n));
    const int event = story::AdvanceStage(game);
    EXPECT_EQ(event, c.advances ? c.stage + 1 : -1) << "stage " << c.stage << " floors " << c.floors;
    EXPECT_EQ(story::Stage(game.flag), c.advances ? c.stage + 1 : c.stage);
    EXPECT_EQ(story::FloorCount(game.flag), c.advances ? 0 : c.floors);
  }
}

TEST_F(StoryProgressTest, ScenarioFilesHaveABeginnerAndASecondClearVariant) {
  EXPECT_EQ(story::ScenarioPath(0, 0, 0), SJ("data\\text\\シナリオ\\00.txt"));
  EXPECT_EQ(story::ScenarioPath(1, 0, 1), SJ("data\\text\\シナリオ\\01b.txt"));
  EXPECT_EQ(story::ScenarioPath(1, 1, 1), SJ("data\\text\\シナリオ\\01.txt"));
  EXPECT_EQ(story::ScenarioPath(2, 1, 1), SJ("data\\text\\シナリオ\\02.txt"));
  EXPECT_EQ(story::ScenarioPath(2, 1, 2), SJ("data\\text\\シナリオ\\02c.txt"));
  EXPECT_EQ(story::ScenarioPath(101, 1, 0), SJ("data\\text\\シナリオ\\101.txt"));
}

TEST_F(StoryProgressTest, ScenariosUnlockDungeonsCompanionsAndTheNextRun) {
  story::SEventEffect first = story::ApplyEvent(game, 0);
  EXPECT_TRUE(first.startDungeon);
  EXPECT_EQ(game.dungeonName, SJ("初心の迷宮"));
  EXPECT_TRUE(Unlocked(1));

  story::SEventEffect second = story::ApplyEvent(game, 1);
  EXPECT_TRUE(second.startDungeon);
  EXPECT_EQ(game.dungeonName, SJ("試練の迷宮"));
  EXPECT_TRUE(story::SkillsEnabled(game.flag));
  EXPECT_EQ(game.unlockedDungeons, (std::vector<uint8_t>{1, 2}));

  EXPECT_FALSE(story::ApplyEvent(game, 2).startDungeon);
  EXPECT_EQ(game.unlockedDungeons, (std::vector<uint8_t>{1, 2, 4, 3}));
  story::ApplyEvent(game, 5);
  EXPECT_EQ(story::UnlockedCompanions(game.flag), 2u);

  // Three soul pots go into the storage.
  story::ApplyEvent(game, 6);
  EXPECT_TRUE(story::SoulRegistrationEnabled(game.flag));
  ASSERT_EQ(Items().storage.size(), 3u);
  for (const auto& item : Items().storage) EXPECT_EQ(item.kind, 305);
}

TEST_F(StoryProgressTest, TheLastUnlockTurnsABeginnerIntoNormalButTheCatchUpDoesNot) {
  game.flag.mode = 0;
  story::PlayerChoiceEnabled(game.flag) = true;
  story::Stage(game.flag) = 3;
  story::CatchUpStory(game);
  EXPECT_EQ(story::Stage(game.flag), 10);
  EXPECT_EQ(game.flag.mode, 0u);
  EXPECT_EQ(game.unlockedDungeons.size(), 13u);
  EXPECT_EQ(game.unlockedDungeons.front(), 4);
  EXPECT_EQ(game.unlockedDungeons.back(), 13);
  story::CatchUpStory(game);
  EXPECT_EQ(game.unlockedDungeons.size(), 13u) << "nothing twice";

  story::ApplyEvent(game, 10);
  EXPECT_EQ(game.flag.mode, 1u);
  EXPECT_TRUE(Unlocked(17));
  EXPECT_TRUE(Unlocked(23));
}

}  // namespace
