/*
 * Checks how items come into being: from a bare kind, from the floor's appear table, from an item
 * spec with marks, and as hearts. The fixture fills the floor table with six kinds of equal
 * weight, and tests that need other conditions change the dungeon data or the special rules before
 * they create anything. Random results are made repeatable by seeding game.rand first. Creation
 * returns an index to use with At, or 0xFFFF when no item was made.
 */
#include <gtest/gtest.h>

#include "item_fixture.h"

namespace itemtest {
namespace {

using namespace item_flag;

class ItemCreationTest : public ItemFixture {
 protected:
  void SetUp() override {
    ItemFixture::SetUp();
    for (uint16_t kind : {kSword, kArrow, kPotionA, kStaff, kCharm, kShield})
      game.dungeonData.item.floorItems.AddEntry(defs.GetItemDef(kind).category, SItemSpec(kind), 10);
    // The weights are normalised once the last entry is in; a test that refills the table has to
    // repeat this step.
    game.dungeonData.item.floorItems.NormaliseWeights();
    game.dungeonData.floor.itemValues.Add(1, -2, 1);
    game.dungeonData.floor.itemValues.Add(1, 3, 1);
  }
  // Ten randomised floor items from a seed: their saved bytes.
  std::vector<uint8_t> Draw(uint32_t seed) {
    // Emptying the item table first gives each draw the same starting point, so items left from an
    // earlier draw cannot affect the comparison.
    items().Reset();
    game.rand.SetSeed(seed);
    CSerialize archive;
    for (int i = 0; i < 10; ++i) {
      const uint16_t index = items().CreateFloorAppearItem(game);
      EXPECT_NE(index, 0xFFFF);
      // Comparing saved bytes covers every field that is saved, not just a few picked by hand.
      At(index).Serialize(archive);
    }
    return archive.GetBuffer();
  }
};

TEST_F(ItemCreationTest, TheSameSeedGivesTheSameRandomisedItems) {
  const std::vector<uint8_t> first = Draw(1234);
  EXPECT_EQ(Draw(1234), first);
  EXPECT_NE(Draw(4321), first);
}

TEST_F(ItemCreationTest, FullSealChanceSealsAPotionThreeDeepAndNeverAShield) {
  game.dungeonData.floor.placedSealChance = SChance(100, 100);
  game.dungeonData.floor.placedSealDepth = 3;
  game.rand.SetSeed(9);
  const uint16_t potion = items().CreateItem(game, kPotionA, true);
  const uint16_t shield = items().CreateItem(game, kShield, true);
  EXPECT_EQ(At(potion).SealDepth(), 3);
  EXPECT_EQ(At(shield).SealDepth(), 0);
}

TEST_F(ItemCreationTest, RandomisedCountsAndCharmsStayInTheirRanges) {
  game.rand.SetSeed(5);
  std::set<int> arrows, charms;
  for (int i = 0; i < 200; ++i) {
    const uint16_t arrow = items().CreateItem(game, kArrow, true);
    const uint16_t charm = items().CreateItem(game, kCharm, true);
    arrows.insert(At(arrow).value);
    charms.insert(At(charm).value);
    // Deleting each pair at once keeps the table from growing over the 400 creations.
    items().DeleteItem(game, arrow);
    items().DeleteItem(game, charm);
  }
  // The sets are sorted, so the first and last elements are the smallest and largest value drawn.
  // Both ends must really turn up: 5 and 10 for arrows, 12 and 20 for charms.
  EXPECT_EQ(*arrows.begin(), 5);
  EXPECT_EQ(*arrows.rbegin(), 10);
  EXPECT_EQ(*charms.begin(), 12);
  EXPECT_EQ(*charms.rbegin(), 20);
}

TEST_F(ItemCreationTest, PlainCreationMoneyAndKindsWithoutACategory) {
  const uint16_t gold = items().CreateItem(game, 0, false);
  EXPECT_EQ(At(gold).GetValue(), 500);
  EXPECT_TRUE(At(gold).Has(kIdentified));
  // Line 4 of the fixture is a section line: category 0 leaves nothing behind.
  EXPECT_EQ(items().CreateItem(game, 4, false), 0xFFFF);
  EXPECT_TRUE(At(gold + 1).IsFree());
  EXPECT_EQ(items().CreateItem(game, 5000, false), 0xFFFF);
  const uint16_t heart = items().CreateHeart(game, 40);
  EXPECT_EQ(At(heart).monsterKind, 40);
  EXPECT_EQ(items().CreateHeart(game, 41), 0xFFFF);
  // Only the gold and the heart of monster 40 were made, so a mark of 2 shows that the refused
  // creations used up no place.
  EXPECT_EQ(items().GetHighWaterMark(), 2);
}

TEST_F(ItemCreationTest, SpecialRulesRefuseForbiddenKindsAndLastCategories) {
  game.specialRule.rulesEnabled = true;
  game.specialRule.forbiddenKinds = {15};  // display position 15: big medals and what follows
  game.specialRule.forbiddenItems = {kSword};
  EXPECT_EQ(items().CreateItem(game, kMedal, false), 0xFFFF);
  EXPECT_EQ(items().CreateItem(game, 0, false), 0xFFFF);  // money
  EXPECT_EQ(items().CreateItem(game, kSword, false), 0xFFFF);
  EXPECT_NE(items().CreateItem(game, kShield, false), 0xFFFF);
}

TEST_F(ItemCreationTest, AnItemSpecGivesItsCountCurseSealAndIdentification) {
  SItemSpec spec(kSword);
  spec.count.SetOnly(4);
  // Marks are words that each end in a comma. 呪 curses the item and 封 seals it one deep; without
  // 未識別 it comes out identified.
  spec.marks = S("呪,封,");
  const uint16_t sword = items().CreateFromAppearEntry(game, spec, false, 1);
  ASSERT_NE(sword, 0xFFFF);
  EXPECT_EQ(At(sword).value, 4);
  EXPECT_TRUE(At(sword).Has(kCursed));
  EXPECT_EQ(At(sword).SealDepth(), 1);
  EXPECT_TRUE(At(sword).Has(kIdentified));
  SItemSpec unknown(kPotionA);
  unknown.marks = S("未識別,");
  const uint16_t potion = items().CreateFromAppearEntry(game, unknown, false, 1);
  EXPECT_FALSE(items().IsKindIdentified(kPotionA));
  EXPECT_FALSE(At(potion).Has(kIdentified));
}

TEST_F(ItemCreationTest, ASinglePotStaysEmptyWhenTheFloorOffersOnlyPots) {
  SAppearItem& floor = game.dungeonData.item.floorItems;
  floor.Reset();
  floor.AddEntry(10, SItemSpec(kPot), 10);
  floor.NormaliseWeights();
  const uint16_t pot = items().CreateItem(game, kSinglePot, true);
  ASSERT_NE(pot, 0xFFFF);
  // The floor offers nothing but a pot, which is not put inside another pot, so the slot keeps the
  // empty value 0xFFFF.
  EXPECT_EQ(At(pot).slots[0], 0xFFFF);
  floor.Reset();
  floor.AddEntry(14, SItemSpec(kWing), 10);
  floor.NormaliseWeights();
  const uint16_t filled = items().CreateItem(game, kSinglePot, true);
  // A pot's slot holds the index of another item, not an ability kind as a weapon's slot does,
  // hence the second At.
  EXPECT_EQ(At(At(filled).slots[0]).kind, kWing);
  EXPECT_EQ(At(filled).value, 1);
}

}  // namespace
}  // namespace itemtest
