/*
 * Checks what joining two items does to the base, which materials are refused, what the magic
 * costs, and what the player learns about granting abilities. The fixture writes small skill,
 * ability and recipe files, reads them into one ability control and hands that to the item
 * control, so the tests share the same rules. A test makes items by kind, sets their slots and
 * values through At, composes a base with a material, and reads the outcome back at the base's
 * index.
 */
#include <gtest/gtest.h>

#include "game/ability_control.h"
#include "game/advice_bit_array.h"
#include "item_fixture.h"

namespace itemtest {
namespace {

using namespace item_flag;

// Ability tables where the sword, the arrow and the wing are weapon abilities, the shield
// a shield ability, and one recipe turns a weapon holding the arrow's ability into the
// shield kind.
class ItemCompositionTest : public ItemFixture {
 protected:
  void SetUp() override {
    ItemFixture::SetUp();
    folder_.Write("skill.txt", "QRPX2\n");
    // A line with only "@" closes one ability table and opens the next: weapons, then shields,
    // then a third table left empty.
    folder_.Write("能力.txt",
                  "QRPX2\n剣\t剣\t1\t0\t0\t0\t剣の力\n矢\t矢\t1\t0\t0\t0\t矢の力\n"
                  "翼\t翼\t1\t0\t0\t0\t翼の力\n@\n盾\t盾\t1\t0\t0\t0\t盾の力\n@\n");
    folder_.Write("composition.txt", "QRPX2\n盾\t\t@武器\t矢\n");
    ASSERT_EQ(0, abilities.ReadList(CSystemTextFolder::Path("能力.txt"), CSystemTextFolder::Path("skill.txt")));
    ASSERT_EQ(0, abilities.ReadComposition(CSystemTextFolder::Path("composition.txt")));
    items().SetAbilities(&abilities);
  }
  // As a member this exists before SetUp reads the files, whose cells refer to items and
  // categories by these names. "盾" is both an item and category 2.
  CMapNameLookup names_{{{"剣", kSword}, {"盾", kShield}, {"矢", kArrow}, {"翼", kWing}},
                        {{"武器", 1}, {"盾", 2}}};
  CAbilityControl abilities;
};

// The material hands over its own kind first, so kSword lands in slot 0 and the kWing from its
// slot follows in slot 1. The base ends with the material's value of 2.
TEST_F(ItemCompositionTest, AWeaponTakesTheMaterialsAbilitiesOwnKindFirst) {
  const uint16_t base = Make(kSword), material = Make(kSword);
  At(base).slotCount = 5;
  At(material).slotCount = 5;
  At(material).slots[0] = kWing;
  At(material).value = 2;
  ASSERT_TRUE(items().ComposeItems(game, base, material, false));
  EXPECT_EQ(At(base).slots[0], kSword);
  EXPECT_EQ(At(base).slots[1], kWing);
  EXPECT_EQ(At(base).value, 2);  // below the threshold every step succeeds
  EXPECT_EQ(items().CountItemAbility(base, 1, kWing), 1);
}

TEST_F(ItemCompositionTest, ARecipeTurnsTheBaseIntoItsResult) {
  const uint16_t base = Make(kSword), material = Make(kSword);
  // The arrow's ability reaches the recipe through the material's slot; the material itself is a
  // sword. The base changes kind in place, so its index stays valid.
  At(material).slots[0] = kArrow;
  At(material).slotCount = 5;
  items().SetItemUserName(At(base), S("愛剣"));
  ASSERT_TRUE(items().ComposeItems(game, base, material, false));
  EXPECT_EQ(At(base).kind, kShield);
  EXPECT_EQ(items().GetItemUserName(At(base)), S("愛剣"));
}

TEST_F(ItemCompositionTest, RegisteredMaterialsSoulsAndForeignCategoriesAreRefused) {
  const uint16_t base = Make(kSword), registered = Make(kSword), soul = Make(kSoul), potion = Make(kPotionA);
  items().Register(At(registered));
  EXPECT_FALSE(items().ComposeItems(game, base, registered, false));
  EXPECT_FALSE(items().ComposeItems(game, base, soul, true));
  EXPECT_FALSE(items().ComposeItems(game, base, potion, false));
  // The same base and potion were refused just above, so this also shows that a refusal leaves
  // both usable. The soul was turned away even in this form.
  EXPECT_TRUE(items().ComposeItems(game, base, potion, true));  // the broad form takes it
}

TEST_F(ItemCompositionTest, ChargesAndMoneyAddUp) {
  const uint16_t staff = Make(kStaff), other = Make(kStaff);
  At(staff).value = 3;
  At(other).value = 4;
  ASSERT_TRUE(items().ComposeItems(game, staff, other, false));
  EXPECT_EQ(At(staff).value, 7);
  const uint16_t gold = items().CreateGold(game, 100), more = items().CreateGold(game, 50);
  ASSERT_TRUE(items().ComposeItems(game, gold, more, true));
  EXPECT_EQ(At(gold).GetValue(), 150);
}

TEST_F(ItemCompositionTest, TheMagicCostDoublesUnlessBothRanksAreKnownAndEqual) {
  game.baseData.compositeSkillCostFirst = 50;
  game.baseData.compositeSkillCostSecond = 150;
  const uint16_t a = Make(kSword), b = Make(kSword), staff = Make(kStaff);
  EXPECT_EQ(items().GetCompositionMpCost(game, a, b), 50);
  // The sword and the staff take the second cost, doubled: 150 * 2 = 300. The two swords above pay
  // the first cost, 50, undoubled.
  EXPECT_EQ(items().GetCompositionMpCost(game, a, staff), 300);
  EXPECT_EQ(items().GetCompositionMpCost(game, 0xFFFF, b), 0);
}

TEST_F(ItemCompositionTest, GrantKnowledgeFillsThePanelsAndTheGrantCatalogue) {
  // This has to come before the recording: a kind not yet identified is only queued, as happens to
  // the arrow below.
  SetBit(items().identifiedKinds, kWing, true);
  items().RecordSeenAbility(1, kWing, 0xFFFF);
  items().RecordSeenAbility(2, kArrow, 0xFFFF);  // unidentified: waits for the camp
  EXPECT_FALSE(items().IsGrantKnown(kArrow));
  items().CommitQueuedGrantKnowledge();
  EXPECT_TRUE(items().IsGrantKnown(kArrow));
  EXPECT_EQ(items().FormatGrantSummary(kWing, 0xFFFF, game),
            S("#g武器に能力付与：\n#g盾に能力付与：\n 魂に能力付与：\n可能\n#n未確認\n#n未確認\n"));
  // The three headings come first, then the answers in the same order. The arrow was seen on
  // category 2 but is in no shield table here, so the second answer is 不可; on weapons it was not
  // seen and stays 未確認.
  EXPECT_EQ(items().FormatGrantSummary(kArrow, 0xFFFF, game),
            S("#g武器に能力付与：\n#g盾に能力付与：\n 魂に能力付与：\n#n未確認\n#r不可\n#n未確認\n"));
  bool shown[3] = {};
  const std::string details = items().FormatGrantDetails(kWing, 0xFFFF, shown, game);
  EXPECT_TRUE(shown[0]);
  EXPECT_FALSE(shown[1]);
  EXPECT_NE(details.find(S("翼の力")), std::string::npos);
  std::vector<uint32_t> catalogue;
  items().BuildGrantCatalogue(&game, 0, catalogue, false);
  EXPECT_EQ(catalogue, (std::vector<uint32_t>{kArrow, kWing}));
  std::array<bool, 20> tabs{};
  items().MarkGrantTabs(tabs);
  EXPECT_TRUE(tabs[0]);
  EXPECT_TRUE(tabs[CItemControl::GetCategorySortOrder(3)]);
  EXPECT_TRUE(tabs[14]);
}

TEST_F(ItemCompositionTest, AHeartGrantsItsMonstersAbility) {
  // A heart grants what its monster's skill entry 8 names, while a plain item such as the arrow
  // grants its own kind.
  tables.monsters[40].skills[8] = kWing;
  const uint16_t heart = items().CreateHeart(game, 40);
  EXPECT_EQ(items().GetGrantedAbility(game, At(heart)), kWing);
  EXPECT_EQ(items().GetGrantedAbility(game, At(Make(kArrow))), kArrow);
}

}  // namespace
}  // namespace itemtest
