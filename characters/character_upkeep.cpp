// Being hit and the per-turn upkeep: the side effects of a hit for every character and
// the heroine's and the slots' own rules, regeneration in 16.16 fixed point, hunger and
// suffocation.
#include <algorithm>
#include <cstdint>
#include <string>

#include "characters/character.h"
#include "characters/character_control.h"
#include "characters/monster_definition.h"
#include "characters/monster_table.h"
#include "game/ability_ids.h"
#include "game/death_causes.h"
#include "game/game_resource.h"
#include "game/sound_ids.h"
#include "game/monster_families.h"
#include "platform/sjis.h"
#include "tables/system_records.h"

using namespace characters;

namespace characters {

// The per-turn amounts of the upkeep, in 16.16 fixed point: the floor's formula with the
// whole HP and the max HP as variables, else (empty text or an error) the default.
int64_t EvalUpkeepFormula(SGameResource& game, const std::string& text, int64_t v, int maxHp,
                          int64_t fallback) {
  if (text.empty()) return fallback;
  CFormulaEvaluator& f = game.formula;
  const double hpWhole = static_cast<double>(v >> 16);
  // Both the half-width and the full-width spelling are set, so a floor's formula may use either.
  for (const char* name : {"HP", "ＨＰ"}) f.SetVariable(SJ(name), hpWhole, true);
  for (const char* name : {"maxHP", "最大HP", "最大ＨＰ"}) f.SetVariable(SJ(name), maxHp, true);
  // Clearing the flag shows whether this one evaluation fails; an error left from earlier would
  // otherwise force the fallback. The two are merged afterwards, so neither is lost.
  const bool flagBefore = f.errorFlag;
  const size_t queued = f.PendingErrors().size();
  f.errorFlag = false;
  const double r = f.Evaluate(text);
  const bool failed = f.errorFlag || f.PendingErrors().size() != queued;
  f.errorFlag = flagBefore || f.errorFlag;
  if (failed) return fallback;
  return static_cast<int64_t>(r * 65536.0);
}

}  // namespace characters

namespace {

// With a max of 100 the default is 100 * 65536 / 200 = 32768, half an HP a turn, or 16384 when
// slow. A formula that evaluates replaces both rates.
int64_t Regeneration(SGameResource& game, int64_t v, int m, bool slow) {
  const int64_t fallback = int64_t{m} * 65536 / (slow ? 400 : 200);
  return EvalUpkeepFormula(game, game.dungeonData.floor.recoveryFormula, v, m, fallback);
}

// Splits v into whole HP and a 16-bit remainder: 10 * 65536 + 32768 is stored as 10 and 32768. The
// clamp comes first, so a negative v ends as 0 and the remainder at max HP is 0.
void StoreFixed(SCharacter& c, int64_t v, int m) {
  v = std::clamp<int64_t>(v, 0, int64_t{m} * 65536);
  c.hp = static_cast<int>(v >> 16);
  c.hpFraction = static_cast<int>(v & 0xFFFF);
}

// The low-16-bit test also matches -1, so kNobody is ruled out by its own value.
bool IsHeroineAttacker(int attacker) { return (attacker & 0xFFFF) == 0xFFFF && attacker != ICharacterControl::kNobody; }

}  // namespace

// Applies only the side effects and returns 0; the overrides call it first and take the HP or gold
// themselves.
int SCharacter::TakeDamage(int, int attacker, SGameResource& game) {
  if (IsNone16(monsterType)) return 0;
  // A hit frees others from paralysis at once, but leaves the heroine a count of 1.
  if (bad.paralysis != 0) bad.paralysis = IsHeroineId(game) ? 1 : 0;
  if (good.potStay != 0 && game.RandomChance(1, 2)) good.potStay = 1;
  // Sleep of 5 becomes 4, while 1 stays 1: the hit shortens sleep but does not end it here.
  if (bad.sleep > 1) --bad.sleep;
  if (attacker >= 0) CharactersOf(game).GetRecord(IsHeroineAttacker(attacker) ? -1 : attacker).rememberedOpponents[0] = id;
  return 0;
}

int SMonster::TakeDamage(int damage, int attacker, SGameResource& game) {
  if (IsNone16(monsterType)) return 0;
  SCharacter::TakeDamage(damage, attacker, game);
  CCharacterControl& roster = CharactersOf(game);
  sleepDepth = 0;
  const bool bySlot = attacker >= 0 && attacker < CCharacterControl::kSlots;
  if (kind == kKindShopkeeper || kind == kKindShopkeeper2) {
    // The heroine's hit turns a shopkeeper into an ordinary monster; a slot's hit only makes it a
    // target, and not if that slot is a shopkeeper too.
    if (IsHeroineAttacker(attacker)) kind = kKindMonster;
    else if (bySlot && bad.substitute == 0 && !roster.GetSlot(attacker).IsFamily(monster_family::kShopkeeper, false))
      retaliationTarget = roster.GetSlot(attacker).id;
  } else if (kind == kKindAlly) {
    if (bySlot) retaliationTarget = roster.GetSlot(attacker).id;
  } else if (OwnRecord().behaviour == kBehaviourRetreat && attacker != ICharacterControl::kNobody) {
    SCharacter& by = roster.GetRecord(IsHeroineAttacker(attacker) ? -1 : attacker);
    if (by.GetKind() == kKindHeroine || by.GetKind() == kKindAlly) retaliationTarget = by.id;
  }
  if (attacker >= 0 && !game.IsFloorSkillActive(ability::kTimeStop)) {
    // Read after the base call, which may just have lifted the paralysis, so a freed monster can
    // turn to its attacker in the same hit.
    const bool calm = bad.frozen == 0 && bad.sleep == 0 && sleepDepth == 0 && bad.paralysis == 0 &&
                      bad.substitute == 0;
    const bool turnsAway = OwnRecord().behaviour == kBehaviourFlee || bad.hallucination != 0;
    if (calm && (kind == kKindAlly || !turnsAway)) {
      const SCharacter& by = roster.GetRecord(IsHeroineAttacker(attacker) ? -1 : attacker);
      FaceToward(by.x, by.y);
    }
  }
  return AddHP(-damage, game);
}

int SPlayer::TakeDamage(int damage, int attacker, SGameResource& game) {
  if (IsNone16(monsterType)) return 0;
  SCharacter::TakeDamage(damage, attacker, game);
  CCharacterControl& roster = CharactersOf(game);
  if (attacker >= 0 && attacker < CCharacterControl::kSlots) retaliationTarget = roster.GetSlot(attacker).id;
  // Gold pays instead of HP here, and the return value is the change in gold, negative for a loss.
  // HP is touched only when the gold stands at 0 afterwards.
  if (game.baseData.damageReducesMoney) {
    const int64_t before = game.gold;
    game.AddGold(-damage);
    if (game.gold == 0) hp = 0;
    return static_cast<int>(game.gold - before);
  }
  return AddHP(-damage, game);
}

void SMonster::TurnUpkeep(SGameResource& game) {
  const int m = GetMaxHP(game);
  if (hp >= m) return;
  int64_t v = int64_t{hp} * 65536 + hpFraction;
  const bool slow = CMonsterTable::IsOrdinaryMonsterType(monsterType) && captured == 0;
  v += Regeneration(game, v, m, slow);
  StoreFixed(*this, v, m);
}

void SPlayer::TurnUpkeep(SGameResource& game) {
  const int m = GetMaxHP(game);
  int64_t v = int64_t{hp} * 65536 + hpFraction;
  if (IsInsideWall(game) || IsFloatingOnWater(game)) {
    game.SetDeathCause(death_cause::kSuffocation, 0);
    const int64_t old = v >> 16;
    v -= EvalUpkeepFormula(game, game.dungeonData.floor.suffocationDamageFormula, v, m, int64_t{m} * 65536 / 10);
    // Counted in whole HP: from 50 with a max of 100 the default takes 10 and leaves 40. A loss
    // within the fraction gives 0 and stays silent.
    const int64_t lost = old - (v >> 16);
    if (lost > 0) {
      const std::string text = SGameResource::GetNumberText(static_cast<int>(lost)) + SJ("のダメージを受けた。");
      // The amount is 0 because the loss is already in v, which StoreFixed writes over hp below.
      // With -1 no attacker is remembered or made a target.
      TakeDamage(0, -1, game);
      game.messages.AddMessage(text, se::kDamage, 1, true);
    }
  } else if (fullness <= 0) {
    game.SetDeathCause(death_cause::kHunger, 0);
    v -= EvalUpkeepFormula(game, game.dungeonData.floor.hungerDamageFormula, v, m, 65536);
  } else {
    if (hp >= m) return;
    game.SetDeathCause(death_cause::kWeakness, 0);
    v += Regeneration(game, v, m, IsHeartTransformed());
  }
  StoreFixed(*this, v, m);
}
