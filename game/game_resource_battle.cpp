// Battle arithmetic of the game state: attack and defence of characters, hit and critical
// rolls, and the damage of blows, throws, elements, explosions and traps. The rules
// themselves are the plain functions of battle_math; this file gathers their inputs from
// the characters, the items and the current floor's settings. The order of the random
// draws is the order of the steps, which replays rely on.
#include <algorithm>
#include <cmath>

#include "game/ability_control.h"
#include "game/ability_ids.h"
#include "game/battle_math.h"
#include "game/character_kinds.h"
#include "game/game_resource.h"
#include "game/item_flags.h"
#include "game/spell_circle_ids.h"
#include "game/monster_families.h"
#include "items/item_kinds.h"
#include "tables/item_categories.h"
#include "tables/no_id.h"

namespace {

// Attribute flags and the weapon/character ability pair that favours each.
struct SAttributePair {
  // Bit tested against a target's GetAttributeFlags; a row counts when this bit is set there.
  uint8_t flag;
  // Both ids are looked up and added independently, so with values 30 and 10 and one copy of each,
  // a matching row is worth 40.
  uint16_t a, b;
};
// The same ids are used with the weapon table in GetWeaponAbilityBonus and with the character
// table in GetCharacterAbilityBonus. A target carrying several flags collects from each matching
// row.
constexpr SAttributePair kAttributePairs[] = {
    {ICharacter::kHuman, ability::kHumanSlayer, ability::kHumanSureHit},
    {ICharacter::kBeast, ability::kBeastSlayer, ability::kBeastSureHit},
    {ICharacter::kFlying, ability::kFlyingSlayer, ability::kFlyingSureHit},
    {ICharacter::kDrain, ability::kDrainSlayer, ability::kDrainSureHit},
    {ICharacter::kUndead, ability::kUndeadSlayer, ability::kUndeadSureHit},
    {ICharacter::kWater, ability::kWaterSlayer, ability::kWaterSureHit},
};

// The stat conditions of a character; an empty slot has none.
battle::SStatConditions ConditionsOf(const ICharacter& character) {
  battle::SStatConditions c;
  // Kind 0 marks an empty slot, and its conditions are not consulted; the default conditions go
  // back instead.
  if (character.GetKind() == 0) return c;
  const SGoodCondition& g = character.Good();
  const SBadCondition& b = character.Bad();
  c.attackUpPercent = g.attackUp;
  c.attackDownPercent = b.attackDown;
  c.defenceUpPercent = g.defenceUp;
  c.defenceDownPercent = b.defenceDown;
  c.powerUp = g.strengthened != 0;
  c.powerDown = b.weakened != 0;
  c.reckless = g.recklessness != 0;
  return c;
}

// Passing false to CountAbility leaves sealed abilities out; CalcExplosionDamage passes true where
// sealing must not matter. An empty slot counts as zero copies.
int CountUnsealed(const ICharacter& c, uint16_t id) {
  return c.GetKind() != 0 ? c.CountAbility(id, false) : 0;
}

bool HasUnsealed(const ICharacter& c, uint16_t id) { return CountUnsealed(c, id) > 0; }

// Any one of the four conditions is enough. Both hit checks treat such a target as impossible to
// miss.
bool IsHelpless(const ICharacter& c) {
  const SBadCondition& b = c.Bad();
  return c.GetKind() != 0 && (b.sleep != 0 || b.frozen != 0 || b.paralysis != 0 || b.blindness != 0);
}

bool IsInvisibleNow(const ICharacter& c) { return c.GetKind() != 0 && c.Good().invisibility != 0; }

// Kept apart from the sleep condition in IsHelpless: the hit checks consult sleep depth just for
// monsters, while the condition counts for any target.
bool HasSleepDepth(const ICharacter& c) { return c.GetKind() != 0 && c.GetSleepDepth() != 0; }

}  // namespace

// Builds a new evaluator on each call from the current formula and magicPower, so nothing is
// carried over between evaluations. A null log is handed over when errors are not to be recorded.
battle::CBattleFormulas SGameResource::Formulas(bool recordErrors) {
  return battle::CBattleFormulas(formula, recordErrors ? &errorLog : nullptr, magicPower);
}

// Succeeds when a draw bounded by b falls below a. A zero on either side fails without touching
// the generator, so a zero-value ability costs no draw; replays depend on that. The draw is
// widened to 64 bits so that a large unsigned number cannot turn negative in the comparison.
bool SGameResource::RandomChance(int a, int b) {
  if (a == 0 || b == 0) return false;
  return static_cast<int64_t>(rand.Get(static_cast<uint32_t>(b))) < a;
}

// Any table other than the weapon and shield ones is read as the character table. An id that
// cannot be found yields 0, which makes the value-times-copies bonuses built on it vanish.
int32_t SGameResource::GetAbilityValue(int table, uint16_t id) const {
  const EAbilityKind kind = table == CAbilityControl::kWeaponTable   ? EAbilityKind::kWeapon
                            : table == CAbilityControl::kShieldTable ? EAbilityKind::kShield
                                                    : EAbilityKind::kCharacter;
  SAbilityFields fields;
  if (!GetAbility(kind, id, fields)) return 0;
  return fields.value;
}

// With no weapon equipped the count is 0, so callers can multiply by it without testing the slot
// first.
int SGameResource::CountWeaponAbility(uint16_t id) const {
  if (weapon == kNoId) return 0;
  return items.Lower().CountItemAbility(weapon, CAbilityControl::kWeaponTable, id);
}

int SGameResource::CountShieldAbility(uint16_t id) const {
  if (shield == kNoId) return 0;
  return items.Lower().CountItemAbility(shield, CAbilityControl::kShieldTable, id);
}

bool SGameResource::IsFloorSkillActive(uint16_t skill) const {
  const int index = CAbilityControl::GetOncePerFloorFlagIndex(skill);
  // A negative index means the skill has no once-per-floor flag; the upper bound keeps the read
  // inside floorSkillFlags.
  if (index < 0 || static_cast<size_t>(index) >= floorSkillFlags.size()) return false;
  // The skill's per-floor state byte runs while the skill is in effect (the skill effects
  // set it, the end of turn counts it down); byte 8, the free turn, belongs to no such
  // skill, so the bytes of the eleven skills follow their flag order with 8 left out.
  const size_t byte = static_cast<size_t>(index < 8 ? index : index + 1);
  // Either source is enough to make the skill active. Index 7 reads timed byte 7, while index 8
  // reads byte 9.
  return floorSkillFlags[static_cast<size_t>(index)] != 0 || floorLists.timedSkills[byte] > 0;
}

// While spellCircles is unset, nobody is covered by any circle.
bool SGameResource::IsCoveredByCircle(int kind, const ICharacter& character) const {
  return spellCircles && spellCircles.Lower().CountAffecting(kind, *this, character) > 0;
}

int32_t SGameResource::ScaleByPlayerForm(int32_t power) const {
  return battle::ScaleByPlayerForm(power, GetPlayer().GetFamily(true), dungeonData.floor.magicUsed);
}

void SGameResource::ApplyAttackConditions(int32_t& value, const ICharacter& character) const {
  // The ability's value is passed on just for the player with kCharge active; -1 stands for "not
  // concentrating", so it stays distinct from a real value of 0.
  const int32_t concentration = IsPlayer(character) && IsFloorSkillActive(ability::kCharge)
                                    ? GetAbilityValue(CAbilityControl::kCharacterTable, ability::kCharge)
                                    : -1;
  battle::ApplyAttackConditions(value, ConditionsOf(character), concentration);
}

void SGameResource::ApplyDefenseConditions(int32_t& value, const ICharacter& character) const {
  battle::ApplyDefenseConditions(value, ConditionsOf(character));
}

namespace {

// The heroine in her own form: neither transformed nor possessing.
bool InOwnForm(const ICharacter& player) {
  // A missing fighting side counts as not possessing. The power functions grant an item's ability
  // bonuses under this condition, and CalcThrowAttack uses it to choose the throw formula.
  const ICharacter* cb = FightingSide(player);
  return player.GetFormType() == kNoId && (cb == nullptr || !cb->IsPossessing());
}

}  // namespace

// Works out an item's power in three steps: definition power plus ability bonuses, then the weapon
// formula with the item's own value, then a multiplier. CalcAttack asks for it with shownValue
// false, so combat uses the real number even when the item is unidentified.
int32_t SGameResource::GetWeaponPower(uint16_t item, bool shownValue) {
  if (item == kNoId) return 0;
  const IItemControl& s = items.Lower();
  // An unidentified item shows its bare definition power, which keeps its value and abilities
  // hidden from the player.
  if (shownValue && !s.IsIdentified(item)) return s.GetDefinitionPower(item);
  // The sum is kept in 64 bits and clamped once when handed to the formula, so stacked bonuses
  // cannot overflow on the way.
  int64_t e = s.GetDefinitionPower(item);
  const bool own = InOwnForm(GetPlayer());
  if (own) {
    // Each id adds its table value times the copies on the item: a value of 3 with two copies adds
    // 6.
    for (uint16_t id : {uint16_t{255}, uint16_t{488}, uint16_t{456}})
      e += battle::Times(GetAbilityValue(CAbilityControl::kWeaponTable, id), s.CountItemAbility(item, CAbilityControl::kWeaponTable, id));
    e += battle::PairAbilityBonus(s.CountItemAbility(item, CAbilityControl::kWeaponTable, ability::kRustProof));
  }
  int32_t r = Formulas().Weapon(baseData.weaponAttackFormula, false, battle::SaturateToInt(e),
                                s.GetValue(item));
  if (own && CountWeaponAbility(ability::kWearingPower) > 0)
    r = battle::ApplyWeaponMultiplier(r, GetAbilityValue(CAbilityControl::kWeaponTable, ability::kWearingPower));
  return r;
}

// Follows the same path as GetWeaponPower, but reads the shield table, uses 489 in place of 488
// among the bonus ids and has no multiplier after the formula.
int32_t SGameResource::GetShieldPower(uint16_t item, bool shownValue) {
  if (item == kNoId) return 0;
  const IItemControl& s = items.Lower();
  if (shownValue && (items.Lower().GetFlags(item) & 0x1) == 0) return s.GetDefinitionPower(item);
  int64_t e = s.GetDefinitionPower(item);
  if (InOwnForm(GetPlayer())) {
    for (uint16_t id : {uint16_t{255}, uint16_t{489}, uint16_t{456}})
      e += battle::Times(GetAbilityValue(CAbilityControl::kShieldTable, id), s.CountItemAbility(item, CAbilityControl::kShieldTable, id));
    e += battle::PairAbilityBonus(s.CountItemAbility(item, CAbilityControl::kShieldTable, ability::kRustProof));
  }
  return Formulas().Shield(baseData.shieldDefenceFormula, false, battle::SaturateToInt(e),
                           s.GetValue(item));
}

// Picks a base value by who is fighting, then runs it through shared steps: the floor's change,
// anger, possession, stat conditions. The player with no form type uses the attack formula, allies
// a logarithmic curve, and everyone else, including a transformed player who is not of the ally
// kind, a linear growth. No fighting side gives 0.
int32_t SGameResource::CalcAttack(ICharacter& character) {
  ICharacter* cb = FightingSide(character);
  if (cb == nullptr) return 0;
  const SDungeonFloorData& fl = dungeonData.floor;
  const bool player = IsPlayer(character);
  int32_t v = 0;
  // Starts as the enemy list and is replaced in the first two branches, so whoever reaches the
  // last branch is modified as an enemy.
  const SValueModifierList* list = &fl.enemyAttackChange;
  if (player && character.GetFormType() == kNoId) {
    const int32_t w = ScaleByPlayerForm(GetWeaponPower(weapon, false));
    const int32_t p = cb->GetAttackTotal(*this);
    const int32_t level = character.GetEffectiveLevel(*this, true);
    // Negative weapon power weakens the bare-handed attack by a tenth per point: with w = -2 and a
    // bare attack of 50, 0.81 * 50 = 40.5 is cut to 40. Returning here skips the floor change,
    // anger, possession, the conditions and the highest-attack counter.
    if (w < 0) {
      const double bare = Formulas().Attack(baseData.attackFormula, false, 0, p, level);
      return battle::SaturateToInt(static_cast<int64_t>(std::trunc(std::pow(0.9, -w) * bare)));
    }
    // The formula's result is cut to a whole number before the weapon's strength bonus is added,
    // so the bonus is not scaled by the formula.
    v = battle::SaturateToInt(static_cast<int64_t>(Formulas().Attack(baseData.attackFormula, false, w, p, level)) +
                              battle::Times(GetAbilityValue(CAbilityControl::kWeaponTable, ability::kStrengthBonus),
                                            CountWeaponAbility(ability::kStrengthBonus)));
    list = &fl.playerAttackChange;
  } else if (character.GetKind() == characters::kKindAlly) {
    // Half of the attack total, rounded up by whole-number division before it becomes a double: a
    // total of 7 gives 4.
    const double a = (cb->GetAttackTotal(*this) + 1) / 2;
    // The logarithm makes growth flatten at high levels. At level 12 it is ln 4, about 1.386;
    // squared and times 4 that is about 7.69, so a growth factor of 10 and a half-total of 4 give
    // 80 after truncation.
    const double l = std::log(character.GetEffectiveLevel(*this, true) * 0.25 + 1.0);
    v = battle::SaturateToInt(battle::Times(GetAbilityValue(CAbilityControl::kCharacterTable, ability::kPower),
                                            CountUnsealed(character, ability::kPower)) +
                              static_cast<int64_t>(std::trunc(l * l * 4.0 * cb->GetAttackGrowthFactor() + a)) +
                              battle::Times(GetAbilityValue(CAbilityControl::kCharacterTable, ability::kAttackBonus),
                                            CountUnsealed(character, ability::kAttackBonus)));
    list = &fl.allyAttackChange;
  } else {
    // The level is taken in 64 bits so that the product with the growth below cannot overflow.
    const int64_t level = character.GetEffectiveLevel(*this, false);
    // Growth is counted in tenths per level above the first: level 5 with a growth of 15 adds 4 *
    // 15 / 10 = 6. Multiplying before dividing keeps the fractions of single levels from being
    // lost.
    v = battle::SaturateToInt(cb->GetAttackTotal(*this) + (level - 1) * cb->GetRecordAttackGrowth() / 10 +
                              battle::Times(GetAbilityValue(CAbilityControl::kCharacterTable, ability::kPower),
                                            CountUnsealed(character, ability::kPower)) +
                              battle::Times(GetAbilityValue(CAbilityControl::kCharacterTable, ability::kAttackBonus),
                                            CountUnsealed(character, ability::kAttackBonus)));
  }
  // From here the order matters: the floor's change acts on the base, so anger doubles the already
  // changed value, and possession and conditions see the doubled one.
  list->ApplyToInt(v);
  if (cb->Good().anger != 0) v = battle::SaturateToInt(int64_t{v} * 2);
  v = cb->AdjustForPossession(v, false);
  ApplyAttackConditions(v, character);
  // A side effect of a calculation: each call for the player may raise the recorded maximum.
  // Services may be absent, in which case nothing is recorded.
  if (player && v >= 0 && battleServices != nullptr)
    battle::UpdateMaxCounter(battleServices->Counter(IBattleServices::ECounter::kHighestAttack), v);
  return v;
}

// Mirrors CalcAttack with its three ways to a base value, followed by the floor's change,
// possession and conditions, but without an anger step. No fighting side gives 0.
int32_t SGameResource::CalcDefense(ICharacter& character) {
  ICharacter* cb = FightingSide(character);
  if (cb == nullptr) return 0;
  const SDungeonFloorData& fl = dungeonData.floor;
  const bool player = IsPlayer(character);
  int32_t v = 0;
  const SValueModifierList* list = &fl.enemyDefenceChange;
  if (player && character.GetFormType() == kNoId) {
    const int32_t s = ScaleByPlayerForm(GetShieldPower(shield, false));
    // Negative shield power becomes the defence itself, unlike negative weapon power, which scales
    // the bare value. The level, floor change and conditions play no part then.
    if (s < 0) return s;
    // The bonus added to the formula's result comes from the equipped weapon, not from the shield.
    v = battle::SaturateToInt(
        static_cast<int64_t>(Formulas().Defense(baseData.defenceFormula, false, s, cb->GetDefenceTotal(*this),
                                                character.GetEffectiveLevel(*this, true))) +
        battle::Times(GetAbilityValue(CAbilityControl::kWeaponTable, ability::kProtectionBonus),
                      CountWeaponAbility(ability::kProtectionBonus)));
    list = &fl.playerDefenceChange;
  } else if (character.GetKind() == characters::kKindAlly) {
    // The same level curve as in the ally branch of CalcAttack, here with the defence growth
    // factor and half the defence total.
    const double l = std::log(character.GetEffectiveLevel(*this, true) * 0.25 + 1.0);
    const double half = (cb->GetDefenceTotal(*this) + 1) / 2;
    v = battle::SaturateToInt(battle::Times(GetAbilityValue(CAbilityControl::kCharacterTable, ability::kPower),
                                            CountUnsealed(character, ability::kPower)) +
                              static_cast<int64_t>(std::trunc(l * l * 4.0 * cb->GetDefenceGrowthFactor() + half)) +
                              battle::Times(GetAbilityValue(CAbilityControl::kCharacterTable, ability::kDefenceBonus),
                                            CountUnsealed(character, ability::kDefenceBonus)));
    list = &fl.allyDefenceChange;
  } else {
    int64_t d = cb->GetDefenceTotal(*this);
    const int n = cb->Bad().levelDown;
    // Each lost level takes a tenth of what is left: 50 with two levels lost is 50 * 0.81 = 40.5,
    // cut to 40. Ability bonuses are added afterwards and are not reduced. The effective level
    // itself is not used in this branch.
    if (n != 0) d = static_cast<int64_t>(std::trunc(static_cast<double>(d) * std::pow(0.9, n)));
    v = battle::SaturateToInt(d +
                              battle::Times(GetAbilityValue(CAbilityControl::kCharacterTable, ability::kPower),
                                            CountUnsealed(character, ability::kPower)) +
                              battle::Times(GetAbilityValue(CAbilityControl::kCharacterTable, ability::kDefenceBonus),
                                            CountUnsealed(character, ability::kDefenceBonus)));
  }
  list->ApplyToInt(v);
  // The true here selects the defence side of the possession adjustment; CalcAttack passes false.
  v = cb->AdjustForPossession(v, true);
  ApplyDefenseConditions(v, character);
  if (player && v >= 0 && battleServices != nullptr)
    battle::UpdateMaxCounter(battleServices->Counter(IBattleServices::ECounter::kHighestDefence), v);
  return v;
}

// The sign of the result carries meaning for CalcThrowDamage: a positive number is an attack to be
// set against the target's defence, zero means no damage, and a negative number is fixed damage of
// that size. A return of -2 is therefore 2 points of damage, not an error code.
int32_t SGameResource::CalcThrowAttack(uint16_t item, ICharacter& thrower) {
  if (item == kNoId) return 0;
  const uint16_t flags = items.Lower().GetFlags(item);
  // A sealed item does 1 point of fixed damage whatever its category, since this comes before the
  // switch.
  if ((flags & item_flag::kSealMask) != 0) return -1;
  const bool frozen = (flags & item_flag::kFrozen) != 0;
  const int32_t definition = items.Lower().GetDefinitionPower(item);
  const int32_t plus = items.Lower().GetValue(item);
  const bool player = IsPlayer(thrower);
  ICharacter* cb = FightingSide(thrower);
  int32_t c = 0;
  // Handed to the throw formula beside the power; it stays 1 except for arrows and medals, which
  // put the item's value here.
  int32_t n = 1;
  switch (items.Lower().GetCategory(item)) {
    case item_category::kWeapon:
      c = GetWeaponPower(item, false);
      break;
    case item_category::kShield:
      // Fixed damage of definition plus value: 10 and 3 give -13, so 13 points that ignore
      // defence.
      return battle::SaturateToInt(-int64_t{definition} - plus);
    case item_category::kArrow:
    case item_category::kMedal:
      c = definition;
      n = items.Lower().GetValue(item);
      break;
    case item_category::kFood:
    case item_category::kScroll:
    case item_category::kPen:
      // Unfrozen, these do 2 points of fixed damage. Frozen, they leave the switch with a power of
      // 2 and are thrown as a real attack.
      if (!frozen) return -2;
      c = 2;
      break;
    case item_category::kPotion:
      // An unfrozen potion does no damage by impact, while a frozen one joins the other frozen
      // items with a power of 2.
      if (!frozen) return 0;
      c = 2;
      break;
    case item_category::kStone:
      return -5;
    case item_category::kPot:
      return items.Lower().GetKind(item) == 271 ? 0 : -2;
    case item_category::kCharm:
    case item_category::kSoul:
    case item_category::kTrap:
      return -2;
    case item_category::kMoney: {
      const int32_t gold = items.Lower().GetValue(item);
      // Without the player's formula, a twentieth of the gold is the damage: 500 gives 25, and
      // less than 20 gives none.
      if (!player) return -(gold / 20);
      // Negated so that the formula's result is taken as fixed damage and not set against defence
      // a second time.
      return -Formulas().GoldThrow(baseData.goldThrowDamageFormula, false, gold,
                                   cb ? cb->GetAttackTotal(*this) : 0, thrower.GetEffectiveLevel(*this, true),
                                   dungeonData.floor.levelLimit);
    }
    default:
      return 0;
  }
  // This family throws at nine tenths of its melee attack, and the item's power has no influence.
  // The minimum of 1 keeps the result out of the zero and negative ranges that have other
  // meanings.
  if (thrower.GetKind() == characters::kKindAlly && thrower.GetFamily(false) == monster_family::kVaz) {
    return std::max(1, battle::SaturateToInt(int64_t{CalcAttack(thrower)} * 9 / 10));
  }
  if (player && thrower.GetKind() == characters::kKindHeroine && InOwnForm(thrower)) {
    int32_t v = Formulas().ThrowAttack(baseData.throwAttackFormula, baseData.attackFormula, false,
                                       c, n, cb ? cb->GetAttackTotal(*this) : 0,
                                       thrower.GetEffectiveLevel(*this, true));
    // CalcAttack is not used on this path, so the concentration has to be applied here, as a
    // percentage: a value of 150 turns 40 into 60.
    if (IsFloorSkillActive(ability::kCharge))
      v = battle::SaturateToInt(int64_t{v} * GetAbilityValue(CAbilityControl::kCharacterTable, ability::kCharge) / 100);
    // The clamp precedes the floor's change, so the change works on a value already within the
    // stat limits.
    battle::ClampStat(v);
    dungeonData.floor.playerAttackChange.ApplyToInt(v);
    return v;
  }
  int64_t v = CalcAttack(thrower);
  // Each full 3 points of item power add a tenth of the attack: power 10 counts as 3, so an attack
  // of 50 becomes 65. A frozen item with its power of 2 adds nothing.
  v += v * (c / 3) / 10;
  return std::max(1, battle::SaturateToInt(v));
}

// Tests the certain hits first and rolls the floor's chance last. The tests up to there return
// without calling the generator directly, so reordering them against the roll would shift the
// later draws of a replay.
bool SGameResource::CheckAttackHits(ICharacter& attacker, ICharacter& target) {
  const bool player = IsPlayer(attacker);
  const ICharacter* acb = FightingSide(attacker);
  if (IsCoveredByCircle(circle::kSureHit, attacker)) return true;
  if (player && CountWeaponAbility(ability::kSureHit) > 0) return true;
  if (HasUnsealed(attacker, ability::kSureBlows) || (acb != nullptr && acb->GetUsingSkill() == ability::kSkillBlow) ||
      (player && (IsFloorSkillActive(ability::kConcentration) || IsFloorSkillActive(ability::kCharge))))
    return true;
  const ICharacter* tcb = FightingSide(target);
  if (player && weapon != kNoId && target.GetMonsterType() != kNoId) {
    // The hit is certain when the attacker has strictly fewer hit points; equal ones do not count.
    if (CountWeaponAbility(ability::kUnderdogStrike) > 0 && attacker.GetHP() < target.GetHP()) return true;
    // A target without a fighting side has no attributes, so none of the sure-hit abilities below
    // can match.
    const uint8_t f = tcb != nullptr ? tcb->GetAttributeFlags() : 0;
    if (((f & ICharacter::kBeast) && CountWeaponAbility(ability::kBeastSureHit) > 0) ||
        ((f & ICharacter::kUndead) && CountWeaponAbility(ability::kUndeadSureHit) > 0) ||
        ((f & ICharacter::kDrain) && CountWeaponAbility(ability::kDrainSureHit) > 0) ||
        ((f & ICharacter::kFlying) && CountWeaponAbility(ability::kFlyingSureHit) > 0) ||
        ((f & ICharacter::kHuman) && CountWeaponAbility(ability::kHumanSureHit) > 0) ||
        ((f & ICharacter::kWater) && CountWeaponAbility(ability::kWaterSureHit) > 0))
      return true;
  }
  if (IsInvisibleNow(attacker) || IsHelpless(target) ||
      (target.GetKind() == characters::kKindMonster && HasSleepDepth(target)))
    return true;
  const SDungeonFloorData& fl = dungeonData.floor;
  const int kind = attacker.GetKind();
  // The player and allies share one chance; everyone else uses the enemy one.
  const SChance* chance = &fl.enemyHitChance;
  if (player || kind == characters::kKindAlly) {
    chance = &fl.allyHitChance;
  } else if (IsPlayer(target) && TryCharm(item_kind::kBlowDodgeCharm, true)) {
    return false;
  }
  // A certain chance is settled without calling Test on the generator.
  if (chance->IsCertain()) return true;
  return chance->Test(rand);
}

// Like CheckAttackHits, it settles the certain cases before the charm and the roll, but here a
// single floor chance serves all throwers.
bool SGameResource::CheckThrowHits(uint16_t item, ICharacter& thrower, ICharacter& target) {
  // Stands first so that even a sure-hit circle cannot make a throw strike a resident.
  if (target.GetKind() == characters::kKindResident) return false;
  const bool player = IsPlayer(thrower);
  if (IsCoveredByCircle(circle::kSureHit, thrower) ||
      (player && (IsFloorSkillActive(ability::kConcentration) || IsFloorSkillActive(ability::kCharge))))
    return true;
  // Besides the cases shared with melee, the player's throws at an ally land without a roll.
  if (IsInvisibleNow(thrower) || IsHelpless(target) ||
      (target.GetKind() == characters::kKindMonster && HasSleepDepth(target)) ||
      (player && target.GetKind() == characters::kKindAlly))
    return true;
  if (item != kNoId) {
    const bool sealed = (items.Lower().GetFlags(item) & item_flag::kSealMask) != 0;
    const uint16_t kind = items.Lower().GetKind(item);
    // A seal removes the certain hit from category 9, but not from the three kinds named here.
    if ((items.Lower().GetCategory(item) == 9 && !sealed) || kind == item_kind::kFamilyBaneScroll ||
        kind == item_kind::kVanishingPot || kind == item_kind::kHeart)
      return true;
  }
  const ICharacter* cb = FightingSide(thrower);
  if (player && cb != nullptr && cb->GetUsingSkill() == ability::kThrowPotion) return true;
  if (IsPlayer(target) && TryCharm(item_kind::kThrowDodgeCharm, true)) return false;
  return dungeonData.floor.throwHitChance.Test(rand);
}

bool SGameResource::RollCriticalHit(ICharacter& attacker, ICharacter& defender) {
  // The circle comes before everything else, including the defender's critical-blocking shield.
  if (IsCoveredByCircle(circle::kCriticalHit, attacker)) return true;
  // Every roll is drawn even after a success, so the generator moves the same way
  // whatever the outcome.
  bool critical = false;
  if (IsPlayer(attacker)) {
    // Bare hands cannot land a critical hit here unless the circle covers the attacker.
    if (weapon == kNoId) return false;
    if (CountWeaponAbility(ability::kUnderdogStrike) > 0 && attacker.GetHP() < defender.GetHP()) return true;
    for (uint16_t id : {uint16_t{18}, uint16_t{35}}) {
      const int copies = CountWeaponAbility(id);
      const int32_t value = GetAbilityValue(CAbilityControl::kWeaponTable, id);
      // Each copy is a roll of its own out of 100, so two copies with a value of 10 succeed about
      // 19 times in 100, not 20. The |= evaluates its right side each time; a short-circuiting ||
      // would skip draws.
      for (int i = 0; i < copies; ++i) critical |= RandomChance(value, 100);
    }
    return critical;
  }
  const bool shieldBlocks = IsPlayer(defender) && shield != kNoId && CountShieldAbility(ability::kSkillBlocker) > 0;
  for (uint16_t id : {uint16_t{452}, uint16_t{35}}) {
    const int copies = CountUnsealed(attacker, id);
    if (copies <= 0) continue;
    // The block is the same for both ids and is tested before the first roll, so a blocked
    // attacker draws nothing. An attacker without either ability does not reach it.
    if (shieldBlocks) return false;
    const int32_t value = GetAbilityValue(CAbilityControl::kCharacterTable, id);
    for (int i = 0; i < copies; ++i) critical |= RandomChance(value, 100);
  }
  return critical;
}

// Raises the attack by attribute bonuses, sets it against the defence, applies critical and
// spread, then adds elemental extras, the charm and stored power before the defender's reductions.
// A non-null roll replaces the damage draw. It changes state: stored power is spent, and elemental
// hits can thaw the defender, so it is not suited to a mere preview.
int32_t SGameResource::CalcMeleeDamage(ICharacter& attacker, ICharacter& defender, bool critical,
                                       const int32_t* roll) {
  const bool player = IsPlayer(attacker);
  ICharacter* acb = FightingSide(attacker);
  const ICharacter* dcb = FightingSide(defender);
  const uint16_t skill = acb != nullptr ? acb->GetUsingSkill() : kNoId;
  // These skills switch off the weapon's attribute bonus and its extra damage. The weapon's power
  // itself still counts through CalcAttack.
  const bool weaponBonuses =
      !(player && (skill == ability::kDash || skill == ability::kFlameRay || skill == ability::kColdSweep ||
                   skill == ability::kThunderStorm || skill == ability::kDrainFront));

  int64_t a = CalcAttack(attacker);
  if (defender.GetMonsterType() != kNoId && dcb != nullptr) {
    const uint8_t f = dcb->GetAttributeFlags();
    int64_t d = GetCharacterAbilityBonus(attacker, f);
    if (player && weaponBonuses) d += GetWeaponAbilityBonus(f);
    if (skill == ability::kStoneBlow && dcb->GetRecordItemKind() == ability::kRustProof)
      d += GetAbilityValue(CAbilityControl::kCharacterTable, ability::kStoneBlow);
    // The gathered bonuses are percentages added together first: an attack of 50 with 30 becomes
    // 65.
    a += d * a / 100;
  }
  const int32_t attack = battle::SaturateToInt(a);
  const int32_t defence = CalcDefense(defender);
  int32_t e = Formulas().Damage(baseData.damageFormula, false, attack, defence);
  if (critical) e = battle::SaturateToInt(int64_t{e} * 2);
  const SDungeonFloorData& fl = dungeonData.floor;
  // A zero denominator switches the spread off and must not reach the scaling. The critical
  // doubling comes first, so the spread acts on the doubled damage.
  if (fl.damageRangeDenominator != 0)
    e = battle::ScaleByRoll(e, roll != nullptr ? *roll : fl.damageRange.Roll(rand), fl.damageRangeDenominator);
  // The blow itself counts for at least 1 before extras are added.
  e = std::max(e, 1);

  int64_t total = e;
  if (player && weapon != kNoId && weaponBonuses) {
    enum { kFire, kCold, kThunder, kDirect };
    struct SExtra {
      uint16_t id;
      int kind;
    };
    // Several ids may share a damage kind, and each is applied as a separate hit in this order.
    // That matters for a frozen defender: the first fire entry thaws it for no damage, and a later
    // fire entry then does its full share.
    static constexpr SExtra kExtras[] = {{382, kFire},  {383, kCold}, {384, kThunder},
                                         {455, kDirect}, {37, kFire},  {36, kCold},
                                         {38, kThunder}};
    // The extras pass through the defender's own resistances, but with randomize false, because
    // the spread has already been applied to the main blow.
    auto add = [&](int kind, int32_t amount) {
      switch (kind) {
        case kFire: total += CalcFireDamage(amount, false, defender); break;
        case kCold: total += CalcColdDamage(amount, false, defender); break;
        case kThunder: total += CalcThunderDamage(amount, false, defender); break;
        default: total += CalcDirectDamage(amount, false, defender); break;
      }
    };
    for (const SExtra& x : kExtras) {
      const int64_t amount = battle::Times(GetAbilityValue(CAbilityControl::kWeaponTable, x.id), CountWeaponAbility(x.id));
      if (amount > 0) add(x.kind, battle::SaturateToInt(amount));
    }
    // The extra applies when fire copies outnumber ice copies, so one of each cancels out.
    if (CountUnsealed(defender, ability::kFireNature) > CountUnsealed(defender, ability::kIceNature)) {
      const int64_t amount = battle::Times(GetAbilityValue(CAbilityControl::kWeaponTable, ability::kWaterStone),
                                           CountWeaponAbility(ability::kWaterStone));
      if (amount > 0) add(kDirect, battle::SaturateToInt(amount));
    }
  }
  if (player && TryCharm(item_kind::kStrikeCharm, true)) total += CalcDirectDamage(10, false, defender);
  // Stored power is added once and cleared, so the next blow starts without it. It joins after
  // defence and spread and is reduced by neither.
  if (acb != nullptr && acb->Good().storedPower != 0) {
    total += acb->Good().storedPower;
    acb->Good().storedPower = 0;
  }
  e = battle::SaturateToInt(total);
  // Whole-number division: a total below 10 drops to 0 in the circle. The one-damage abilities
  // come afterwards and bring it back to 1.
  if (IsCoveredByCircle(circle::kShelter, defender)) e /= 10;
  if (HasUnsealed(defender, ability::kOneDamage) || HasUnsealed(defender, ability::kOneDamageTenth)) e = 1;
  return e;
}

// Turns the signed result of CalcThrowAttack into damage. Positive values pass through the defence
// and the spread, negative ones become fixed damage, and the target's shelter and one-damage
// abilities apply to both.
int32_t SGameResource::CalcThrowDamage(uint16_t item, ICharacter& thrower, ICharacter& target,
                                       bool boost) {
  if (item == kNoId) return 0;
  int32_t c = CalcThrowAttack(item, thrower);
  if (c == 0) return 0;
  if (c < 0) {
    // Fixed damage skips the defence, the random spread and the boost. Widening before the
    // negation keeps the smallest int from overflowing.
    c = battle::SaturateToInt(-int64_t{c});
  } else {
    const ICharacter* cb = FightingSide(thrower);
    // The volley percentage scales the attack before defence is taken into account, so its effect
    // on the final damage need not be proportional.
    if (IsPlayer(thrower) && cb != nullptr && cb->GetUsingSkill() == ability::kVolley)
      c = battle::SaturateToInt(int64_t{c} * GetAbilityValue(CAbilityControl::kCharacterTable, ability::kVolley) / 100);
    const int32_t e = Formulas().Damage(baseData.damageFormula, false, c, CalcDefense(target));
    c = RandomizeDamage(e);
    // Half as much again, rounded down, after the spread: 15 becomes 22.
    if (boost) c = battle::SaturateToInt(int64_t{c} * 3 / 2);
  }
  if (IsCoveredByCircle(circle::kShelter, target)) c /= 10;
  if (HasUnsealed(target, ability::kOneDamage) || HasUnsealed(target, ability::kOneDamageTenth)) c = 1;
  return c;
}

int32_t SGameResource::RandomizeDamage(int32_t damage) {
  const SDungeonFloorData& fl = dungeonData.floor;
  return battle::RandomizeDamage(damage, fl.damageRange, fl.damageRangeDenominator, rand);
}

// The common last step of direct, fire, cold and thunder damage; explosions do their own rounding
// up and spread.
void SGameResource::FinishDamage(int32_t& damage, bool randomize) {
  const SDungeonFloorData& fl = dungeonData.floor;
  battle::FinishDamage(damage, randomize, fl.damageRange, fl.damageRangeDenominator, rand);
}

namespace {

// Either ability pins damage to 1 in the functions below, which ask this for targets other than
// the player.
bool Resists(const ICharacter& target) {
  return HasUnsealed(target, ability::kOneDamage) || HasUnsealed(target, ability::kOneDamageTenth);
}

}  // namespace

int32_t SGameResource::CalcDirectDamage(int32_t v, bool randomize, ICharacter& target) {
  if (!IsPlayer(target)) {
    if (Resists(target)) v = 1;
    // Two copies are needed here, as for explosions, while one is enough against fire, cold and
    // thunder. Coming second, the fixed value replaces the 1 set by Resists.
    if (CountUnsealed(target, ability::kFixedDamage) >= 2)
      v = GetAbilityValue(CAbilityControl::kCharacterTable, ability::kFixedDamage);
  }
  if (IsCoveredByCircle(circle::kShelter, target)) v /= 10;
  FinishDamage(v, randomize);
  return v;
}

int32_t SGameResource::CalcFireDamage(int32_t v, bool randomize, ICharacter& target) {
  ICharacter* cb = FightingSide(target);
  // Tested before anything else, so even the player's spirit protection does not absorb fire that
  // strikes ice.
  if (cb != nullptr && cb->Bad().frozen != 0) {
    cb->Bad().frozen = 0;  // fire thaws, and the ice takes the blow
    return 0;
  }
  if (IsPlayer(target)) {
    // The damage is turned into recovery: it is saved up in pendingRecovery and the hit itself
    // does nothing. Shield, defence and charm are not consulted, and several hits add up.
    if (IsFloorSkillActive(ability::kSpiritProtection)) {
      pendingRecovery = battle::SaturateToInt(int64_t{pendingRecovery} + v);
      return 0;
    }
    v = battle::ReduceByPercentPerCopy(v, GetAbilityValue(CAbilityControl::kShieldTable, ability::kWaterStone),
                                       CountShieldAbility(ability::kWaterStone));
    battle::ApplyDefenseDecay(v, cb != nullptr ? cb->GetDefenceTotal(*this) : 0);
    // The charm removes three quarters, rounded down: of 10 points 7 go and 3 remain.
    if (TryCharm(item_kind::kElementCharm, true)) v = v - battle::SaturateToInt(int64_t{v} * 3 / 4);
  } else {
    // The order decides between conflicting abilities. Immunity sets 0, but Resists then makes it
    // 1 and a fixed value replaces either. Ice nature comes last and doubles even the fixed value.
    if (HasUnsealed(target, ability::kFireNature)) v = 0;
    if (Resists(target)) v = 1;
    if (HasUnsealed(target, ability::kFixedDamage))
      v = GetAbilityValue(CAbilityControl::kCharacterTable, ability::kFixedDamage);
    if (HasUnsealed(target, ability::kIceNature)) v = battle::SaturateToInt(int64_t{v} * 2);
  }
  if (IsCoveredByCircle(circle::kShelter, target)) v /= 10;
  FinishDamage(v, randomize);
  return v;
}

// Resembles fire damage, but a frozen target gets no special treatment and no shield ability
// reduces it.
int32_t SGameResource::CalcColdDamage(int32_t v, bool randomize, ICharacter& target) {
  ICharacter* cb = FightingSide(target);
  if (IsPlayer(target)) {
    if (IsFloorSkillActive(ability::kSpiritProtection)) {
      pendingRecovery = battle::SaturateToInt(int64_t{pendingRecovery} + v);
      return 0;
    }
    battle::ApplyDefenseDecay(v, cb != nullptr ? cb->GetDefenceTotal(*this) : 0);
    if (TryCharm(item_kind::kElementCharm, true)) v = v - battle::SaturateToInt(int64_t{v} * 3 / 4);
  } else {
    if (HasUnsealed(target, ability::kIceNature)) v = 0;
    // Here the weakness is applied before Resists and the fixed value, so those two win over the
    // doubling; for fire it is the other way round.
    if (HasUnsealed(target, ability::kFireNature)) v = battle::SaturateToInt(int64_t{v} * 2);
    if (Resists(target)) v = 1;
    if (HasUnsealed(target, ability::kFixedDamage))
      v = GetAbilityValue(CAbilityControl::kCharacterTable, ability::kFixedDamage);
  }
  if (IsCoveredByCircle(circle::kShelter, target)) v /= 10;
  FinishDamage(v, randomize);
  return v;
}

// For the player, the shield's guard takes the place of the element charm, which is not tried
// here.
int32_t SGameResource::CalcThunderDamage(int32_t v, bool randomize, ICharacter& target) {
  ICharacter* cb = FightingSide(target);
  if (IsPlayer(target)) {
    if (IsFloorSkillActive(ability::kSpiritProtection)) {
      pendingRecovery = battle::SaturateToInt(int64_t{pendingRecovery} + v);
      return 0;
    }
    v = battle::ReduceByPercentPerCopy(v, GetAbilityValue(CAbilityControl::kShieldTable, ability::kThunderGuard),
                                       CountShieldAbility(ability::kThunderGuard));
    battle::ApplyDefenseDecay(v, cb != nullptr ? cb->GetDefenceTotal(*this) : 0);
  } else {
    if (HasUnsealed(target, ability::kThunderNature)) v = 0;
    // Flying targets take half as much again, rounded down: 5 becomes 7. Resists and the fixed
    // value below override it.
    if (HasUnsealed(target, ability::kFlies)) v = battle::SaturateToInt(int64_t{v} * 3 / 2);
    if (Resists(target)) v = 1;
    if (HasUnsealed(target, ability::kFixedDamage))
      v = GetAbilityValue(CAbilityControl::kCharacterTable, ability::kFixedDamage);
    // The guard acts after the fixed value, so it reduces that as well.
    v = battle::ReduceByPercentPerCopy(v, GetAbilityValue(CAbilityControl::kCharacterTable, ability::kThunderGuard),
                                       CountUnsealed(target, ability::kThunderGuard));
  }
  if (IsCoveredByCircle(circle::kShelter, target)) v /= 10;
  FinishDamage(v, randomize);
  return v;
}

int32_t SGameResource::CalcExplosionDamage(int32_t v, bool randomize, ICharacter& target) {
  // An explosion starts with at least 1 point, so a zero or negative input still does damage
  // unless a later reduction removes it.
  v = std::max(v, 1);
  ICharacter* cb = FightingSide(target);
  if (IsPlayer(target)) {
    v = battle::ReduceByPercentPerCopy(v, GetAbilityValue(CAbilityControl::kShieldTable, ability::kExplosionGuard),
                                       CountShieldAbility(ability::kExplosionGuard));
    battle::ApplyDefenseDecay(v, cb != nullptr ? cb->GetDefenceTotal(*this) : 0);
  } else {
    if (Resists(target)) v = 1;
    if (CountUnsealed(target, ability::kFixedDamage) >= 2)
      v = GetAbilityValue(CAbilityControl::kCharacterTable, ability::kFixedDamage);
    // These copies count while the target's abilities are sealed.
    const int copies = cb != nullptr ? cb->CountAbility(ability::kExplosionGuard, true) : 0;
    v = battle::ReduceByPercentPerCopy(v, GetAbilityValue(CAbilityControl::kCharacterTable, ability::kExplosionGuard),
                                       copies);
  }
  if (IsCoveredByCircle(circle::kShelter, target)) v /= 10;
  // Damage that the reductions brought to 0, such as 9 divided by 10 under the shelter circle,
  // ends here; otherwise the minimum at the end would raise it to 1 again. It also saves the draw.
  if (v <= 0) return 0;
  const SDungeonFloorData& fl = dungeonData.floor;
  if (randomize && fl.damageRangeDenominator != 0)
    v = battle::ScaleByRoll(v, fl.damageRange.Roll(rand), fl.damageRangeDenominator);
  return std::max(v, 1);
}

int32_t SGameResource::CalcTrapDamage(int32_t d, ICharacter& target) {
  const SDungeonFloorData& fl = dungeonData.floor;
  ICharacter& player = GetPlayer();
  const ICharacter* pcb = FightingSide(player);
  // When enemies set off traps on this floor, the floor's own formula decides, fed with the
  // player's stats whoever the target is. Defence decay and the shelter circle are then left out.
  if (fl.enemiesTriggerTraps) {
    fl.trapDamageChange.ApplyToInt(d);
    return Formulas().TrapDamage(fl.trapDamageFormula, false, d, player.GetHP(),
                                 pcb != nullptr ? pcb->GetMaxHP(*this) : 0,
                                 pcb != nullptr ? pcb->GetAttackTotal(*this) : 0,
                                 pcb != nullptr ? pcb->GetDefenceTotal(*this) : 0,
                                 player.GetEffectiveLevel(*this, true));
  }
  // The player's defence and the shelter act first and the floor's change last, so a flat addition
  // by the floor is not reduced. There is no random draw.
  if (IsPlayer(target)) battle::ApplyDefenseDecay(d, pcb != nullptr ? pcb->GetDefenceTotal(*this) : 0);
  if (IsCoveredByCircle(circle::kShelter, target)) d /= 10;
  fl.trapDamageChange.ApplyToInt(d);
  return d;
}

// Offers the formula both the raw totals and the finished attack and defence. The calls to
// CalcAttack and CalcDefense can raise the recorded maxima as a side effect.
int32_t SGameResource::EvalEarthquakeDamageFormula() {
  ICharacter& player = GetPlayer();
  return Formulas().Earthquake(baseData.earthquakeDamageFormula, false,
                               player.GetEffectiveLevel(*this, true), player.GetAttackTotal(*this),
                               player.GetDefenceTotal(*this), CalcAttack(player), CalcDefense(player),
                               player.GetHP(), player.GetMaxHP(*this));
}

// Sums a percentage, not points of damage: CalcMeleeDamage adds it to the character's bonus and
// applies the total to the attack.
int32_t SGameResource::GetWeaponAbilityBonus(uint8_t flags) const {
  if (weapon == kNoId) return 0;
  int64_t sum = 0;
  for (const SAttributePair& p : kAttributePairs) {
    if ((flags & p.flag) == 0) continue;
    sum += battle::Times(GetAbilityValue(CAbilityControl::kWeaponTable, p.a), CountWeaponAbility(p.a));
    sum += battle::Times(GetAbilityValue(CAbilityControl::kWeaponTable, p.b), CountWeaponAbility(p.b));
  }
  return battle::SaturateToInt(sum);
}

// Combines two sources of percentage: the skill in use, when it matches one of the target's flags,
// and the character's own slayer abilities.
int32_t SGameResource::GetCharacterAbilityBonus(const ICharacter& character, uint8_t flags) const {
  struct SSkillFlag {
    uint16_t skill;
    uint8_t flag;
  };
  static constexpr SSkillFlag kSkills[] = {
      {466, ICharacter::kBeast}, {467, ICharacter::kFlying}, {468, ICharacter::kHuman},
      {469, ICharacter::kUndead}, {470, ICharacter::kDrain}, {471, ICharacter::kWater}};
  int64_t sum = 0;
  const ICharacter* cb = FightingSide(character);
  const uint16_t skill = cb != nullptr ? cb->GetUsingSkill() : kNoId;
  // At most one row can match, because a single skill is in use and each id appears once; a target
  // with several flags does not multiply the bonus.
  for (const SSkillFlag& s : kSkills)
    if (skill == s.skill && (flags & s.flag) != 0) sum += GetAbilityValue(CAbilityControl::kCharacterTable, skill);
  // The player stops at the skill bonus; the attribute pairs reach the player through the weapon
  // in GetWeaponAbilityBonus.
  if (IsPlayer(character)) return battle::SaturateToInt(sum);
  for (const SAttributePair& p : kAttributePairs) {
    if ((flags & p.flag) == 0) continue;
    sum += battle::Times(GetAbilityValue(CAbilityControl::kCharacterTable, p.a), CountUnsealed(character, p.a));
    sum += battle::Times(GetAbilityValue(CAbilityControl::kCharacterTable, p.b), CountUnsealed(character, p.b));
  }
  return battle::SaturateToInt(sum);
}
