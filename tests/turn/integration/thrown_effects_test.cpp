/*
 * Checks what a thrown item does at the moment it reaches a character. Most cases call the hit or
 * effect function directly, with no flight before it, and read the target straight afterwards.
 * What is left over, such as a blast or an item still to land, waits as an entry on the action
 * stacks, so a test either inspects the consequence stack or calls RunStacks first. The last case
 * goes through a whole throw instead.
 */
#include "turn/thrown_effects.h"

#include "flight_fixture.h"
#include "tables/no_id.h"
#include "turn/throwing.h"

namespace flighttest {
namespace {

class ThrownEffectsTest : public FlightFixture {};

TEST_F(ThrownEffectsTest, TheHungerPotionHalvesAMonstersHp) {
  SMonster& m = AddMonster(5, 13, 10, 7);
  EXPECT_EQ(ApplyThrownItemEffect(game(), 131, 0, 5, -1), 0);
  // The odd 7 shows the rounding: 4 points stay, not 3.
  EXPECT_EQ(m.hp, 4);
}

TEST_F(ThrownEffectsTest, ThePotionsStrengthMultipliesTheConditionsLength) {
  SMonster& weak = AddMonster(5, 13, 10);
  SMonster& strong = AddMonster(6, 14, 12);
  ApplyThrownItemEffect(game(), 120, 0, 5, -1);
  ApplyThrownItemEffect(game(), 120, 2, 6, -1);
  // Without this check two lengths of 0 would satisfy the comparison below.
  ASSERT_GT(weak.bad.confusion, 0);
  // Strength n multiplies the length by n + 1, so strength 2 gives three times that of strength 0,
  // capped at 255.
  EXPECT_EQ(strong.bad.confusion, std::min(255, weak.bad.confusion * 3));
}

TEST_F(ThrownEffectsTest, NothingHappensToACharacterAlreadyDefeated) {
  SMonster& m = AddMonster(5, 13, 10, 7);
  m.hp = 0;
  // The result 1 reports that nothing was applied, against 0 for an effect that took hold.
  EXPECT_EQ(ApplyThrownItemEffect(game(), 131, 0, 5, -1), 1);
  EXPECT_EQ(m.hp, 0);
}

TEST_F(ThrownEffectsTest, ABanishingPotWithRoomSendsTheMonsterAwayAndLandsWhereItStood) {
  SMonster& m = AddMonster(5, 13, 10);
  const uint16_t pot = Make(271);
  items().GetItem(pot).value = 3;
  ApplyPotHit(game(), pot, 5);
  // Passes whether the monster was moved to another cell or removed from the floor.
  EXPECT_FALSE(m.IsPresent() && m.IsLiving() && m.x == 13 && m.y == 10);
  RunStacks();
  EXPECT_EQ(ItemAt(13, 10), pot);
  // Each banishing uses up one room: 3 becomes 2.
  EXPECT_EQ(items().GetItem(pot).value, 2);
}

TEST_F(ThrownEffectsTest, AFullBanishingPotBreaksLikeAnyPot) {
  SMonster& m = AddMonster(5, 13, 10);
  const uint16_t pot = Make(271);
  SItem& record = items().GetItem(pot);
  // Room for one with one item inside makes the pot full.
  record.value = 1;
  const uint16_t inside = Make(KindOf(item_category::kScroll));
  record.slots[0] = inside;
  ApplyPotHit(game(), pot, 5);
  EXPECT_TRUE(m.IsLiving());
  EXPECT_TRUE(items().GetItem(pot).IsFree());
  EXPECT_EQ(HistoryCount("は割れた！"), 1);
  EXPECT_EQ(CountCellsHolding(inside), 1);
}

TEST_F(ThrownEffectsTest, AHidingPotShutsTheTargetInForTenTurnsPerRoom) {
  SMonster& m = AddMonster(5, 13, 10);
  const uint16_t pot = Make(269);
  items().GetItem(pot).value = 2;
  ApplyPotHit(game(), pot, 5);
  // Two rooms at ten turns each give 20.
  EXPECT_EQ(m.good.potStay, 20);
  EXPECT_TRUE(items().GetItem(pot).IsFree());
}

TEST_F(ThrownEffectsTest, AnEmptyHeartTakesTheHeartOfAnOrdinaryMonster) {
  SMonster& m = AddMonster(5, 13, 10);
  const uint16_t heart = Make(300);
  // A heart without a monster kind is an empty one.
  ASSERT_EQ(items().GetItem(heart).monsterKind, kNoId);
  EXPECT_EQ(ApplyHeartHit(game(), heart, 5, false), 0);
  ASSERT_TRUE(m.HasHeldItem());
  const SItem& made = items().GetItem(m.GetHeldItem());
  EXPECT_EQ(made.category, item_category::kHeart);
  EXPECT_EQ(made.monsterKind, m.monsterType);
  ASSERT_EQ(consequences().GetStack().size(), 1u);
  EXPECT_EQ(consequences().GetStack()[0].kind, 4);
  EXPECT_EQ(consequences().GetStack()[0].B, 5);
  // From a piercing flight it takes nothing; a scroll is no heart at all.
  SMonster& other = AddMonster(6, 14, 12);
  // A heart that takes nothing still returns 0; only an item that is no heart gives -1.
  EXPECT_EQ(ApplyHeartHit(game(), Make(300), 6, true), 0);
  EXPECT_FALSE(other.HasHeldItem());
  EXPECT_EQ(ApplyHeartHit(game(), Make(KindOf(item_category::kScroll)), 6, false), -1);
}

TEST_F(ThrownEffectsTest, ASealedItemHitsForOnePoint) {
  SMonster& m = AddMonster(5, 13, 10, 30);
  const uint16_t sword = Make(KindOf(item_category::kWeapon));
  items().GetItem(sword).Seal();
  ApplyThrownItemHit(turnQueue(), game(), sword, 13, 10, 6, -1, false);
  EXPECT_EQ(m.hp, 29);
}

TEST_F(ThrownEffectsTest, AMagicStoneHittingExplodesWithItsRankAsCode) {
  AddMonster(5, 13, 10, 30);
  const uint16_t stone = Make(KindOf(item_category::kStone));
  const SItem& record = items().GetItem(stone);
  const int rank = items().GetItemDef(record.kind).rank;
  ApplyThrownItemHit(turnQueue(), game(), stone, 13, 10, 6, -1, false);
  ASSERT_EQ(consequences().GetStack().size(), 1u);
  const SActionEntry& e = consequences().GetStack()[0];
  EXPECT_EQ(e.kind, 68);
  EXPECT_EQ(e.E, record.kind);
  // A stone of rank 1, for example, would give (1 + 2) * 10 = 30.
  EXPECT_EQ(e.B, (rank + 2) * 10);
  // A holds the slot the blast belongs to; the -1 passed to the hit arrives here as 0xFFFF.
  EXPECT_EQ(e.A, 0xFFFF);
}

}  // namespace
}  // namespace flighttest

namespace flighttest {
namespace {

class CatchingTest : public FlightFixture {};

TEST_F(CatchingTest, ASoulThrownAtAnAllyTakesItBackAndFallsWhereItStood) {
  SMonster& ally = roster().GetSlot(0);
  ally.Reset();
  ally.kind = characters::kKindAlly;
  ally.monsterType = SomeMonsterType();
  // LoadBaseStats takes no argument, so the type has to be set before it.
  ally.LoadBaseStats();
  ally.x = 13;
  ally.y = 10;
  roster().RegisterSlot(0);
  // Copied before the capture, which may clear the ally's record.
  const int type = ally.monsterType;
  const uint16_t soul = Make(305);
  ASSERT_TRUE(CaptureAllyIntoSoul(game(), soul, 0, 13, 10));
  EXPECT_FALSE(ally.IsPresent() && ally.x == 13 && ally.y == 10 && ally.IsLiving());
  EXPECT_EQ(items().GetItem(soul).monsterKind, type);
  RunStacks();
  EXPECT_EQ(CountCellsHolding(soul), 1);
  // A monster is no ally: nothing changes.
  SMonster& m = AddMonster(5, 15, 10);
  EXPECT_FALSE(CaptureAllyIntoSoul(game(), Make(305), 5, 15, 10));
  EXPECT_TRUE(m.IsLiving());
}

TEST_F(CatchingTest, ABoxTakesTheItemThrownIntoIt) {
  SMonster& box = AddMonster(5, 13, 10);
  box.kind = characters::kKindBox;
  box.level = 0;
  const uint16_t scroll = Make(KindOf(item_category::kScroll));
  // She can throw only what she carries or stands on, so the scroll goes into the bag first.
  game().bag[0] = scroll;
  PushThrow(turnQueue(), game(), scroll, -1);
  RunStacks();
  EXPECT_EQ(items().GetBoxItem(0, 0), scroll);
  EXPECT_EQ(CountCellsHolding(scroll), 0);
}

}  // namespace
}  // namespace flighttest
