// The heroine's soul, water-pot and pot commands as the player gives them: a command record
// dispatched by the real dungeon commands and carried out by the real turn engine, roster
// turns and action stacks over the real item control, map and roster.
#include <gtest/gtest.h>

#include <cstdlib>

#include "turn/command_dispatch.h"
#include "turn/dungeon_commands.h"
#include "turn/headless_turns.h"
#include "turn/soul_actions.h"
#include "turn/town_fixture.h"
#include "turn/turn_engine.h"

namespace heroine_commands_test {

using namespace towntest;

class HeroineCommandsTest : public TownFixture {
 public:
  HeroineCommandsTest() {
    game.saveSlot = -1;
    game.baseData.floorTurnLimit = 0;
    game.dungeonData.floor.fullnessDecrease = 0.0;
    game.dungeonData.floor.spawnInterval = 1000;
    heroine().hp = heroine().maxHp = 50;
    // Of her own family's first form, as in the game: without a type her level would be
    // taken down at every pass of a turn, each time with its message.
    heroine().monsterType = 0;
  }

  // Runs frames of the real engine over the queued records until the turn has ended.
  int RunTurn() {
    SInputOutcome outcome;
    for (int frame = 1; frame <= 80; ++frame) {
      engine.Frame(game, 0, outcome);
      ReadMessages();
      heroine().ResetMotion();
      for (int slot = 0; slot < roster().GetUsedCount(); ++slot) roster().GetSlot(slot).ResetMotion();
      game.effectList1.clear();
      if (engine.turn.turnPhase == 0 && game.commandQueue.empty()) return frame;
    }
    return -1;
  }
  int RunCommand(uint16_t item, int subCommand) {
    game.commandQueue.push_back({9, heroine().GetDirection(), item, subCommand, ""});
    return RunTurn();
  }
  uint16_t MakeSoul(uint16_t monster) {
    const uint16_t soul = MakeInBag(kSoul);
    EXPECT_EQ(0, items().MakeSoulItem(game, At(soul), monster, false));
    return soul;
  }
  bool Said(const char* utf8) {
    for (const std::string& text : Texts())
      if (text.find(SJ(utf8)) != std::string::npos) return true;
    return false;
  }
  int AllySlotOf(uint16_t soul) {
    for (int s = 0; s < 5; ++s)
      if (roster().GetSlot(s).IsPresent() && roster().GetSlot(s).heartItem == soul) return s;
    return -1;
  }

  CDungeonCommands commands{game};
  CRosterTurns rosterTurns;
  CTurnEngine engine{rosterTurns, commands};
};

TEST_F(HeroineCommandsTest, LettingASoulsMonsterOutMakesItAnAllyBesideHerAndCallingItBackReturnsIt) {
  const uint16_t soul = MakeSoul(kSlime);
  ASSERT_GT(At(soul).value, 0);
  ASSERT_GT(RunCommand(soul, 5), 0);
  const int slot = AllySlotOf(soul);
  ASSERT_GE(slot, 0) << "the monster came out as an ally";
  const SMonster& ally = roster().GetSlot(slot);
  EXPECT_EQ(ally.monsterType, kSlime);
  EXPECT_LE(std::abs(ally.x - 20), 1);
  EXPECT_LE(std::abs(ally.y - 20), 1);
  EXPECT_EQ(At(soul).value, 0) << "the monster is out of its soul";
  EXPECT_EQ(game.bag[0], soul) << "the soul stays in the bag";

  // Standing next to her, the called ally goes back into its soul.
  ASSERT_GT(RunCommand(soul, 12), 0);
  EXPECT_EQ(AllySlotOf(soul), -1);
  EXPECT_GT(At(soul).value, 0) << "the monster is back in its soul";
  EXPECT_TRUE(Said("を呼び戻した。"));
}

TEST_F(HeroineCommandsTest, AnEmptySoulMarksTheMonsterInFrontForCapture) {
  const uint16_t soul = MakeInBag(kSoul);
  ASSERT_EQ(At(soul).monsterKind, 0xFFFF);
  // A bat far off takes the first id of the floor, so the slime's id is not its slot.
  SMonster& bat = Place(6, 3, kBat, 29, 29);
  SMonster& slime = Place(5, 3, kSlime, 20, 21);  // in front of her, she faces down
  for (SMonster* m : {&bat, &slime}) {             // both stay where they are
    m->sleepDepth = 3;
    m->bad.sleep = 50;
  }
  ASSERT_NE(slime.id, 5);
  ASSERT_GT(RunCommand(soul, 13), 0);
  EXPECT_TRUE(Said("の魂が現れた！"));
  EXPECT_EQ(slime.soulLink, soul);
  EXPECT_EQ(At(soul).slots[0], slime.id);
  EXPECT_EQ(Name(soul), SJ("魂の壺[スライム]")) << "the soul names the monster it marked";
  EXPECT_EQ(game.bag[0], soul);
}

TEST_F(HeroineCommandsTest, PossessingTakesTheFormOfTheSoulsMonster) {
  heroine().monsterType = 0;  // her own form
  const uint16_t soul = MakeSoul(kBat);
  ASSERT_FALSE(heroine().IsPossessing());
  ASSERT_GT(RunCommand(soul, 14), 0);
  EXPECT_TRUE(heroine().IsPossessing());
  EXPECT_EQ(heroine().monsterType, kBat);
  EXPECT_EQ(heroine().heartItem, soul) << "the body she wears is the soul's";
}

TEST_F(HeroineCommandsTest, AWaterPotPoursItsLastWaterInFrontOfHer) {
  const uint16_t pot = MakeInBag(kWaterPot);
  const uint16_t water = Make(kWater);
  ASSERT_EQ(0, items().PutIntoPot(game, At(pot), water));
  ASSERT_EQ(At(pot).slots[0], water);
  ASSERT_GT(RunCommand(pot, 5), 0);
  EXPECT_EQ(At(pot).slots[0], 0xFFFF) << "the water has left the pot";
  EXPECT_TRUE(Said("は水をまいた！"));
}

TEST_F(HeroineCommandsTest, TheItemsChosenForAPotGoIntoIt) {
  const uint16_t pot = MakeInBag(kWeakeningPot);  // it keeps what it takes
  const uint16_t rice = MakeInBag(kRice);
  const uint16_t sword = MakeInBag(kSword);
  game.commandQueue.push_back({17, 0, 0, 0, ""});
  game.commandQueue.push_back({9, rice, pot, 3, ""});
  game.commandQueue.push_back({9, sword, pot, 3, ""});
  game.commandQueue.push_back({1, 0, 0, 0, ""});
  ASSERT_GT(RunTurn(), 0);
  EXPECT_EQ(At(pot).slots[0], rice);
  EXPECT_EQ(At(pot).slots[1], sword);
  EXPECT_EQ(BagCount(), 1) << "only the pot is left in the bag";
  EXPECT_TRUE(engine.turn.potItems.empty()) << "the turn's list is used up";
  EXPECT_EQ(game.lastUsedPot, pot);
}

}  // namespace heroine_commands_test
