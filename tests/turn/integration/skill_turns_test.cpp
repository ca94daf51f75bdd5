// The heroine's skills played as turns: the skill command queues the skill action, which
// the turn engine runs to its end, and the end of each turn counts the skill states down.
#include <gtest/gtest.h>

#include "turn/fake_dungeon_operations.h"
#include "turn/fake_turn_roster.h"
#include "turn/turn_engine.h"
#include "turn/turn_fixture.h"

namespace {

struct CEngine : turnfixture::CTurnGame {
  turnfixture::CFakeTurnRoster roster;
  turnfixture::CFakeOperations ops;
  CTurnEngine engine{roster, ops};
  SInputOutcome outcome;

  CEngine() {
    Fill(10, 10, 40, 30, 5, 0);
    PlaceHeroine(12, 20, 6);
    heroine().hp = 50;
    game.saveSlot = -1;
    game.baseData.floorTurnLimit = 0;
    game.dungeonData.floor.fullnessDecrease = 0.0;
    game.dungeonData.floor.spawnInterval = 1000;
  }
  // One turn of the skill command with the skill chosen; the frames it took.
  int UseSkill(uint16_t skill) {
    heroine().chosenSkill = skill;
    game.commandQueue.push_back(SActionRecord{26, 0, 0, 0, ""});
    for (int frame = 1; frame <= 200; ++frame) {
      engine.Frame(game, 0, outcome);
      heroine().ResetMotion();
      if (engine.turn.turnPhase == 0 && game.commandQueue.empty()) return frame;
    }
    return -1;
  }
};

TEST(SkillTurnsTest, AChargedDashCoversTenCellsAndTheChargeLastsTwoTurnEnds) {
  CEngine e;
  ASSERT_GT(e.UseSkill(463), 0);
  EXPECT_EQ(e.game.floorLists.timedSkills[0], 1) << "set to 2, one turn end counted";
  EXPECT_EQ(e.heroine().chosenSkill, 0xFFFF);

  ASSERT_GT(e.UseSkill(475), 0);
  EXPECT_EQ(e.heroine().x, 22);
  EXPECT_EQ(e.game.floorLists.timedSkills[0], 0);

  ASSERT_GT(e.UseSkill(475), 0);
  EXPECT_EQ(e.heroine().x, 27);
  EXPECT_EQ(e.game.floorTurns / 6, 3);
}

}  // namespace
