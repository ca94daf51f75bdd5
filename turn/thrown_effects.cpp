/*
 * Applies what a thrown item does to the character it reaches, with one function each for potions
 * and stones, pots, hearts and souls. They look up the target's roster record and change it
 * directly, calling the game, item and roster controls for the rest. Defeats, warps and a refilled
 * soul's drop go on the consequence queue, so they are still pending when these functions return,
 * while burning cells and a surviving pot's landing go on the turn queue. Calls that may remove
 * the character or delete the item come last, or after the needed values have been copied.
 */
#include "turn/thrown_effects.h"

#include <algorithm>
#include <string>

#include "characters/character_control.h"
#include "characters/condition_inflict.h"
#include "characters/monster_table.h"
#include "floor/map_control.h"
#include "game/ability_control.h"
#include "game/ability_ids.h"
#include "game/action_kinds.h"
#include "game/death_causes.h"
#include "game/effect_kinds.h"
#include "game/game_resource.h"
#include "game/sound_ids.h"
#include "items/item_control.h"
#include "items/item_kinds.h"
#include "platform/sjis.h"
#include "tables/no_id.h"
#include "turn/action_queue.h"
#include "turn/effect_object.h"
#include "turn/falling_items.h"
#include "turn/flight_path.h"
#include "turn/potion_effects.h"
#include "turn/run_events.h"
#include "turn/turn_ids.h"

namespace {

constexpr int kFullRestore = 1048575;

SCharacter& RosterRecord(SGameResource& game, int slot) { return CharactersOf(game).GetRecord(slot); }

// Every harmful condition ends (a character once revealed stays revealed).
void ClearBadConditions(SCharacter& c) {
  // Clear wipes the whole condition record, this flag included, so it is saved first and put back
  // after.
  const bool revealed = c.bad.revealed;
  c.bad.Clear();
  c.bad.revealed = revealed;
}

// The raised stat at its maximum raises the maximum by m; otherwise the stat comes back
// by d.
void RaiseOrRestore(SGameResource& game, int target, int m, int d, bool defence) {
  SCharacter& c = RosterRecord(game, target);
  if (!defence) {
    // A raised maximum alone would leave the current stat behind it, so the same m is added to
    // both. Below the maximum only the current stat moves, by the usually larger d: with base 3
    // and value 1, m is 2 and d is 6.
    if (c.GetAttackTotal(game) >= c.GetMaxAttackTotal(game)) {
      game.ChangeStrengthOf(target, m, true);
      c.AddAttack(m);
    } else {
      game.ChangeStrengthOf(target, d, false);
    }
    return;
  }
  if (c.GetDefenceTotal(game) >= c.GetMaxDefenceTotal(game)) {
    game.ChangeDefenseOf(target, m, true);
    c.AddDefence(m);
  } else {
    game.ChangeDefenseOf(target, d, false);
  }
}

// The heroine and allies move by delta levels. Other characters either change rank by delta or,
// when rankForMonsters is false, get a fixed level change that ignores delta.
void ChangeLevelOf(SGameResource& game, int target, int delta, bool rankForMonsters) {
  SCharacter& c = RosterRecord(game, target);
  if (target == kHeroine) {
    game.ChangePlayerLevel(delta);
  } else if (c.GetKind() == characters::kKindAlly) {
    game.ChangeCharacterLevel(c, delta);
  } else if (rankForMonsters) {
    game.ChangeMonsterRank(target, delta);
  } else {
    game.ChangeMonsterLevel(target, -65535);
  }
}

// Half the experience goes and the level follows it down.
void HalveExperience(SGameResource& game, int target) {
  SCharacter& c = RosterRecord(game, target);
  // Experience is halved before the level is looked up, and only the difference is applied: a fall
  // from level 8 to level 6 passes -2. When the halved total still belongs to the same level, no
  // level call is made.
  c.SetExp(c.GetExp() / 2);
  const int level = game.GetLevelForExp(c.GetExp(), c);
  if (level != c.GetLevel()) {
    if (target == kHeroine)
      game.ChangePlayerLevel(level - c.GetLevel());
    else
      game.ChangeCharacterLevel(c, level - c.GetLevel());
  }
  game.PostMessage(SJ("経験値が激減してしまった！"), -1, 1);
  game.PlaySE(se::kCurse);
}

}  // namespace

void PushDefeatWithoutDefeater(SGameResource& game, int slot) {
  // Only an entry is queued here: the character stays on the roster until the queue runs it. A is
  // -1 for the missing defeater and B names the one who falls.
  SActionEntry entry;
  entry.kind = action_kind::kDefeat;
  entry.A = -1;
  entry.B = slot;
  entry.E = 0;
  ConsequenceQueueOf(game).Push(entry);
}

int ApplyThrownItemEffect(SGameResource& game, uint16_t kind, int value, int target, int thrower) {
  target = NormalSlot(target);
  thrower = NormalSlot(thrower);
  SCharacter& c = RosterRecord(game, target);
  // An earlier step of the same hit may already have defeated the target, and a further effect
  // must not touch it.
  if (c.IsDefeated()) return 1;
  const bool heroine = target == kHeroine;
  const int m = value + 1;
  const SItemDef& def = ItemsOf(game).GetItemDef(kind);
  // Two strengths are used below: m counts steps and d scales the kind's base. Base 5 and value 2
  // give m = 3 and d = 15.
  const int d = def.base * m;
  const double factor = m;
  const int fullnessLimit = game.dungeonData.floor.maxFullnessLimit;
  // The shared potion code gets the first chance. When it reports the kind as handled the switch
  // is skipped, so no potion works twice.
  if (ApplyPotionToCharacter(game, kind, target, m)) return 0;
  switch (kind) {
    case 93: game.ChangeStrengthOf(target, -1, false); break;
    case 94:
      if (game.RandomChance(1, 4)) InflictBlindness(game, target, 1.0);
      break;
    case item_kind::kHealingPotion: game.RecoverHp(target, d, thrower, !heroine); break;
    case item_kind::kRemedyPotion:
      ClearBadConditions(c);
      game.RestoreStrength(target);
      game.RestoreDefense(target, false);
      break;
    case item_kind::kFireBreathPotion: {
      SEffectObject e;
      effects::Start(e, game, effect_kind::kFlames, c.x, c.y);
      game.effectList1.push_back(e);
      game.PlaySE(se::kFire);
      // The cell is copied before the damage, which may defeat the target and change its record;
      // the fire must still burn where the target stood.
      const int x = c.x, y = c.y;
      game.ApplyDamage(target, game.CalcFireDamage(d, true, c), thrower, death_cause::kFire, false, false,
                       IsHeroineSlot(thrower));
      runevents::PushBurnCell(TurnQueueOf(game), x, y, kHeroine,
                              game.dungeonData.floor.firePillarBaseDamage);
      break;
    }
    case item_kind::kLifePotion:
      c.AddStoredMaxHP(d, game);
      game.PlaySE(se::kMaxHpUp);
      break;
    case item_kind::kStomachPotion:
      // Fullness matters for the heroine alone, so on others this potion does nothing and makes no
      // sound.
      if (heroine) {
        game.PlaySE(se::kMaximumRaised);
        c.AddMaxFullness(d, fullnessLimit);
      }
      break;
    // The heroine's maximum fullness shrinks by d; others lose half their current HP instead,
    // rounded down, so 9 HP costs 4 and 1 HP costs nothing.
    case item_kind::kShrinkingPotion:
      if (heroine)
        c.AddMaxFullness(-d, fullnessLimit);
      else
        c.TakeDamage(static_cast<int32_t>(c.GetHP() / 2));
      game.PlaySE(se::kHunger);
      break;
    case item_kind::kStrengthPotion: RaiseOrRestore(game, target, m, d, false); break;
    case item_kind::kProtectionPotion: RaiseOrRestore(game, target, m, d, true); break;
    // The increase is m times the stored maximum: with 40 stored and m = 2 the maximum is raised
    // by 80.
    case item_kind::kVigourPotion: game.IncreaseMaxHp(target, c.GetStoredMaxHpWhole() * m, true); break;
    case item_kind::kBonusPotion:
    case item_kind::kLevelUpPotion: {
      ChangeLevelOf(game, target, d, true);
      SEffectObject e;
      effects::Start(e, game, effect_kind::kSparkle, c.x, c.y);
      e.effectValue = 1;
      runevents::AddEffectNearPlayer(game, e, -1);
      break;
    }
    case item_kind::kMightPotion: game.ChangeStrengthOf(target, d, true); break;
    // The false sends monsters to the fixed level drop, so d counts only for the heroine and
    // allies.
    case item_kind::kLevelDownPotion: ChangeLevelOf(game, target, -d, false); break;
    case item_kind::kSatietyPotion:
      // The amount added is the current fullness itself, so 40 gains another 40 and an empty
      // stomach gains nothing.
      if (heroine) c.AddFullness(c.GetFullness(), true);
      break;
    case item_kind::kForgettingPotion:
      if (heroine || c.GetKind() == characters::kKindAlly)
        HalveExperience(game, target);
      else
        game.ChangeMonsterRank(target, -255);
      break;
    case item_kind::kMisfortunePotion:
      InflictConfusion(game, target, factor);
      InflictSleep(game, target, factor);
      InflictHallucination(game, target, factor);
      InflictBlindness(game, target, factor);
      // Unlike the four conditions above, these two losses don't grow with the potion's value.
      game.DecreaseAttack(target, 20, true);
      game.DecreaseDefense(target, 20, true);
      break;
    case item_kind::kElixir:
      c.AddAttack(kFullRestore);
      c.AddDefence(kFullRestore);
      ClearBadConditions(c);
      c.AddHP(kFullRestore, game);
      if (heroine) c.AddFullness(65535, false);
      break;
    // The stones from here on inflict at a plain 1.0, whatever the item's value.
    case ability::kBlindingStone: InflictBlindness(game, target, 1.0); break;
    case ability::kConfusingStone: InflictConfusion(game, target, 1.0); break;
    case ability::kSealingStone: InflictSeal(game, target, 1.0); break;
    case ability::kSleepingStone: InflictSleep(game, target, 1.0); break;
    case ability::kSlowingStone: InflictSlowDown(game, target, 1.0); break;
    case ability::kWaterStone: c.OnEnterWater(game, 1); break;
    case ability::kHallucinationStone: InflictHallucination(game, target, 1.0); break;
    case ability::kShadowBindStone: InflictShadowBind(game, target, 1.0); break;
    case item_kind::kReturnWing: PushDefeatWithoutDefeater(game, target); break;
    // Kinds without a case still return 0, so 0 doesn't prove that something happened.
    default: break;
  }
  return 0;
}

void ApplyPotHit(SGameResource& game, uint16_t pot, int target) {
  target = NormalSlot(target);
  CItemControl& items = ItemsOf(game);
  SItem& record = items.GetItem(pot);
  SCharacter& c = RosterRecord(game, target);
  // The value is the pot's capacity. Clamping it to 0 to 10 keeps the slot index below within 0 to
  // 9.
  const int capacity = std::clamp<int>(record.value, 0, 10);
  // Only the last usable slot is tested, which relies on slots being filled from the front: a pot
  // of value 3 has room when slots[2] is empty. Capacity 0 counts as no room and reads no slot.
  const bool roomLeft = capacity > 0 && record.slots[static_cast<size_t>(capacity - 1)] == kNoId;
  if (!record.IsSealed() && c.GetKind() != characters::kKindBox && roomLeft) {
    if (record.kind == item_kind::kVanishingPot) {
      // The pot survives but pays one capacity for the banishing, so value 3 lands as 2. The cell
      // is copied before the target leaves it.
      items.ChangeValue(record, -1);
      const int x = c.x, y = c.y;
      if (target == kHeroine || c.GetKind() == characters::kKindAlly)
        ConsequenceQueueOf(game).PushWarp(target);  // off to a random cell of the floor
      else
        game.characters->RemoveCharacter(target, game);
      PushItemLanding(TurnQueueOf(game), pot, x, y, x, y, false, false);
      return;
    }
    if (record.kind == item_kind::kHidingPot) {
      // The stay lasts ten times the value, 30 for value 3, and is read before the pot is deleted.
      c.ApplyPotStay(record.value * 10, game);
      items.DeleteItem(game, pot);
      return;
    }
  }
  // Sealed pots, full pots, pots that hit a box and all other kinds end here. The name is fetched
  // while the pot still exists.
  game.PostMessage(items.GetMessageName(game, pot) + SJ("は割れた！"), -1, 1);
  items.BreakPotAt(game, c.x, c.y, pot);
}

int ApplyHeartHit(SGameResource& game, uint16_t heart, int target, bool fromFlight) {
  target = NormalSlot(target);
  CItemControl& items = ItemsOf(game);
  const SItem& record = items.GetItem(heart);
  if (record.category != item_category::kHeart) return -1;
  SCharacter& c = RosterRecord(game, target);
  game.AddEffect(c.x, c.y, burst::kChange);
  const int kind = c.GetKind();
  // This heart already holds a monster. The heroine or an ally learns its ability or, when
  // learning fails, is transformed; on other targets only the flash is seen.
  if (record.monsterKind != kNoId) {
    if (target == kHeroine || kind == characters::kKindAlly) {
      if (!game.LearnMonsterAbility(c, record.monsterKind))
        TransformCharacter(game, target, record.monsterKind, 1.0);
    }
    return 0;
  }
  // An empty heart takes the heart of an ordinary monster, but not in a piercing throw or a bolt.
  if (!fromFlight && kind == characters::kKindMonster &&
      CMonsterTable::IsOrdinaryMonsterType(c.monsterType)) {
    const uint16_t made = items.CreateHeart(game, c.monsterType);
    if (made != kNoId) {
      // The old held item is deleted only once the new heart exists, as the monster can hold just
      // one. If no heart could be made, the monster keeps what it held and is defeated all the
      // same.
      if (c.HasHeldItem()) items.DeleteItem(game, static_cast<uint16_t>(c.heldItem));
      c.SetHeldItem(made);
    }
    PushDefeatWithoutDefeater(game, target);
  }
  return 0;
}

bool CaptureAllyIntoSoul(SGameResource& game, uint16_t soul, int target, int x, int y) {
  // The slot is not normalised here, so the heroine's -1 fails this range test. All the refusals
  // come before the first change made here.
  if (target < 0 || target >= ICharacterControl::kAllySlots) return false;
  CItemControl& items = ItemsOf(game);
  if (items.GetCategory(soul) != item_category::kSoul) return false;
  SCharacter& c = RosterRecord(game, target);
  if (c.GetKind() != characters::kKindAlly) return false;
  if (items.CaptureIntoSoul(game, soul, target) != 0) return false;
  game.PlaySE(se::kSoulCapture);
  if (c.HasHeldItem()) {
    const uint16_t held = static_cast<uint16_t>(c.heldItem);
    // A swallowed or temporary item is destroyed with the ally's departure; other held items are
    // left as they are. Clearing heldItem keeps the record from naming a deleted item.
    if (c.CountAbilityUnsealed(ability::kSwallows) > 0 || (items.GetFlags(held) & item_flag::kTemporary) != 0) {
      items.DeleteItem(game, held);
      c.heldItem = -1;
    }
  }
  // Cleared before the removal, so RemoveCharacter sees a record without a soul link.
  c.soulLink = kNoId;
  game.characters->RemoveCharacter(target, game);
  PushDropItem(ConsequenceQueueOf(game), soul, x, y, false, false);
  return true;
}
