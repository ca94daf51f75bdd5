/*
 * Runs the draining, conjuring, summoning, supporting and area abilities, with handlers that take
 * the queue, the user and a target that may be null. A handler returns 1 to be called again on a
 * later frame and 0 when it is done. What must last between calls lives in the queue's current
 * entry: A is the user's slot, B the target's, X and Y a cell, and some handlers redirect B.
 * Actions that follow, such as waving a conjured staff or the blows of a surround attack, are
 * pushed onto the consequence queue instead of being carried out on the spot.
 */
#include "turn/support_abilities.h"

#include <algorithm>
#include <vector>

#include "characters/character.h"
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
#include "game/spell_circle_ids.h"
#include "items/item.h"
#include "items/item_control.h"
#include "items/item_definitions.h"
#include "items/item_kinds.h"
#include "platform/sjis.h"
#include "tables/no_id.h"
#include "turn/ability_support.h"
#include "turn/ability_table.h"
#include "turn/action_queue.h"
#include "turn/attack_actions.h"

using namespace abilityfx;

namespace abilities {

namespace {
constexpr int kCharacterTable = CAbilityControl::kCharacterTable;
// The position of the disguise among the beneficial condition durations.
constexpr size_t kDisguiseDuration = 13;
// The floor's true-sight byte among the per-floor skill bytes: no disguise is given while set.
constexpr size_t kTrueSightByte = 9;

SPoint FrontOf(const SCharacter& c) { return Neighbour(c.x, c.y, c.direction); }

// The sparkle of the support spells (kind 41, 32 frames) with its colour row.
void SupportSparkle(SGameResource& game, int list, const SCharacter& on, int row) {
  AddEffect(game, list, effect_kind::kSparkle, on.x, on.y, -1, -1, 32, row);
}

// The drains' first frames: the announcement with the user's pose, then the ward of the
// target's spell circle. -1 lets the drain go on, else the handler's answer.
int StartDrain(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target,
               const char* text) {
  // The pose and sound come before the target test, so a drain at nothing is still seen and heard,
  // but it has no message and ends at once.
  if (queue.GetFrame() == 0) {
    Pose(user, characters::kMotionUseAbility, 24);
    game.PlaySE(se::kDrain);
    if (target == nullptr) return 0;
    Post(game, NameOf(game, user) + SJ("は\n") + SJ(text), se::kDrainMessage);
    return 1;
  }
  if (target == nullptr) return 0;
  // A protected target ends the drain before the caller's RecordHit, so the hit goes unrecorded.
  if (Covered(game, circle::kDrainProof, *target)) {
    Post(game, SJ("しかし　何も起こらなかった。"));
    return 0;
  }
  return -1;
}

// n drains in a row, each taking the direct damage of HP / divisor less one; the HP
// change of the target (0 or negative).
int DrainHp(SGameResource& game, SCharacter& target, int n, int divisor) {
  int change = 0;
  // The share is worked out anew from the HP left, so later drains take less. With 100 HP, divisor
  // 10 and n = 2, and the direct damage left unaltered, the first takes 10 - 1 = 9 and the second
  // 91 / 10 - 1 = 8, so the result is -17.
  for (int i = 0; i < n; ++i) change += target.AddHP(1 - game.CalcDirectDamage(target.hp / divisor, false, target), game);
  return change;
}

}  // namespace

// ---------------------------------------------------------------- 411 conjure a staff
int SkillConjureStaff(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter*) {
  const int n = CountOf(user, ability::kConjuresStaff);
  // Counts of 1 and 3 have their own staff; any other count gives the paralysis staff.
  const int kind = n == 1 ? item_kind::kKnockStaff : n == 3 ? item_kind::kSubstituteStaff : item_kind::kParalysisStaff;
  CItemControl& items = ItemsOf(game);
  // No forbidden-kind rule may stop a staff made by magic.
  const bool enabled = game.specialRule.rulesEnabled;
  game.specialRule.rulesEnabled = false;
  const uint16_t staff = items.CreateRandomizedItem(game, static_cast<uint16_t>(kind));
  // The saved setting goes back before the result is tested, so the failure return can't leave the
  // rules switched off.
  game.specialRule.rulesEnabled = enabled;
  if (staff == kNoId) {
    Post(game, SJ("しかし　何も起こらなかった。"));
    return 0;
  }
  SItem& record = items.GetItem(staff);
  // The new staff gets one more on its value before it is waved. The assignment below replaces the
  // flags as a whole, so flags set during creation don't survive.
  record.AddValue(1, items.GetItemDef(record.kind));
  record.flags = item_flag::kTemporary;
  SActionEntry wave;
  wave.kind = action_kind::kWaveStaff;
  wave.A = staff;
  // B names the one who waves, here the user's slot from the current entry. The staff's effect is
  // left to the queued action.
  wave.B = queue.Current().A;
  ConsequenceQueueOf(game).Push(wave);
  std::string name = items.GetDefinitions() != nullptr ? items.GetDefinitions()->GetItemName(kind) : std::string();
  Post(game, NameOf(game, user) + SJ("は\n") + "#7" + name + "#" + SJ("を振った！"), -1, 0);
  return 0;
}

// ---------------------------------------------------------------- 414 energy drain
int SkillDrainEnergy(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target) {
  const int start = StartDrain(queue, game, user, target, "エネルギーを吸い取った！");
  // Zero or more is a finished answer from StartDrain. Past this line the target is known to be
  // non-null and unprotected, which is why it is dereferenced without a test.
  if (start >= 0) return start;
  const int n = CountOf(user, ability::kEnergyDrain);
  // Boxes and objects lose nothing, but the hit is recorded, unlike with a target protected by the
  // circle.
  if (IsBoxOrObject(*target)) {
    Post(game, SJ("しかし　何も起こらなかった。"));
    RecordHit(game, user, *target);
    return 0;
  }
  int d = 0;
  std::string text;
  if (IsHeroine(game, *target)) {
    // The heroine loses stored maximum HP, 2 for each count, while others lose current HP in n
    // drains of about a tenth.
    d = target->AddStoredMaxHP(-2 * n, game);
    text = game.GetPlayerNameText() + SJ("の最大ＨＰ");
  } else {
    d = DrainHp(game, *target, n, 10);
    text = NameOf(game, *target) + SJ("のＨＰ");
  }
  // d is the change that really took place, zero or negative, so the user gains just what the
  // target lost: d = -17 gives 17 HP.
  user.AddHP(-d, game);
  if (d < 0) {
    // Losses of the heroine or an ally are worded as suffered, those of others as taken.
    const bool party = IsHeroine(game, *target) || target->GetKind() == characters::kKindAlly;
    Post(game, text + (party ? SJ("が\n") : SJ("を\n")) + SGameResource::GetNumberText(-d) +
                   (party ? SJ("奪われた！") : SJ("奪った！")));
  } else {
    Post(game, SJ("しかし　何も起こらなかった。"));
  }
  RecordHit(game, user, *target);
  return 0;
}

// ---------------------------------------------------------------- 415 sweet scent
int SkillSweetScent(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target) {
  const int frame = queue.GetFrame();
  const int n = CountOf(user, ability::kSweetScent);
  if (frame == 0) {
    Pose(user, characters::kMotionUseAbility, 24);
    if (target == nullptr) return 0;
    Post(game, NameOf(game, user) + SJ("は\n甘い香りを振りまいた！"), se::kDrainMessage);
    return 1;
  }
  if (target == nullptr) return 0;
  // Either the circle or a hunger guard on the target stops the scent, and no hit is recorded.
  if (Covered(game, circle::kDrainProof, *target) || target->CountAbilityAny(ability::kHungerGuard) > 0) {
    Post(game, SJ("しかし 何も起こらなかった。"));
    return 0;
  }
  if (IsBoxOrObject(*target)) {
    Post(game, SJ("しかし 何も起こらなかった。"));
    RecordHit(game, user, *target);
    return 0;
  }
  int d = 0;
  std::string text;
  if (IsHeroine(game, *target)) {
    target->AddFullness(-10.0 * n, false);
    // d follows the maximum fullness, not the fullness lost above. With n = 2 the fullness is
    // lowered by 20 and the maximum by 2, and the user gains at most 2 HP. The message also
    // depends on d.
    d = target->AddMaxFullness(-n, static_cast<int>(game.GetFloorRules().maxFullnessLimit));
    if (d < 0) text = game.GetPlayerNameText() + SJ("は お腹が減ってきた。");
    user.AddHP(-d, game);
  } else {
    // The divisor 5 takes about a fifth of the HP left in each drain, and this time the user isn't
    // healed.
    d = DrainHp(game, *target, n, 5);
    text = NameOf(game, *target) + SJ("は\nお腹が減って 消耗した！");
  }
  if (d < 0)
    Post(game, text, se::kHunger);
  else
    Post(game, SJ("しかし 何も起こらなかった。"));
  RecordHit(game, user, *target);
  return 0;
}

// ---------------------------------------------------------------- 418 summon monsters
int SkillSummon(CActionQueue&, SGameResource& game, SCharacter& user, SCharacter* target) {
  if (target == nullptr) return 0;
  Pose(user, characters::kMotionUseAbility, 24);
  Post(game, NameOf(game, user) + SJ("は\nモンスターを呼び出した！"));
  int spawned = 0;
  // One attempt more than the user's rank: rank 2 makes three.
  const int calls = user.GetRank(false) + 1;
  // An unset hook is skipped and counts as a failure. A single success is enough for the sound,
  // and the message about nothing happening needs all attempts to fail.
  for (int i = 0; i < calls; ++i)
    if (SpawnHooks().spawnRandomAt && SpawnHooks().spawnRandomAt(game, user.x, user.y, false, 5)) ++spawned;
  if (spawned > 0)
    game.PlaySE(se::kMonsterAppears);
  else
    Post(game, SJ("しかし　何も起こらなかった。"));
  return 0;
}

// ---------------------------------------------------------------- 422 thunder
int SkillThunder(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target) {
  const int frame = queue.GetFrame();
  if (frame == 0) {
    Pose(user, characters::kMotionUseAbility, 16);
    // The bolt falls on the target's cell, or in front of the user if there is no target. In that
    // case the next call ends without damage.
    const SPoint cell = target != nullptr ? SPoint{target->x, target->y} : FrontOf(user);
    AddEffect(game, 2, effect_kind::kThunder, cell.x, cell.y);
    game.PlaySE(se::kThunder);
    return 1;
  }
  if (frame == 1) {
    if (target == nullptr) return 0;
    // Strength grows by 5 with each rank from a base of 15, so rank 3 gives 30 before
    // CalcThunderDamage adjusts it for the target.
    const int strength = 5 * user.GetRank(false) + 15;
    game.ApplyDamage(queue.Current().B, game.CalcThunderDamage(strength, false, *target), queue.Current().A, death_cause::kMonster,
                     false, false, false);
    // Asks for one more call after the damage, which falls through to the final return.
    return 1;
  }
  return 0;
}

// ---------------------------------------------------------------- 426 split
int SkillSplit(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter*) {
  if (game.battleServices == nullptr) return 0;
  // The user's own slot is passed, and the message appears only when the summoning succeeds; a
  // failure is silent.
  if (game.battleServices->SummonBeside(queue.Current().A)) Post(game, NameOf(game, user) + SJ("は　分裂した！"), se::kMonsterSplits);
  return 0;
}

// ---------------------------------------------------------------- 428 spit water
int SkillSpitWater(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target) {
  Pose(user, characters::kMotionUseAbility, 24);
  Post(game, NameOf(game, user) + SJ("は\n水を吐き出した！"));
  const SPoint cell = target != nullptr ? SPoint{target->x, target->y} : FrontOf(user);
  CItemControl& items = ItemsOf(game);
  // At count 2 the water goes for the heroine's bag, unless her shield has a wet guard. All other
  // cases go on to the ordinary splash below.
  if (CountOf(user, ability::kSpitsWater) == 2 && target != nullptr && IsHeroine(game, *target) &&
      game.CountShieldAbility(ability::kWetGuard) == 0) {
    std::vector<int> slots;
    game.GetShuffledBagSlots(slots);
    if (!slots.empty()) {
      // Just the first slot of the shuffled list is looked at. If it doesn't hold a pot, no other
      // is tried and the ordinary splash follows.
      const uint16_t item = game.bag[static_cast<size_t>(slots.front())];
      SItem& pot = items.GetItem(item);
      if (pot.category == item_category::kPot) {
        // The pot's value is its number of usable slots, and the clamp to 0 to 10 keeps the loops
        // from indexing with a wild value.
        const int capacity = std::clamp<int>(pot.value, 0, 10);
        // A water pot gets new water in its empty slots: with value 5 and two empty, two are made
        // and the other three items stay. Other pots wet what they hold, except a drying pot,
        // whose contents are left alone.
        if (pot.kind == item_kind::kWaterPot) {
          for (int s = 0; s < capacity; ++s)
            if (pot.slots[static_cast<size_t>(s)] == kNoId)
              pot.slots[static_cast<size_t>(s)] = items.CreateItem(game, item_kind::kWater, false);
        } else if (pot.kind != item_kind::kDryingPot) {
          for (int s = 0; s < capacity; ++s)
            if (pot.slots[static_cast<size_t>(s)] != kNoId) items.MakeWet(pot.slots[static_cast<size_t>(s)]);
        }
        Post(game, ItemNameOf(game, item) + SJ("の中に\n水を入れられてしまった！"));
        AddEffect(game, 1, effect_kind::kWaterSplash, target->x, target->y);
        // Returns before the splash and RecordHit, so water that went into a pot does neither.
        return 0;
      }
    }
  }
  items.SplashWaterAt(game, cell.x, cell.y, true, true);
  if (target != nullptr) {
    Pose(*target, 12, -1);
    RecordHit(game, user, *target);
  }
  (void)queue;
  return 0;
}

// ---------------------------------------------------------------- 429-432 support spells
int SkillSupportSpell(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target) {
  SActionEntry& entry = queue.Current();
  // All the work is done on frame 0. The 1 returned at the end brings one more call, which stops
  // here.
  if (queue.GetFrame() != 0) return 0;
  SCharacter& subject = target != nullptr ? *target : user;
  // Without a target the user casts on itself, and the entry must say so because the effects below
  // go by entry.B.
  if (target == nullptr) entry.B = entry.A;
  user.FaceToward(subject.x, subject.y);
  if (IsHeroine(game, subject)) {
    const int guard = game.CountShieldAbility(ability::kMagicGuard);
    // For the heroine, guard 1 cancels the spell and guard 2 turns it back on the user. Other
    // values let it through.
    if (guard == 1) {
      Post(game, SJ("しかし 魔法は効かなかった。"));
      return 0;
    }
    if (guard == 2) {
      entry.B = entry.A;
      Post(game, NameOf(game, subject) + SJ("は 魔法を跳ね返した！"));
      game.PlaySE(se::kSentBack);
    }
  } else if (subject.monsterType != kNoId) {
    // The sleep depth is cleared before the two tests, so it is lost even if the spell is then
    // turned back or cancelled.
    subject.sleepDepth = 0;
    // Reflection is tested first and so wins over magic proof when a monster has both.
    if (CountOf(subject, ability::kReflectsMagic) > 0) {
      entry.B = entry.A;
      game.PlaySE(se::kSentBack);
    } else if (CountOf(subject, ability::kMagicProof) > 0) {
      Post(game, SJ("しかし 魔法は効かなかった。"));
      return 0;
    }
  } else if (subject.GetKind() == characters::kKindObject) {
    entry.B = entry.A;
    game.PlaySE(se::kSentBack);
  }
  // Must come after the checks above, since they may have pointed entry.B back at the user. From
  // here on subject may be the wrong character.
  SCharacter& beneficiary = CharacterOf(game, entry.B);
  RecordHit(game, user, beneficiary);
  // The four support ids share this handler, so both the count and the case come from the skill
  // the user is using.
  const int n = CountOf(user, user.GetUsingSkill());
  int row = 1;
  switch (user.GetUsingSkill()) {
    case ability::kHealFriend:
      game.RecoverHp(entry.B, n * game.GetAbilityValue(kCharacterTable, ability::kHealFriend), entry.A, false);
      row = 0;
      break;
    case ability::kAngerFriend:
      GrantAnger(game, entry.B);
      // Speed is added from count 2 up, and only while the current speed is zero or less.
      if (n >= 2 && beneficiary.GetSpeed(game) <= 0) GrantSpeedUp(game, entry.B);
      break;
    case ability::kSpeedUpFriend:
      if (beneficiary.GetSpeed(game) < 1) GrantSpeedUp(game, entry.B);
      else Post(game, SJ("しかし 効果が無かった。"));
      break;
    default:
      // The remaining id lands here and grants invisibility, with its own sparkle row.
      GrantInvisibility(game, entry.B);
      row = 2;
      break;
  }
  SupportSparkle(game, 1, beneficiary, row);
  Pose(user, characters::kMotionUseAbility, 24);
  return 1;
}

// ---------------------------------------------------------------- 435 fire magic
int SkillFireMagic(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target) {
  SActionEntry& entry = queue.Current();
  const int frame = queue.GetFrame();
  const int n = CountOf(user, ability::kFireMagic);
  if (frame == 0) {
    Pose(user, characters::kMotionUseAbility, 24);
    Post(game, NameOf(game, user) + SJ("は\n炎の魔法を放った！"), -1, 0);
    if (target != nullptr) {
      entry.X = target->x;
      entry.Y = target->y;
    } else {
      SPoint cell{user.x, user.y};
      // The flame flies up to n + 1 cells ahead and stops before a cell whose terrain is below 3.
      // With n = 2 it covers three cells at most, and a blocked first step leaves it on the user's
      // own cell.
      for (int i = 0; i < n + 1; ++i) {
        const SPoint next = Neighbour(cell.x, cell.y, user.direction);
        if (game.map->GetCell(next.x, next.y).terrain < 3) break;
        cell = next;
      }
      entry.X = cell.x;
      entry.Y = cell.y;
      const int slot = FindOccupant(game, cell.x, cell.y);
      // Whoever stands on the end cell becomes the target, noted in both the entry and the user.
      // The second test keeps the user from hitting itself when the flame never left its cell.
      if (slot != -1 && !(cell.x == user.x && cell.y == user.y)) {
        entry.B = slot;
        user.targetId = CharacterOf(game, slot).id;
      }
    }
    AddEffect(game, 1, effect_kind::kFireball, user.x, user.y, entry.X, entry.Y, 16);
    game.PlaySE(se::kStaffCharge);
    return 1;
  }
  if (frame == 1) {
    // Moves past the damage frame before anything else, so the damage can't be dealt a second
    // time.
    queue.SetFrame(2);
    if (target == nullptr || target == &user) return 0;
    // The table value times the count: a value of 10 at count 3 gives strength 30.
    const int strength = game.GetAbilityValue(kCharacterTable, ability::kFireMagic) * n;
    game.ApplyDamage(entry.B, game.CalcFireDamage(strength, false, *target), entry.A, death_cause::kMonster, false, false, false);
    AddEffect(game, 2, effect_kind::kFlames, entry.X, entry.Y);
    game.PlaySE(se::kBurn);
    return 1;
  }
  if (target != nullptr) RecordHit(game, user, *target);
  return 0;
}

// ---------------------------------------------------------------- 442 magic drain
int SkillDrainMagic(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target) {
  SActionEntry& entry = queue.Current();
  const int start = StartDrain(queue, game, user, target, "魔力を吸い取った！");
  if (start >= 0) return start;
  const int n = CountOf(user, ability::kMagicDrain);
  // A heroine with no magic power left gives the user nothing, and boxes and objects never do. The
  // hit is still recorded.
  if (!IsBoxOrObject(*target) && !(IsHeroine(game, *target) && game.GetMagicPower() < 1)) {
    if (IsHeroine(game, *target)) game.AddMagicPower(-20 * n, true);
    // The user gains only while its bonus is below 20n, and the result is then capped there. With
    // n = 2 and a bonus of 30, a rise to 70 would be cut to 40, so repeated drains don't pile up.
    if (user.good.attackUp < 20 * n) {
      game.IncreaseAttack(entry.A, 20 * n, true);
      user.good.attackUp = static_cast<uint8_t>(std::min<int>(user.good.attackUp, 20 * n));
      if (!IsHeroine(game, user) && user.GetKind() != characters::kKindAlly)
        Post(game, NameOf(game, user) + SJ("は 強くなった！"));
    }
  }
  RecordHit(game, user, *target);
  return 0;
}

// ---------------------------------------------------------------- 443 disguise
int SkillDisguise(CActionQueue&, SGameResource& game, SCharacter& user, SCharacter* target) {
  if (IsHeroine(game, user)) Pose(user, characters::kMotionUseAbility, 24);
  if (game.floorLists.timedSkills[kTrueSightByte] != 0) return 0;
  if (target == nullptr) return 0;
  CCharacterControl& roster = CharactersOf(game);
  std::vector<SCharacter*> disguised;
  // The count sets the reach: 1 the target, 2 the living characters on the eight cells around the
  // user, 3 everyone present the user can see. Other counts leave the list empty.
  switch (CountOf(user, ability::kDisguise)) {
    case 1: disguised.push_back(target); break;
    case 2:
      for (int d = 0; d < 8; ++d) {
        const SPoint cell = Neighbour(user.x, user.y, d);
        const int slot = roster.FindLivingSlotAt(cell.x, cell.y);
        if (slot != -1) disguised.push_back(&CharacterOf(game, slot));
      }
      break;
    case 3:
      for (int slot = 0; slot < ICharacterControl::kSlots; ++slot) {
        SCharacter& c = roster.GetSlot(slot);
        if (c.IsPresent() && &c != &user && user.CanSee(game, c)) disguised.push_back(&c);
      }
      break;
    default: break;
  }
  for (SCharacter* c : disguised) {
    // The lists are gathered freely and sorted out here. Those without a monster type, or already
    // of the user's type, are passed over, and then anything that isn't an ally or a monster.
    if (c->monsterType == kNoId || c->monsterType == user.monsterType) continue;
    const int kind = c->GetKind();
    if (kind != characters::kKindAlly && kind != characters::kKindMonster) continue;
    // The duration comes from the table for the target's side, monster or party.
    const auto& rows = kind == characters::kKindMonster ? game.baseData.monsterConditions : game.baseData.partyConditions;
    c->good.disguiseType = static_cast<uint16_t>(user.monsterType);
    c->good.disguiseTurns = rows.beneficial[kDisguiseDuration];
  }
  return 0;
}

// ---------------------------------------------------------------- 444 surround attack
int SkillSurroundAttack(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter*) {
  SActionEntry& entry = queue.Current();
  if (queue.GetFrame() != 0) return 0;
  Pose(user, characters::kMotionUseAbility, 24);
  game.PlayAttackSound(user);
  Post(game, NameOf(game, user) + SJ("の 周囲攻撃！"));
  // Sets the frame so that the next call stops at the frame test and the blows aren't queued
  // twice.
  queue.SetFrame(1);
  const int n = CountOf(user, ability::kSurroundAttack);
  // Counts 1, 2 and 3 give 3, 5 and 8 directions; another count is used as the number itself.
  const int count = n == 1 ? 3 : n == 2 ? 5 : n == 3 ? 8 : n;
  std::vector<int> kept;
  for (int c = 1; c <= count; ++c) {
    // Fans out from the front, alternating sides. Facing 0, the directions run 0, 7, 1, 6, 2, 5,
    // 3, 4, and the mask wraps values below 0 or above 7 back into range.
    const int d = (user.direction + ((c & 1) != 0 ? 1 : -1) * (c / 2)) & 7;
    if (user.CanAttackInDirection(d, game, false)) kept.push_back(d);
  }
  CCharacterControl& roster = CharactersOf(game);
  CActionQueue& consequences = ConsequenceQueueOf(game);
  // Goes through the directions backwards, so the blow straight ahead, if allowed, is pushed last.
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
    const SPoint cell = Neighbour(user.x, user.y, *it);
    const int slot = roster.FindCharacterAt(cell.x, cell.y);
    if (slot == -1) continue;
    SCharacter& struck = CharacterOf(game, slot);
    // Boxes and the already defeated are left out, so they get no blow and don't remember the user
    // as an opponent.
    if (struck.GetKind() == characters::kKindBox || struck.IsDefeated()) continue;
    PushMeleeHit(consequences, entry.A, slot, struck.x, struck.y, true);
    if (IsHeroine(game, struck)) game.AddPlayerAttacker(user.id);
    struck.rememberedOpponents[1] = user.id;
  }
  return 1;
}

// ---------------------------------------------------------------- 450 grant an ability
int SkillGrantAbility(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target) {
  Pose(user, characters::kMotionUseAbility, 24);
  Post(game, NameOf(game, user) + SJ("は 光り輝いた！"));
  game.PlaySE(se::kItemUsed);
  SupportSparkle(game, 1, user, 2);
  const int n = CountOf(user, ability::kGrantsAbility);
  // Counts outside 1 to 3 stop here, after the glow. The limit keeps the id below within 455 to
  // 457.
  if (target == nullptr || n < 1 || n > 3) return 0;
  const uint16_t ability = static_cast<uint16_t>(454 + n);
  if (IsHeroine(game, *target)) {
    uint16_t item = game.weapon;
    if (game.shield != kNoId && game.rand.Get(2) == 1) item = game.shield;
    if (item == kNoId) {
      Post(game, SJ("しかし 装備しているものが無かった。"));
    } else {
      ItemsOf(game).AddAbility(ItemsOf(game).GetItem(item), ability);
      Post(game, ItemNameOf(game, item) + SJ("に 能力が付与された！"));
    }
  } else if (!CMonsterTable::IsOrdinaryMonsterType(target->monsterType) || target->captured != 0) {
    Post(game, SJ("しかし 効かなかった。"));
  } else {
    // Moves the abilities one place back to free the first, and the last one drops out: a, b, c
    // becomes new, a, b. The copy runs from the end because the ranges overlap, and a forward copy
    // would repeat the first entry.
    std::copy_backward(target->abilities.begin(), target->abilities.end() - 1, target->abilities.end());
    target->abilities[0] = ability;
    Post(game, NameOf(game, *target) + SJ("に 能力が付与された！"));
  }
  RecordHit(game, user, *target);
  (void)queue;
  return 0;
}

}  // namespace abilities

void InstallSupportAbilities(SAbilityTable& table) {
  table.Set(411, &abilities::SkillConjureStaff);
  table.Set(414, &abilities::SkillDrainEnergy);
  table.Set(415, &abilities::SkillSweetScent);
  table.Set(418, &abilities::SkillSummon);
  table.Set(422, &abilities::SkillThunder);
  table.Set(426, &abilities::SkillSplit);
  table.Set(428, &abilities::SkillSpitWater);
  // All four ids go to one handler, which tells them apart by the user's current skill and not by
  // the id registered here.
  for (int id = 429; id <= 432; ++id) table.Set(id, &abilities::SkillSupportSpell);
  table.Set(435, &abilities::SkillFireMagic);
  table.Set(442, &abilities::SkillDrainMagic);
  table.Set(443, &abilities::SkillDisguise);
  table.Set(444, &abilities::SkillSurroundAttack);
  table.Set(450, &abilities::SkillGrantAbility);
}
