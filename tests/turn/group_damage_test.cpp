/*
 * Drives queued actions one Update at a time, where a nonzero result means the entry needs another
 * call and 0 means it has ended. The first tests run a group strike and a rockfall to their end
 * and read the damage, sounds and effects left behind. The others erase an ability from a sword:
 * in play the slot comes from a menu through game.abilityChoice and is logged, in a replay it
 * comes from the logged records. The record reader is shared by the whole program, so a test that
 * installs one removes it at its end.
 */
#include "turn/group_damage.h"

#include <gtest/gtest.h>

#include "item_use_fixture.h"
#include "turn/monster_spawning.h"

namespace {

using itemusetest::ItemUseFixture;
namespace k = itemusetest;

class GroupDamageTest : public ItemUseFixture {
 protected:
  // Runs the entry on the turn queue to its end; the number of calls.
  int RunToEnd() {
    // Starts at 1 so that the final call, the one returning 0, is counted too: two nonzero results
    // and a zero make 3. The cap of 100 ends the loop if the entry never finishes.
    int calls = 1;
    while (turnQueue().Update(game) != 0 && calls < 100) ++calls;
    return calls;
  }
};

TEST_F(GroupDamageTest, AStrikeOnNobodyStillThundersAndTakesThreeCalls) {
  itemuse::PushGroupDamage(turnQueue(), {});
  EXPECT_EQ(RunToEnd(), 3);
  EXPECT_EQ(sound().effects, (std::vector<int>{19}));
}

TEST_F(GroupDamageTest, AStrikeDamagesEveryListedCharacter) {
  Monster(5, 12, 10);
  Monster(6, 40, 30);  // far away: no effect drawn, still struck
  itemuse::PushGroupDamage(turnQueue(), {5, 6});
  EXPECT_EQ(RunToEnd(), 3);
  EXPECT_LT(roster().GetSlot(5).hp, 20);
  EXPECT_LT(roster().GetSlot(6).hp, 20);
  EXPECT_EQ(game.effectList2.size(), 1u) << "only the strike near the heroine is shown";
}

TEST_F(GroupDamageTest, RocksOnCharactersInWaterSplashWithoutTheRockSound) {
  Monster(5, 12, 10);
  // Terrain 4 is the water case; the same cell becomes terrain 7 below for the dry case.
  map().GetCell(12, 10).terrain = 4;
  itemuse::PushGroupRockfall(turnQueue(), {5});
  EXPECT_EQ(RunToEnd(), 4);
  EXPECT_FALSE(Played(48));
  EXPECT_LT(roster().GetSlot(5).hp, 20) << "the rock still strikes";
  map().GetCell(12, 10).terrain = 7;
  // Without this, sounds of the first rockfall could be mistaken for those of the second.
  sound().effects.clear();
  itemuse::PushGroupRockfall(turnQueue(), {5});
  RunToEnd();
  EXPECT_TRUE(Played(48));
}

class EraseAbilityTest : public GroupDamageTest {
 protected:
  void SetUp() override {
    GroupDamageTest::SetUp();
    sword = Bagged(k::kSword);
    SItem& s = items().GetItem(sword);
    // Three different values make the shift visible: erasing slot 1 of 11, 12, 13 leaves 11, 13,
    // 0xFFFF.
    s.slots[0] = 11;
    s.slots[1] = 12;
    s.slots[2] = 13;
  }
  uint16_t sword = 0xFFFF;
};

TEST_F(EraseAbilityTest, TheMenuChoiceErasesTheSlotAndIsLogged) {
  itemuse::PushEraseAbility(turnQueue(), 0x10, sword);
  EXPECT_EQ(turnQueue().Update(game), 1);
  EXPECT_EQ(turnQueue().Update(game), 1);
  EXPECT_EQ(game.menuPending, 1);
  EXPECT_EQ(game.menuKind, kMenuKindAbilityRemoval);
  EXPECT_EQ(game.abilityChoice, sword) << "the menu is handed the target";
  // The same field carries both directions: it held the sword for the menu and now holds a slot
  // number, which the third call consumes.
  game.abilityChoice = 1;  // the menu's answer
  EXPECT_EQ(turnQueue().Update(game), 0);
  const SItem& s = items().Get(sword);
  EXPECT_EQ(s.slots[0], 11);
  EXPECT_EQ(s.slots[1], 13);
  EXPECT_EQ(s.slots[2], 0xFFFF);
  EXPECT_TRUE(Posted("』#を消した。"));
  // The order matters to a replay, which asks for kind 39 first and then for kind 13 with the slot
  // in b.
  ASSERT_EQ(Logged().size(), 2u);
  EXPECT_EQ(Logged()[0].kind, 39);
  EXPECT_EQ(Logged()[1].kind, 13);
  EXPECT_EQ(Logged()[1].b, 1) << "the chosen slot, as the log reads it back";
  EXPECT_EQ(game.abilityChoice, 0xFFFF);
}

// The slot chosen in play is the one a replay of the floor's log erases: the choice is
// written where the log's word for it carries its argument, and read back from there.
TEST_F(EraseAbilityTest, AReplayOfTheFloorsLogErasesTheSlotChosenInPlay) {
  itemuse::PushEraseAbility(turnQueue(), 0x10, sword);
  turnQueue().Update(game);
  turnQueue().Update(game);
  game.abilityChoice = 1;
  EXPECT_EQ(turnQueue().Update(game), 0);
  ASSERT_EQ(items().Get(sword).slots[1], 13);

  // Undoes the erasure, so the replay starts from the same 11, 12, 13 as play did.
  items().GetItem(sword).slots[1] = 12;
  items().GetItem(sword).slots[2] = 13;
  game.menuPending = 0;  // the menu of play answered
  testsupport::TempDir dir;
  ASSERT_TRUE(testsupport::LoadForReading(log(), dir, Logged()));
  game.playMode = SGameResource::kPlayModeReplay;
  InstallMonsterSpawning();  // the game's reader of logged records
  itemuse::PushEraseAbility(turnQueue(), 0x10, sword);
  // Two calls instead of the three of play, as there is no menu answer to wait for.
  EXPECT_EQ(turnQueue().Update(game), 1);
  EXPECT_EQ(turnQueue().Update(game), 0);
  EXPECT_EQ(game.menuPending, 0);
  EXPECT_EQ(items().Get(sword).slots[0], 11);
  EXPECT_EQ(items().Get(sword).slots[1], 13) << "slot 1 erased again";
  EXPECT_EQ(items().Get(sword).slots[2], 0xFFFF);
  itemuse::SetLoggedRecordReader(nullptr);
}

TEST_F(EraseAbilityTest, CancellingTheMenuErasesAndLogsNothing) {
  itemuse::PushEraseAbility(turnQueue(), 0x10, sword);
  turnQueue().Update(game);
  turnQueue().Update(game);
  // 0xFFFF as the answer means no slot was chosen; the entry still ends on this third call.
  game.abilityChoice = 0xFFFF;
  EXPECT_EQ(turnQueue().Update(game), 0);
  EXPECT_EQ(items().Get(sword).slots[1], 12);
  EXPECT_TRUE(posted().empty());
  EXPECT_TRUE(Logged().empty());
}

SActionRecord g_logged[2];
int g_read = 0;
// Hands out the next record only when its kind is the one asked for. A mismatch or an exhausted
// list returns false and leaves both the position and the output as they were.
bool ReadLogged(SGameResource&, int kind, SActionRecord& out) {
  if (g_read >= 2 || g_logged[g_read].kind != kind) return false;
  out = g_logged[g_read++];
  return true;
}

TEST_F(EraseAbilityTest, AReplayReadsTheChoiceFromTheLogWithoutAMenu) {
  game.playMode = SGameResource::kPlayModeReplay;
  g_logged[0] = SActionRecord{39, 0, 0, 0, ""};
  // The 2 is the b field, so the last slot goes: nothing moves up and slot 1 keeps 12.
  g_logged[1] = SActionRecord{13, 0, 2, 0, ""};
  g_read = 0;
  itemuse::SetLoggedRecordReader(&ReadLogged);
  itemuse::PushEraseAbility(turnQueue(), 0x10, sword);
  EXPECT_EQ(turnQueue().Update(game), 1);
  EXPECT_EQ(turnQueue().Update(game), 0);
  EXPECT_EQ(game.menuPending, 0);
  EXPECT_EQ(items().Get(sword).slots[2], 0xFFFF);
  EXPECT_EQ(items().Get(sword).slots[1], 12);

  // A log without the two records erases nothing.
  g_read = 2;
  itemuse::PushEraseAbility(turnQueue(), 0x10, sword);
  EXPECT_EQ(turnQueue().Update(game), 0);
  EXPECT_EQ(items().Get(sword).slots[1], 12);
  itemuse::SetLoggedRecordReader(nullptr);
}

}  // namespace
