// A game state over the shipped system data outside the application (the simulator that
// replays the runs, the benchmarks, the record tests) answers the skill tables as the
// application's does, so that a companion who learns skills as she grows learns the same
// ones in a replay of her run as in the run (a bot's run played by her parted from its
// replay at the level-up bonus that taught her a skill).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "characters/character_control.h"
#include "game/ability_catalog.h"
#include "game/game_resource.h"
#include "game/monster_families.h"
#include "platform/sjis.h"
#include "records/game_service_factory.h"
#include "shell/file.h"
#include "tools/system_game.h"

namespace system_game_test {

class SystemGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CFile::SetBaseFolder(std::string(VELMIRA_GAME_DIR) + "/");
    ASSERT_EQ(StartGameOnSystemData(system_, factory_, game_, definitions_), 0);
  }

  SSystemData system_;
  std::shared_ptr<CGameServiceFactory> factory_;
  std::unique_ptr<SGameResource> game_;
  std::unique_ptr<CSystemDefinitionServices> definitions_;
};

TEST_F(SystemGameTest, SkillClassesAreTheOnesTheApplicationReadsFromTheAbilityTable) {
  const CAbilityCatalog application(system_.abilities);
  int learnable = 0;
  for (uint16_t id = 440; id <= 520; ++id) {
    EXPECT_EQ(game_->abilities->GetSkillClass(id), application.GetSkillClass(id)) << "skill " << id;
    EXPECT_EQ(game_->abilities->GetAbilityName(id), application.GetAbilityName(id)) << "skill " << id;
    if (application.GetSkillClass(id) == 0) ++learnable;
  }
  // The range holds skills a companion learns by level (class 0).
  EXPECT_GT(learnable, 0);
}

TEST_F(SystemGameTest, TheCompanionWhoLearnsSkillsLearnsOneOfTheGroupChosenAtALevelUp) {
  // The level-up bonus that picks a group of skills (the choice a replay applies from the
  // run's log) teaches her one skill of that group.
  SGameResource& game = *game_;
  game.playerCharacter = 1;
  game.SetupRun(SJ("初心の迷宮"), 1234, 5);
  game.SetupNewRunPlayer();
  ASSERT_EQ(game.GetPlayer().GetFamily(false), monster_family::kVaz);
  const size_t before = game.skills.size();
  ASSERT_TRUE(CharactersOf(game).ApplyGrowthChoice(characters::kGrowthFirstGroup + 1, game));
  ASSERT_EQ(game.skills.size(), before + 1);
  EXPECT_EQ(game.abilities->GetSkillClass(game.skills.back()), 1);
}

}  // namespace system_game_test
