// The operations that set a condition on one character, with their refusals, immunities
// and the heroine's resistance rolls, and the speed levels and state queries built on the
// conditions. Messages and durations are the rule layer's; these only change the record.
#include <algorithm>

#include "characters/character.h"
#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/ability_control.h"
#include "game/ability_ids.h"
#include "game/battle_services.h"
#include "game/game_resource.h"
#include "game/spell_circle_ids.h"
#include "items/item_kinds.h"
#include "tables/no_id.h"

using namespace characters;

namespace {

// The heroine's run flags of food effects: proof against conditions, no hunger.
constexpr size_t kFoodConditionProof = 0;
constexpr size_t kFoodNoHunger = 1;

bool IsImmuneKind(int kind) { return kind == kKindBox || kind == kKindObject; }

bool IsLavaFloor(const SGameResource& game) { return MapOf(game).lavaFloor != 0; }
bool IsFloorRevealed(const SGameResource& game) { return MapOf(game).floorRevealed != 0; }

// Never shortens a running condition: with 10 turns left, a new value of 5 gives 10 back. Callers
// compare the result with the old value to tell whether anything changed.
uint8_t RaiseTo(uint8_t current, int n) { return std::max(current, ClampConditionTurns(n)); }

}  // namespace

// Passing false for ward skips the circle test and leaves only the refusal by kind.
bool SCharacter::RefusedByKindOrWard(SGameResource& game, bool ward) const {
  if (IsImmuneKind(GetKind())) return true;
  return ward && game.IsCoveredByCircle(circle::kWard, *this);
}

// For any other kind this returns false at once, so callers need no kind test of their own. The
// certain protections come first, then the shield rolls, and the charm is tried last, so it is
// consulted only when nothing else has refused. A negative rollAbility skips the rolls.
bool SCharacter::HeroineGuardsRefuse(SGameResource& game, int rollAbility, int rolls) const {
  if (GetKind() != kKindHeroine) return false;
  if (game.foodEffects[kFoodConditionProof] != 0) return true;
  if (game.CountShieldAbility(ability::kConditionGuard) > 0) return true;
  if (rollAbility >= 0 && game.shield != kNoId) {
    const int chance = game.GetAbilityValue(CAbilityControl::kShieldTable, static_cast<uint16_t>(rollAbility));
    // One success is enough to refuse. With a chance of 50 and two rolls, the condition gets past
    // this loop one time in four.
    for (int i = 0; i < rolls; ++i)
      if (game.RandomChance(chance, 100)) return true;
  }
  return game.TryCharm(item_kind::kConditionGuardCharm, true);
}

namespace {

// Rolls for a shield ability the shield carries: one roll when it has it at all.
int OneRollIfCarried(const SGameResource& game, int ability) {
  // Extra copies of the ability add nothing here. A caller that wants one roll per copy passes the
  // count itself, as ApplyHallucination does.
  return game.CountShieldAbility(static_cast<uint16_t>(ability)) > 0 ? 1 : 0;
}

}  // namespace

bool SCharacter::ApplyConfusion(int n, SGameResource& game) {
  // The running condition is tested before the guards, so a repeat neither lengthens it nor
  // reaches the rolls or the charm. The other conditions that ask HeroineGuardsRefuse keep the
  // same order.
  if (RefusedByKindOrWard(game, true) || bad.confusion != 0) return false;
  if (HeroineGuardsRefuse(game, 251, OneRollIfCarried(game, 251))) return false;
  bad.confusion = ClampConditionTurns(n);
  return true;
}

bool SCharacter::ApplySleep(int n, SGameResource& game) {
  if (RefusedByKindOrWard(game, true) || bad.sleep != 0) return false;
  if (HeroineGuardsRefuse(game, 254, OneRollIfCarried(game, 254))) return false;
  bad.sleep = ClampConditionTurns(n);
  return true;
}

bool SCharacter::ApplySeal(int n, SGameResource& game) {
  // A character under the substitute condition cannot be sealed either. The -1 and 0 passed below
  // mean that no shield ability is rolled for.
  if (RefusedByKindOrWard(game, true) || bad.seal != 0 || bad.substitute != 0) return false;
  if (HeroineGuardsRefuse(game, -1, 0)) return false;
  bad.seal = ClampConditionTurns(n);
  // Cuts the actions already counted as well: 3 becomes 1, while 0 stays 0.
  if (actionCount > 1) actionCount = 1;
  return true;
}

bool SCharacter::ApplyParalysis(int n, SGameResource& game) {
  if (RefusedByKindOrWard(game, true) || bad.paralysis != 0) return false;
  if (HeroineGuardsRefuse(game, -1, 0)) return false;
  bad.paralysis = ClampConditionTurns(n);
  return true;
}

bool SCharacter::ApplyBlindness(int n, SGameResource& game) {
  if (RefusedByKindOrWard(game, true) || bad.blindness != 0) return false;
  // Sits ahead of the guards, so the charm is not tried when the skill already prevents the
  // condition.
  if (GetKind() == kKindHeroine && game.IsFloorSkillActive(ability::kTrueSight)) return false;
  if (HeroineGuardsRefuse(game, 250, OneRollIfCarried(game, 250))) return false;
  bad.blindness = ClampConditionTurns(n);
  return true;
}

bool SCharacter::ApplyHallucination(int n, SGameResource& game) {
  if (RefusedByKindOrWard(game, true) || bad.hallucination != 0) return false;
  if (GetKind() == kKindHeroine && game.IsFloorSkillActive(ability::kTrueSight)) return false;
  // Gives one roll for each counted stone, where confusion, sleep and blindness get a single roll
  // at most.
  if (HeroineGuardsRefuse(game, 258, game.CountShieldAbility(ability::kHallucinationStone))) return false;
  bad.hallucination = ClampConditionTurns(n);
  return true;
}

bool SCharacter::ApplyFreeze(int n, SGameResource& game) {
  if (RefusedByKindOrWard(game, true) || bad.frozen != 0) return false;
  // Nobody can be frozen on a lava floor, and the heroine's guards are not consulted there.
  if (IsLavaFloor(game)) return false;
  if (GetKind() == kKindHeroine) {
    if (HeroineGuardsRefuse(game, -1, 0)) return false;
  } else if (IsIceNatured()) {
    return false;
  }
  bad.frozen = ClampConditionTurns(n);
  return true;
}

// Sets the shadowBind field. Neither the ward circle nor the kConditionGuard shield ability is
// consulted, so replacing these tests with the shared refusal helpers would change who can be
// bound.
bool SCharacter::ApplyRooted(int n, SGameResource& game) {
  if (IsImmuneKind(GetKind()) || bad.shadowBind != 0) return false;
  if (GetKind() == kKindHeroine) {
    if (game.foodEffects[kFoodConditionProof] != 0 || game.CountShieldAbility(ability::kShadowBindStone) > 0)
      return false;
    if (game.TryCharm(item_kind::kConditionGuardCharm, true)) return false;
  }
  bad.shadowBind = ClampConditionTurns(n);
  return true;
}

bool SCharacter::HoldAtCell(int n, SGameResource& game) {
  if (IsImmuneKind(GetKind())) return false;
  if (GetKind() == kKindHeroine && game.CountShieldAbility(ability::kShadowBindStone) > 0) return false;
  if (bad.hold == SBadCondition::kHeldByCharacter) return false;
  // Only a hold on the present cell blocks a new one. If hold is 5 for cell (3,4) and the
  // character now stands on (6,4), the old hold no longer counts and is overwritten.
  if (bad.hold != 0 && bad.holdX == x && bad.holdY == y) return false;
  // The lower bound keeps the value nonzero, since 0 means no hold: n of 0 is stored as 1, and 300
  // as 254.
  bad.hold = static_cast<uint8_t>(std::clamp(n, 1, 254));
  bad.holdX = static_cast<uint8_t>(x);
  bad.holdY = static_cast<uint8_t>(y);
  return true;
}

bool SCharacter::HoldByCharacter(int slot, SGameResource& game) {
  if (IsImmuneKind(GetKind()) || bad.hold == SBadCondition::kHeldByCharacter) return false;
  // A live cell hold is not replaced by a character's hold, but one left behind on another cell
  // is.
  if (bad.hold != 0 && bad.holdX == x && bad.holdY == y) return false;
  if (GetKind() == kKindHeroine &&
      (game.foodEffects[kFoodConditionProof] != 0 || game.CountShieldAbility(ability::kShadowBindStone) > 0 ||
       game.CountShieldAbility(ability::kConditionGuard) > 0))
    return false;
  if (slot < 0 || slot > 255) return false;
  // holdX carries the holder's slot here, not a coordinate, which is why the slot must fit in a
  // byte. Code reading holdX has to test for kHeldByCharacter first, as IsHeldAtCell does.
  bad.holdX = static_cast<uint8_t>(slot);
  bad.hold = SBadCondition::kHeldByCharacter;
  return true;
}

bool SCharacter::ApplySubstitute(int n, SGameResource& game) {
  if (GetKind() == kKindBox) return false;
  // The heroine never receives this condition; she is confused instead, with all of confusion's
  // own refusals.
  if (GetKind() == kKindHeroine) return ApplyConfusion(n, game);
  if (game.IsCoveredByCircle(circle::kWard, *this) || bad.substitute != 0) return false;
  ICharacterControl& roster = *game.characters;
  // Clears the condition from the whole roster so that at most one of its characters has it. This
  // must run before the new value is set, or it would wipe that too.
  for (int i = 0; i < roster.GetUsedCount(); ++i) roster.GetCharacter(i).Bad().substitute = 0;
  bad.substitute = ClampConditionTurns(n);
  actionCount = 0;
  return true;
}

bool SCharacter::ApplyPowerDown(int n, SGameResource& game) {
  if (RefusedByKindOrWard(game, true) || bad.weakened != 0) return false;
  if (HeroineGuardsRefuse(game, -1, 0)) return false;
  // Weakening and strengthening cancel instead of coexisting. Strengthened with 10 turns left and
  // hit for 20, the character ends with neither, and the call still reports success.
  if (good.strengthened != 0)
    good.strengthened = 0;
  else
    bad.weakened = ClampConditionTurns(n);
  return true;
}

bool SCharacter::ApplyInvisibility(int n, SGameResource&) {
  if (IsImmuneKind(GetKind())) return false;
  // Succeeds only if the new duration is longer than the one left, so a shorter repeat returns
  // false. Anger and recklessness follow the same rule.
  const uint8_t next = RaiseTo(good.invisibility, n);
  if (next == good.invisibility) return false;
  good.invisibility = next;
  return true;
}

bool SCharacter::ApplyPowerUp(int n, SGameResource&) {
  if (IsImmuneKind(GetKind())) return false;
  if (bad.weakened != 0) {
    bad.weakened = 0;
    return true;
  }
  const uint8_t next = RaiseTo(good.strengthened, n);
  if (next == good.strengthened) return false;
  good.strengthened = next;
  return true;
}

bool SCharacter::ApplyPotStay(int n, SGameResource&) {
  if (IsImmuneKind(GetKind())) return false;
  // Keeps the longer stay, but unlike the neighbouring methods reports success even when the value
  // does not rise.
  good.potStay = std::max(good.potStay, static_cast<uint8_t>(std::clamp(n, 1, 254)));
  return true;
}

bool SCharacter::ApplyAnger(int n, SGameResource&) {
  if (IsImmuneKind(GetKind())) return false;
  const uint8_t next = RaiseTo(good.anger, n);
  if (next == good.anger) return false;
  good.anger = next;
  return true;
}

bool SCharacter::ApplyRecklessness(int n, SGameResource&) {
  if (IsImmuneKind(GetKind())) return false;
  const uint8_t next = RaiseTo(good.recklessness, n);
  if (next == good.recklessness) return false;
  good.recklessness = next;
  return true;
}

bool SCharacter::SpeedUp(int n, SGameResource&) {
  if (IsImmuneKind(GetKind())) return false;
  n = std::min(n, 254);
  // Slowness is worked off before any speed is gained, and n is ignored then. A slowLevel of -2
  // becomes -1 with its turns untouched; -1 becomes 0 and the turns are cleared.
  if (bad.slowTurns != 0) {
    ++bad.slowLevel;
    if (bad.slowLevel >= 0) {
      bad.slowLevel = 0;
      bad.slowTurns = 0;
    }
    return true;
  }
  good.speedUpLevel = static_cast<int8_t>(std::min(good.speedUpLevel + 1, 3));
  // Turns add up across uses and stop at 254: 100 left plus 200 gives 254. A negative n adds none.
  good.speedUpTurns = static_cast<uint8_t>(std::clamp(good.speedUpTurns + std::max(n, 0), 0, 254));
  return true;
}

bool SCharacter::SlowDown(int n, SGameResource& game) {
  if (IsImmuneKind(GetKind())) return false;
  if (GetKind() == kKindHeroine && game.shield != kNoId) {
    const int chance = game.GetAbilityValue(CAbilityControl::kShieldTable, ability::kSlowingStone);
    const int rolls = game.CountShieldAbility(ability::kSlowingStone);
    // Each counted stone gives the heroine a separate chance to refuse the slowing.
    for (int i = 0; i < rolls; ++i)
      if (game.RandomChance(chance, 100)) return false;
  }
  n = std::min(n, 254);
  // Mirrors SpeedUp: an existing speed-up loses one level and no slowness is added in that call.
  if (good.speedUpTurns != 0) {
    --good.speedUpLevel;
    if (good.speedUpLevel <= 0) {
      good.speedUpLevel = 0;
      good.speedUpTurns = 0;
    }
    return true;
  }
  // Tests the total speed, not slowLevel. With one innate faster trait, a slowLevel of -1 totals
  // 0, so a second slowing is accepted and brings the total to -1; a third is refused.
  if (GetSpeed(game) < 0) return false;
  --bad.slowLevel;
  // Replaces the remaining turns, whereas SpeedUp adds to them.
  bad.slowTurns = static_cast<uint8_t>(std::max(n, 0));
  return true;
}

bool SCharacter::ApplyTransformation(int n, int type, SGameResource& game) {
  if (GetKind() != kKindHeroine && GetKind() != kKindAlly) return false;
  // Only the form already worn is refused; a different one replaces both the form and its
  // remaining turns.
  if (type == good.transformForm) return false;
  good.transformTurns = ClampConditionTurns(n);
  good.transformForm = static_cast<int16_t>(type);
  AddHP(0, game);
  return true;
}

bool SCharacter::AttackUp(int n) {
  // The counter to raise goes first and its opposite second. Each opposing method passes the same
  // pair swapped.
  return !IsImmuneKind(GetKind()) && RaiseOpposedCounter(good.attackUp, bad.attackDown, n);
}
bool SCharacter::AttackDownBy(int n) {
  return !IsImmuneKind(GetKind()) && RaiseOpposedCounter(bad.attackDown, good.attackUp, n);
}
bool SCharacter::DefenceUp(int n) {
  return !IsImmuneKind(GetKind()) && RaiseOpposedCounter(good.defenceUp, bad.defenceDown, n);
}
bool SCharacter::DefenceDownBy(int n) {
  return !IsImmuneKind(GetKind()) && RaiseOpposedCounter(bad.defenceDown, good.defenceUp, n);
}
bool SCharacter::LevelUpBoost(int n) {
  return !IsImmuneKind(GetKind()) && RaiseOpposedCounter(good.levelUp, bad.levelDown, n);
}
bool SCharacter::LevelDownDrain(int n) {
  return !IsImmuneKind(GetKind()) && RaiseOpposedCounter(bad.levelDown, good.levelUp, n);
}
bool SCharacter::MaxHpUp(int n) {
  return !IsImmuneKind(GetKind()) && RaiseOpposedCounter16(good.maxHpUp, bad.maxHpDown, n);
}
bool SCharacter::MaxHpDown(int n) {
  return !IsImmuneKind(GetKind()) && RaiseOpposedCounter16(bad.maxHpDown, good.maxHpUp, n);
}

// ------------------------------------------------------------------ queries

bool SCharacter::IsInvisibleTo(const SGameResource& game) const {
  // A revealed floor exposes everyone but the player character, while the revealed condition
  // exposes her too. No observer is involved, despite the name: the answer is the same for every
  // onlooker.
  const bool heroine = &game.GetPlayer() == static_cast<const ICharacter*>(this);
  if ((!heroine && IsFloorRevealed(game)) || bad.revealed) return false;
  return FrequentCounts().invisible > 0 || good.invisibility != 0;
}

namespace {

int BaseSpeed(const SCharacter& c) {
  // A level counts only while its turns last. slowLevel is zero or negative, so the two are simply
  // added.
  return (c.bad.slowTurns != 0 ? c.bad.slowLevel : 0) + (c.good.speedUpTurns != 0 ? c.good.speedUpLevel : 0);
}

}  // namespace

int SCharacter::GetSpeed(const SGameResource& game) const {
  if (game.IsCoveredByCircle(circle::kStillSpeed, *this)) return 0;
  const SFrequentCounts& count = FrequentCounts();
  int s = BaseSpeed(*this) + count.muchFaster + count.faster;
  // The innate slower trait is left out while acting is nonzero; GetActionSpeed always subtracts
  // it.
  if (good.acting == 0) s -= count.slower;
  return std::clamp(s, -1, 3);
}

int SCharacter::GetActionSpeed(const SGameResource& game) const {
  if (game.IsCoveredByCircle(circle::kStillSpeed, *this)) return 0;
  if (GetKind() == kKindHeroine && game.CountShieldAbility(ability::kSlowingStone) > 0) return 0;
  const SFrequentCounts& count = FrequentCounts();
  const int s = BaseSpeed(*this) + count.muchFaster + count.extraActions - count.slower;
  // Has a lower limit only. A speed-up level of 3 with one muchFaster and one extraActions gives
  // 5, where GetSpeed would stop at 3.
  return std::max(s, -1);
}

bool SCharacter::IsHeldAtCell() const {
  // A cell hold ends in effect as soon as the character is elsewhere, though the field stays set.
  // A hold by a character applies wherever the held one stands.
  return bad.hold == SBadCondition::kHeldByCharacter ||
         (bad.hold != 0 && bad.holdX == x && bad.holdY == y);
}

bool SCharacter::CanAct() const {
  // A sleepDepth of 7 blocks acting even when bad.sleep is 0. Holds and shadowBind are not tested,
  // so a bound character still counts as able to act.
  return bad.paralysis == 0 && bad.frozen == 0 && bad.sleep == 0 && good.potStay == 0 && sleepDepth != 7;
}

bool SCharacter::HasBadStatus(const SGameResource& game) const {
  // Judged by total speed, so an innately slow character counts as afflicted, and one whose
  // slowness is offset by a faster trait does not.
  return GetSpeed(game) < 0 || bad.blindness != 0 || bad.confusion != 0 || bad.hallucination != 0 ||
         bad.seal != 0 || bad.substitute != 0 || IsHeldAtCell() || bad.shadowBind != 0 ||
         bad.weakened != 0 || bad.paralysis != 0 || bad.sleep != 0 || bad.frozen != 0 ||
         bad.attackDown != 0 || bad.defenceDown != 0 || bad.levelDown != 0 || bad.maxHpDown != 0;
}

bool SCharacter::HasGoodStatus(const SGameResource& game) const {
  // potStay and a sleepDepth of 7 count as good here although both make CanAct false.
  return GetSpeed(game) >= 1 || IsInvisibleTo(game) || good.strengthened != 0 || good.anger != 0 ||
         good.potStay != 0 || sleepDepth == 7 || good.recklessness != 0 || GetFormType() != kNoId ||
         good.attackUp != 0 || good.defenceUp != 0 || good.levelUp != 0 || good.maxHpUp != 0;
}

bool SCharacter::HasAnyStatus(const SGameResource& game) const {
  return HasBadStatus(game) || HasGoodStatus(game);
}

// The per-turn hunger of the heroine.
void SPlayer::ConsumeFullness(const SGameResource& game) {
  // Leaves before the possession cost as well, so nothing at all is consumed.
  if (game.foodEffects[kFoodNoHunger] != 0 || game.CountShieldAbility(ability::kNoHunger) > 0) return;
  double r = game.dungeonData.floor.fullnessDecrease;
  if (game.shield != kNoId) {
    const int value = game.GetAbilityValue(CAbilityControl::kShieldTable, ability::kHungerGuard);
    // Copies multiply: with a value of 50, two of them turn 1.0 into 0.25.
    for (int i = 0; i < game.CountShieldAbility(ability::kHungerGuard); ++i) r = r * value / 100;
  }
  // The floor applies before the possession cost, so shield abilities can reduce the basic hunger
  // to 0.01 but never touch that cost.
  r = std::max(r, 0.01);
  if (IsHeartTransformed()) {
    r += GetAbilityCost(true) * game.baseData.possessionFullnessDecrease;
  }
  // Must stay last, since it cancels the possession cost along with the basic hunger.
  if (good.potStay != 0 || sleepDepth == 7) r = 0;
  AddFullness(-r, true);
}
