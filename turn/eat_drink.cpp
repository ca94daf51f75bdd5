/*
 * Runs the heroine's eating and drinking as steps of an action on the queue. Step 0 refuses the
 * item or starts the motion, and a later step applies the effects and uses the item up; a handler
 * returns 1 while another step is due and 0 when it is done. Amounts from the item's definition
 * are scaled by one multiplier. The fire breath potion needs a third step: its end cell is kept in
 * the queue entry's X and Y, and the item stays unconsumed until the flames land.
 */
#include "turn/eat_drink.h"

#include <algorithm>
#include <string>

#include "characters/character.h"
#include "characters/character_control.h"
#include "characters/condition_inflict.h"
#include "floor/map_control.h"
#include "game/ability_ids.h"
#include "game/effect_kinds.h"
#include "game/game_resource.h"
#include "game/geometry.h"
#include "game/item_flags.h"
#include "game/sound_ids.h"
#include "items/item_control.h"
#include "items/item_kinds.h"
#include "platform/sjis.h"
#include "turn/action_queue.h"
#include "turn/effect_object.h"
#include "turn/item_use_checks.h"
#include "turn/potion_effects.h"
#include "turn/run_events.h"
#include "turn/turn_ids.h"

namespace itemuse {
namespace {

constexpr int kFireDamageType = 19;
// An amount meant to exceed any maximum: callers rely on the Add methods to stop at the cap.
constexpr int kFullRecovery = 1 << 24;

std::string Number(int n) { return SGameResource::GetNumberText(n); }

int FullnessCap(const SGameResource& game) { return game.dungeonData.floor.maxFullnessLimit; }

// Raises the maximum fullness and tells how much it rose; the rise.
int RaiseMaxFullness(SGameResource& game, int amount) {
  const int rise = Heroine(game).AddMaxFullness(amount, FullnessCap(game));
  if (rise > 0) Post(game, SJ("最大満腹度が") + Number(rise) + SJ("増えた。"), se::kMaximumRaised);
  return rise;
}

void RaiseStoredMaxHp(SGameResource& game, int amount) {
  // The real rise can be smaller than the amount asked for, so the message uses the returned value
  // and is left out at zero.
  const int rise = Heroine(game).AddStoredMaxHP(amount, game);
  if (rise > 0) Post(game, SJ("最大ＨＰが") + Number(rise) + SJ("増えた。"), se::kMaxHpUp);
}

void SetFloorFlag(SGameResource& game, EFloorFoodEffect which) { game.foodEffects[which] = 1; }

// Step 0 of both handlers: the refusals, else the motion and the message. True when the
// use goes on.
bool BeginUse(SGameResource& game, uint16_t item, bool drink) {
  // A sealed item is refused before anything else. Unlike the frozen and overfull refusals below,
  // this path does not call DisposeUsedItem here.
  if (RefuseSealedItem(game, item, drink ? SJ("飲めなかった。") : SJ("食べられなかった。"))) return false;
  const std::string name = ItemsOf(game).GetMessageName(game, item);
  if ((game.items->GetFlags(item) & item_flag::kFrozen) != 0) {
    Post(game, name + (drink ? SJ("は\n凍っていて　飲めなかった。") : SJ("は\n凍っていて　食べられなかった。")));
    DisposeUsedItem(game, item);
    return false;
  }
  SPlayer& heroine = Heroine(game);
  if (heroine.IsOverfull()) {
    Post(game, drink ? SJ("お腹がいっぱいで これ以上飲めない……。") : SJ("お腹がいっぱいで 食べられない……。"));
    DisposeUsedItem(game, item);
    return false;
  }
  heroine.StartMotion(drink ? characters::kMotionDrink : characters::kMotionEat);
  Post(game, name + (drink ? SJ("を飲んだ。") : SJ("を食べた。")), drink ? se::kDrink : se::kEat);
  return true;
}

// The strength passed in is already multiplied, and its meaning depends on the kind: points for
// spoiled, magic and power food, a percentage for burnt food. Kinds not listed only fill the
// stomach.
void ApplyFoodEffect(SGameResource& game, int kind, int strength) {
  SPlayer& heroine = Heroine(game);
  switch (kind) {
    case item_kind::kSpoiledFood: {
      game.ChangeStrengthOf(kHeroine, -strength, false);
      game.ChangeDefenseOf(kHeroine, -strength, false);
      // Exactly one of five conditions follows, on top of the loss of strength and defence.
      switch (game.rand.Get(5)) {
        case 0: InflictConfusion(game, kHeroine, 1.0); break;
        case 1: InflictHallucination(game, kHeroine, 1.0); break;
        case 2: InflictBlindness(game, kHeroine, 1.0); break;
        case 3: InflictSleep(game, kHeroine, 1.0); break;
        default: InflictSlowDown(game, kHeroine, 1.0); break;
      }
      break;
    }
    case item_kind::kSixEffectFood:
      switch (ItemsOf(game).PickVariantOnce(item_kind::kSixEffectFood, 6, game.rand)) {
        case 0: RaiseStoredMaxHp(game, 5); break;
        case 1:
          game.ChangeStrengthOf(kHeroine, 2, true);
          heroine.AddAttack(2);
          break;
        case 2: game.ChangePlayerLevel(1); break;
        case 3:
          SetFloorFlag(game, kFloorNoWake);
          Post(game, SJ("モンスターを起こさなくなった！"));
          break;
        case 4:
          SetFloorFlag(game, kFloorNoHunger);
          Post(game, SJ("お腹が減らなくなった！"));
          break;
        case 5:
          SetFloorFlag(game, kFloorResistConditions);
          Post(game, SJ("状態異常に強くなった！"), se::kConditionResisted);
          break;
        default: break;  // every effect was had on this floor
      }
      break;
    case item_kind::kBurntFood:
      // Heals a percentage of the maximum HP, rounded down: 250 HP at strength 30 gives 75. The
      // product is formed in 64 bits so that it cannot overflow before the division.
      game.RecoverHp(kHeroine, static_cast<int>(int64_t{heroine.GetMaxHP(game)} * strength / 100), kHeroine, false);
      break;
    case item_kind::kMagicFood: game.AddMagicPower(strength, true); break;
    case item_kind::kPowerFood: game.IncreaseAttack(-1, strength, true); break;
    default: break;
  }
}

// Step 1 of eating: fullness, the maximum, the kind's effect.
void FinishEating(SGameResource& game, uint16_t item) {
  SPlayer& heroine = Heroine(game);
  const CItemControl& items = ItemsOf(game);
  const SItem& record = items.Get(item);
  const SItemDef& def = items.GetItemDef(record.kind);
  const int m = ItemUseMultiplier(game, item, false);
  const bool wet = record.Has(item_flag::kWet);
  // Must be read before any fullness is added, or a meal that only just fills the stomach would
  // raise the maximum too. Full-stomach food counts as eaten on a full stomach in any case.
  const bool atFull = heroine.GetFullnessWhole() >= heroine.maxFullness || record.kind == item_kind::kFullStomachFood;
  int gain = def.base * m;
  // Halves the gain after multiplying: base 50 with a multiplier of 2 gives 100, and 50 when wet.
  if (wet) gain /= 2;
  // A heroine who is already full gets no message about filling up; the one about a raised maximum
  // may still follow.
  if (heroine.GetFullnessWhole() == heroine.maxFullness) {
    heroine.AddFullness(gain, false);
  } else {
    heroine.AddFullness(gain, false);
    Post(game, heroine.GetFullnessWhole() == heroine.maxFullness ? SJ("お腹がいっぱいになった。") : SJ("お腹がふくれた。"));
  }
  // Wet food never raises the maximum. After a raise the stomach is filled up to the new limit.
  if (!wet && atFull) {
    RaiseMaxFullness(game, def.max * m);
    heroine.fullness = heroine.maxFullness;
  }
  ApplyFoodEffect(game, record.kind, def.power * m);
  // Comes last because record refers to the item, and its kind and values are read up to the line
  // before.
  ConsumeItemUse(game, item);
}

// The path of the fire breath: from the cell in front of the heroine while the cell is on
// the grid, open (terrain above 2) and free of living characters; the first cell that
// fails.
void FindBreathEnd(SGameResource& game, int& outX, int& outY) {
  const SPlayer& heroine = Heroine(game);
  int dx = 0;
  int dy = 0;
  GetDirectionVector(heroine.GetDirection(), dx, dy);
  int x = heroine.x + dx;
  int y = heroine.y + dy;
  // The grid test comes first so that no cell outside the map is looked up. The loop ends on the
  // first failing cell, which may be a wall or hold the character the flames will hit.
  while (CMapControl::IsInGrid(x, y) && game.map->GetCell(x, y).terrain > 2 &&
         CharactersOf(game).FindLivingSlotAt(x, y) == -1) {
    x += dx;
    y += dy;
  }
  outX = x;
  outY = y;
}

// Strength or protection potions: at its maximum the maximum rises, else the current
// value recovers.
void ApplyStatPotion(SGameResource& game, bool defence, int recover, int raise) {
  SPlayer& heroine = Heroine(game);
  // Compares totals, not the bare stats, to choose between raising the maximum and recovering the
  // current value.
  const bool atMaximum = defence ? heroine.GetDefenceTotal(game) == heroine.GetMaxDefenceTotal(game)
                                 : heroine.GetAttackTotal(game) == heroine.GetMaxAttackTotal(game);
  if (atMaximum) {
    // The raise comes before the refill so that the refill reaches the new maximum.
    const int rise = defence ? heroine.AddMaxDefence(raise, game) : heroine.AddMaxAttack(raise, game);
    if (defence)
      heroine.AddDefence(kFullRecovery);
    else
      heroine.AddAttack(kFullRecovery);
    if (rise > 0)
      Post(game, (defence ? SJ("まもりの最大値が") : SJ("ちからの最大値が")) + Number(rise) + SJ("増えた。"), se::kMaximumRaised);
    return;
  }
  const int rise = defence ? heroine.AddDefence(recover) : heroine.AddAttack(recover);
  if (rise > 0) Post(game, (defence ? SJ("まもりが") : SJ("ちからが")) + Number(rise) + SJ("回復した。"), se::kRecover);
}

}  // namespace

// An item value of 0 gives 1, the plain effect. A value of 2 gives 3, or 4 for a potion while the
// potion-drinking skill is in use.
int ItemUseMultiplier(SGameResource& game, uint16_t item, bool potion) {
  int m = ItemsOf(game).Get(item).GetValue() + 1;
  if (potion && Heroine(game).GetUsingSkill() == ability::kDrinkPotion) ++m;
  return m;
}

// A Fisher-Yates shuffle in place: each position swaps with a random one from itself to the end.
// With four pairs the first draw is among 4 and the last among 1, so the generator is never asked
// for a range of zero, and an empty list draws nothing.
void ShufflePairs(std::vector<std::pair<int, int>>& pairs, CRand& rand) {
  const size_t count = pairs.size();
  for (size_t i = 0; i < count; ++i) {
    const size_t j = i + rand.Get(static_cast<uint32_t>(count - i));
    std::swap(pairs[i], pairs[j]);
  }
}

// A refused meal returns 0 from step 0, so FinishEating does not run for it.
int RunEat(CActionQueue& queue, SGameResource& game) {
  const uint16_t item = static_cast<uint16_t>(queue.Current().A);
  if (queue.GetFrame() == 0) return BeginUse(game, item, false) ? 1 : 0;
  FinishEating(game, item);
  return 0;
}

int RunDrink(CActionQueue& queue, SGameResource& game) {
  SActionEntry& entry = queue.Current();
  const uint16_t item = static_cast<uint16_t>(entry.A);
  switch (queue.GetFrame()) {
    case 0: return BeginUse(game, item, true) ? 1 : 0;
    case 1: {
      game.IdentifyItemWithMessage(item, false);
      // A result of 1 means the fire breath is still on its way. The item is then kept, because
      // the next step reads its value and kind for the damage.
      const int r = ApplyPotionEffect(queue, game, item, ItemUseMultiplier(game, item, true));
      if (r == 0) ConsumeItemUse(game, item);
      // A drink adds 10 fullness whatever the potion, and only after its effect, so effects that
      // depend on fullness see the amount from before.
      Heroine(game).AddFullness(10.0, false);
      return r;
    }
    default: {
      const int slot = CharactersOf(game).FindLivingSlotAt(entry.X, entry.Y);
      if (slot != -1) {
        ICharacter& target = game.characters->GetCharacter(slot);
        // The damage is worked out afresh from the item: value 1 and base 20 give (1 + 1) * 20 =
        // 40 before the fire calculation. The potion skill's extra step is not part of it.
        const int amount = (ItemsOf(game).Get(item).GetValue() + 1) * ItemsOf(game).GetItemDef(ItemsOf(game).Get(item).kind).base;
        game.ApplyDamage(slot, game.CalcFireDamage(amount, true, target), kHeroine, kFireDamageType, true, false, false);
      }
      SEffectObject flames;
      effects::Start(flames, game, effect_kind::kFlames, entry.X, entry.Y);
      game.effectList2.push_back(flames);
      // The flames start even when no one stands on the cell, and the item is used up here in
      // either case.
      ConsumeItemUse(game, item);
      return 0;
    }
  }
}

// Returns 0 when the effect is complete and 1 when RunDrink must come back for a further step. The
// caller consumes the item, so this method must leave it in place.
int ApplyPotionEffect(CActionQueue& queue, SGameResource& game, uint16_t item, int m) {
  SPlayer& heroine = Heroine(game);
  const CItemControl& items = ItemsOf(game);
  const SItemDef& def = items.GetItemDef(items.Get(item).kind);
  const int p1 = def.base * m;
  const int p2 = def.max * m;
  const double factor = m;
  // Effects that work on any character are tried first; the switch handles only the kinds that
  // call leaves over.
  if (ApplyPotionToCharacter(game, items.Get(item).kind, kHeroine, m)) return 0;
  switch (items.Get(item).kind) {
    case item_kind::kHealingPotion:
      // At full HP the potion raises the stored maximum and refills only if that really rose.
      // Below full HP it takes the other branch and heals instead.
      if (heroine.GetHP() >= heroine.GetMaxHP(game)) {
        const int rise = heroine.AddStoredMaxHP(p2, game);
        if (rise > 0) {
          heroine.AddHP(kFullRecovery, game);
          Post(game, SJ("最大ＨＰが") + Number(rise) + SJ("増えた。"), se::kMaxHpUp);
        }
      } else {
        // Raises the maximum by 30 percent per multiplier step: 100 HP with a multiplier of 2
        // gives 60. The heal then reads the maximum again, so it covers the raised value.
        game.IncreaseMaxHp(-1, static_cast<int>(int64_t{heroine.GetMaxHP(game)} * m * 30 / 100), true);
        game.RecoverHp(kHeroine, heroine.GetMaxHP(game), kHeroine, false);
      }
      break;
    case item_kind::kRemedyPotion: {
      std::string text;
      if (heroine.AddAttack(kFullRecovery) > 0) text += SJ("ちからが完全に回復した。\n");
      if (heroine.AddDefence(kFullRecovery) > 0) text += SJ("まもりが完全に回復した。\n");
      heroine.Bad().Clear();
      Post(game, text + SJ("体調が良くなった。"), se::kRecover);
      if (m > 1) {
        SetFloorFlag(game, kFloorResistConditions);
        Post(game, SJ("状態異常に強くなった！"), se::kConditionResisted);
      }
      break;
    }
    case item_kind::kFireBreathPotion: {
      SActionEntry& entry = queue.Current();
      // Writes the end cell straight into the queue entry, where RunDrink's last step finds it.
      FindBreathEnd(game, entry.X, entry.Y);
      SEffectObject bolt;
      effects::StartBolt(bolt, game, heroine.x, heroine.y, entry.X, entry.Y, 0);
      game.effectList1.push_back(bolt);
      game.PlaySE(se::kFire);
      return 1;
    }
    case item_kind::kLifePotion: RaiseStoredMaxHp(game, p1); break;
    case item_kind::kStomachPotion: RaiseMaxFullness(game, p1); break;
    case item_kind::kShrinkingPotion: {
      // The method returns a negative change here; negating it gives the loss to report, and zero
      // means the maximum could not fall.
      const int fall = -heroine.AddMaxFullness(-p1, FullnessCap(game));
      if (fall > 0) Post(game, SJ("最大満腹度が") + Number(fall) + SJ("減ってしまった。"), se::kHunger);
      break;
    }
    case item_kind::kStrengthPotion: ApplyStatPotion(game, false, p1, p2); break;
    case item_kind::kProtectionPotion: ApplyStatPotion(game, true, p1, p2); break;
    case item_kind::kVigourPotion: game.IncreaseMaxHp(-1, heroine.GetStoredMaxHP() * m, true); break;
    case item_kind::kBonusPotion: {
      const int interval = game.baseData.levelUpBonus;
      if (interval > 0) {
        // Moves the mark back by whole bonus intervals: an interval of 5 with a multiplier of 2
        // lowers it by 10. The queued event then deals with the bonus. An interval of zero leaves
        // nothing to grant.
        game.levelMark -= interval * m;
        runevents::PushLevelUpBonus(ConsequenceQueueOf(game), -1);
      } else {
        Post(game, SJ("しかし 何も起きなかった。"));
      }
      break;
    }
    case item_kind::kMightPotion: {
      const int rise = heroine.AddMaxAttack(p1, game);
      // The current value grows by the rise actually achieved, so a capped maximum adds nothing.
      heroine.AddAttack(rise);
      if (rise > 0) Post(game, SJ("ちからの最大値が") + Number(rise) + SJ("増えた。"), se::kMaximumRaised);
      break;
    }
    case item_kind::kLevelUpPotion:
      // At the level cap the potion gives one roll of HP growth instead, not scaled by the
      // multiplier.
      if (heroine.GetLevel() >= heroine.GetMaxLevel(game))
        RaiseStoredMaxHp(game, game.baseData.hpGrowth.Roll(game.rand));
      else
        game.ChangePlayerLevel(p1);
      break;
    case item_kind::kLevelDownPotion: game.ChangePlayerLevel(-p1); break;
    case item_kind::kSatietyPotion: {
      if (heroine.fullness >= heroine.maxFullness) break;
      // Adds the present fullness once more, so 40 asks for 80. A full stomach leaves above
      // without a message, and an empty one gains nothing and stays silent.
      if (heroine.AddFullness(heroine.fullness, true) > 0) {
        std::string text = SJ("お腹がふくれた！");
        if (m > 1) {
          SetFloorFlag(game, kFloorNoHunger);
          text += SJ("\nさらに お腹が減らなくなった！");
        }
        Post(game, text, se::kMaximumRaised);
      }
      break;
    }
    case item_kind::kForgettingPotion: {
      const uint32_t exp = heroine.GetExp();
      // Leaves half the experience, rounded down: from 7 it takes 7 - 3 = 4 and 3 remain.
      game.AddPlayerExp(-static_cast<int>(exp - exp / 2), true);
      Post(game, SJ("経験値が激減してしまった！"), se::kCurse);
      break;
    }
    case item_kind::kMisfortunePotion:
      InflictConfusion(game, kHeroine, factor);
      InflictSleep(game, kHeroine, factor);
      InflictHallucination(game, kHeroine, factor);
      InflictPowerDown(game, kHeroine, factor);
      InflictBlindness(game, kHeroine, factor);
      game.DecreaseAttack(-1, 20, true);
      game.DecreaseDefense(-1, 20, true);
      break;
    case item_kind::kElixir: {
      // The recovery below is the same for any multiplier; a value above 1 only adds these boosts,
      // whose sizes are fixed.
      if (m > 1) {
        game.IncreaseAttack(-1, 20, false);
        game.IncreaseDefense(-1, 20, false);
        game.IncreaseLevelBonus(-1, 10, false);
      }
      heroine.AddAttack(kFullRecovery);
      heroine.AddDefence(kFullRecovery);
      heroine.Bad().Clear();
      heroine.AddHP(kFullRecovery, game);
      heroine.fullness = heroine.maxFullness;
      std::string text = game.GetPlayerNameText() + SJ("は 完全に回復した！");
      if (m > 1) text += SJ("\nさらに ちからが湧いてきた！");
      Post(game, text, se::kRecover);
      break;
    }
    default: break;
  }
  return 0;
}

}  // namespace itemuse
