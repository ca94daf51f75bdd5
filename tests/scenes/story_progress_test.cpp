// The camp's story rules on a game state of fakes: when a stage advances, which scenario
// file an event reads, and what the scenarios unlock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "game/story_flags.h"
#include "items/item_control.h"
#include "items/item_definitions.h"
#include "items/item_fixture.h"
#include "platform/sjis.h"
#include "scenes/scene_fakes.h"
#include "scenes/story_progress.h"

namespace {

class StoryProgressTest : public ::testing::Test {
 protected:
  bool Unlocked(int n) const {
    return std::find(game.unlockedDungeons.begin(), game.unlockedDungeons.end(), n) != game.unlockedDungeons.end();
  }
  // The real item control over the item fixture's definitions (the soul pot is kind 305).
  void SetUp() override {
    itemtest::LoadDefinitions(definitions, itemtest::BuildDefinitions(itemtest::FixtureItems()));
    ItemsOf(game).SetDefinitions(&definitions);
  }
  CItemDefinitions definitions;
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
  const std::vector<uint16_t> stored = ItemsOf(game).GetUsedStorage();
  ASSERT_EQ(stored.size(), 3u);
  for (uint16_t index : stored) EXPECT_EQ(ItemsOf(game).GetStorage(index).kind, 305);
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

// The camp scenes after the trials look back on the dungeons the party went through. Such a
// scene may name only a dungeon whose goal the story's conditions require before it plays:
// a player who clears no more than the stages ask for (nine dungeons, none of those the
// scenes name where the story leaves the choice, then 混沌) still hears every one of them.
TEST_F(StoryProgressTest, TheScenesLookingBackNameOnlyDungeonsTheStoryRequiresCleared) {
  // The dungeons open before stage 8 asks for nine goals: 初心 and 試練, then events 2-7.
  const std::vector<int> open = {1, 2, 4, 3, 27, 8, 29, 7, 10, 9, 6, 28, 12, 11};
  const std::vector<int> lookingBack = {11, 12, 13, 14, 16};  // 15 speaks of a dungeon ahead
  std::set<int> named;
  std::map<int, std::string> texts;
  for (int event : lookingBack) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d.txt", event);
    std::ifstream in(std::filesystem::path(VELMIRA_SOURCE_DIR) / "data" / "text" / "\xE3\x82\xB7\xE3\x83\x8A\xE3\x83\xAA\xE3\x82\xAA" / name,
                     std::ios::binary);
    ASSERT_TRUE(in) << name;
    std::ostringstream text;
    text << in.rdbuf();
    texts[event] = text.str();
    for (int n = 1; n <= 29; ++n)
      if (texts[event].find(sjis::ToUtf8(GetBuiltinDungeonTableName(n))) != std::string::npos) named.insert(n);
  }
  std::vector<int> goals;
  for (int n : open)
    if (goals.size() < 9 && (n == 1 || !named.count(n))) goals.push_back(n);
  ASSERT_EQ(goals.size(), 9u) << "the scenes name so many dungeons that no nine are left to choose";
  goals.push_back(13);

  game.InitNewGame();
  game.flag.mode = 1;
  std::set<int> played;
  for (int camp = 0; camp < 40 && story::Stage(game.flag) < 16; ++camp) {
    story::FloorCount(game.flag) = -1;  // every floor threshold passed
    for (int n : goals) game.flag.storyEvents.insert(static_cast<uint8_t>(n));
    const int event = story::AdvanceStage(game);
    if (event < 0) break;
    played.insert(event);
  }
  for (int event : lookingBack) {
    if (!played.count(event)) continue;  // 16 needs every dungeon; its scene is checked by the others' rule
    for (int n = 1; n <= 29; ++n) {
      if (texts[event].find(sjis::ToUtf8(GetBuiltinDungeonTableName(n))) == std::string::npos) continue;
      EXPECT_TRUE(story::IsGoalReached(game.flag, n))
          << "scene " << event << " speaks of " << sjis::ToUtf8(GetBuiltinDungeonTableName(n))
          << ", which the story lets a player leave uncleared";
    }
  }
  EXPECT_TRUE(played.count(12)) << "the scenes after the trials are reached with the least the story asks";
}

}  // namespace
