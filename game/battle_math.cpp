/*
 * Supplies the arithmetic of combat, recovery and magic gain in two layers. The free functions are
 * the built-in rules and helpers: they work on plain values, with wide integers or doubles inside
 * and saturation or truncation on the way out. CBattleFormulas sits on top: a method sets named
 * variables in the shared evaluator, evaluates the dungeon's text and converts the result, and on
 * an empty text or an error it falls back to the built-in rule. The variables must be set before
 * the evaluation, and the evaluator's error switches are borrowed for one evaluation at a time.
 */
#include "game/battle_math.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/sjis.h"
#include "shell/error_log.h"
#include "tables/dice_range.h"
#include "tables/formula_evaluator.h"
#include "tables/random_source.h"
#include "tables/trap_damage_formula.h"

namespace battle {

namespace {

// Both limits are exact as doubles. They bound conversions here and also serve as the range handed
// to the evaluator.
constexpr double kIntMax = 2147483647.0;
constexpr double kIntMin = -2147483648.0;

// Truncates toward zero into 32 bits; NaN counts as 0.
int32_t TruncToInt(double value) {
  if (std::isnan(value)) return 0;
  // The limits are tested before the cast because converting an out-of-range double to an integer
  // is undefined in C++.
  if (value >= kIntMax) return INT32_MAX;
  if (value <= kIntMin) return INT32_MIN;
  return static_cast<int32_t>(std::trunc(value));
}

int64_t TruncToInt64(double value) {
  if (std::isnan(value)) return 0;
  // Kept a little below 2^63 (about 9.223e18), since INT64_MAX itself has no exact double and
  // would round up to a value the cast cannot hold.
  constexpr double kMax = 9.2e18;
  if (value >= kMax) return static_cast<int64_t>(kMax);
  if (value <= -kMax) return -static_cast<int64_t>(kMax);
  return static_cast<int64_t>(std::trunc(value));
}

}  // namespace

int32_t SaturateToInt(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

void UpdateMaxCounter(uint32_t& counter, int32_t value) {
  // Without this exit a negative value would turn into a huge unsigned number below and win the
  // maximum.
  if (value < 0) return;
  counter = std::max(counter, static_cast<uint32_t>(value));
  counter = std::min(counter, kCounterMax);
}

void AddCappedCounter(uint32_t& counter, int32_t amount) {
  // Summed in 64 bits so that a negative amount cannot wrap the unsigned counter: 5 plus -8 gives
  // -3, which is stored as 0.
  const int64_t sum = static_cast<int64_t>(counter) + amount;
  if (sum < 0)
    counter = 0;
  else
    counter = static_cast<uint32_t>(std::min<int64_t>(sum, kCounterMax));
}

// Family 1 gains three tenths once magicUsed is set (15 becomes 19) and family 2 gets nothing.
// Family 3 loses two thirds with the loss truncated, so 10 loses 6 and keeps 4.
int32_t ScaleByPlayerForm(int32_t power, int family, bool magicUsed) {
  switch (family) {
    case 1:
      return magicUsed ? SaturateToInt(static_cast<int64_t>(power) * 13 / 10) : power;
    case 2:
      return 0;
    case 3:
      return power + TruncToInt(-2.0 * power / 3.0);
    default:
      return power;
  }
}

void ClampStat(int32_t& value) { value = std::clamp(value, 0, kStatMax); }

void ApplyAttackConditions(int32_t& value, const SStatConditions& c,
                           int32_t concentrationPercent) {
  // Each step works on the running value and truncates, so the order matters: 100 with 50 percent
  // up and 50 percent down goes to 150 and then 75, not back to 100.
  int64_t v = value;
  v += static_cast<int64_t>(c.attackUpPercent) * v / 100;
  v -= static_cast<int64_t>(c.attackDownPercent) * v / 100;
  if (c.powerUp) v = v * 3 / 2;
  if (c.powerDown) v = 2 * v / 3;
  if (c.reckless) v = 2 * v;
  // Zero is a real percentage here and brings the attack to 0; only a negative argument skips the
  // step.
  if (concentrationPercent >= 0) v = concentrationPercent * v / 100;
  // The limit applies only at the end, so intermediate values may pass it: 80000 with powerUp and
  // powerDown goes through 120000 and returns to 80000.
  value = SaturateToInt(std::clamp<int64_t>(v, 0, kStatMax));
}

void ApplyDefenseConditions(int32_t& value, const SStatConditions& c) {
  int64_t v = value;
  v += static_cast<int64_t>(c.defenceUpPercent) * v / 100;
  v -= static_cast<int64_t>(c.defenceDownPercent) * v / 100;
  if (c.powerUp) v = v * 3 / 2;
  if (c.powerDown) v = 2 * v / 3;
  // Reckless drops the whole defence, whatever the earlier steps gave, as the counterpart of the
  // doubled attack in ApplyAttackConditions.
  if (c.reckless) {
    value = 0;
    return;
  }
  value = SaturateToInt(std::clamp<int64_t>(v, 0, kStatMax));
}

// The level and weapon terms multiply, while strength adds its own squared logarithm. With weapon
// 8, strength 0 and level 3 the terms are 9 and 1.5 and the logarithm is 0, so 13.5 truncates to
// 13.
int32_t BuiltinAttack(int32_t weapon, int32_t strength, int32_t level) {
  const double lnTerm = std::log(strength * 0.25 + 1.0);
  const double weaponTerm = std::sqrt(weapon * 0.125) * 0.5 + 1.0;
  const double levelTerm = 4.0 * std::sqrt(level + 1.0) + 1.0;
  return TruncToInt(levelTerm * weaponTerm + 4.0 * lnTerm * lnTerm);
}

int32_t BuiltinDefense(int32_t shield, int32_t hardness) {
  return SaturateToInt(static_cast<int64_t>(shield) + hardness / 2);
}

int32_t BuiltinDamage(int32_t attack, int32_t defence) {
  // Also keeps a zero attack out of the division below.
  if (attack < 1) return 1;
  // 3^(−D/A) in one power: taking 3^(−1/A) first and raising it to D drifts below whole
  // results (A = 10, D = 10 came out as 4.999…).
  const double y = std::pow(3.0, -static_cast<double>(defence) / attack);
  const double a = attack;
  // Zero defence gives back the full attack, and a very large one leaves about a quarter of it.
  // For A = 10, D = 10 the sum is 2.5 + 2.5 = 5.
  return TruncToInt(std::max(1.0, y * (3.0 * a * 0.25) + a * 0.25));
}

// Each point below zero adds a compounding tenth: attack 100 against defence -2 gives 121.
int32_t NegativeDefenceDamage(int32_t attack, int32_t defence) {
  return TruncToInt(std::pow(1.1, -static_cast<double>(defence)) * attack);
}

int32_t BuiltinGoldThrow(int32_t level, int32_t levelCap, int32_t gold) {
  const int64_t cap = std::max(levelCap, 1);
  // A 16-bit fraction of level over cap, plus about one half. Level 50 of 100 gives 32767 + 32767
  // = 65534, so 1000 gold does 99 damage; at the cap the same gold does 149.
  const int64_t scale = static_cast<int64_t>(level) * 65535 / cap + 32767;
  const int64_t value = scale * gold / 10 / 65535;
  return std::max(1, SaturateToInt(value));
}

int64_t BuiltinRecovery(uint32_t maxHp) {
  // One two-hundredth of the maximum in 16.16: 100 HP gives 32768, half a point per turn.
  return static_cast<uint32_t>(maxHp * 65536u) / 200u;
}

int64_t BuiltinSlowRecovery(uint32_t maxHp) {
  return (static_cast<uint32_t>(maxHp * 65536u) / 200u) / 2u;
}

int64_t BuiltinSuffocation(int64_t hpFixed) { return hpFixed / 10; }

int64_t BuiltinSoulRecovery(double weight) {
  // Weight 0 gives 500, which is 0.05 HP, and each further unit of weight takes off 2 percent of
  // what is left.
  return TruncToInt64(std::pow(0.98, weight) * 5000.0 / 10.0);
}

int32_t BuiltinFloorMagicGain(int32_t turns, int32_t limit) {
  // At least 1, because it is the divisor of the next line.
  const int64_t t = std::max(limit, 1);
  // The percentage of turns left, which is then squared: 500 turns of a limit of 1000 leave 50 and
  // yield 25.
  const int64_t c = (t - turns) * 100 / t;
  return SaturateToInt(c * c / 100);
}

// Doubles with each rank, so rank 3 gives 8. The shift stops at 30 because 1 << 31 would not fit a
// positive int32_t.
int32_t BuiltinDefeatMagicGain(int rank) { return 1 << std::clamp(rank, 0, 30); }

SChance BuiltinSoulCapture(int32_t level, int32_t monsterLevel) {
  // Equal levels give 40 out of 256. The numerator reaches its ceiling of 100 at 60 levels above
  // the monster and its floor of 5 at 35 levels below.
  const int64_t n = std::min<int64_t>(100, std::max<int64_t>(5, int64_t{level} - monsterLevel + 40));
  return SChance(static_cast<uint32_t>(n), 256);
}

int32_t BuiltinEarthquake(int32_t maxHp) {
  return std::max<int32_t>(1, SaturateToInt(static_cast<int64_t>(maxHp) * 3 / 4));
}

void ApplyDefenseDecay(int32_t& value, int32_t defence) {
  // The result may truncate to 0, and FinishDamage then leaves it at 0 instead of raising it to 1.
  if (defence > 0 && value > 1) value = TruncToInt(std::pow(0.985, defence) * value);
}

int32_t ScaleByRoll(int32_t value, int32_t roll, uint32_t denominator) {
  if (denominator == 0) return value;
  return SaturateToInt(static_cast<int64_t>(value) * roll / static_cast<int64_t>(denominator));
}

int32_t RandomizeDamage(int32_t value, const SDiceRange& range, uint32_t denominator,
                        IRandomSource& rand) {
  // With a zero denominator no roll is made, so the random source is not advanced. Unlike
  // FinishDamage, this function turns a value of 0 or less into 1.
  if (denominator != 0) value = ScaleByRoll(value, range.Roll(rand), denominator);
  return std::max(value, 1);
}

void FinishDamage(int32_t& value, bool randomize, const SDiceRange& range, uint32_t denominator,
                  IRandomSource& rand) {
  if (value <= 0) {
    value = 0;
    return;
  }
  // The denominator is tested here as well as in ScaleByRoll, so that no random number is drawn
  // for a roll that would go unused.
  if (randomize && denominator != 0) value = ScaleByRoll(value, range.Roll(rand), denominator);
  value = std::max(value, 1);
}

// Copies compound instead of adding up: 100 at 10 percent with two copies goes to 90 and then 81.
// A cut below one point truncates to nothing, so 9 stays 9.
int32_t ReduceByPercentPerCopy(int32_t value, int32_t percent, int copies) {
  for (int i = 0; i < copies; ++i)
    value = SaturateToInt(value - static_cast<int64_t>(value) * percent / 100);
  return value;
}

int32_t ApplyWeaponMultiplier(int32_t power, int32_t abilityValue) {
  // The ability value is divided first, so only whole multiples count: 250 doubles the power, and
  // anything from 0 to 99 makes it 0.
  return SaturateToInt(static_cast<int64_t>(power) * (abilityValue / 100));
}

int32_t PairAbilityBonus(int copies) {
  if (copies == 2) return 3;
  if (copies == 4) return 5;
  return 0;
}

double PowerBySquaring(double base, int exponent) {
  const bool negative = exponent < 0;
  // Negated as unsigned because the lowest int has no positive counterpart.
  uint32_t e = negative ? 0u - static_cast<uint32_t>(exponent) : static_cast<uint32_t>(exponent);
  double result = 1.0;
  double b = base;
  while (e != 0) {
    // Each set bit of the exponent multiplies in the matching square: for 2^5 (binary 101) the
    // factors are 2 and 16, giving 32.
    if (e & 1u) result *= b;
    b *= b;
    e >>= 1;
  }
  return negative ? 1.0 / result : result;
}

// ------------------------------------------------------------------ formulas

bool CBattleFormulas::Run(const std::string& text, bool record, double low, double high,
                          double& out) {
  if (text.empty()) return false;
  // The evaluator is shared, so its switches are saved here and the flag is cleared; an error left
  // by earlier work must not count against this text.
  const bool previousRecord = eval_.recordErrors;
  const bool previousFlag = eval_.errorFlag;
  eval_.recordErrors = record;
  eval_.errorFlag = false;
  out = eval_.Evaluate(text, 0.0, low, high);
  // Read before the flag is reported or overwritten below. NaN counts as a failure even when the
  // evaluator raised no error.
  const bool failed = eval_.errorFlag || std::isnan(out);
  // The caller's flag is put back only when nothing is reported; after a report it stays as
  // ReportErrors leaves it.
  if (record && log_ != nullptr)
    eval_.ReportErrors(*log_);
  else
    eval_.errorFlag = previousFlag;
  eval_.recordErrors = previousRecord;
  return !failed;
}

void CBattleFormulas::Set(const char* utf8Name, double value) {
  // Names are written in UTF-8 in this source and converted to Shift-JIS for the evaluator.
  eval_.SetVariable(sjis::FromUtf8(utf8Name), value, true);
}

void CBattleFormulas::BindVariables(int32_t level, int32_t strength, int32_t hardness,
                                    int32_t weapon, int32_t shield, int32_t plus,
                                    int32_t attack, int32_t defence) {
  // Each quantity goes in under a Japanese and an English name. All of them are set on every call,
  // and callers pass 0 for those that have no meaning in their formula.
  Set("レベル", level);
  Set("Lv", level);
  Set("ちから", strength);
  Set("power", strength);
  Set("まもり", hardness);
  Set("hardness", hardness);
  Set("武器", weapon);
  Set("weapon", weapon);
  Set("盾", shield);
  Set("shield", shield);
  Set("強化値", plus);
  Set("plus", plus);
  Set("攻撃力", attack);
  Set("attack", attack);
  Set("防御力", defence);
  Set("defense", defence);
  Set("魔力", magicPower_);
  Set("MP", magicPower_);
}

int32_t CBattleFormulas::Weapon(const std::string& text, bool record, int32_t base,
                                int32_t plus) {
  double r = 0;
  if (!text.empty()) {
    BindVariables(0, 0, 0, base, 0, plus, 0, 0);
    // A failed evaluation falls through to the built-in sum, so a broken text acts like an empty
    // one. The other formula methods follow the same pattern.
    if (Run(text, record, 0.0, kIntMax, r)) return TruncToInt(r);
  }
  return SaturateToInt(static_cast<int64_t>(base) + plus);
}

int32_t CBattleFormulas::Shield(const std::string& text, bool record, int32_t base,
                                int32_t plus) {
  double r = 0;
  if (!text.empty()) {
    BindVariables(0, 0, 0, 0, base, plus, 0, 0);
    if (Run(text, record, 0.0, kIntMax, r)) return TruncToInt(r);
  }
  return SaturateToInt(static_cast<int64_t>(base) + plus);
}

int32_t CBattleFormulas::Attack(const std::string& text, bool record, int32_t weapon,
                                int32_t strength, int32_t level) {
  double r = 0;
  if (!text.empty()) {
    BindVariables(level, strength, 0, weapon, 0, 0, 0, 0);
    if (Run(text, record, 0.0, kIntMax, r)) return TruncToInt(r);
  }
  return BuiltinAttack(weapon, strength, level);
}

// The level reaches only the formula text; the built-in rule has no use for it.
int32_t CBattleFormulas::Defense(const std::string& text, bool record, int32_t shield,
                                 int32_t hardness, int32_t level) {
  double r = 0;
  if (!text.empty()) {
    BindVariables(level, 0, hardness, 0, shield, 0, 0, 0);
    if (Run(text, record, 0.0, kIntMax, r)) return TruncToInt(r);
  }
  return BuiltinDefense(shield, hardness);
}

int32_t CBattleFormulas::ThrowAttack(const std::string& text, const std::string& attackText,
                                     bool record, int32_t power, int32_t count,
                                     int32_t strength, int32_t level) {
  double r = 0;
  if (!text.empty()) {
    // The thrown item's power is bound under the weapon names.
    BindVariables(level, strength, 0, power, 0, 0, 0, 0);
    Set("count", count);
    Set("個数", count);
    if (Run(text, record, 0.0, kIntMax, r)) return TruncToInt(r);
  }
  // The built-in rule turns the throw into an equivalent weapon value: power 5, strength 8 and
  // count 3 give 4 * 3 = 12. The division truncates before the count multiplies.
  const int64_t w = static_cast<int64_t>(SaturateToInt(static_cast<int64_t>(power) * strength / 10)) * count;
  // Evaluated with recording off, so errors in the attack text are not logged through the throw
  // formula.
  return Attack(attackText, false, SaturateToInt(w), strength, level);
}

int32_t CBattleFormulas::Damage(const std::string& text, bool record, int32_t attack,
                                int32_t defence) {
  // Tested before the text, so a dungeon's formula never sees a negative defence.
  if (defence < 0) return NegativeDefenceDamage(attack, defence);
  double r = 0;
  if (!text.empty()) {
    BindVariables(0, 0, 0, 0, 0, 0, attack, defence);
    if (Run(text, record, 0.0, kIntMax, r)) return r < 1.0 ? 1 : TruncToInt(r);
  }
  return BuiltinDamage(attack, defence);
}

int32_t CBattleFormulas::GoldThrow(const std::string& text, bool record, int32_t gold,
                                   int32_t strength, int32_t level, int32_t levelCap) {
  double r = 0;
  if (!text.empty()) {
    BindVariables(level, strength, 0, 0, 0, 0, 0, 0);
    Set("gold", gold);
    Set("金額", gold);
    if (Run(text, record, 0.0, kIntMax, r)) return r < 1.0 ? 1 : TruncToInt(r);
  }
  return BuiltinGoldThrow(level, levelCap, gold);
}

int32_t CBattleFormulas::TrapDamage(const std::string& text, bool record, int32_t damage,
                                    int32_t hp, int32_t maxHp, int32_t strength,
                                    int32_t hardness, int32_t level) {
  double r = 0;
  if (!text.empty()) {
    // Uses the binding shared with the trap damage table instead of BindVariables, so its variable
    // set is defined there.
    BindTrapDamageVariables(eval_, {damage, hp, maxHp, strength, hardness, level, magicPower_});
    if (Run(text, record, 1.0, kIntMax, r)) return TruncToInt(r);
  }
  return damage;
}

int64_t CBattleFormulas::HpFormula(const std::string& text, bool record, int64_t hpFixed,
                                   uint32_t maxHp, int64_t builtin) {
  double r = 0;
  if (!text.empty()) {
    // The formula sees whole hit points: the 16.16 fraction is dropped.
    const double hp = static_cast<double>(hpFixed >> 16);
    Set("HP", hp);
    Set("ＨＰ", hp);
    Set("maxHP", maxHp);
    Set("最大HP", maxHp);
    Set("最大ＨＰ", maxHp);
    // The result is in hit points and is scaled back to 16.16, so 0.5 becomes 32768. The range
    // admits negative results.
    if (Run(text, record, kIntMin, kIntMax, r)) return TruncToInt64(r * 65536.0);
  }
  return builtin;
}

int64_t CBattleFormulas::Recovery(const std::string& text, bool record, int64_t hpFixed,
                                  uint32_t maxHp) {
  return HpFormula(text, record, hpFixed, maxHp, BuiltinRecovery(maxHp));
}

int64_t CBattleFormulas::SlowRecovery(const std::string& text, bool record, int64_t hpFixed,
                                      uint32_t maxHp) {
  return HpFormula(text, record, hpFixed, maxHp, BuiltinSlowRecovery(maxHp));
}

int64_t CBattleFormulas::HungerDamage(const std::string& text, bool record, int64_t hpFixed,
                                      uint32_t maxHp) {
  // The built-in hunger loss is 65536, exactly one hit point in 16.16.
  return HpFormula(text, record, hpFixed, maxHp, 65536);
}

int64_t CBattleFormulas::SuffocationDamage(const std::string& text, bool record,
                                           int64_t hpFixed, uint32_t maxHp) {
  return HpFormula(text, record, hpFixed, maxHp, BuiltinSuffocation(hpFixed));
}

int64_t CBattleFormulas::SoulRecovery(const std::string& text, bool record,
                                      int64_t hpTenThousandths, uint32_t maxHp,
                                      int32_t weight) {
  double r = 0;
  if (!text.empty()) {
    // Hit points are counted in ten-thousandths here, not 16.16, which is why this does not go
    // through HpFormula. The result is scaled by the same 10000.
    const double hp = static_cast<double>(hpTenThousandths / 10000);
    Set("HP", hp);
    Set("ＨＰ", hp);
    Set("maxHP", maxHp);
    Set("最大HP", maxHp);
    Set("最大ＨＰ", maxHp);
    Set("weight", weight);
    Set("重さ", weight);
    if (Run(text, record, kIntMin, kIntMax, r)) return TruncToInt64(r * 10000.0);
  }
  return BuiltinSoulRecovery(weight);
}

int32_t CBattleFormulas::FloorMagicGain(const std::string& text, bool record, int32_t turns,
                                        int32_t limit) {
  double r = 0;
  if (!text.empty()) {
    Set("turn", turns);
    Set("ターン", turns);
    Set("limit", limit);
    Set("限界ターン", limit);
    if (Run(text, record, kIntMin, kIntMax, r)) return TruncToInt(r);
  }
  return BuiltinFloorMagicGain(turns, limit);
}

int32_t CBattleFormulas::DefeatMagicGain(const std::string& text, bool record, int rank) {
  double r = 0;
  if (!text.empty()) {
    // Formulas count ranks from 1 while the argument starts at 0; the built-in rule takes the
    // argument unshifted.
    Set("rank", rank + 1);
    Set("ランク", rank + 1);
    if (Run(text, record, kIntMin, kIntMax, r)) return TruncToInt(r);
  }
  return BuiltinDefeatMagicGain(rank);
}

SChance CBattleFormulas::SoulCapture(const std::string& text, bool record, int32_t level,
                                     int32_t monsterLevel) {
  if (!text.empty()) {
    Set("レベル", level);
    Set("Lv", level);
    Set("モンスターレベル", monsterLevel);
    Set("monsterLv", monsterLevel);
    // Repeats the save, clear, report and restore sequence of Run, because the text is parsed into
    // a chance and not a number. A change to that sequence belongs in both places.
    const bool previousRecord = eval_.recordErrors;
    const bool previousFlag = eval_.errorFlag;
    eval_.recordErrors = record;
    eval_.errorFlag = false;
    // Only a starting value: if parsing fails it is dropped and the built-in chance is returned.
    SChance chance(0, 1);
    eval_.ParseChance(text, chance);
    const bool failed = eval_.errorFlag;
    if (record && log_ != nullptr)
      eval_.ReportErrors(*log_);
    else
      eval_.errorFlag = previousFlag;
    eval_.recordErrors = previousRecord;
    if (!failed) return chance;
  }
  return BuiltinSoulCapture(level, monsterLevel);
}

int32_t CBattleFormulas::Earthquake(const std::string& text, bool record, int32_t level,
                                    int32_t strength, int32_t hardness, int32_t attack,
                                    int32_t defence, int32_t hp, int32_t maxHp) {
  double r = 0;
  if (!text.empty()) {
    BindVariables(level, strength, hardness, 0, 0, 0, record ? 0 : attack,
                  record ? 0 : defence);
    Set("HP", hp);
    Set("ＨＰ", hp);
    Set("maxHP", maxHp);
    Set("MaxHP", maxHp);
    Set("最大HP", maxHp);
    Set("最大ＨＰ", maxHp);
    if (Run(text, record, kIntMin, kIntMax, r)) return TruncToInt(r);
  }
  // The built-in rule depends on the maximum HP alone; the other values serve only the formula.
  return BuiltinEarthquake(maxHp);
}

}  // namespace battle
