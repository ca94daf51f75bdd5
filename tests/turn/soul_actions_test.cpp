/*
 * Runs soul, wing and heart items through the action stacks and checks what happens to the item,
 * the roster and the run. A test creates its items in the fixture's bag, then queues a release
 * with PushSoulRelease and drives it with RunWithMenus, or hands RunEntry a single entry built by
 * Entry. A soul and its monster refer to each other, so the checks read both sides: the item's
 * monsterKind, value and slots, and the character's heartItem or soulLink. An index of 0xFFFF in
 * such a link means that there is none.
 */
#include <gtest/gtest.h>

#include "turn/soul_actions.h"
#include "turn/town_fixture.h"

namespace towntest {
namespace {

class SoulActionsTest : public TownFixture {
 protected:
  // A filled soul keeps the monster's type in monsterKind and its hit points in value; a fresh
  // kSlime gives 25.
  uint16_t MakeSoul(uint16_t monster) {
    const uint16_t soul = MakeInBag(kSoul);
    EXPECT_EQ(0, items().MakeSoulItem(game, At(soul), monster, false));
    return soul;
  }
  SActionEntry Entry(int kind, uint16_t item) {
    SActionEntry entry;
    entry.kind = kind;
    entry.A = item;
    entry.B = 0xFFFF;
    return entry;
  }
  // Only slots 0 to 4 are counted, so the monsters other tests place in slots 5 and 6 do not
  // change the result.
  int Allies() {
    int n = 0;
    for (int s = 0; s < 5; ++s) n += roster().GetSlot(s).IsPresent() ? 1 : 0;
    return n;
  }
};

TEST_F(SoulActionsTest, ReleasedMonsterJoinsBesideTheHeroineLinkedToItsSoul) {
  const uint16_t soul = MakeSoul(kSlime);
  ASSERT_EQ(25, At(soul).value);
  ASSERT_EQ(0, soulactions::PushSoulRelease(turnQueue(), game, soul, 20, 21, 0, false, false));
  RunWithMenus(turnQueue(), game, script);

  ASSERT_EQ(1, Allies());
  const SMonster& ally = roster().GetSlot(0);
  EXPECT_EQ(2, ally.kind);
  EXPECT_EQ(kSlime, ally.monsterType);
  EXPECT_EQ(soul, ally.heartItem);
  EXPECT_GT(ally.hp, 0);
  // The exact cell is left open: any of the eight neighbours of (20, 20) passes, and the third
  // check rules out the heroine's own cell.
  EXPECT_LE(std::abs(ally.x - 20), 1);
  EXPECT_LE(std::abs(ally.y - 20), 1);
  EXPECT_FALSE(ally.x == 20 && ally.y == 20);
  EXPECT_EQ(0, At(soul).value);  // the monster is out
  EXPECT_EQ(kSlime, At(soul).monsterKind);
  EXPECT_EQ(108, sound().effects.back());
}

TEST_F(SoulActionsTest, ReleaseWithFiveAlliesFailsAndTheSoulKeepsItsMonster) {
  // Occupies each ally slot, so the release finds no room and must leave the soul's value at 25.
  for (int s = 0; s < 5; ++s) Place(s, 2, kBat, 12 + s, 12);
  const uint16_t soul = MakeSoul(kSlime);
  soulactions::PushSoulRelease(turnQueue(), game, soul, 20, 21, 0, false, false);
  RunWithMenus(turnQueue(), game, script);

  EXPECT_TRUE(Posted("しかし 出てこなかった。"));
  EXPECT_EQ(25, At(soul).value);
  EXPECT_EQ(kSlime, At(soul).monsterKind);
  for (int s = 0; s < 5; ++s) EXPECT_EQ(kBat, roster().GetSlot(s).monsterType);
}

TEST_F(SoulActionsTest, ThrownSoulAgainstAWallFacesTheThrower) {
  const uint16_t soul = MakeSoul(kSlime);
  // Thrown to the right (direction 6), it stops on (25, 20).
  soulactions::PushSoulRelease(turnQueue(), game, soul, 25, 20, 6, true, false);
  // Read before the stacks run, because the entry is gone from the stack afterwards.
  EXPECT_EQ(39, turnQueue().GetStack().back().kind);
  RunWithMenus(turnQueue(), game, script);
  ASSERT_EQ(1, Allies());
  const SMonster& ally = roster().GetSlot(0);
  EXPECT_EQ(25, ally.x);
  EXPECT_EQ(20, ally.y);
  // Direction 2 is left, half a turn from the throw's direction 6.
  EXPECT_EQ(2, ally.GetDirection());
  EXPECT_TRUE(consequences().GetStack().empty());  // the soul comes down on its own
}

TEST_F(SoulActionsTest, CallingAnAllyBackOrToTheHeroine) {
  const uint16_t soul = MakeSoul(kSlime);
  soulactions::PushSoulRelease(turnQueue(), game, soul, 20, 21, 0, false, false);
  RunWithMenus(turnQueue(), game, script);
  ASSERT_EQ(1, Allies());
  SMonster& ally = roster().GetSlot(0);

  // Five cells away both ways she cannot take the ally in, so the call only changes its tactic and
  // it stays on the floor.
  ally.x = 25;
  ally.y = 25;
  RunEntry(Entry(soulactions::kCallAlly, soul));
  EXPECT_EQ(17, ally.allyTactic);
  EXPECT_EQ(1, Allies());

  ally.x = 21;
  ally.y = 21;  // diagonally next to her
  // Hit points below the maximum show that the soul stores the current 7, not the full 10.
  ally.maxHp = 10;
  ally.hp = 7;
  RunEntry(Entry(soulactions::kCallAlly, soul));
  EXPECT_EQ(0, Allies());
  EXPECT_EQ(7, At(soul).value);
  EXPECT_NE(std::string::npos, posted().back().text.find(S("を呼び戻した。")));
}

TEST_F(SoulActionsTest, MarkingASecondMonsterClearsTheFirstMark) {
  const uint16_t soul = Make(kSoul);
  ASSERT_EQ(0, game.AddToBag(soul));
  SMonster& first = Place(5, 3, kSlime, 20, 21);
  RunEntry(Entry(soulactions::kCaptureSoul, soul));
  EXPECT_EQ(soul, first.soulLink);
  EXPECT_EQ(first.id, At(soul).slots[0]);

  // Clears the cell in front of her for the second monster; the first keeps its mark until the
  // soul is used again.
  first.x = 25;
  SMonster& second = Place(6, 3, kBat, 20, 21);
  RunEntry(Entry(soulactions::kCaptureSoul, soul));
  EXPECT_EQ(soul, second.soulLink);
  EXPECT_EQ(0xFFFF, first.soulLink);
  EXPECT_EQ(second.id, At(soul).slots[0]);
}

TEST_F(SoulActionsTest, AnAllyWithoutASoulIsTakenIntoAnEmptyOne) {
  const uint16_t soul = MakeInBag(kSoul);
  SMonster& ally = Place(0, 2, kSlime, 20, 21);
  ally.maxHp = 10;
  ally.hp = 6;
  RunEntry(Entry(soulactions::kCaptureSoul, soul));
  EXPECT_EQ(0, Allies());
  EXPECT_EQ(kSlime, At(soul).monsterKind);
  EXPECT_EQ(6, At(soul).value);
  EXPECT_EQ(1u, game.effectList1.size());  // the soul flash to the heroine

  // A shopkeeper in front is no monster to mark.
  const uint16_t other = MakeInBag(kSoul);
  // Kind 4 takes the cell the ally left, and a second soul is used because the first is now full.
  SMonster& keeper = Place(5, 4, kBat, 20, 21);
  RunEntry(Entry(soulactions::kCaptureSoul, other));
  EXPECT_EQ(0xFFFF, keeper.soulLink);
}

TEST_F(SoulActionsTest, WingEndsTheRunInNormalPlay) {
  const uint16_t wing = MakeInBag(kWing);
  RunEntry(Entry(soulactions::kUseWing, wing));
  EXPECT_EQ(1, game.deathCause);
  EXPECT_EQ(0, BagCount());
}

TEST_F(SoulActionsTest, WingDuringAReplayEndsTheReplayNotTheRun) {
  const uint16_t wing = MakeInBag(kWing);
  game.playMode = SGameResource::kPlayModeReplay;
  records().replayRunning = true;
  RunEntry(Entry(soulactions::kUseWing, wing));
  // The wing is used up here as in normal play, but the end is reported to the records and
  // deathCause stays 0.
  EXPECT_EQ(1, records().replayEnds);
  EXPECT_EQ(0, game.deathCause);
  EXPECT_EQ(0, BagCount());
}

TEST_F(SoulActionsTest, WingIsRefusedInTheStorageDungeon) {
  // The dungeon's name alone sets up the refusal, which must also leave the wing in the bag.
  game.dungeonName = GetBuiltinDungeonTableName(0);
  const uint16_t wing = MakeInBag(kWing);
  RunEntry(Entry(soulactions::kUseWing, wing));
  EXPECT_TRUE(Posted("しかし　不思議な力でかき消された。"));
  EXPECT_EQ(0, game.deathCause);
  EXPECT_EQ(1, BagCount());
}

TEST_F(SoulActionsTest, EmptyHeartDoesNothingAndIsUsedUp) {
  const uint16_t heart = MakeInBag(kHeart);
  At(heart).monsterKind = 0xFFFF;
  RunEntry(Entry(soulactions::kUseHeart, heart));
  EXPECT_TRUE(Posted("しかし 何も起こらなかった。"));
  EXPECT_EQ(0, BagCount());
}

}  // namespace
}  // namespace towntest
