/*
 * Turns a potion kind into calls that change one character, passing the multiplier on to all but
 * the warp.
 */
#include "turn/potion_effects.h"

#include "characters/condition_inflict.h"
#include "game/game_resource.h"
#include "items/item_control.h"
#include "items/item_kinds.h"
#include "turn/action_queue.h"

bool ApplyPotionToCharacter(SGameResource& game, uint16_t kind, int slot, int multiplier) {
  const double factor = multiplier;
  switch (kind) {
    case item_kind::kConfusionPotion: InflictConfusion(game, slot, factor); return true;
    case item_kind::kSpeedPotion: GrantSpeedUp(game, slot, factor); return true;
    // The warp goes to the consequence queue and ignores the multiplier.
    case item_kind::kWarpPotion: ConsequenceQueueOf(game).PushWarp(slot); return true;
    case item_kind::kSleepPotion: InflictSleep(game, slot, factor); return true;
    case item_kind::kHallucinationPotion: InflictHallucination(game, slot, factor); return true;
    case item_kind::kBlindnessPotion: InflictBlindness(game, slot, factor); return true;
    // The one kind with two effects: a maximum of 3 with multiplier 2 changes strength by -6, then
    // the slowdown follows.
    case item_kind::kPoisonPotion:
      // The strength lost is the kind's maximum figure times the multiplier.
      game.ChangeStrengthOf(slot, -static_cast<int>(ItemsOf(game).GetItemDef(kind).max) * multiplier,
                            false);
      InflictSlowDown(game, slot, factor);
      return true;
    // True above means only that the kind matched; whether the condition took hold is not
    // reported.
    default: return false;
  }
}
