/*
 * Exercises a single item record on its own, with no pool, bag or floor around it: how it is laid
 * out when saved, and how its value and state flags change. The category picks which rule a change
 * follows, and limits that vary by item come from a definition passed into the call. Value changes
 * are checked both by the returned number and by the fields left behind, because the two differ
 * when a clamp cuts a change short.
 */
#include "items/item.h"

#include <gtest/gtest.h>

#include "byte_reader.h"
#include "game/rand.h"
#include "shell/archive.h"
#include "tables/chance.h"
#include "tables/value_modifier.h"

namespace {

SItem Of(int category, int value = 0) {
  SItem item;
  item.kind = 10;
  item.category = static_cast<uint8_t>(category);
  item.value = static_cast<int16_t>(value);
  return item;
}

TEST(SItemTest, AClearedRecordSavesToItsFortyPinnedBytes) {
  SItem item;
  CSerialize archive;
  item.Serialize(archive);
  // A free record is not all zeros: kind, monsterKind, nameId and the ten slots hold 0xFFFF, and
  // the two zeros just before the slots are extraA and extraB.
  const std::vector<uint8_t> expected = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,
                                         0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                         0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(archive.GetBuffer(), expected);
}

TEST(SItemTest, EveryFieldHasItsOwnPlaceInTheSavedRecord) {
  // Each field gets its own value, so two fields swapped in the layout would show up below.
  SItem item;
  item.kind = 0x0102;
  item.flags = 0x0304;
  item.category = 0x05;
  item.value = 0x0607;
  item.slotCount = 0x08;
  item.wear = 0x090A;
  item.extraC = 0x0B0C0D0E;
  item.monsterKind = 0x0F10;
  item.nameId = 0x1112;
  item.extraA = 0x13;
  item.extraB = 0x14;
  for (int s = 0; s < 10; ++s) item.slots[s] = static_cast<uint16_t>(0x2000 + s);
  CSerialize archive;
  item.Serialize(archive);
  ASSERT_EQ(archive.GetBuffer().size(), SItem::kSavedSize);
  itemtest::SByteReader r{archive.GetBuffer()};
  EXPECT_EQ(r.U(2), 0x0102u);
  EXPECT_EQ(r.U(2), 0x0304u);
  EXPECT_EQ(r.U(1), 0x05u);
  EXPECT_EQ(r.U(2), 0x0607u);
  EXPECT_EQ(r.U(1), 0x08u);
  EXPECT_EQ(r.U(2), 0x090Au);
  EXPECT_EQ(r.U(4), 0x0B0C0D0Eu);
  EXPECT_EQ(r.U(2), 0x0F10u);
  EXPECT_EQ(r.U(2), 0x1112u);
  EXPECT_EQ(r.U(1), 0x13u);
  EXPECT_EQ(r.U(1), 0x14u);
  for (int s = 0; s < 10; ++s) EXPECT_EQ(r.U(2), 0x2000u + s);
  archive.SetStoring(false);
  SItem back;
  back.Serialize(archive);
  EXPECT_EQ(back.extraC, item.extraC);
  EXPECT_EQ(back.slots, item.slots);
  EXPECT_EQ(back.wear, item.wear);
}

TEST(SItemTest, ChangeValueKeepsEachCategorysRange) {
  SItemDef def;
  // Lets a weapon fall to -3 and no further, which the first case runs into.
  def.base = 3;
  struct SCase {
    int category, start, delta, value, result;
  } cases[] = {
      {1, 0, -10, -3, -3},   // weapon: down to minus base
      {1, 99, 5, 100, 1},    // up to 100
      {3, 3, -5, 1, -2},     // a stack keeps 1
      {5, 2, 4, 3, 1},       // potion strength 0..3
      {7, 1, -3, 0, -1},     // charges 0..99
      {10, 5, 9, 8, 3},      // pot capacity 0..8
      {12, 0, 7, 7, 0},      // no clamp, result 0
  };
  for (const SCase& c : cases) {
    SItem item = Of(c.category, c.start);
    // The result is the change that took effect, not the one asked for: charges at 1 lowered by 3
    // stop at 0 and give -1. Category 12 differs, as its value goes from 0 to 7 while the call
    // returns 0.
    EXPECT_EQ(item.ChangeValue(c.delta, def), c.result) << c.category;
    EXPECT_EQ(item.value, c.value) << c.category;
  }
}

TEST(SItemTest, MoneyKeepsItsHighPartAndStopsAtAMillion) {
  SItemDef def;
  SItem gold = Of(16);
  EXPECT_EQ(gold.ChangeValue(40000, def), 40000);
  // Money is split over two fields, with extraA counting units of 32768: 40000 = 1 * 32768 + 7232.
  EXPECT_EQ(gold.value, 7232);
  EXPECT_EQ(gold.extraA, 1);
  EXPECT_EQ(gold.GetValue(), 40000);
  EXPECT_EQ(gold.ChangeValue(2000000, def), 960000);
  EXPECT_EQ(gold.GetValue(), 1000000);
}

TEST(SItemTest, ValueModifiersOnMoneyWorkOnTheWholeAmount) {
  SItemDef def;
  SItem gold = Of(16);
  gold.ChangeValue(40000, def);
  SValueModifierList doubled;
  doubled.SetOnlyMultiply(2);
  gold.ApplyValueModifiers(doubled, def);
  // Doubling the value field alone would give 32768 + 14464 = 47232, so 80000 proves that the high
  // part is included.
  EXPECT_EQ(gold.GetValue(), 80000);
  SValueModifierList huge;
  huge.SetOnly(5000000);
  gold.ApplyValueModifiers(huge, def);
  EXPECT_EQ(gold.GetValue(), 1000000);
}

TEST(SItemTest, LoweringAPotsCapacityEmptiesTheSlotsAboveIt) {
  SItemDef def;
  SItem pot = Of(10, 5);
  for (int s = 0; s < 5; ++s) pot.slots[s] = static_cast<uint16_t>(s);
  pot.ChangeValue(-2, def);
  EXPECT_EQ(pot.slots[2], 2);
  for (int s = 3; s < 8; ++s) EXPECT_EQ(pot.slots[s], 0xFFFF) << s;
  // An entry planted above the capacity of 3 must survive the growth to 5: raising the capacity
  // clears no slots.
  pot.slots[3] = 77;
  pot.value = 3;
  pot.ChangeValue(2, def);
  EXPECT_EQ(pot.slots[3], 77);
}

TEST(SItemTest, StrengthenChanceFollowsTheThresholdAndStrain) {
  SItem sword = Of(1, 5);
  sword.wear = 6;
  EXPECT_EQ(sword.GetStrengthenChance(), 100);
  // The wear is still 6, yet the chance drops from 100 to 88, so wear starts to count only once
  // the value passes a threshold.
  sword.value = 6;
  EXPECT_EQ(sword.GetStrengthenChance(), 88);
  SItem potion = Of(5);
  potion.wear = 1000;
  EXPECT_EQ(potion.GetStrengthenChance(), 1);
}

TEST(SItemTest, StateChangesFollowTheCategoryRules) {
  SItemDef def;
  SItem scroll = Of(6);
  EXPECT_EQ(scroll.MakeWet(), 1);
  EXPECT_EQ(scroll.Freeze(), 1);
  EXPECT_TRUE(scroll.Has(item_flag::kFrozen));
  EXPECT_FALSE(scroll.Has(item_flag::kWet));
  // Fire on a frozen scroll gives 2 and leaves it wet, unlike the rice below, which gives 1 and
  // changes kind.
  EXPECT_EQ(scroll.Burn(def), 2);
  EXPECT_TRUE(scroll.Has(item_flag::kWet));

  SItem shield = Of(2);
  shield.Protect();
  // The protection is used up in stopping the curse, so a second curse would not meet it.
  EXPECT_FALSE(shield.Curse());
  EXPECT_FALSE(shield.Has(item_flag::kProtected));
  EXPECT_FALSE(shield.Has(item_flag::kCursed));

  SItem potion = Of(5);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(potion.Seal(), 1);
  EXPECT_EQ(potion.Seal(), 0);
  EXPECT_EQ(potion.SealDepth(), 3);

  SItem rice = Of(4);
  rice.kind = 9;
  EXPECT_EQ(rice.Burn(def), 1);
  EXPECT_EQ(rice.kind, 110);
  EXPECT_EQ(rice.MakeWet(), 0);  // burnt food stays dry
}

TEST(SItemTest, LooseningASealOfLevelOneAlwaysLiftsIt) {
  CRand rand(1);
  SItem potion = Of(5);
  potion.Seal();
  EXPECT_TRUE(potion.LoosenSeal(rand));
  EXPECT_FALSE(potion.IsSealed());
  EXPECT_FALSE(potion.LoosenSeal(rand));
}

TEST(SItemTest, InitKindCopiesTheDefinitionsStartingValues) {
  SItemDef arrow;
  arrow.category = 3;
  arrow.max = 10;
  SItem item;
  EXPECT_EQ(item.InitKind(7, arrow), 0);
  EXPECT_EQ(item.value, 5);
  SItemDef none;
  // The record is reused on purpose: even when the call returns -1, the new kind is written and
  // the earlier category 3 is replaced by 0.
  EXPECT_EQ(item.InitKind(2, none), -1);
  EXPECT_EQ(item.kind, 2);
  EXPECT_EQ(item.category, 0);
}

}  // namespace
