/*
 * Ties each named condition to the character method that takes it and sends the pair through the
 * game state's setters. Most calls go through Inflict, which hands SetCondition a callback; the
 * callback receives the turns and runs the chosen method on the character. Seal and substitute
 * first branch off for the heroine, while transformation and morphing pass callbacks of their own
 * because they also need a monster type. No state is kept here between calls.
 */
#include "characters/character_control.h"
#include "characters/condition_inflict.h"

#include "characters/character.h"
#include "game/condition_setters.h"
#include "game/game_resource.h"
#include "game/game_services.h"

namespace {

using Apply = bool (SCharacter::*)(int, SGameResource&);

// The game state's setters know the heroine as -1; the actions pass her as 0xFFFF.
int SetterSlot(int slot) { return slot == kHeroine ? -1 : slot; }

// The setter and the method must name the same condition, since nothing here checks that they
// match. The cast is unchecked, so each character the game state hands back has to be an
// SCharacter. The callback holds game by reference and must not outlive it.
bool Inflict(SGameResource& game, int slot, EConditionSetter setter, double factor, Apply apply) {
  return game.SetCondition(SetterSlot(slot), setter, factor, [&game, apply](ICharacter& character, int turns) {
    return (static_cast<SCharacter&>(character).*apply)(turns, game);
  });
}

}  // namespace

bool InflictConfusion(SGameResource& game, int slot, double factor) {
  return Inflict(game, slot, EConditionSetter::kConfusion, factor, &SCharacter::ApplyConfusion);
}
bool InflictSleep(SGameResource& game, int slot, double factor) {
  return Inflict(game, slot, EConditionSetter::kSleep, factor, &SCharacter::ApplySleep);
}
bool InflictSeal(SGameResource& game, int slot, double factor) {
  const ICharacter& character = game.characters->GetCharacter(SetterSlot(slot));
  // Decided by kind and not by slot, so a character in the heroine's slot that reports another
  // kind takes the ordinary seal below. In this branch factor has no effect and the result is true
  // whatever SealBagItems does.
  if (character.GetKind() == characters::kKindHeroine) {
    game.SealBagItems(1, 2);
    return true;
  }
  return Inflict(game, slot, EConditionSetter::kSeal, factor, &SCharacter::ApplySeal);
}
bool InflictParalysis(SGameResource& game, int slot, double factor) {
  return Inflict(game, slot, EConditionSetter::kParalysis, factor, &SCharacter::ApplyParalysis);
}
bool InflictBlindness(SGameResource& game, int slot, double factor) {
  return Inflict(game, slot, EConditionSetter::kBlindness, factor, &SCharacter::ApplyBlindness);
}
bool InflictHallucination(SGameResource& game, int slot, double factor) {
  return Inflict(game, slot, EConditionSetter::kHallucination, factor, &SCharacter::ApplyHallucination);
}
bool InflictFreeze(SGameResource& game, int slot, double factor) {
  return Inflict(game, slot, EConditionSetter::kFreeze, factor, &SCharacter::ApplyFreeze);
}
bool InflictShadowBind(SGameResource& game, int slot, double factor) {
  return Inflict(game, slot, EConditionSetter::kShadowBind, factor, &SCharacter::ApplyRooted);
}
// The heroine is recognised through IsPlayer here, not through GetKind as in InflictSeal, so the
// two branches need not agree for her.
bool InflictSubstitute(SGameResource& game, int slot, double factor) {
  // The setter family turns a substitute on the heroine into confusion; her take must
  // then be confusion's too.
  if (game.IsPlayer(game.characters->GetCharacter(SetterSlot(slot))))
    return InflictConfusion(game, slot, factor);
  return Inflict(game, slot, EConditionSetter::kSubstitute, factor, &SCharacter::ApplySubstitute);
}
bool InflictPowerDown(SGameResource& game, int slot, double factor) {
  return Inflict(game, slot, EConditionSetter::kPowerDown, factor, &SCharacter::ApplyPowerDown);
}
bool InflictSlowDown(SGameResource& game, int slot, double factor) {
  return Inflict(game, slot, EConditionSetter::kSlowDown, factor, &SCharacter::SlowDown);
}
bool GrantInvisibility(SGameResource& game, int slot, double factor) {
  return Inflict(game, slot, EConditionSetter::kInvisibility, factor, &SCharacter::ApplyInvisibility);
}
bool GrantPowerUp(SGameResource& game, int slot, double factor) {
  return Inflict(game, slot, EConditionSetter::kPowerUp, factor, &SCharacter::ApplyPowerUp);
}
bool GrantAnger(SGameResource& game, int slot, double factor) {
  return Inflict(game, slot, EConditionSetter::kAnger, factor, &SCharacter::ApplyAnger);
}
bool GrantRecklessness(SGameResource& game, int slot, double factor) {
  return Inflict(game, slot, EConditionSetter::kRecklessness, factor, &SCharacter::ApplyRecklessness);
}
bool GrantSpeedUp(SGameResource& game, int slot, double factor) {
  return Inflict(game, slot, EConditionSetter::kSpeedUp, factor, &SCharacter::SpeedUp);
}
// ApplyTransformation takes a type besides the turns and so does not fit Apply; the callback
// captures the type instead. SetCondition gets the same type as its last argument, and the two
// must stay equal.
bool TransformCharacter(SGameResource& game, int slot, uint16_t monsterType, double factor) {
  return game.SetCondition(
      SetterSlot(slot), EConditionSetter::kTransformation, factor,
      [&game, monsterType](ICharacter& character, int turns) {
        return static_cast<SCharacter&>(character).ApplyTransformation(turns, monsterType, game);
      },
      monsterType);
}

// Unlike the other setters this takes the turns directly, without a factor, and reports no result.
// The game state is given two ways to change a character: the first wears form 24 for a time, the
// second replaces the type itself.
void MorphCharacter(SGameResource& game, int slot, int turns) {
  constexpr int kChangeForm = 24;
  game.MorphCharacter(
      SetterSlot(slot), turns,
      [&game](ICharacter& who, int n) {
        return static_cast<SCharacter&>(who).ApplyTransformation(n, kChangeForm, game);
      },
      [](ICharacter& who, uint16_t type) {
        auto& monster = static_cast<SCharacter&>(who);
        // The type is replaced before LoadBaseStats, so that the load runs with the new type in
        // place.
        monster.monsterType = type;
        monster.LoadBaseStats();
      });
}
