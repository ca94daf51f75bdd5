// Levels, HP, attack, defence and fullness of a character: the effective values that
// combine the stored fields with conditions, equipment, abilities, spell circles, the
// dungeon's caps and modifiers and the character's form, and the clamped changes.
#include <algorithm>
#include <cmath>

#include "characters/character.h"
#include "characters/character_control.h"
#include "game/ability_control.h"
#include "game/ability_ids.h"
#include "game/game_resource.h"
#include "game/spell_circle_ids.h"
#include "game/monster_families.h"
#include "tables/no_id.h"
#include "tables/system_records.h"

using namespace characters;

namespace {
// Ceiling of the effective maximum HP for everyone, and of the stored maxima of characters other
// than the heroine, whose stored maxima take the floor's limits instead.
constexpr int kMaxStat = 9999;

bool IsHeroine(const SCharacter& c) { return c.GetKind() == kKindHeroine; }

// Value of an ability times its copies; the value is only looked up when there are copies
// (the stats are asked for many times a turn, mostly of abilities no one has).
int64_t Times(const SGameResource& game, int table, uint16_t a, int copies) {
  return copies == 0 ? 0 : int64_t{game.GetAbilityValue(table, a)} * copies;
}

// Value of a weapon or shield ability times its copies on the equipped item.
int64_t Weapon(const SGameResource& game, uint16_t a) {
  return Times(game, CAbilityControl::kWeaponTable, a, game.CountWeaponAbility(a));
}
int64_t Shield(const SGameResource& game, uint16_t a) {
  return Times(game, CAbilityControl::kShieldTable, a, game.CountShieldAbility(a));
}

// The cast is exact only while both bounds fit an int, and lo must not exceed hi; callers raise a
// computed upper bound first where it could fall below lo.
int Clamp64(int64_t v, int64_t lo, int64_t hi) { return static_cast<int>(std::clamp(v, lo, hi)); }

// Returns the change really made, not the one asked for: 5 with amount -8 and lower bound 0
// becomes 0 and returns -5. A value that starts outside the bounds is pulled in too, and that
// counts in the result.
int AddClamped(int& value, int64_t amount, int64_t lo, int64_t hi) {
  const int old = value;
  value = Clamp64(int64_t{value} + amount, lo, hi);
  return value - old;
}

// Spell circles of a kind on the floor, wherever they lie (counted for every character
// standing anywhere, so one covering query per circle is not needed).
int CirclesOnFloor(const SGameResource& game, int kind, const SCharacter& c) {
  return game.spellCircles.Lower().CountAffecting(kind, game, c);
}

}  // namespace

int SCharacter::GetEffectiveLevel(const SGameResource& game, bool atLeastOne) const {
  int64_t l = level;
  // The circle holds off the floor skill, equipment and ability changes only; levelUp and
  // levelDown below still apply.
  if (!game.IsCoveredByCircle(circle::kNoLevelChange, *this)) {
    if (IsHeroine(*this)) {
      // Doubled before the equipment is added, so only the stored level counts twice: level 10
      // with a weapon bonus of 3 gives 23.
      if (game.IsFloorSkillActive(ability::kAwakening)) l *= 2;
      l += Weapon(game, 17) - Weapon(game, 141) - Shield(game, 141);
    } else {
      l += Times(game, CAbilityControl::kCharacterTable, ability::kLevelBonus,
                 CountAbilityUnsealed(ability::kLevelBonus)) +
           Times(game, CAbilityControl::kCharacterTable, ability::kLevelUpFood,
                 CountAbilityUnsealed(ability::kLevelUpFood));
    }
  }
  l += int64_t{good.levelUp} - bad.levelDown;
  // Without atLeastOne the result may be zero or negative, so such callers must be ready for that.
  if (atLeastOne && l < 1) return 1;
  return static_cast<int>(std::clamp<int64_t>(l, INT32_MIN, 999));
}

int SCharacter::GetMaxLevel(const SGameResource& game) const {
  const SDungeonFloorData& floor = game.dungeonData.floor;
  const int family = GetFamilyOf(false);
  if ((family != kNoId && family < monster_family::kShopkeeper) || (IsHeroineId(game) && !IsHeartTransformed()))
    return floor.levelLimit;
  if (GetKind() == kKindAlly) {
    int32_t cap = OwnRecord().allyMaxLevel;
    // Changes the local copy in place; the ally's record keeps its own figure.
    floor.allyLevelLimitChange.ApplyToInt(cap);
    return cap;
  }
  return floor.enemyLevelLimit;
}

void SCharacter::SetLevelClamped(int value, const SGameResource& game) {
  level = value;
  if (GetKind() != kKindBox) level = std::min(level, GetMaxLevel(game));
  // Applied after the cap, so even a floor limit below 1 leaves level 1.
  level = std::max(level, 1);
}

// Adds flat bonuses to the stored maximum, turns the net level change b into HP by the character's
// growth, then applies the tenth, the floor's change and the form, in that order.
int SCharacter::GetMaxHP(const SGameResource& game) const {
  // While the character acts, the timed form does not count.
  SCharacter& self = const_cast<SCharacter&>(*this);
  const uint8_t savedTurns = good.transformTurns;
  // The field is written for the length of the calculation and put back near the end, so a return
  // added in between would have to restore it too.
  if (good.acting != 0 && good.transformTurns != 0) self.good.transformTurns = 0;

  int64_t m = GetStoredMaxHpWhole();
  m += int64_t{good.maxHpUp} - bad.maxHpDown;
  int64_t b = int64_t{good.levelUp} - bad.levelDown;
  // Conditions cannot take the level used here below 1: level 3 with five levels down gives b =
  // -2, not -5. Equipment and abilities are added to b afterwards.
  if (level + b < 1) b = 1 - level;
  if (IsHeroine(*this)) {
    b += Weapon(game, 17);
    m += Shield(game, 70) + Shield(game, 129);
    // The counterpart of the doubled level in GetEffectiveLevel: growth for as many levels again
    // as are stored.
    if (game.IsFloorSkillActive(ability::kAwakening)) b += level;
  } else {
    auto c = [&](uint16_t a) { return Times(game, CAbilityControl::kCharacterTable, a, CountAbilityUnsealed(a)); };
    b += c(17);
    m += c(70) + c(105) + c(455);
  }
  if (b != 0) {
    // Growth is chosen by IsHeroineId, while the bonuses above go by kind; the two tests are not
    // interchangeable.
    if (IsHeroineId(game)) {
      const SDiceRange& growth = game.baseData.hpGrowth;
      // Average growth per level, multiplied before halving so that an odd sum loses at most half
      // a point in all: b = 3 with a range of 1 to 4 gives 15 / 2 = 7.
      m += b * (int64_t{growth.low} + growth.high) / 2;
    } else {
      m = static_cast<int64_t>(std::trunc(GetGrowthHpFactor(growthClass) * static_cast<double>(b) +
                                          static_cast<double>(m)));
    }
  }
  if (FrequentCounts().oneDamageTenth > 0) m /= 10;
  int32_t value = Clamp64(m, INT32_MIN, INT32_MAX);
  const SDungeonFloorData& floor = game.dungeonData.floor;
  if (IsHeroineId(game))
    floor.playerHpChange.ApplyToInt(value);
  else if (GetKind() == kKindAlly)
    floor.allyHpChange.ApplyToInt(value);
  else
    floor.enemyHpChange.ApplyToInt(value);
  value = GetPossessedMaxHP(value);

  self.good.transformTurns = savedTurns;
  // At least 1, so the HP clamps that use this as their upper bound stay valid.
  return std::clamp(value, 1, kMaxStat);
}

// If the effective maximum has dropped below hp, even a gain can return a negative change: 50 HP,
// maximum 40, amount 5 gives 40 and returns -10.
int SCharacter::AddHP(int amount, const SGameResource& game) {
  return AddClamped(hp, amount, 0, GetMaxHP(game));
}

// Returns the effective maximum, not the change as AddHP does.
int SCharacter::SetHP(int n, const SGameResource& game) {
  const int max = GetMaxHP(game);
  hp = std::clamp(n, 0, max);
  return max;
}

int SCharacter::AddStoredMaxHP(int n, const SGameResource& game) {
  const int oldWhole = GetStoredMaxHpWhole();
  const double cap = IsHeroine(*this) ? game.dungeonData.floor.maxHpLimit : kMaxStat;
  maxHp = std::clamp(maxHp + n, 1.0, std::max(cap, 1.0));
  // A raise also heals by the full n, even where the cap swallowed part of it; a cut only trims
  // hp, on the next line.
  if (n > 0) AddHP(n, game);
  hp = std::clamp(hp, 0, GetMaxHP(game));
  return GetStoredMaxHpWhole() - oldWhole;
}

// Adding 0 applies the cap and trims hp without healing. The result is what the cap altered, not
// the difference from the former maximum: 500 under a cap of 300 returns -200.
int SCharacter::SetStoredMaxHP(int n, const SGameResource& game) {
  maxHp = n;
  return AddStoredMaxHP(0, game);
}

int SCharacter::AddAttack(int n) { return AddClamped(attack, n, 0, maxAttack); }
int SCharacter::AddDefence(int n) { return AddClamped(defence, n, 0, maxDefence); }

// Raising the maximum leaves the current attack alone, unlike AddStoredMaxHP; lowering it trims
// attack to fit.
int SCharacter::AddMaxAttack(int n, const SGameResource& game) {
  const int cap = IsHeroine(*this) ? game.dungeonData.floor.strengthLimit : kMaxStat;
  const int change = AddClamped(maxAttack, n, 0, std::max(cap, 0));
  attack = std::clamp(attack, 0, maxAttack);
  return change;
}

int SCharacter::AddMaxDefence(int n, const SGameResource& game) {
  const int cap = IsHeroine(*this) ? game.dungeonData.floor.defenceLimit : kMaxStat;
  const int change = AddClamped(maxDefence, n, 0, std::max(cap, 0));
  defence = std::clamp(defence, 0, maxDefence);
  return change;
}

// May be negative, since a weapon ability is subtracted; the totals stop at 0. Circles count for
// the heroine and allies only.
int SCharacter::GetAttackBonus(const SGameResource& game) const {
  int64_t bonus = 0;
  if (GetKind() == kKindHeroine || GetKind() == kKindAlly)
    bonus += 20 * CirclesOnFloor(game, circle::kAttackUp, *this);
  if (IsHeroine(*this))
    bonus += Shield(game, 55) + Shield(game, 132) - Weapon(game, 133);
  else
    bonus +=
        Times(game, CAbilityControl::kCharacterTable, ability::kAttackUpFood, CountAbilityAny(ability::kAttackUpFood));
  return Clamp64(bonus, INT32_MIN, INT32_MAX);
}

int SCharacter::GetDefenceBonus(const SGameResource& game) const {
  int64_t bonus = 0;
  if (GetKind() == kKindHeroine || GetKind() == kKindAlly)
    bonus += 20 * CirclesOnFloor(game, circle::kDefenceUp, *this);
  if (IsHeroine(*this))
    bonus += Weapon(game, 8) + Weapon(game, 134);
  else
    bonus += Times(game, CAbilityControl::kCharacterTable, ability::kSpoiledDefence,
                   CountAbilityAny(ability::kSpoiledDefence));
  return Clamp64(bonus, INT32_MIN, INT32_MAX);
}

int32_t SCharacter::GetAttackTotal(const SGameResource& game) const {
  int64_t total = int64_t{GetAttackBonus(game)} + attack;
  // Counts the stored attack twice but not the bonus: attack 8 with bonus 20 gives 36.
  // GetMaxAttackTotal does the same with the maximum, and the two must stay in step.
  if (IsHeroine(*this) && game.IsFloorSkillActive(ability::kStrengthUp)) total += attack;
  return Clamp64(total, 0, INT32_MAX);
}

int SCharacter::GetMaxAttackTotal(const SGameResource& game) const {
  int64_t total = int64_t{GetAttackBonus(game)} + maxAttack;
  if (IsHeroine(*this) && game.IsFloorSkillActive(ability::kStrengthUp)) total += maxAttack;
  return Clamp64(total, 0, INT32_MAX);
}

int32_t SCharacter::GetDefenceTotal(const SGameResource& game) const {
  return Clamp64(int64_t{GetDefenceBonus(game)} + defence, 0, INT32_MAX);
}

int SCharacter::GetMaxDefenceTotal(const SGameResource& game) const {
  return Clamp64(int64_t{GetDefenceBonus(game)} + maxDefence, 0, INT32_MAX);
}

namespace {

enum class EFormValue { kAttack, kDefence, kMaxHp };

}  // namespace

static int Possessed(const SCharacter& c, int v, EFormValue which) {
  // Only maximum HP ignores the form while acting; attack and defence still follow it.
  if (which == EFormValue::kMaxHp && c.good.acting != 0) return v;
  if (c.good.transformTurns == 0) return v;
  // A heart transformation takes its form from monsterType, any other from transformForm; with no
  // form set the value passes unchanged.
  const int type = c.IsHeartTransformed() ? c.monsterType : static_cast<uint16_t>(c.good.transformForm);
  if (IsNone16(type)) return v;
  const MonsterRecord& r = c.RecordOf(type);
  const int f = which == EFormValue::kAttack ? r.attack : which == EFormValue::kDefence ? r.defence : r.maxHp;
  return ScaleTowardForm(v, f);
}

int SCharacter::GetPossessedAttack(int v) const { return Possessed(*this, v, EFormValue::kAttack); }
int SCharacter::GetPossessedDefence(int v) const { return Possessed(*this, v, EFormValue::kDefence); }
int SCharacter::GetPossessedMaxHP(int v) const { return Possessed(*this, v, EFormValue::kMaxHp); }

int32_t SCharacter::AdjustForPossession(int32_t value, bool defenceValue) const {
  return defenceValue ? GetPossessedDefence(value) : GetPossessedAttack(value);
}

void SCharacter::InitSpecialForm(int type, const SGameResource&) {
  if (type != 0 && type != 4 && type != 8 && type != 12) type = 0;
  Reset();
  // Set after Reset, as are the HP figures below, so that they stand over whatever it leaves.
  monsterType = type;
  // Without the monster table the form keeps the reset's figures.
  const MonsterRecord& record = RecordOf(type);
  if (record.present == 0) return;
  maxHp = record.maxHp;
  hp = static_cast<int>(maxHp);
}

// ------------------------------------------------------------------ fullness

int SPlayer::AddMaxFullness(int n, int cap) {
  const int old = maxFullness;
  maxFullness = Clamp64(int64_t{maxFullness} + n, 0, std::max(cap, 0));
  // With a change of 0 and allowOverMax set, fullness above a lowered maximum stays as it is.
  AddFullness(0, true);
  return maxFullness - old;
}

double SPlayer::AddFullness(double d, bool allowOverMax) {
  // Someone overfull gains nothing more, but losses go through.
  if (IsOverfull() && d > 0) return 0;
  const double old = fullness;
  fullness = std::max(fullness + d, 0.0);
  // The cap is skipped for losses, so going over the maximum wears off gradually: 120 of 100 less
  // 1 is 119, not 100.
  if (d >= 0 && !allowOverMax) fullness = std::min(fullness, static_cast<double>(maxFullness));
  return fullness - old;
}

// Rounded up, so 0.2 still shows as 1 and 0 means truly empty.
int SPlayer::GetFullnessWhole() const { return static_cast<int>(std::ceil(fullness)); }
