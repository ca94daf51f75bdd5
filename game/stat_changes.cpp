// Strength (ちから) and protection (まもり) changes with their protections and reports, and
// the temporary attack, defence, level and maximum-HP modifiers. These are the only places
// that report stat changes.
#include <cstdlib>

#include "game/stat_changes.h"

#include "game/ability_control.h"
#include "game/ability_ids.h"
#include "game/character_conditions.h"
#include "game/character_kinds.h"
#include "game/game_resource.h"
#include "game/sound_ids.h"
#include "items/item_kinds.h"
#include "platform/sjis.h"

namespace {
// Lasting changes and temporary modifiers take separate paths here. The strength and protection
// wrappers end in ChangeStat, which picks a rule by the character's kind, moves the current or the
// maximum value, and words its message from the change that came about. The Increase and Decrease
// wrappers end in ChangeModifier, which lets ApplyDropResistance shrink a lowering and then sets
// the amount against the opposite counter. The two Restore methods use neither path: they add
// kHuge to the current value and rely on the add call to stop at the maximum.
constexpr int kHuge = 0x3FFFFFFF;

bool IsPartyKind(int kind) { return kind == characters::kKindHeroine || kind == characters::kKindAlly; }

}  // namespace

// Copies of the resistance compound: each one cuts what the one before it left. The heroine's
// copies and percentage come from her shield, everyone else's from the character itself.
int SGameResource::ApplyDropResistance(const ICharacter& character, int amount) const {
  int copies = 0, percent = 0;
  if (character.GetKind() == characters::kKindHeroine) {
    copies = CountShieldAbility(ability::kDropResistance);
    percent = GetAbilityValue(CAbilityControl::kShieldTable, ability::kDropResistance);
  } else {
    copies = character.CountAbility(ability::kDropResistance, false);
    percent = GetAbilityValue(CAbilityControl::kCharacterTable, ability::kDropResistance);
  }
  // The fraction is dropped on each pass: at 30 percent with two copies, 10 becomes 7 and then 4.
  // An amount of 1 falls to 0 at the first copy for any percentage from 1 to 100.
  for (int i = 0; i < copies; ++i) amount = (100 - percent) * amount / 100;
  return amount;
}

// Returns the signed change that took effect, or 0 when a guard or charm held it back.
int SGameResource::ChangeStat(ICharacter& character, int delta, bool ofMaximum, bool protection) {
  const int kind = character.GetKind();
  // Read before anything moves, because a loss without effect is reported as resisted only if
  // there was something to lose.
  const int before = ofMaximum ? (protection ? character.GetMaxDefence() : character.GetMaxAttack())
                               : (protection ? character.GetDefenceTotal(*this) : character.GetAttackTotal(*this));
  auto addCurrent = [&](int d) { return protection ? character.AddDefence(d) : character.AddAttack(d); };
  auto addMaximum = [&](int d) {
    return protection ? character.AddMaxDefence(d, *this) : character.AddMaxAttack(d, *this);
  };
  const bool guarded = character.CountAbility(ability::kPoisonGuard, false) > 0;
  int e = 0;
  // The heroine's gains skip every guard; only the branches below ask the shield or the charm.
  if (kind == characters::kKindHeroine && delta >= 1) {
    e = ofMaximum ? addMaximum(delta) : addCurrent(delta);
  } else if (kind == characters::kKindHeroine && !ofMaximum) {
    // Strength: the shield's poison guard, then the charm. Protection: the charm only.
    bool blocked = !protection && CountShieldAbility(ability::kPoisonGuard) >= 1;
    // The charm is tried only when the shield has not already blocked the loss.
    if (!blocked) blocked = TryCharm(item_kind::kLossGuardCharm, true);
    if (!blocked) e = addCurrent(delta);
  } else if (kind == characters::kKindHeroine) {
    // A loss of maximum strength takes two copies of the shield's guard to stop, where one is
    // enough for current strength. The charm is not asked here.
    const bool blocked = !protection && CountShieldAbility(ability::kPoisonGuard) >= 2;
    if (!blocked) e = addMaximum(delta);
  } else if (kind == characters::kKindAlly) {
    // The guard is tested without looking at the sign, so for an ally it holds back gains as well
    // as losses.
    if (!guarded) e = ofMaximum ? addMaximum(delta) : addCurrent(delta);
  } else if (!guarded || protection) {
    // Monsters and the rest change in steps of a fifth of the current value plus one.
    const int steps = (ofMaximum ? 2 : 1) * std::abs(delta);
    for (int i = 0; i < steps; ++i) {
      const int current = protection ? character.GetDefenceTotal(*this) : character.GetAttackTotal(*this);
      // Recomputed on every pass, so the steps shrink as the value falls. From 23 with a delta of
      // -2, the first step is 23/5+1 = 5, leaving 18, and the second is 18/5+1 = 4, leaving 14.
      const int s = current / 5 + 1;
      if (delta < 0) {
        // A loss lowers the current value even when the maximum was asked for; ofMaximum then only
        // doubles the number of steps.
        e += addCurrent(-s);
      } else {
        // The maximum goes up first so that the current value has room to follow. Only the
        // maximum's rise is counted in the result.
        e += addMaximum(s);
        addCurrent(s);
      }
    }
  }
  std::string text;
  int sound = -1;
  if (!ofMaximum || !IsPartyKind(kind))
    text = GetCharacterNameText(character) + (protection ? SJ("のまもりが\n") : SJ("のちからが\n"));
  else
    text = protection ? SJ("まもりの最大値が\n") : SJ("ちからの最大値が\n");
  // The sign of the real change decides the report, not the sign of delta.
  if (e < 0) {
    text += GetNumberText(-e) + SJ("下がった。");
    sound = se::kStrengthLowered;
  } else if (e > 0) {
    text += GetNumberText(e) + SJ("上がった。");
    sound = se::kMaximumRaised;
  } else if (delta < 0 && before > 0) {
    // Replaces the half-built sentence: a loss was asked for, there was something to lose, and
    // nothing moved.
    text = SJ("しかし　毒は効かなかった。");
  } else {
    return 0;
  }
  messages.AddMessage(text, sound, 1, true);
  return e;
}

int SGameResource::ChangeStrength(ICharacter& character, int delta, bool ofMaximum) {
  return ChangeStat(character, delta, ofMaximum, false);
}
// The slot forms look the character up and then follow the same rules as the forms that take a
// character.
int SGameResource::ChangeStrengthOf(int slot, int delta, bool ofMaximum) {
  return ChangeStat(characters.Lower().GetCharacter(slot), delta, ofMaximum, false);
}
int SGameResource::ChangeDefense(ICharacter& character, int delta, bool ofMaximum) {
  return ChangeStat(character, delta, ofMaximum, true);
}
int SGameResource::ChangeDefenseOf(int slot, int delta, bool ofMaximum) {
  return ChangeStat(characters.Lower().GetCharacter(slot), delta, ofMaximum, true);
}

void SGameResource::RestoreStrength(int slot) {
  ICharacter& character = characters.Lower().GetCharacter(slot);
  character.AddAttack(kHuge);
  messages.AddMessage(GetCharacterNameText(character) + SJ("の\n体調が良くなった。"), se::kRecover, 1, true);
}

// With show false the restore is silent, which spares a second identical message when strength has
// just been restored too.
void SGameResource::RestoreDefense(int slot, bool show) {
  ICharacter& character = characters.Lower().GetCharacter(slot);
  character.AddDefence(kHuge);
  if (show)
    messages.AddMessage(GetCharacterNameText(character) + SJ("の\n体調が良くなった。"), se::kRecover, 1, true);
}

// Returns true only if a counter changed; otherwise there is no sound, message or HP adjustment.
bool SGameResource::ChangeModifier(int slot, EStatModifier which, int amount, bool show) {
  ICharacter& character = characters.Lower().GetCharacter(slot);
  const bool down = which == EStatModifier::kAttackDown || which == EStatModifier::kDefenceDown ||
                    which == EStatModifier::kLevelDown || which == EStatModifier::kMaxHpDown;
  // Resistance comes before the counters, so what a lowering takes from its opposite is the
  // reduced amount.
  if (down) amount = ApplyDropResistance(character, amount);
  const int kind = character.GetKind();
  SGoodCondition& good = character.Good();
  SBadCondition& bad = character.Bad();
  // Boxes and objects take no modifiers; every raise first uses up its opposite.
  bool changed = false;
  if (kind != characters::kKindBox && kind != characters::kKindObject) {
    switch (which) {
      case EStatModifier::kAttackUp: changed = RaiseOpposedCounter(good.attackUp, bad.attackDown, amount); break;
      case EStatModifier::kAttackDown: changed = RaiseOpposedCounter(bad.attackDown, good.attackUp, amount); break;
      case EStatModifier::kDefenceUp: changed = RaiseOpposedCounter(good.defenceUp, bad.defenceDown, amount); break;
      case EStatModifier::kDefenceDown: changed = RaiseOpposedCounter(bad.defenceDown, good.defenceUp, amount); break;
      case EStatModifier::kLevelUp: changed = RaiseOpposedCounter(good.levelUp, bad.levelDown, amount); break;
      case EStatModifier::kLevelDown: changed = RaiseOpposedCounter(bad.levelDown, good.levelUp, amount); break;
      case EStatModifier::kMaxHpUp: changed = RaiseOpposedCounter16(good.maxHpUp, bad.maxHpDown, amount); break;
      case EStatModifier::kMaxHpDown: changed = RaiseOpposedCounter16(bad.maxHpDown, good.maxHpUp, amount); break;
    }
  }
  if (!changed) return false;
  if (which == EStatModifier::kMaxHpDown) character.AddHP(0, *this);  // HP within the lowered maximum
  // The sound plays for any kind of character near the heroine, while the message below is only
  // for her side.
  if (IsNearPlayer(character.GetX(), character.GetY())) PlaySE(down ? se::kBonusDown : se::kBonusUp);
  if (show && IsPartyKind(kind)) {
    // Indexed by the value of EStatModifier, so the texts must stay in the order of that enum.
    static const char* const kTexts[8] = {"の 攻撃力が上がった！", "の 攻撃力が下がった。", "の 防御力が上がった！",
                                          "の 防御力が下がった。", "は 少し強くなった！",   "は 少し弱くなった。",
                                          "の 体力が上がった！",   "の 体力が下がった。"};
    messages.AddMessage(GetCharacterNameText(character) + sjis::FromUtf8(kTexts[static_cast<int>(which)]), -1, 1,
                         true);
  }
  return true;
}

bool SGameResource::IncreaseAttack(int slot, int amount, bool show) {
  return ChangeModifier(slot, EStatModifier::kAttackUp, amount, show);
}
// The amount is passed on without a minus sign; the modifier named in the call carries the
// direction.
bool SGameResource::DecreaseAttack(int slot, int amount, bool show) {
  return ChangeModifier(slot, EStatModifier::kAttackDown, amount, show);
}
bool SGameResource::IncreaseDefense(int slot, int amount, bool show) {
  return ChangeModifier(slot, EStatModifier::kDefenceUp, amount, show);
}
bool SGameResource::DecreaseDefense(int slot, int amount, bool show) {
  return ChangeModifier(slot, EStatModifier::kDefenceDown, amount, show);
}
bool SGameResource::IncreaseLevelBonus(int slot, int amount, bool show) {
  return ChangeModifier(slot, EStatModifier::kLevelUp, amount, show);
}
bool SGameResource::DecreaseLevelBonus(int slot, int amount, bool show) {
  return ChangeModifier(slot, EStatModifier::kLevelDown, amount, show);
}
bool SGameResource::IncreaseMaxHp(int slot, int amount, bool show) {
  return ChangeModifier(slot, EStatModifier::kMaxHpUp, amount, show);
}
bool SGameResource::DecreaseMaxHp(int slot, int amount, bool show) {
  return ChangeModifier(slot, EStatModifier::kMaxHpDown, amount, show);
}
