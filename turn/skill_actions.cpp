/*
 * Runs a queued skill frame by frame. On frame 0 the target comes from the user's targetId, its id
 * is stored in the entry, and the checks that can end the skill early are made. Every frame then
 * looks the target up again and goes by the user's chosenSkill to an arrow shot, to RunSkillEffect
 * or to a handler of the ability table. The entry carries the state between frames, so the id must
 * be stored before CurrentTarget is asked. A result of 1 asks for another frame, 0 ends the skill.
 */
#include "game/ability_ids.h"
#include "game/sound_ids.h"
#include "items/item_kinds.h"
#include "turn/skill_action.h"

#include <cstdlib>

#include "characters/character.h"
#include "characters/character_control.h"
#include "game/action_kinds.h"
#include "game/game_resource.h"
#include "items/item.h"
#include "items/item_control.h"
#include "platform/sjis.h"
#include "tables/no_id.h"
#include "turn/ability_table.h"
#include "turn/action_handlers.h"
#include "turn/action_queue.h"
#include "turn/effect_switch.h"
#include "turn/skill_support.h"

using namespace skills;

namespace {

// Ids from here up go to RunSkillEffect instead of the ability table. kShootArrow (464) lies in
// this range, so RunSkill has to test for it first.
constexpr int kFirstLearnedSkill = 458;
// The skill entry keeps the id of its target as its first frame found it in a marked
// triple after the chosen value's (kTargetMark), so that a later frame never takes
// whoever has since moved into the target's slot for the target.

SActionEntry::STarget* RememberedTarget(SActionEntry& entry) {
  for (SActionEntry::STarget& t : entry.targets)
    if (t.x == kTargetMark && t.y == kTargetMark) return &t;
  return nullptr;
}

void RememberTarget(SActionEntry& entry, uint16_t id) {
  // Overwriting keeps a single marked triple; a second one would be ignored, since
  // RememberedTarget returns the first it meets.
  if (SActionEntry::STarget* t = RememberedTarget(entry)) {
    t->id = id;
    return;
  }
  // Added at the end, so a chosen value stays in front, where ChosenValue reads it.
  entry.targets.push_back({kTargetMark, kTargetMark, id});
}

// The target of this frame: the character of slot B while it is still the one the skill
// was aimed at (the user's target on the first frame, or the one an ability named since).
SCharacter* CurrentTarget(SGameResource& game, SActionEntry& entry) {
  const SActionEntry::STarget* remembered = RememberedTarget(entry);
  if (remembered == nullptr || remembered->id == kNoId) return nullptr;
  SCharacter& target = CharacterOf(game, entry.B);
  // If the target leaves slot 7 and a newcomer with another id takes it, the ids differ and the
  // skill goes on without a target.
  if (target.id != remembered->id || !target.IsPresent()) return nullptr;
  return &target;
}

// The arrow of 398 (kinds 91-94 by the count) and of 464 (kind 98).
int ShootArrow(CActionQueue& queue, SGameResource& game, SCharacter& user, uint16_t kind) {
  const uint16_t arrow = MakeShotArrow(game, kind);
  if (arrow == kNoId) return 0;
  // MakeShotArrow may have marked the arrow temporary by the floor's rule for monsters' arrows;
  // the heroine's own skill arrow is freed from that mark.
  if (kind == item_kind::kSkillArrow && IsHeroine(game, user)) {
    game.items->SetFlags(arrow, game.items->GetFlags(arrow) &
                                    static_cast<uint16_t>(~item_flag::kTemporary));
  }
  PushArrowShot(queue, game, arrow, queue.Current().A);
  return 0;
}

int RunSkillHandler(CActionQueue& queue, SGameResource& game) { return RunSkill(queue, game); }

}  // namespace

void InstallSkillHandlers(CActionQueue& queue) { queue.SetHandler(action_kind::kSkill, &RunSkillHandler); }

int PushSkill(CActionQueue& queue, int slot) {
  SActionEntry entry;
  entry.kind = action_kind::kSkill;
  entry.A = slot == -1 ? kHeroine : slot;
  queue.Push(entry);
  return 0;
}

void SetSkillTarget(CActionQueue& queue, SGameResource& game, int slot) {
  SActionEntry& entry = queue.Current();
  // Slot and id must change together: CurrentTarget would compare a new slot with the old id and
  // return nullptr.
  entry.B = slot == -1 ? kHeroine : slot;
  RememberTarget(entry, CharacterOf(game, entry.B).id);
}

bool IsSkillBlockedByShield(SGameResource& game, SCharacter& user) {
  const SPlayer& heroine = CharactersOf(game).GetPlayer();
  if (heroine.GetKind() != 1 || game.CountShieldAbility(ability::kSkillBlocker) <= 0) return false;
  // One step on both axes counts as near, diagonals included. The heroine stands at distance 0
  // from herself, so her own skills are blocked too.
  if (std::abs(user.x - heroine.x) > 1 || std::abs(user.y - heroine.y) > 1) return false;
  Post(game, SJ("しかし　") + NameOf(game, user) + SJ("は\n能力を使えなかった。"), se::kConditionResisted);
  return true;
}

int RunSkill(CActionQueue& queue, SGameResource& game) {
  SActionEntry& entry = queue.Current();
  const int frame = queue.GetFrame();
  SCharacter& user = CharacterOf(game, entry.A);
  if (frame == 0) {
    // Tested before RememberTarget adds its triple; until then a filled list means that a value
    // was chosen.
    if (!entry.targets.empty()) {
      entry.B = kHeroine;
    } else {
      const int slot = CharactersOf(game).FindSlotById(user.targetId);
      entry.B = slot == -1 ? kHeroine : slot;
    }
    // The id aimed at is stored, not that of the character in slot B. When the lookup fell back to
    // the heroine, CurrentTarget thus still rejects her unless she was the one meant.
    RememberTarget(entry, user.targetId);
  }
  SCharacter* target = CurrentTarget(game, entry);
  if (frame == 0) {
    if (target != nullptr && IsHeroine(game, *target))
      game.floorPlayData.Lower().AddCounter(IPlayData::kEnemySkills, 1);
    // Comes after the counter, so a skill that the shield stops is counted all the same.
    if (IsSkillBlockedByShield(game, user)) return 0;
    if (target != nullptr && !IsHeroine(game, user)) user.FaceToward(target->x, target->y);
    if (target != nullptr && (target->GetKind() == 7 || target->GetKind() == 8)) {
      if (IsHeroine(game, user)) user.SetMotion(characters::kMotionWalk, 8);
      return 0;
    }
    if (target != nullptr && (IsHeroine(game, *target) || (entry.B >= 0 && entry.B < 5)))
      game.stopDashFlag = 1;
  }
  const int id = user.chosenSkill;
  if (id == ability::kShootsArrows) {
    // A count of 3 gives kind 93; a count outside 1 to 4 ends the skill without an arrow.
    const int n = CountOf(user, ability::kShootsArrows);
    if (frame != 0 || n < 1 || n > 4) return 0;
    return ShootArrow(queue, game, user, static_cast<uint16_t>(90 + n));
  }
  if (id == ability::kShootArrow) {
    if (frame == 0) return RunSkillEffect(queue, game, user, target, id);
    if (frame == 1) return ShootArrow(queue, game, user, item_kind::kSkillArrow);
    return 0;
  }
  // kNoId is greater than the limit and has to be excluded by name.
  if (id >= kFirstLearnedSkill && id != kNoId) return RunSkillEffect(queue, game, user, target, id);
  if (AbilityHandler handler = AbilityHandlers().Find(id)) return handler(queue, game, user, target);
  return 0;
}
