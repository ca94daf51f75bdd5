/*
 * Checks how the item control carries items across a floor change, into storage and boxes and
 * back, and how soul items take in monsters and recharge. A test makes its items in a freshly
 * reset pool, so the first gets index 0 and the others follow, places them in bag, pot, box or
 * cell by that index and then runs the operation under test. Because many places refer to an item
 * by index, the checks read bag, pot slots, triggers and heart links again afterwards rather than
 * relying on the old numbers. An index of 0xFFFF means no item or a failed call.
 */
#include <gtest/gtest.h>

#include "characters/monster_table.h"
#include "game/rand.h"
#include "item_fixture.h"

namespace itemtest {
namespace {

using namespace item_flag;

class ItemFloorPassTest : public ItemFixture {};

// Items held in the bag, in a pot there or in a box survive, and the gaps close in index order:
// old 1, 2, 3, 5, 6, 7, 8 and 9 become 0 to 7, while 0 and 4 go. The sword is first in the bag but
// has old index 6, so the result shows that numbering follows the old index and not the bag
// position.
TEST_F(ItemFloorPassTest, LeavingAFloorKeepsWhatThePartyCarriesRenumberedFromZero) {
  const uint16_t onFloor = Make(kWing);                // 0: lies on the floor, goes
  const uint16_t pot = Make(kPot);                     // 1
  const uint16_t a = Make(kArrow), b = Make(kScroll);  // 2, 3
  const uint16_t registered = Make(kShield);           // 4: registered, on the floor
  const uint16_t c = Make(kPotionA);                   // 5
  const uint16_t sword = Make(kSword);                 // 6: equipped
  const uint16_t boxed = Make(kStaff);                 // 7: in box 2
  const uint16_t soul = Make(kSoul);                   // 8: an ally's soul
  const uint16_t unpaid = Make(kMedal);                // 9: taken from a shop
  At(pot).value = 5;
  At(pot).slots[0] = a;
  At(pot).slots[1] = b;
  At(pot).slots[2] = c;
  items().Register(At(registered));
  // The value changes after registering, so the kept copy checked at the end has to reflect the
  // shield as it was when the floor was left, not as it was at Register.
  At(registered).value = 6;
  At(unpaid).flags |= kUnpaid | kShopGoods;
  game.bag[0] = sword;
  game.bag[1] = pot;
  game.bag[2] = soul;
  game.bag[3] = unpaid;
  game.weapon = sword;
  items().SetBoxItem(2, 0, boxed);
  // A trigger packs its type in the high 16 bits and its target in the low 16. Type 1 points at an
  // item index and has to follow the renumbering; the low half of the type 2 entry is no item
  // index and must not be touched.
  game.triggers[0] = (1u << 16) | b;
  game.triggers[1] = (1u << 16) | onFloor;
  game.triggers[2] = (2u << 16) | 0x0305;  // a trap entry stays as it is
  game.triggers[3] = (1u << 16) | soul;
  roster().GetSlot(0).kind = 2;
  roster().GetSlot(0).heartItem = soul;
  map().GetCell(4, 4).object = IMapControl::kObjectItem;
  map().GetCell(4, 4).objectValue = onFloor;

  items().LeaveFloor(game);

  // Kept in old order: sword, pot, its three contents, staff, soul, medal.
  EXPECT_EQ(items().GetHighWaterMark(), 8);
  EXPECT_EQ(game.bag[0], 4);  // the sword was index 6
  EXPECT_EQ(game.bag[1], 0);
  EXPECT_EQ(game.bag[2], 6);
  EXPECT_EQ(game.bag[3], 7);
  EXPECT_EQ(game.weapon, 4);
  EXPECT_EQ(At(0).kind, kPot);
  EXPECT_EQ(At(0).slots[0], 1);
  EXPECT_EQ(At(0).slots[1], 2);
  EXPECT_EQ(At(0).slots[2], 3);
  EXPECT_EQ(At(2).kind, kScroll);
  EXPECT_EQ(items().GetBoxItem(2, 0), 5);
  EXPECT_EQ(At(5).kind, kStaff);
  EXPECT_EQ(roster().GetSlot(0).heartItem, 6);
  // The entry of the floor wing is dropped and the later ones move up: the scroll's index goes
  // from 3 to 2, the soul's from 8 to 6, the trap moves from place 1 + 1 to place 1, and the freed
  // last place reads 0.
  EXPECT_EQ(game.triggers[0], (1u << 16) | 2);
  EXPECT_EQ(game.triggers[1], (2u << 16) | 0x0305);
  EXPECT_EQ(game.triggers[2], (1u << 16) | 6);
  EXPECT_EQ(game.triggers[3], 0u);
  EXPECT_TRUE(At(8).IsFree());
  // The registered shield that lay on the floor lives on in its kept copy.
  EXPECT_EQ(items().GetKeptShield().kind, kShield);
  EXPECT_EQ(items().GetKeptShield().value, 6);
  // The unpaid medal is shop goods again, and the theft is told once.
  EXPECT_TRUE(At(7).Has(kShopGoods));
  EXPECT_FALSE(At(7).Has(kUnpaid));
  int thefts = 0;
  for (const auto& posted : posted()) thefts += posted.text == S("泥棒！");
  EXPECT_EQ(thefts, 1);
}

// Goods taken from a shop and never paid for are a theft however she leaves the floor:
// the floor's start finds them in the bag (or in a pot in it), names her a thief once and
// keeps them shop goods; what she paid for or found goes along as it is.
TEST_F(ItemFloorPassTest, ShopGoodsStillInTheBagAtTheFloorsStartAreATheft) {
  struct SCase {
    const char* what;
    bool inPot;
    uint16_t flags;
    bool theft;
  };
  const SCase cases[] = {
      {"shop goods in the bag", false, kShopGoods, true},
      {"shop goods in a pot in the bag", true, kShopGoods, true},
      {"an item of her own", false, 0, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture, so pool, bag and shown messages are emptied each time;
    // otherwise the bag would hold indices of wiped items and an earlier theft would be counted
    // again.
    items().Reset();
    game.bag.fill(0xFFFF);
    messages().ClearShown();
    const uint16_t arrows = Make(kArrow);
    At(arrows).flags |= c.flags;
    if (c.inPot) {
      const uint16_t pot = Make(kPot);
      At(pot).value = 3;
      At(pot).slots[0] = arrows;
      game.bag[0] = pot;
    } else {
      game.bag[0] = arrows;
    }
    game.BeginFloor();
    int thefts = 0;
    for (const auto& posted : posted()) thefts += posted.text == S("泥棒！");
    EXPECT_EQ(thefts, c.theft ? 1 : 0);
    // The index is fetched anew through the bag or the pot's slot, because the start of the floor
    // may have given the arrows another number.
    const uint16_t carried = c.inPot ? At(game.bag[0]).slots[0] : game.bag[0];
    ASSERT_NE(carried, 0xFFFF);
    EXPECT_EQ(At(carried).kind, kArrow);
    EXPECT_EQ(At(carried).Has(kShopGoods), c.theft);
    EXPECT_FALSE(At(carried).Has(kUnpaid));
  }
}

// The shield is neither in the bag nor in a box, so LeaveFloor removes it from the pool and only
// its kept copy is left. RestoreRegisteredItems works from that copy, which is why it has to run
// after LeaveFloor.
TEST_F(ItemFloorPassTest, ARegisteredShieldLostOnTheFloorComesBackHalvedInStorage) {
  const uint16_t shield = Make(kShield);
  At(shield).value = 5;
  items().Register(At(shield));
  items().LeaveFloor(game);
  EXPECT_EQ(items().RestoreRegisteredItems(game), 0);
  ASSERT_EQ(items().GetStorageOrderCount(), 1);
  const SItem& back = items().GetStorage(items().GetStorageOrderEntry(0));
  EXPECT_EQ(back.kind, kShield);
  // Half of 5 is rounded up to 3.
  EXPECT_EQ(back.value, 3);
  EXPECT_TRUE(back.Has(kRegistered));
}

// Storage has its own indices. The arrow goes to record 0, the scroll to 1 and the pot to 2, so
// the pot's slots must be rewritten from pool indices to storage indices, and back again when it
// is taken out.
TEST_F(ItemFloorPassTest, StoringAPotTakesItsContentsAlongAndTakingItOutClearsStorage) {
  const uint16_t pot = Make(kPot);
  At(pot).value = 3;
  At(pot).slots[0] = Make(kArrow);
  At(pot).slots[1] = Make(kScroll);
  game.bag[0] = pot;
  const int stored = items().MoveToStorage(game, pot);
  ASSERT_EQ(stored, 2);  // contents first, the pot last
  EXPECT_EQ(game.bag[0], 0xFFFF);
  EXPECT_TRUE(items().GetUsedItems().empty());
  EXPECT_EQ(items().GetStorage(2).slots[0], 0);
  EXPECT_EQ(items().GetStorage(2).slots[1], 1);
  // Puts storage record 2 at a place of the storage floor. Taking the pot out must clear this
  // reference as well as the order list, or both would point at an emptied record.
  items().SetStorageFloor(3, 1, 2);
  const uint16_t back = items().MoveFromStorage(2);
  ASSERT_NE(back, 0xFFFF);
  EXPECT_EQ(At(back).kind, kPot);
  // The slot is followed through the pool again: the scroll must come back as a live item that the
  // returned pot refers to by its new index.
  EXPECT_EQ(At(At(back).slots[1]).kind, kScroll);
  EXPECT_TRUE(items().GetUsedStorage().empty());
  EXPECT_EQ(items().GetStorageFloor(3, 1), 0xFFFF);
  EXPECT_EQ(items().GetStorageOrderCount(), 0);
}

TEST_F(ItemFloorPassTest, APotNeedsAFreeStorageRecordForEachContent) {
  // A record counts as used once it has a kind, so this leaves exactly two free. The pot with two
  // contents needs three, and the move fails with the pot still in the pool.
  for (size_t i = 0; i < CItemControl::kStorageSize - 2; ++i) items().GetStorageItem(static_cast<uint16_t>(i)).kind = kWing;
  const uint16_t pot = Make(kPot);
  At(pot).slots[0] = Make(kArrow);
  At(pot).slots[1] = Make(kArrow);
  EXPECT_EQ(items().MoveToStorage(game, pot), 0xFFFF);
  EXPECT_EQ(At(pot).kind, kPot);
}

TEST_F(ItemFloorPassTest, TidyingTheBagMergesArrowsBehindTheSword) {
  const uint16_t thirty = Make(kArrow), sword = Make(kSword), eighty = Make(kArrow);
  At(thirty).value = 30;
  At(eighty).value = 80;
  game.bag[0] = thirty;
  game.bag[1] = sword;
  game.bag[2] = eighty;
  // Arrows stack up to 100, so 30 and 80 make 110: one full bundle and a rest of 10. The rest
  // stands before the full one, and both come after the sword.
  items().SortBag(game);
  EXPECT_EQ(game.bag[0], sword);
  EXPECT_EQ(At(game.bag[1]).value, 10);
  EXPECT_EQ(At(game.bag[2]).value, 100);
  EXPECT_EQ(game.bag[3], 0xFFFF);
}

TEST_F(ItemFloorPassTest, ABoxIsTidiedWithoutMergingAndAWetScrollStandsApart) {
  const uint16_t a = Make(kArrow), scroll = Make(kScroll), wet = Make(kScroll), b = Make(kArrow),
                 scroll2 = Make(kScroll);
  At(wet).flags |= kWet;
  // The items go in mixed up, wet scroll first. Sorting brings the two arrows to the front as
  // separate items, and among equal ones the order of putting them in is kept.
  for (uint16_t i : {wet, a, scroll, b, scroll2}) items().PutIntoBox(0, i, game, false);
  items().SortBox(game, 0);
  EXPECT_EQ(items().GetBoxItem(0, 0), a);
  EXPECT_EQ(items().GetBoxItem(0, 1), b);
  EXPECT_EQ(items().GetBoxItem(0, 2), wet);
  EXPECT_EQ(items().GetBoxItem(0, 3), scroll);  // the two dry scrolls stand together
  EXPECT_EQ(items().GetBoxItem(0, 4), scroll2);
}

TEST_F(ItemFloorPassTest, BoxCapacityAndTheItemUnderfoot) {
  items().boxCapacity[1] = 2;
  const uint16_t x = Make(kWing), y = Make(kWing), z = Make(kWing);
  EXPECT_EQ(items().PutIntoBox(1, x, game, false), 0);
  EXPECT_EQ(items().PutIntoBox(1, y, game, false), 0);
  // The result tells the cases apart: 0 is stored, 3 is a full box (two wings in a box for two)
  // and -1 is a refusal, here for box number 3.
  EXPECT_EQ(items().PutIntoBox(1, z, game, false), 3);
  EXPECT_EQ(items().PutIntoBox(3, z, game, false), -1);
  // From the inventory only the item the heroine stands on counts.
  roster().GetPlayer().x = 7;
  roster().GetPlayer().y = 8;
  map().GetCell(7, 8).object = IMapControl::kObjectItem;
  map().GetCell(7, 8).objectValue = z;
  // With the last argument true the item must be the one in the player's cell. The wing x is not,
  // so it is refused; z is, and moving it also clears the cell, so it cannot lie on the floor and
  // in the box at once.
  EXPECT_EQ(items().PutIntoBox(0, x, game, true), -1);
  EXPECT_EQ(items().PutIntoBox(0, z, game, true), 0);
  EXPECT_EQ(map().GetCell(7, 8).object, 0);
  EXPECT_EQ(items().TakeFromBox(0, z, game), 0);
  // The bag was empty, so the item taken out lands in its first place.
  EXPECT_EQ(game.bag[0], z);
}

TEST_F(ItemFloorPassTest, VariantsAreDrawnOncePerFloor) {
  CRand rand(3);
  std::set<int> drawn;
  // Six draws out of six variants must all differ, which the set's size proves. A seventh draw has
  // nothing left and gives -1 until LeaveFloor forgets the drawn ones.
  for (int i = 0; i < 6; ++i) drawn.insert(items().PickVariantOnce(kRice, 6, rand));
  EXPECT_EQ(drawn.size(), 6u);
  EXPECT_EQ(items().PickVariantOnce(kRice, 6, rand), -1);
  items().LeaveFloor(game);
  EXPECT_GE(items().PickVariantOnce(kRice, 6, rand), 0);
}

TEST_F(ItemFloorPassTest, WetAndFrozenItemsAgeOnNormalFloors) {
  const uint16_t scroll = Make(kScroll), rice = Make(kRice);
  At(scroll).flags |= kFrozen;
  At(rice).flags |= kWet;
  // One call is one step: frozen becomes wet, and wet becomes dry on the next call, so the scroll
  // needs two. Wet rice turns into the rotten kind in its first step.
  items().AgeWetFrozen();
  EXPECT_TRUE(At(scroll).Has(kWet));
  EXPECT_FALSE(At(scroll).Has(kFrozen));
  EXPECT_EQ(At(rice).kind, kRotten);
  items().AgeWetFrozen();
  EXPECT_FALSE(At(scroll).Has(kWet));
}

}  // namespace
}  // namespace itemtest

namespace itemtest {
namespace {

TEST_F(ItemFloorPassTest, ReturningToTheCampStoresEachAllyInASoul) {
  SMonster& ally = roster().GetSlot(0);
  ally.kind = 2;
  ally.monsterType = 40;
  // Below the slime's maximum of 25, so that the check on the stored value can tell a refilled
  // soul from one that copied the current HP.
  ally.hp = 7;
  ally.experience = 321;
  ally.growthClass = 2;
  SMonster& companion = roster().GetSlot(1);  // a companion is no ordinary monster
  companion.kind = 2;
  companion.monsterType = 3;
  game.ReturnToBase();
  ASSERT_EQ(items().GetStorageOrderCount(), 1);
  const SItem& soul = items().GetStorage(items().GetStorageOrderEntry(0));
  EXPECT_EQ(soul.kind, kSoul);
  EXPECT_EQ(soul.monsterKind, 40);
  EXPECT_EQ(soul.extraC, 321u);
  EXPECT_EQ(soul.extraA, 2);
  EXPECT_EQ(soul.value, 25);  // full HP once stored
  // The companion's capture failed, so no empty soul was stored for it.
  EXPECT_EQ(items().GetUsedStorage().size(), 1u);
}

TEST_F(ItemFloorPassTest, ARechargingSoulBecomesUsableOnlyAtItsFullHP) {
  const uint16_t soul = Make(kSoul);
  items().MakeSoulItem(game, At(soul), 44, false);  // maximum HP 12
  // A negative value means the soul is recharging. At -11 it is one short of the maximum 12, and
  // with wear at 9999 a single call completes it: the value turns to plus 12 and the message is
  // posted once. From -3 with no wear, one call is not enough and the value stays negative.
  At(soul).value = -11;
  At(soul).wear = 9999;
  game.dungeonData.floor.soulPotRecoveryFormula.clear();
  items().RecoverSoulHP(game, At(soul));
  EXPECT_EQ(At(soul).value, 12);
  int told = 0;
  for (const auto& p : posted()) told += p.text.find(S("が 使えるようになった！")) != std::string::npos;
  EXPECT_EQ(told, 1);
  At(soul).value = -3;
  At(soul).wear = 0;
  items().RecoverSoulHP(game, At(soul));
  EXPECT_LT(At(soul).value, 0);  // still recharging
  At(soul).value = 0;
  items().RecoverSoulHP(game, At(soul));
  EXPECT_EQ(At(soul).value, 0);  // HP 0 does not recover
}

// The obstacles are removed one after the other, so each result has a single cause: 5 while the
// ally is tied to another soul, -1 while the target is sealed, 1 when the target is no soul, and 0
// for a capture.
TEST_F(ItemFloorPassTest, ASoulRefusesAMonsterOfAnotherSoul) {
  const uint16_t soul = Make(kSoul), other = Make(kSoul);
  items().MakeSoulItem(game, At(other), 44, false);
  SMonster& ally = roster().GetSlot(0);
  ally.kind = 2;
  ally.monsterType = 40;
  ally.heartItem = other;
  EXPECT_EQ(items().CaptureIntoSoul(game, soul, 0), 5);
  ally.heartItem = 0xFFFF;
  At(soul).Seal();
  EXPECT_EQ(items().CaptureIntoSoul(game, soul, 0), -1);
  At(soul).Unseal();
  EXPECT_EQ(items().CaptureIntoSoul(game, Make(kSword), 0), 1);
  EXPECT_EQ(items().CaptureIntoSoul(game, soul, 0), 0);
  EXPECT_EQ(At(soul).monsterKind, 40);
}

TEST_F(ItemFloorPassTest, StoredHeartsFollowTheMonsterCataloguesOrder) {
  // The bat comes before the slime in the catalogue although its type number is higher.
  CMonsterTable table;
  MonsterRecord slime, bat;
  slime.catalogueNumber = 7;
  bat.catalogueNumber = 3;
  table.SetMonsterOverride(40, slime);
  table.SetMonsterOverride(44, bat);
  roster().SetTables(&table, nullptr);
  const uint16_t slimeHeart = Make(kHeart), batHeart = Make(kHeart);
  At(slimeHeart).monsterKind = 40;
  At(batHeart).monsterKind = 44;
  // The slime's heart is stored first and has the lower type number, so both the storing order and
  // the type order would put it in front. Only the catalogue numbers, 3 for the bat and 7 for the
  // slime, give the expected result.
  const int first = items().MoveToStorage(game, slimeHeart);
  const int second = items().MoveToStorage(game, batHeart);
  ASSERT_NE(first, 0xFFFF);
  ASSERT_NE(second, 0xFFFF);
  items().SortStorage(game, nullptr);
  EXPECT_EQ(items().GetStorageOrderEntry(0), second);
  EXPECT_EQ(items().GetStorageOrderEntry(1), first);
  // The table is a local of this test while the roster belongs to the fixture and outlives it, so
  // the pointer is taken back before the table is destroyed.
  roster().SetTables(nullptr, nullptr);
}

}  // namespace
}  // namespace itemtest
