// The abilities that strike one target with a condition or a curse: the blinding flash,
// the poison spray, the acid, the four poison needles, the two curses, the freezing
// attack, the muttered spell and the sealing words.
#include "characters/character_control.h"
#include "characters/condition_inflict.h"
#include "game/ability_ids.h"
#include "game/effect_kinds.h"
#include "game/game_resource.h"
#include "game/motion_ids.h"
#include "game/sound_ids.h"
#include "game/spell_circle_ids.h"
#include "items/item_rust.h"
#include "platform/sjis.h"
#include "tables/no_id.h"
#include "turn/ability_table.h"
#include "turn/action_queue.h"
#include "turn/effect_object.h"
#include "turn/skill_support.h"

using namespace skills;

namespace {

int Slot(SGameResource& game, const SCharacter& c) { return SlotOf(game, c); }

void SkillPose(SCharacter& user) { user.SetMotion(characters::kMotionUseAbility, 24); }

// Works in two calls: frame 0 announces the flash and returns 1 to be called again, and the later
// call leaves the blindness and returns 0. A null target still gets the light and the fades, so
// both halves test it.
int SkillFlash(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target) {
  // The screen fades just for a heroine who uses the flash herself and can see; flashes by others
  // leave it alone. The test is made again on the later call, ahead of the blinding.
  const bool heroineSees = IsHeroine(game, user) && user.bad.blindness == 0;
  if (queue.GetFrame() == 0) {
    Post(game, NameOf(game, user) + SJ("は　まぶしく光った！"), se::kBlindingFlash);
    if (heroineSees) {
      game.fadeOutRequest = 8;
      game.fadeHalfFlag = 1;
    }
    if (target != nullptr) target->SetMotion(characters::kMotionHurt, 8);
    return 1;
  }
  if (heroineSees) {
    game.fadeInRequest = 8;
    game.fadeHalfFlag = 1;
  }
  if (target != nullptr) InflictBlindness(game, Slot(game, *target));
  return 0;
}

// The cloud appears even when nobody is hit. Without a target the cell in front of the user is
// taken, x and y going in as the user's cell and coming back changed, and the ability ends on
// frame 0.
int SkillPoisonSpray(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target) {
  if (queue.GetFrame() == 0) {
    Post(game, NameOf(game, user) + SJ("は　毒をばらまいた！"), se::kPoisonSpray);
    SkillPose(user);
    int x = user.x, y = user.y;
    if (target != nullptr) {
      x = target->x;
      y = target->y;
    } else {
      user.GetNeighbourCell(user.GetDirection(), x, y);
    }
    SEffectObject cloud;
    effects::Start(cloud, game, effect_kind::kPoisonCloud, x, y);
    game.effectList1.push_back(cloud);
    if (target == nullptr) return 0;
    target->SetMotion(characters::kMotionHurt, -1);
    return 1;
  }
  if (target == nullptr) return 0;
  // The circle is tested on the second call, after the cloud and the hurt pose. A protected target
  // keeps its strength and attack, and the hit isn't recorded.
  if (Covered(game, circle::kDrainProof, *target)) {
    Post(game, SJ("しかし 毒は効かなかった。"));
    return 0;
  }
  const int n = CountOf(user, ability::kPoisonSpray);
  // With n above 1, a successful draw gives the milder loss of n - 1; otherwise the loss is 2n -
  // 1. For n = 3 that is 2 or 5. For n = 1 the draw is skipped and the loss is 1.
  if (n > 1 && game.RandomChance(1, 2))
    game.ChangeStrength(*target, 1 - n, true);
  else
    game.ChangeStrength(*target, 1 - 2 * n, false);
  if (!IsHeroine(game, *target)) game.DecreaseAttack(Slot(game, *target), 5 * n, true);
  RecordHit(game, user, *target);
  return 0;
}

int SkillAcid(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target) {
  if (queue.GetFrame() == 0) {
    Post(game, NameOf(game, user) + SJ("は　酸を吐いた！"), se::kAcid);
    SkillPose(user);
    return 1;
  }
  if (target == nullptr) return 0;
  // The rusting happens here, and the nonzero or zero result just picks the message below. The hit
  // is recorded in both cases.
  const int unaffected = RustCharacterEquipment(game, *target, CountOf(user, ability::kAcid));
  // A heroine of kind 1 gets no message from this function, and neither does a target without a
  // monster type.
  const bool ownHeroine = IsHeroine(game, *target) && target->GetKind() == 1;
  if (!ownHeroine && target->monsterType != kNoId) {
    if (unaffected != 0)
      Post(game, NameOf(game, *target) + SJ("は 平気だった。"));
    else
      Post(game, NameOf(game, *target) + SJ("の\n防御力が下がった。"));
  }
  RecordHit(game, user, *target);
  return 0;
}

// The four needles differ only in the condition they leave.
template <int Id>
int SkillNeedle(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target) {
  // The pose and needle sound come even on a miss. The line of text, the hurt pose and the second
  // call need a target.
  if (queue.GetFrame() == 0) {
    SkillPose(user);
    game.PlaySE(se::kPoisonNeedle);
    if (target == nullptr) return 0;
    // Needles 405 and 406 pass 82 in the message's sound argument, 403 and 404 pass -1.
    Post(game, NameOf(game, user) + SJ("は 毒針で刺した！"), Id >= 405 ? 82 : -1);
    target->SetMotion(characters::kMotionHurt, -1);
    return 1;
  }
  if (target == nullptr) return 0;
  const int slot = Slot(game, *target);
  // Id is known at compile time, so each instance keeps the one call that matches it. An Id equal
  // to none of the four constants would still compile and record a hit, but leave no condition.
  if constexpr (Id == ability::kSlowingNeedle) InflictSlowDown(game, slot);
  if constexpr (Id == ability::kConfusingNeedle) InflictConfusion(game, slot);
  if constexpr (Id == ability::kWeakeningNeedle) InflictPowerDown(game, slot);
  if constexpr (Id == ability::kSleepingNeedle) InflictSleep(game, slot);
  RecordHit(game, user, *target);
  return 0;
}

std::string CurseLine(SGameResource& game, const SCharacter& user) {
  return NameOf(game, user) + SJ("は　呪いをかけた！");
}

// Everything happens in a single call, so the frame is never looked at. The heroine's bag is
// cursed, while other targets are blinded instead.
int SkillCurse(CActionQueue&, SGameResource& game, SCharacter& user, SCharacter* target) {
  SkillPose(user);
  Post(game, CurseLine(game, user), se::kCurse);
  if (target == nullptr) return 0;
  if (IsHeroine(game, *target)) {
    const int n = CountOf(user, ability::kCurse);
    // The second argument is true for n of 1 or 2 and false from 3 up.
    game.CurseBagItems(n, n < 3);
  } else {
    InflictBlindness(game, Slot(game, *target));
  }
  RecordHit(game, user, *target);
  return 0;
}

// With a target the whole curse is done in one call and 0 is returned, so only the branch without
// a target checks the frame.
int SkillLevelCurse(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target) {
  if (target == nullptr) {
    if (queue.GetFrame() == 0) {
      SkillPose(user);
      Post(game, CurseLine(game, user), se::kCurse);
    }
    return 0;
  }
  SkillPose(user);
  const int n = CountOf(user, ability::kLevelCurse);
  if (IsHeroine(game, *target)) {
    Post(game, CurseLine(game, user), se::kCurse);
    // The circle is tested before the shield, so a heroine with both gets the circle's message.
    // Either one stops the level loss, yet the hit is still recorded below.
    if (Covered(game, circle::kDrainProof, *target))
      Post(game, SJ("しかし　レベルは下がらなかった。"));
    else if (game.CountShieldAbility(ability::kCurseGuard) > 0)
      Post(game, SJ("しかし　呪いは効かなかった。"));
    else
      game.ChangePlayerLevel(-n, -1, true);
  } else if (target->GetKind() == 2) {
    // No curse line is posted on this path, unlike the two beside it.
    game.ChangeCharacterLevel(*target, -n, -1, true);
  } else {
    Post(game, CurseLine(game, user), se::kCurse);
    // The change is a fixed -65535 here; n plays no part for these targets.
    game.ChangeMonsterLevel(Slot(game, *target), -65535);
  }
  RecordHit(game, user, *target);
  return 0;
}

int SkillFreezeAttack(CActionQueue&, SGameResource& game, SCharacter& user, SCharacter* target) {
  SkillPose(user);
  Post(game, NameOf(game, user) + SJ("は\n冷凍攻撃をした！"), se::kTheft);
  if (target == nullptr) return 0;
  // The user's count of the ability goes in as the third argument. The heroine takes this
  // condition too, and one bag item is frozen on top.
  InflictFreeze(game, Slot(game, *target), CountOf(user, ability::kFreezingAttack));
  if (IsHeroine(game, *target)) game.FreezeBagItems(1);
  RecordHit(game, user, *target);
  return 0;
}

int SkillMutter(CActionQueue&, SGameResource& game, SCharacter& user, SCharacter* target) {
  SkillPose(user);
  Post(game, NameOf(game, user) + SJ("は 謎の呪文をつぶやいた！"));
  game.PlaySE(se::kMutteredSpell);
  if (target == nullptr) return 0;
  const int n = CountOf(user, ability::kMutteredSpell);
  const int c = ValueOf(game, ability::kMutteredSpell);
  const int slot = Slot(game, *target);
  // n chooses the stat: 1 defence, 2 attack, 3 level bonus, 4 all three, and other values none.
  // With c = 5 and n = 4 the losses asked for are 15, 10 and 5.
  if (n == 1 || n == 4) game.DecreaseDefense(slot, 3 * c, true);
  if (n == 2 || n == 4) game.DecreaseAttack(slot, 2 * c, true);
  if (n == 3 || n == 4) game.DecreaseLevelBonus(slot, c, true);
  RecordHit(game, user, *target);
  return 0;
}

int SkillSealWords(CActionQueue&, SGameResource& game, SCharacter& user, SCharacter* target) {
  SkillPose(user);
  Post(game, NameOf(game, user) + SJ("は 封印の言葉をつぶやいた！"));
  if (target == nullptr) return 0;
  if (IsHeroine(game, *target)) {
    // A result above zero means something was sealed, and then just the sound is played; zero
    // gives the message. Targets other than the heroine are sealed themselves.
    if (game.SealBagItems(CountOf(user, ability::kSealingWords), 1) > 0)
      game.PlaySE(se::kSealed);
    else
      Post(game, SJ("しかし 平気だった。"));
  } else {
    InflictSeal(game, Slot(game, *target));
  }
  RecordHit(game, user, *target);
  return 0;
}

}  // namespace

// The handlers read their strength through the ability constants, not through these numbers, so an
// id here must agree with the constant its handler uses. For the needles it must also agree with
// the template argument.
void InstallStrikeAbilities(SAbilityTable& table) {
  table.Set(397, &SkillFlash);
  table.Set(399, &SkillPoisonSpray);
  table.Set(400, &SkillAcid);
  table.Set(403, &SkillNeedle<403>);
  table.Set(404, &SkillNeedle<404>);
  table.Set(405, &SkillNeedle<405>);
  table.Set(406, &SkillNeedle<406>);
  table.Set(412, &SkillCurse);
  table.Set(413, &SkillLevelCurse);
  table.Set(427, &SkillFreezeAttack);
  table.Set(440, &SkillMutter);
  table.Set(441, &SkillSealWords);
}
