// The item control keeps the abilities of the items it counted made ready for counting.
// Every change that can change a count shows in the next count: the item's slots, its
// capacity, a seal, the tables being overridden, another item counted in between and
// the heroine changing her weapon; and the answer is always the plain computation's.
#include <gtest/gtest.h>

#include "game/ability_control.h"
#include "item_fixture.h"

namespace kept_item_counts_test {

using itemtest::ItemFixture;
using itemtest::kArrow;
using itemtest::kSword;
using itemtest::kWing;

constexpr int kWeaponTable = CAbilityControl::kWeaponTable;

// Weapon abilities: the sword's own (cost 1, no stacking), the arrow's (cost 2, two copies
// stack) and the wing's (cost 1, three copies stack).
class KeptItemCountsTest : public ItemFixture {
 protected:
  void SetUp() override {
    ItemFixture::SetUp();
    folder_.Write("skill.txt", "QRPX2\n");
    folder_.Write("能力.txt",
                  "QRPX2\n剣\t剣\t1\t0\t0\t0\t剣の力\n矢\t矢\t2\t2\t0\t0\t矢の力\n"
                  "翼\t翼\t1\t3\t0\t0\t翼の力\n@\n@\n");
    ASSERT_EQ(0, abilities.ReadList(CSystemTextFolder::Path("能力.txt"),
                                    CSystemTextFolder::Path("skill.txt")));
    items().SetAbilities(&abilities);
  }

  // The kept count of each ability, checked against the plain computation on the record.
  void ExpectCounts(uint16_t item, int sword, int arrow, int wing, const char* what) {
    const int expected[] = {sword, arrow, wing};
    const uint16_t ids[] = {kSword, kArrow, kWing};
    for (int i = 0; i < 3; ++i) {
      const int kept = items().CountItemAbility(item, kWeaponTable, ids[i]);
      EXPECT_EQ(kept, expected[i]) << what << ", ability " << ids[i];
      EXPECT_EQ(kept, abilities.CountItemAbility(AbilitiesOf(At(item)), ids[i]))
          << what << ", ability " << ids[i];
    }
  }

  CMapNameLookup names_{{{"剣", kSword}, {"矢", kArrow}, {"翼", kWing}}, {{"武器", 1}}};
  CAbilityControl abilities;
};

TEST_F(KeptItemCountsTest, ChangesOfTheSlotsCapacityAndSealShowInTheNextCount) {
  const uint16_t w = Make(kSword);
  At(w).slotCount = 3;
  ExpectCounts(w, 1, 0, 0, "bare");
  At(w).slots[0] = kArrow;
  ExpectCounts(w, 1, 1, 0, "one arrow");
  At(w).slots[1] = kArrow;
  ExpectCounts(w, 0, 0, 0, "overfull: every ability off, its own kind too");
  At(w).slotCount = 4;
  ExpectCounts(w, 1, 2, 0, "room for both arrows");
  At(w).slots[2] = kWing;
  ExpectCounts(w, 0, 0, 0, "overfull again");
  At(w).slots[2] = 0xFFFF;
  ASSERT_EQ(At(w).Seal(), 1);
  ExpectCounts(w, 1, 0, 0, "sealed: only its own kind");
  At(w).Unseal();
  ExpectCounts(w, 1, 2, 0, "unsealed");
  SAbilityData costly = abilities.GetAbility(kWeaponTable, kArrow);
  costly.cost = 3;
  abilities.SetAbilityOverride(kWeaponTable, kArrow, costly, {});
  ExpectCounts(w, 0, 0, 0, "a dungeon makes the arrow cost more");
  abilities.ClearOverrides();
  ExpectCounts(w, 1, 2, 0, "the override cleared");
}

TEST_F(KeptItemCountsTest, ItemsCountedInTurnKeepTheirOwnAnswers) {
  const uint16_t first = Make(kSword);
  At(first).slotCount = 5;
  At(first).slots[0] = kWing;
  At(first).slots[1] = kWing;
  // Items whose indices share a kept entry and one that does not.
  std::vector<uint16_t> made;
  for (int i = 0; i < 40; ++i) made.push_back(Make(kSword));
  for (uint16_t other : made) {
    At(other).slotCount = 5;
    At(other).slots[0] = kArrow;
  }
  for (int round = 0; round < 2; ++round) {
    ExpectCounts(first, 1, 0, 2, "the first");
    for (uint16_t other : made) ExpectCounts(other, 1, 1, 0, "another");
  }
  // A record copied over the first is counted as what it now holds.
  At(first) = At(made[0]);
  ExpectCounts(first, 1, 1, 0, "overwritten");
}

TEST_F(KeptItemCountsTest, TheHeroinesWeaponAbilitiesFollowHerEquipment) {
  const uint16_t plain = Make(kSword), winged = Make(kSword);
  At(plain).slotCount = 5;
  At(winged).slotCount = 5;
  At(winged).slots[0] = kWing;
  At(winged).slots[1] = kWing;
  At(winged).slots[2] = kWing;
  At(winged).slots[3] = kWing;
  game.weapon = winged;
  EXPECT_EQ(game.CountWeaponAbility(kWing), 3) << "three copies stack at most";
  game.weapon = plain;
  EXPECT_EQ(game.CountWeaponAbility(kWing), 0);
  EXPECT_EQ(game.CountWeaponAbility(kSword), 1);
  game.weapon = 0xFFFF;
  EXPECT_EQ(game.CountWeaponAbility(kSword), 0) << "no weapon";
  game.weapon = winged;
  At(winged).slots[3] = 0xFFFF;
  At(winged).slots[2] = 0xFFFF;
  EXPECT_EQ(game.CountWeaponAbility(kWing), 2);
}

}  // namespace kept_item_counts_test
