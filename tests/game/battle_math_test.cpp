/*
 * Checks the battle arithmetic on plain numbers, without a game state. The Builtin functions and
 * the scaling, clamping and counter helpers are called directly, while CBattleFormulas is driven
 * through a real formula evaluator to see when a text replaces a built-in rule and when the rule
 * takes over again. Randomness comes from a scripted source, so each roll is fixed by the test.
 * Many expected values sit on truncation or saturation edges, so a change in rounding or in the
 * order of multiplying and dividing shows up here.
 */
#include "game/battle_math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/sjis.h"
#include "tables/dice_range.h"
#include "tables/formula_evaluator.h"
#include "tables/random_source.h"

namespace {

using namespace battle;

// Hands out the queued values in turn (modulo the asked range), recording each range.
struct SScriptedRandom : IRandomSource {
  // Once these are used up, Get returns 0, which gives the lowest roll.
  std::vector<uint32_t> values;
  std::vector<uint32_t> asked;
  size_t next = 0;
  uint32_t Get(uint32_t n) override {
    asked.push_back(n);
    // A range of 0 is recorded but takes no queued value; the early return also avoids a modulo by
    // zero.
    if (n == 0) return 0;
    const uint32_t v = next < values.size() ? values[next++] : 0;
    return v % n;
  }
};

struct SDamageCase {
  int attack;
  int defence;
  int expected;
};

TEST(BattleMathTest, DamageRuleTable) {
  const std::vector<SDamageCase> cases = {
      {10, 0, 10},    // no defence: the whole attack
      {10, 10, 5},    // trunc(10 · (0.75/3 + 0.25))
      {0, 50, 1},     // an attack below 1 still hurts by 1
      {-7, 0, 1},
      {1, 1000, 1},   // never below 1
      {100, 100, 50},
      {10, -3, 13},   // negative defence: trunc(1.1^3 · 10)
      {10, -1, 11},
  };
  CFormulaEvaluator eval;
  CBattleFormulas formulas(eval, nullptr, 0);
  // For {100, 100} the ratio is 1, so the rule gives 100 · (0.75/3 + 0.25) = 50. For {1, 1000} it
  // gives about 0.25, which truncates to 0 and is raised to 1.
  for (const SDamageCase& c : cases) {
    EXPECT_EQ(formulas.Damage("", false, c.attack, c.defence), c.expected)
        << "A=" << c.attack << " D=" << c.defence;
  }
}

// Where the defence is a whole multiple k of the attack, A·(0.75·3^(−k) + 0.25) is the
// fraction A·(3 + 3^k) / (4·3^k); the rule must give its truncation exactly. Raising
// 3^(−1/A) to the D-th power first lands just below the whole results (A = 10, D = 10
// gives 4.999…), which this table catches for every even attack at k = 1.
TEST(BattleMathTest, DamageRuleKeepsWholeResultsAtWholeRatios) {
  const int64_t powersOfThree[] = {1, 3, 9, 27, 81};
  for (int k = 0; k < 5; ++k) {
    const int64_t p = powersOfThree[k];
    for (int attack = 1; attack <= 300; ++attack) {
      // Whole-number arithmetic gives the truncation without rounding error: A = 10 at k = 1 is 10
      // · 6 / 12 = 5. At k = 0 the fraction is A itself, and A = 1 at k = 1 is 6 / 12 = 0, raised
      // to 1.
      const int64_t exact = std::max<int64_t>(1, attack * (3 + p) / (4 * p));
      // ASSERT stops at the first mismatch, because a faulty rule could otherwise report up to
      // 1500 failures.
      ASSERT_EQ(BuiltinDamage(attack, k * attack), exact) << "A=" << attack << " D=" << k * attack;
    }
  }
  // Between whole ratios the rule moves smoothly: 10·(0.75·3^(−0.5) + 0.25) = 6.83.
  EXPECT_EQ(BuiltinDamage(10, 5), 6);
  EXPECT_EQ(BuiltinDamage(100, 1), 99);  // 100·(0.75·0.98907 + 0.25) = 99.18
}

// The text gives 10·2 − 4 = 16, and 3·2 − 9 = −3, which is raised to 1. For a defence of −3 it
// would give 23, so the 13 shows that the built-in rule was used.
TEST(BattleMathTest, DamageFormulaReplacesTheRuleButNotForNegativeDefence) {
  CFormulaEvaluator eval;
  CBattleFormulas formulas(eval, nullptr, 0);
  const std::string text = sjis::FromUtf8("攻撃力*2-defense");
  EXPECT_EQ(formulas.Damage(text, false, 10, 4), 16);
  EXPECT_EQ(formulas.Damage(text, false, 3, 9), 1) << "results below 1 become 1";
  EXPECT_EQ(formulas.Damage(text, false, 10, -3), 13) << "negative defence ignores the text";
}

// The text cannot be parsed, so both calls return the built-in results, 10 and 5. The second
// argument decides whether the error is queued. Both calls share one evaluator, so the check for
// an empty queue has to come before the recording call.
TEST(BattleMathTest, FaultyFormulaFallsBackAndLogsOnlyWhileRecording) {
  CFormulaEvaluator eval;
  CBattleFormulas formulas(eval, nullptr, 0);
  EXPECT_EQ(formulas.Damage("10/(", false, 10, 0), 10);
  EXPECT_TRUE(eval.PendingErrors().empty()) << "play never queues formula errors";
  EXPECT_EQ(formulas.Damage("10/(", true, 10, 10), 5);
  EXPECT_FALSE(eval.PendingErrors().empty()) << "a table parser's trial keeps the messages";
}

TEST(BattleMathTest, FormulasSeeTheBoundVariables) {
  CFormulaEvaluator eval;
  // The third argument is the magic power, which a formula text reads as MP.
  CBattleFormulas formulas(eval, nullptr, 37);
  EXPECT_EQ(formulas.Weapon("weapon*10+plus", false, 4, 3), 43);
  EXPECT_EQ(formulas.Weapon("", false, 4, 3), 7);
  EXPECT_EQ(formulas.Shield(sjis::FromUtf8("盾+強化値*2"), false, 5, 2), 9);
  EXPECT_EQ(formulas.Attack("MP", false, 0, 0, 0), 37) << "the magic power is bound";
  EXPECT_EQ(formulas.Defense(sjis::FromUtf8("まもり+レベル"), false, 0, 8, 3), 11);
  // Half of 9 is cut to 4, and 6 + 4 = 10.
  EXPECT_EQ(formulas.Defense("", false, 6, 9, 3), 10) << "shield + hardness/2";
  EXPECT_EQ(formulas.GoldThrow(sjis::FromUtf8("金額/2"), false, 100, 0, 1, 99), 50);
  EXPECT_EQ(formulas.TrapDamage("damage+maxHP", false, 5, 10, 20, 0, 0, 1), 25);
  EXPECT_EQ(formulas.TrapDamage("0", false, 5, 10, 20, 0, 0, 1), 1) << "the trap floor is 1";
  // 2·100 + 3·10 + 4 + 37 = 271. Each term has a different size, so swapped arguments would change
  // the sum.
  EXPECT_EQ(formulas.TrapDamage("Lv*100+power*10+hardness+MP", false, 5, 10, 20, 3, 4, 2), 271)
      << "the short names and the magic power the load check accepts";
  // The text sees a rank one higher than the argument: 2 is read as 3, which gives 30.
  EXPECT_EQ(formulas.DefeatMagicGain(sjis::FromUtf8("ランク*10"), false, 2), 30);
  EXPECT_EQ(formulas.FloorMagicGain("turn", false, 12, 100), 12);
}

TEST(BattleMathTest, BuiltinRules) {
  // (4·√2 + 1)·(0.5·√0 + 1) + 4·ln(1)² = 6.65…
  EXPECT_EQ(BuiltinAttack(0, 0, 1), 6);
  // (4·√4 + 1)·(0.5·√2 + 1) + 4·ln(3)² = 15.36… + 4.83… = 20.19…
  EXPECT_EQ(BuiltinAttack(16, 8, 3), 20);
  EXPECT_EQ(BuiltinGoldThrow(1, 99, 100), 5);
  EXPECT_EQ(BuiltinGoldThrow(1, 0, 1), 1) << "level cap below 1 counts as 1, at least 1";
  EXPECT_EQ(BuiltinRecovery(200), 65536);
  // The slow rule yields half of what the normal rule gives for the same argument.
  EXPECT_EQ(BuiltinSlowRecovery(200), 32768);
  EXPECT_EQ(BuiltinSuffocation(65536 * 10), 65536) << "a tenth of the HP";
  EXPECT_EQ(BuiltinSoulRecovery(0), 500);
  EXPECT_EQ(BuiltinFloorMagicGain(0, 2000), 100);
  // At half the limit the gain is a quarter of the 100 given at turn 0, so it does not fall in a
  // straight line.
  EXPECT_EQ(BuiltinFloorMagicGain(1000, 2000), 25);
  EXPECT_EQ(BuiltinFloorMagicGain(1, 0), 0) << "a limit below 1 counts as 1";
  EXPECT_EQ(BuiltinDefeatMagicGain(3), 8);
  EXPECT_EQ(BuiltinSoulCapture(10, 70).numerator, 5u);
  EXPECT_EQ(BuiltinSoulCapture(99, 1).numerator, 100u);
  EXPECT_EQ(BuiltinSoulCapture(20, 20).numerator, 40u);
  EXPECT_EQ(BuiltinSoulCapture(20, 20).denominator, 256);
  // Three quarters of 1 would truncate to 0, yet 1 is expected.
  EXPECT_EQ(BuiltinEarthquake(1), 1);
  EXPECT_EQ(BuiltinEarthquake(100), 75);
}

// The percentage is cut to whole hundreds before multiplying: 150 counts as ×1 and 250 as ×2.
// 2000000000 · 3 does not fit in 32 bits and is held at the maximum.
TEST(BattleMathTest, WeaponMultiplierAndPairBonus) {
  EXPECT_EQ(ApplyWeaponMultiplier(40, 150), 40);
  EXPECT_EQ(ApplyWeaponMultiplier(40, 250), 80);
  EXPECT_EQ(ApplyWeaponMultiplier(2000000000, 300), INT32_MAX) << "saturates";
  // Indexed by the number of copies. Two give 3 and four give 5, while one, three and five give
  // nothing.
  const int expected[] = {0, 0, 3, 0, 5, 0};
  for (int copies = 0; copies < 6; ++copies)
    EXPECT_EQ(PairAbilityBonus(copies), expected[copies]) << copies;
}

TEST(BattleMathTest, FamilyScaling) {
  EXPECT_EQ(ScaleByPlayerForm(10, 1, true), 13);
  EXPECT_EQ(ScaleByPlayerForm(10, 1, false), 10);
  EXPECT_EQ(ScaleByPlayerForm(10, 2, true), 0);
  EXPECT_EQ(ScaleByPlayerForm(10, 3, true), 4);
  // The negative case mirrors the positive one: the result is cut toward zero and not rounded down
  // to −5.
  EXPECT_EQ(ScaleByPlayerForm(-10, 3, true), -4);
  EXPECT_EQ(ScaleByPlayerForm(10, 7, true), 10);
}

TEST(BattleMathTest, ConditionsScaleAndClamp) {
  SStatConditions c;
  c.attackUpPercent = 50;
  int32_t v = 100;
  // A last argument of −1 means that no concentration percentage applies.
  ApplyAttackConditions(v, c, -1);
  EXPECT_EQ(v, 150);
  c = {};
  c.powerUp = true;
  c.reckless = true;
  v = 100;
  ApplyAttackConditions(v, c, 120);
  EXPECT_EQ(v, 360) << "×3/2, ×2, then the concentration percentage";
  v = 90000;
  ApplyAttackConditions(v, c, -1);
  EXPECT_EQ(v, kStatMax);
  c = {};
  c.powerDown = true;
  v = 10;
  ApplyDefenseConditions(v, c);
  EXPECT_EQ(v, 6);
  // c is not reset here, so powerDown is still set when reckless is added.
  c.reckless = true;
  v = 10;
  ApplyDefenseConditions(v, c);
  EXPECT_EQ(v, 0) << "reckless drops the defence";
  c = {};
  // A reduction of 150 percent would leave −5 of 10.
  c.defenceDownPercent = 150;
  v = 10;
  ApplyDefenseConditions(v, c);
  EXPECT_EQ(v, 0) << "clamped at 0";
}

// The change is signed while the counter is not: −5 converted carelessly would become a huge
// number and beat 10, and 5 − 9 would wrap around instead of stopping at 0.
TEST(BattleMathTest, PlayRecordCounters) {
  uint32_t counter = 10;
  UpdateMaxCounter(counter, -5);
  EXPECT_EQ(counter, 10u);
  UpdateMaxCounter(counter, 7);
  EXPECT_EQ(counter, 10u);
  UpdateMaxCounter(counter, 200000000);
  EXPECT_EQ(counter, kCounterMax);
  counter = 5;
  AddCappedCounter(counter, -9);
  EXPECT_EQ(counter, 0u);
  counter = kCounterMax - 1;
  AddCappedCounter(counter, 10);
  EXPECT_EQ(counter, kCounterMax);
}

TEST(BattleMathTest, RandomizationUsesWideProductsAndFloors) {
  SScriptedRandom rand;
  const SDiceRange range(90, 110, 1);
  rand.values = {20};  // roll 110
  // 2000000000 · 110 / 100 = 2200000000, above INT32_MAX.
  EXPECT_EQ(RandomizeDamage(2000000000, range, 100, rand), INT32_MAX)
      << "the product leaves 32 bits and saturates";
  rand.values = {0};  // roll 90
  EXPECT_EQ(RandomizeDamage(1, range, 100, rand), 1);
  rand.asked.clear();
  EXPECT_EQ(RandomizeDamage(50, range, 0, rand), 50);
  EXPECT_TRUE(rand.asked.empty()) << "a zero denominator draws nothing";

  // The minimum of 1 applies to damage that was there before the roll. A blow already brought to 0
  // must stay 0, and a negative one becomes 0.
  int32_t v = 0;
  FinishDamage(v, true, range, 100, rand);
  EXPECT_EQ(v, 0) << "nothing stays nothing";
  v = -4;
  FinishDamage(v, true, range, 100, rand);
  EXPECT_EQ(v, 0);
  rand.values = {10};  // roll 100
  // Without the rewind the queued 10 would be skipped and the roll would be 90, turning 7 into 6.
  rand.next = 0;
  v = 7;
  FinishDamage(v, true, range, 100, rand);
  EXPECT_EQ(v, 7);
}

TEST(BattleMathTest, DefenceDecayAndPercentReductions) {
  int32_t v = 100;
  ApplyDefenseDecay(v, 10);
  EXPECT_EQ(v, 85);  // 0.985^10 · 100 = 85.97
  // 0.985^50 is about 0.47, which would truncate to 0.
  v = 1;
  ApplyDefenseDecay(v, 50);
  EXPECT_EQ(v, 1) << "a 1-point hit is kept";
  v = 100;
  ApplyDefenseDecay(v, 0);
  EXPECT_EQ(v, 100);
  // Each copy takes 30 percent of what the previous one left: 100, 70, 49. Adding the percentages
  // would give 40.
  EXPECT_EQ(ReduceByPercentPerCopy(100, 30, 2), 49);
  EXPECT_EQ(ReduceByPercentPerCopy(100, 30, 0), 100);
}

TEST(BattleMathTest, PowerBySquaring) {
  EXPECT_DOUBLE_EQ(PowerBySquaring(2.0, 10), 1024.0);
  // A negative exponent gives the reciprocal: 1 / 2² = 0.25.
  EXPECT_DOUBLE_EQ(PowerBySquaring(2.0, -2), 0.25);
  EXPECT_DOUBLE_EQ(PowerBySquaring(1.1, 0), 1.0);
  EXPECT_NEAR(PowerBySquaring(1.1, 20), 6.7275, 1e-3);
}

}  // namespace
