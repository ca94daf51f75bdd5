// The arithmetic of fighting on plain values: built-in attack, defence and damage rules,
// the conditions that scale a stat, damage randomization and the small per-copy ability
// rules. The game state's battle operations gather the values from characters, items and
// the floor settings and call these; keeping them free of the game state lets every rule
// be checked on its own.
//
// Products that can leave 32 bits (damage times a roll, an ability multiplier) are taken
// in 64 bits and saturated to the stored type; where the 32-bit product fitted the result
// is the same.
#pragma once

#include <cstdint>
#include <string>

#include "tables/chance.h"

class CErrorLog;
class CFormulaEvaluator;
class IRandomSource;
struct SDiceRange;
struct SValueModifierList;

namespace battle {

inline constexpr int32_t kStatMax = 99999;
inline constexpr uint32_t kCounterMax = 99999999;

int32_t SaturateToInt(int64_t value);

// A per-copy value times the number of copies, in 64 bits.
inline int64_t Times(int32_t value, int copies) { return static_cast<int64_t>(value) * copies; }

// Play-record counters: a maximum that ignores negative values, and a signed add that
// stops at 0 and at 99,999,999.
void UpdateMaxCounter(uint32_t& counter, int32_t value);
void AddCappedCounter(uint32_t& counter, int32_t amount);

// Power of the heroine's weapon or shield after her own family's rule.
int32_t ScaleByPlayerForm(int32_t power, int family, bool magicUsed);
void ClampStat(int32_t& value);

// The condition counters that change attack and defence.
struct SStatConditions {
  int32_t attackUpPercent = 0;
  int32_t attackDownPercent = 0;
  int32_t defenceUpPercent = 0;
  int32_t defenceDownPercent = 0;
  bool powerUp = false;
  bool powerDown = false;
  bool reckless = false;
};
// `concentrationPercent` is the heroine's concentration skill value while that skill is
// active this floor, else a negative number.
void ApplyAttackConditions(int32_t& value, const SStatConditions& c, int32_t concentrationPercent);
void ApplyDefenseConditions(int32_t& value, const SStatConditions& c);

// Built-in rules.
int32_t BuiltinAttack(int32_t weapon, int32_t strength, int32_t level);
int32_t BuiltinDefense(int32_t shield, int32_t hardness);
// A·(0.75·3^(−D/A) + 0.25), at least 1; 1 for an attack below 1.
int32_t BuiltinDamage(int32_t attack, int32_t defence);
// The damage for a negative defence: trunc(1.1^(−D) · A).
int32_t NegativeDefenceDamage(int32_t attack, int32_t defence);
int32_t BuiltinGoldThrow(int32_t level, int32_t levelCap, int32_t gold);
// 16.16 fixed point per turn.
int64_t BuiltinRecovery(uint32_t maxHp);
int64_t BuiltinSlowRecovery(uint32_t maxHp);
int64_t BuiltinSuffocation(int64_t hpFixed);
// 1/10000 HP per turn.
int64_t BuiltinSoulRecovery(double weight);
int32_t BuiltinFloorMagicGain(int32_t turns, int32_t limit);
int32_t BuiltinDefeatMagicGain(int rank);
SChance BuiltinSoulCapture(int32_t level, int32_t monsterLevel);
int32_t BuiltinEarthquake(int32_t maxHp);

// trunc(0.985^defence · v) when defence > 0 and v > 1.
void ApplyDefenseDecay(int32_t& value, int32_t defence);
// v · roll / denominator in 64 bits, saturated.
int32_t ScaleByRoll(int32_t value, int32_t roll, uint32_t denominator);
// The damage range of the floor applied to v (nothing when the denominator is 0); at
// least 1.
int32_t RandomizeDamage(int32_t value, const SDiceRange& range, uint32_t denominator,
                        IRandomSource& rand);
// Final step of the kind-specific damages: 0 for v ≤ 0, else randomized when asked and
// at least 1.
void FinishDamage(int32_t& value, bool randomize, const SDiceRange& range, uint32_t denominator,
                  IRandomSource& rand);
// For each copy: v −= trunc(v · percent / 100).
int32_t ReduceByPercentPerCopy(int32_t value, int32_t percent, int copies);
// The weapon multiplier ability: r · trunc(value / 100).
int32_t ApplyWeaponMultiplier(int32_t power, int32_t abilityValue);
// The pair ability: +3 with exactly 2 copies, +5 with exactly 4.
int32_t PairAbilityBonus(int copies);
// base^exponent by repeated squaring; a negative exponent divides.
double PowerBySquaring(double base, int exponent);

// The formulas of a dungeon that replace built-in rules. Every operation takes the
// formula text and the record-errors switch: the table parsers pass their row's text with
// the switch on, so the evaluator's messages reach the error log; play passes the stored
// text with it off and nothing is logged. An empty text or an evaluation error gives the
// built-in rule.
class CBattleFormulas {
 public:
  CBattleFormulas(CFormulaEvaluator& eval, CErrorLog* log, int32_t magicPower)
      : eval_(eval), log_(log), magicPower_(magicPower) {}

  void BindVariables(int32_t level, int32_t strength, int32_t hardness, int32_t weapon,
                     int32_t shield, int32_t plus, int32_t attack, int32_t defence);

  int32_t Weapon(const std::string& text, bool record, int32_t base, int32_t plus);
  int32_t Shield(const std::string& text, bool record, int32_t base, int32_t plus);
  int32_t Attack(const std::string& text, bool record, int32_t weapon, int32_t strength,
                 int32_t level);
  int32_t Defense(const std::string& text, bool record, int32_t shield, int32_t hardness,
                  int32_t level);
  int32_t ThrowAttack(const std::string& text, const std::string& attackText, bool record,
                      int32_t power, int32_t count, int32_t strength, int32_t level);
  int32_t Damage(const std::string& text, bool record, int32_t attack, int32_t defence);
  int32_t GoldThrow(const std::string& text, bool record, int32_t gold, int32_t strength,
                    int32_t level, int32_t levelCap);
  int32_t TrapDamage(const std::string& text, bool record, int32_t damage, int32_t hp,
                     int32_t maxHp, int32_t strength, int32_t hardness, int32_t level);
  int64_t Recovery(const std::string& text, bool record, int64_t hpFixed, uint32_t maxHp);
  int64_t SlowRecovery(const std::string& text, bool record, int64_t hpFixed, uint32_t maxHp);
  int64_t SoulRecovery(const std::string& text, bool record, int64_t hpTenThousandths,
                       uint32_t maxHp, int32_t weight);
  int64_t HungerDamage(const std::string& text, bool record, int64_t hpFixed, uint32_t maxHp);
  int64_t SuffocationDamage(const std::string& text, bool record, int64_t hpFixed,
                            uint32_t maxHp);
  int32_t FloorMagicGain(const std::string& text, bool record, int32_t turns, int32_t limit);
  int32_t DefeatMagicGain(const std::string& text, bool record, int rank);
  SChance SoulCapture(const std::string& text, bool record, int32_t level, int32_t monsterLevel);
  // `attack` and `defence` are bound only with the switch off (0 while recording).
  int32_t Earthquake(const std::string& text, bool record, int32_t level, int32_t strength,
                     int32_t hardness, int32_t attack, int32_t defence, int32_t hp,
                     int32_t maxHp);

 private:
  // Evaluates a non-empty text; false when it is empty or the evaluator reported an error.
  bool Run(const std::string& text, bool record, double low, double high, double& out);
  void Set(const char* utf8Name, double value);
  int64_t HpFormula(const std::string& text, bool record, int64_t hpFixed, uint32_t maxHp,
                    int64_t builtin);

  CFormulaEvaluator& eval_;
  CErrorLog* log_;
  int32_t magicPower_;
};

}  // namespace battle
