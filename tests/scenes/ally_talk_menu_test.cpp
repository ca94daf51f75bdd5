// Acting at an ally in front: the dungeon's command reaches the ally talk through the real
// turn engine, and the menu it asks for opens on the talk choices.
#include <gtest/gtest.h>

#include "scenes/town_menu_fixture.h"
#include "turn/headless_turns.h"
#include "turn/turn_engine.h"

namespace townmenutest {
namespace {

using namespace towntest;

class AllyTalkMenuTest : public ::testing::Test, public CTownMenuWorld {
 protected:
  // Frames of the engine until a menu is asked for (or the frames run out).
  bool RunUntilMenu() {
    SInputOutcome outcome;
    for (int frame = 0; frame < 60 && game.menuPending == 0; ++frame) {
      engine.Frame(game, 0, outcome);
      heroine().ResetMotion();
      game.effectList1.clear();
    }
    return game.menuPending != 0;
  }

  CDungeonCommands commands{game};
  CRosterTurns rosterTurns;
  CTurnEngine engine{rosterTurns, commands};
};

TEST_F(AllyTalkMenuTest, ActingAtAnAllyOpensTheTalkChoicesAndLeavingItAloneEndsTheTalk) {
  game.saveSlot = -1;
  game.dungeonData.floor.spawnInterval = 1000;
  SMonster& ally = Place(0, 2, kSlime, 20, 21);  // in front of her: she faces down
  ally.allyTactic = 12;
  game.commandQueue.push_back(SActionRecord{8, 0, 0, 0, ""});
  ASSERT_TRUE(RunUntilMenu());
  ASSERT_EQ(game.menuKind, 112);
  game.menuPending = 0;
  auto menu = Open(game.menuKind);
  EXPECT_EQ(menu->GetState(), 72);
  ASSERT_EQ(TopItems().size(), 2u);
  EXPECT_EQ(TopItems()[0].text, S("作戦変更"));
  Choose(*menu, 1);  // "そのまま"
  EXPECT_EQ(townmenu::Result(game), 1);
  EXPECT_EQ(townmenu::Cancelled(game), 0);
  // Back in the dungeon the talk reads the answer, logs the decision and passes a turn.
  SInputOutcome outcome;
  for (int frame = 0; frame < 10; ++frame) engine.Frame(game, 0, outcome);
  EXPECT_EQ(ConsequenceQueueOf(game).Size(), 0u);
  const std::vector<SActionRecord>& logged = Logged();
  ASSERT_EQ(logged.size(), 4u);
  EXPECT_EQ(logged[0].kind, 8) << "the act command";
  EXPECT_EQ(logged[1].kind, 36);
  EXPECT_EQ(logged[2].kind, 14);
  EXPECT_EQ(logged[2].c, 1);
  EXPECT_EQ(logged[3].kind, 2) << "leaving the ally alone costs a turn";
  EXPECT_EQ(ally.hp, ally.maxHp) << "no blow landed on it";
}

}  // namespace
}  // namespace townmenutest
