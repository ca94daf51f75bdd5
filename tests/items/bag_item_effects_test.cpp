/*
 * Checks what fire, water, cold, sealing, curses and blasts do to the items in the bag, and what
 * identifying one announces. Each test makes item records, puts their indices into bag slots and
 * calls one effect, which returns how many items it dealt with. The outcome is then read from the
 * records, the bag and the posted messages.
 */
#include <gtest/gtest.h>

#include "item_fixture.h"

namespace itemtest {
namespace {

using namespace item_flag;

// The fixed seed, set after the base set-up, makes the random picks of every test repeatable.
class BagItemEffectsTest : public ItemFixture {
 protected:
  void SetUp() override {
    ItemFixture::SetUp();
    game.rand.SetSeed(11);
  }
  // Fills slots from 0 upwards and leaves the later ones as they were, so a second call replaces
  // only the first items.
  void Carry(std::initializer_list<uint16_t> indices) {
    int b = 0;
    for (uint16_t i : indices) game.bag[b++] = i;
  }
  // Counts messages, not occurrences: one message holding the text twice still adds 1.
  int Posted(const std::string& utf8) {
    int count = 0;
    for (const auto& p : posted()) count += p.text.find(S(utf8.c_str())) != std::string::npos;
    return count;
  }
};

TEST_F(BagItemEffectsTest, FireDriesAWetScrollBeforeAnySword) {
  const uint16_t scroll = Make(kScroll);
  At(scroll).flags |= kWet;
  std::vector<uint16_t> bagItems = {scroll};
  for (int i = 0; i < 10; ++i) bagItems.push_back(Make(kSword));
  for (size_t b = 0; b < bagItems.size(); ++b) game.bag[b] = bagItems[b];
  // With a limit of one, an even pick among the eleven items would hit the scroll once in eleven
  // times. Drying uses up that one, and the scroll survives without its wet flag.
  EXPECT_EQ(game.BurnBagItems(1), 1);
  EXPECT_FALSE(At(scroll).Has(kWet));
  EXPECT_EQ(Posted("は乾いた。"), 1);
}

TEST_F(BagItemEffectsTest, WaterWetsFoodAndScrollsOnly) {
  const uint16_t rice = Make(kRice), scroll = Make(kScroll), sword = Make(kSword), burnt = Make(kBurnt);
  Carry({rice, scroll, sword, burnt});
  // The limit of 5 exceeds the four items carried, so the result of 2 comes from what can get wet.
  // The splash is announced once, the wetting once per item.
  EXPECT_EQ(game.WetBagItems(5), 2);
  EXPECT_TRUE(At(rice).Has(kWet));
  EXPECT_TRUE(At(scroll).Has(kWet));
  EXPECT_FALSE(At(burnt).Has(kWet));
  EXPECT_EQ(Posted("に水がかかった。"), 1);
  EXPECT_EQ(Posted("は濡れてしまった！"), 2);
}

TEST_F(BagItemEffectsTest, ColdFreezesTheWaterInAPotAndThawingMeltsOneIcePerCall) {
  const uint16_t pot = Make(kWaterPot);
  At(pot).value = 3;
  At(pot).slots[0] = Make(kWing);
  At(pot).slots[1] = Make(kWing);
  Carry({pot});
  // The count is per pot: both filled slots turn to ice, yet the result is 1.
  EXPECT_EQ(game.FreezeBagItems(1), 1);
  EXPECT_EQ(At(At(pot).slots[0]).kind, 358);
  EXPECT_EQ(At(At(pot).slots[1]).kind, 358);
  EXPECT_EQ(Posted("の水が凍ってしまった！"), 1);
  // Despite the limit of 5 only one ice melts.
  EXPECT_EQ(game.ThawBagItems(5), 1);
  EXPECT_EQ(At(At(pot).slots[1]).kind, 355);  // the last ice first
  EXPECT_EQ(At(At(pot).slots[0]).kind, 358);
}

TEST_F(BagItemEffectsTest, SealingASealedItemTellsItGoesDeeper) {
  const uint16_t potion = Make(kPotionA);
  At(potion).Seal();
  Carry({potion});
  // Depth adds up: one Seal() and the 2 passed here make 3.
  EXPECT_EQ(game.SealBagItems(1, 2), 1);
  EXPECT_EQ(At(potion).SealDepth(), 3);
  EXPECT_EQ(Posted("は\nさらに深く封印された！"), 1);
}

TEST_F(BagItemEffectsTest, CursesStripProtectionFirstAndOutsideHerBodyNothingHappens) {
  const uint16_t sword = Make(kSword), shield = Make(kShield);
  At(shield).Protect();
  Carry({sword, shield});
  // The shield counts as hit although it only loses its protection, hence 2.
  EXPECT_EQ(game.CurseBagItems(5, false), 2);
  EXPECT_TRUE(At(sword).Has(kCursed));
  EXPECT_FALSE(At(shield).Has(kCursed));
  EXPECT_FALSE(At(shield).Has(kProtected));
  roster().GetPlayer().transformMarker = 0;  // wearing a heart's form
  roster().GetPlayer().monsterType = 40;
  const uint16_t rice = Make(kRice);
  // Rice takes slot 0 from the sword; the shield stays in slot 1.
  Carry({rice});
  EXPECT_EQ(game.WetBagItems(1), 0);
  EXPECT_FALSE(At(rice).Has(kWet));
}

TEST_F(BagItemEffectsTest, ABlastRollsEveryPotAndBreaksACrackedOne) {
  const uint16_t cracked = Make(kPot), whole = Make(kPot), sword = Make(kSword);
  At(cracked).extraC = 1;
  At(cracked).value = 2;
  At(cracked).slots[0] = Make(kArrow);
  Carry({cracked, sword, whole});
  for (int y = 8; y < 13; ++y)
    for (int x = 8; x < 13; ++x) map().GetCell(x, y).terrain = 6;
  // A chance of 1 in 1 makes every roll succeed, so the result does not hang on the seed.
  game.baseData.potCrackChance = SChance(1, 1);
  EXPECT_EQ(game.CrackBagPots(5, 10, 10), 2);  // pots rolled, not pots cracked
  EXPECT_EQ(Posted("が 割れた！"), 1);
  EXPECT_EQ(Posted("に ヒビが入った！"), 1);
  EXPECT_TRUE(At(cracked).IsFree());
  // The bag closes the gap left by the broken pot: the sword moves from slot 1 to 0, the whole pot
  // from 2 to 1.
  EXPECT_EQ(game.bag[0], sword);
  EXPECT_EQ(game.bag[1], whole);
  EXPECT_EQ(At(whole).extraC, 1u);
  EXPECT_EQ(map().GetCell(10, 10).object, IMapControl::kObjectItem);
}

TEST_F(BagItemEffectsTest, IdentifyingWithAMessageNamesBothNames) {
  CRand deal(3);
  items().ShuffleUnknownNames(deal);
  const uint16_t potion = Make(kPotionB);
  At(potion).flags |= kIdentified;
  // The record is already flagged as identified, and the message still leads with the unknown
  // name.
  game.IdentifyItemWithMessage(potion, true);
  ASSERT_FALSE(posted().empty());
  EXPECT_EQ(posted().back().text,
            items().GetUnknownKindName(kPotionB) + S("は\n") + S("毒薬") + S("だった。"));
}

}  // namespace
}  // namespace itemtest
