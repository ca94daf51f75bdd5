// A character keeps its abilities made ready for counting between counts. Every change
// that can change a count must show in the next count of the same record: its learned
// slots, its capacity, a seal or a substitute, the tables being read again or overridden
// by a dungeon, and a copy changed on its own.
#include <gtest/gtest.h>

#include <string>

#include "roster_fixture.h"

namespace ability_counts_test {

using rosterfixture::SRosterGame;

constexpr uint16_t kFlying = 381;
constexpr uint16_t kFire = 382;
constexpr uint16_t kIce = 383;

// Ability tables where kFlying costs `flyingCost` and stacks up to `flyingStack` copies;
// kFire and kIce cost nothing.
void WriteTables(const CSystemTextFolder& folder, int flyingCost, int flyingStack) {
  std::string skills = "QRPX2\n";
  for (int id = 371; id <= 460; ++id) skills += "sk" + std::to_string(id) + "\tx\n";
  folder.Write("skill.txt", skills);
  folder.Write("abilities.txt", "QRPX2\n@\n@\nsk381\tA\t" + std::to_string(flyingCost) + "\t" +
                                    std::to_string(flyingStack) +
                                    "\t50\t0\tt\nsk382\tB\t0\t3\t50\t0\tt\nsk383\tC\t0\t3\t50\t0\tt\n");
}

class AbilityCountsTest : public ::testing::Test {
 protected:
  void SetUp() override { Read(0, 3); }
  void Read(int flyingCost, int flyingStack) {
    WriteTables(g.folder, flyingCost, flyingStack);
    ASSERT_EQ(g.abilities.ReadList(CSystemTextFolder::Path("abilities.txt"),
                                   CSystemTextFolder::Path("skill.txt")),
              0);
  }

  SRosterGame g;
};

TEST_F(AbilityCountsTest, LearnedSlotsCountFromTheNextCountOn) {
  SMonster& m = g.AddMonster(5, 10, 10);
  EXPECT_EQ(m.CountAbilityUnsealed(kFlying), 0);
  m.abilities[0] = kFlying;
  EXPECT_EQ(m.CountAbilityUnsealed(kFlying), 1);
  m.abilities[1] = kFlying;
  EXPECT_EQ(m.CountAbilityUnsealed(kFlying), 2);
  EXPECT_EQ(m.CountAbilityAny(kFlying), 2);
  // A slot after an empty one is not counted; emptying the first hides the second.
  m.abilities[0] = 0xFFFF;
  EXPECT_EQ(m.CountAbilityUnsealed(kFlying), 0);
  m.abilities[0] = kFire;
  EXPECT_EQ(m.CountAbilityUnsealed(kFlying), 1);
  EXPECT_TRUE(m.IsFireNatured());
  m.abilities[2] = kIce;
  m.abilities[3] = kIce;
  EXPECT_FALSE(m.IsFireNatured());
  EXPECT_TRUE(m.IsIceNatured());
}

TEST_F(AbilityCountsTest, ASealOrASubstituteHidesTheAbilitiesOnlyWhileItLasts) {
  SMonster& m = g.AddMonster(5, 10, 10);
  m.abilities[0] = kFlying;
  EXPECT_EQ(m.CountAbilityUnsealed(kFlying), 1);
  m.bad.seal = 3;
  EXPECT_EQ(m.CountAbilityUnsealed(kFlying), 0);
  EXPECT_EQ(m.CountAbilityAny(kFlying), 1) << "sealed abilities are still the character's";
  m.bad.seal = 0;
  EXPECT_EQ(m.CountAbilityUnsealed(kFlying), 1);
  m.bad.substitute = 2;
  EXPECT_EQ(m.CountAbilityUnsealed(kFlying), 0);
  m.bad.substitute = 0;
  EXPECT_EQ(m.CountAbilityUnsealed(kFlying), 1);
}

TEST_F(AbilityCountsTest, LearnedAbilitiesBeyondTheCapacityCountNothingUntilItGrows) {
  Read(5, 3);
  SMonster& m = g.AddMonster(5, 10, 10);
  m.abilities[0] = kFlying;
  m.abilities[1] = kFire;
  m.magic = 4;
  EXPECT_EQ(m.CountAbilityUnsealed(kFlying), 0);
  EXPECT_EQ(m.CountAbilityUnsealed(kFire), 0) << "an overfull set switches every ability off";
  m.magic = 5;
  EXPECT_EQ(m.CountAbilityUnsealed(kFlying), 1);
  EXPECT_EQ(m.CountAbilityUnsealed(kFire), 1);
  m.abilities[2] = kFlying;  // a second copy costs again
  EXPECT_EQ(m.CountAbilityUnsealed(kFire), 0);
}

TEST_F(AbilityCountsTest, TablesReadAgainOrOverriddenChangeTheNextCount) {
  SMonster& m = g.AddMonster(5, 10, 10);
  m.abilities[0] = m.abilities[1] = m.abilities[2] = kFlying;
  EXPECT_EQ(m.CountAbilityUnsealed(kFlying), 3);
  // The same tables with one copy stacking: the count is capped at once.
  Read(0, 1);
  EXPECT_EQ(m.CountAbilityUnsealed(kFlying), 1);
  Read(0, 3);
  EXPECT_EQ(m.CountAbilityUnsealed(kFlying), 3);
  // A dungeon's override makes the ability cost more than the character has.
  SAbilityData costly = g.abilities.GetAbility(CAbilityControl::kCharacterTable, kFlying);
  costly.cost = 9;
  g.abilities.SetAbilityOverride(CAbilityControl::kCharacterTable, kFlying, costly, {});
  EXPECT_EQ(m.CountAbilityUnsealed(kFlying), 0);
  g.abilities.ClearOverrides();
  EXPECT_EQ(m.CountAbilityUnsealed(kFlying), 3);
}

TEST_F(AbilityCountsTest, ACopyCountsItsOwnAbilities) {
  SMonster& m = g.AddMonster(5, 10, 10);
  m.abilities[0] = kFlying;
  EXPECT_EQ(m.CountAbilityUnsealed(kFlying), 1);
  SMonster& other = g.AddMonster(6, 12, 10);
  other = m;  // the slot's record copied over, then changed on its own
  other.SetOwner(&g.roster());
  other.abilities[0] = kIce;
  EXPECT_EQ(other.CountAbilityUnsealed(kFlying), 0);
  EXPECT_EQ(other.CountAbilityUnsealed(kIce), 1);
  EXPECT_EQ(m.CountAbilityUnsealed(kFlying), 1);
}

// The learned-ability cost is kept with the counts: each change shows in the next answer,
// which is always the one the plain computation gives for the character's set.
TEST_F(AbilityCountsTest, TheKeptCostFollowsLearningForgettingAndTheTables) {
  Read(2, 3);
  SMonster& m = g.AddMonster(5, 10, 10);
  auto plain = [&](bool withInnate) {
    return g.abilities.GetCharacterAbilityCost(m.GetAbilitySet(), withInnate);
  };
  auto expectCost = [&](int learned, const char* what) {
    EXPECT_EQ(m.GetAbilityCost(false), learned) << what;
    EXPECT_EQ(m.GetAbilityCost(false), plain(false)) << what;
    EXPECT_EQ(m.GetAbilityCost(true), plain(true)) << what;
  };
  expectCost(0, "nothing learned");
  SCharacterAbilities set = m.GetAbilitySet();
  ASSERT_TRUE(g.abilities.AddCharacterAbility(set, kFlying));
  m.abilities = set.learned;
  expectCost(2, "one learned");
  m.abilities[1] = kFlying;
  expectCost(4, "a second copy");
  m.abilities[2] = kFire;
  expectCost(4, "a free ability");
  // A seal switches the counts off but leaves what the abilities occupy.
  m.bad.seal = 3;
  EXPECT_EQ(m.CountAbilityUnsealed(kFlying), 0);
  expectCost(4, "sealed");
  m.bad.seal = 0;
  m.abilities[0] = 0xFFFF;
  expectCost(2, "the first forgotten");
  SAbilityData costly = g.abilities.GetAbility(CAbilityControl::kCharacterTable, kFlying);
  costly.cost = 7;
  g.abilities.SetAbilityOverride(CAbilityControl::kCharacterTable, kFlying, costly, {});
  expectCost(7, "a dungeon's override");
  g.abilities.ClearOverrides();
  expectCost(2, "the override cleared");
  Read(5, 3);
  expectCost(5, "the tables read again");
}

// The kept counts answer an ability the character lacks from one bit per present
// position, positions taken modulo 64: two abilities 64 positions apart share a bit, and
// neither may then be counted for the other; a character that learns another ability
// loses the bits of the old one.
TEST_F(AbilityCountsTest, AbilitiesSixtyFourPositionsApartAreCountedApart) {
  // 80 character abilities, sk371 at position 0 up to sk450 at position 79, each stacking.
  std::string rows = "QRPX2\n@\n@\n";
  for (int id = 371; id <= 450; ++id) rows += "sk" + std::to_string(id) + "\tN\t0\t3\t50\t0\tt\n";
  g.folder.Write("abilities.txt", rows);
  ASSERT_EQ(g.abilities.ReadList(CSystemTextFolder::Path("abilities.txt"), CSystemTextFolder::Path("skill.txt")), 0);
  constexpr uint16_t kLow = 381, kHigh = 445;  // positions 10 and 74
  ASSERT_EQ(g.abilities.GetAbilityIndex(CAbilityControl::kCharacterTable, kLow) + 64,
            g.abilities.GetAbilityIndex(CAbilityControl::kCharacterTable, kHigh));
  SMonster& m = g.AddMonster(5, 10, 10);
  m.abilities[0] = kHigh;
  m.abilities[1] = kHigh;
  EXPECT_EQ(m.CountAbilityUnsealed(kHigh), 2);
  EXPECT_EQ(m.CountAbilityUnsealed(kLow), 0) << "a shared bit is no count";
  m.abilities[0] = kLow;
  m.abilities[1] = 0xFFFF;
  EXPECT_EQ(m.CountAbilityUnsealed(kLow), 1);
  EXPECT_EQ(m.CountAbilityUnsealed(kHigh), 0);
  m.abilities[0] = kFire;
  EXPECT_EQ(m.CountAbilityUnsealed(kLow), 0) << "the bit of a forgotten ability is gone";
  EXPECT_EQ(m.CountAbilityUnsealed(kFire), 1);
  const uint16_t movers[3] = {kLow, kHigh, kFire};
  int counts[3] = {-1, -1, -1};
  m.CountAbilitiesUnsealed(movers, counts, 3);
  EXPECT_EQ(counts[0], 0);
  EXPECT_EQ(counts[1], 0);
  EXPECT_EQ(counts[2], 1);
}

}  // namespace ability_counts_test
