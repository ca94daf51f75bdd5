/*
 * Drives the acting phase as a small state machine that lives in STurnState, so each call does one
 * step and returns. The first call fixes the order of ids in actingList; later calls resolve the
 * id at actingPosition to a slot, choose a target, and either push a skill or attack entry or give
 * up the character's turn. Pushing leaves actingPosition alone, so the same character is looked at
 * again with one action less, and only giving up, coming back to the pot or being gone moves it
 * on. phaseStep must be 0 when the phase begins.
 */
#include "turn/character_action_phase.h"

#include <algorithm>

#include "characters/character_control.h"
#include "characters/character_movement.h"
#include "floor/map_control.h"
#include "game/ability_ids.h"
#include "game/character_kinds.h"
#include "game/game_resource.h"
#include "game/monster_families.h"
#include "tables/no_id.h"
#include "turn/action_queue.h"
#include "turn/attack_actions.h"
#include "turn/falling_items.h"
#include "turn/town_talk.h"
#include "turn/headless_turns.h"
#include "turn/turn_ids.h"
#include "turn/turn_state.h"

namespace {

using characters::IsNone16;

// Monster types below this are the companions' and the special families'.

bool IsShopkeeper(const SMonster& c) {
  return c.kind == characters::kKindShopkeeper || c.kind == characters::kKindShopkeeper2;
}

// The first used slot under the substitute condition that shows and is not still.
uint16_t FindSubstitute(SGameResource& game) {
  CCharacterControl& roster = CharactersOf(game);
  for (int slot = 0; slot < roster.GetUsedCount(); ++slot) {
    const SMonster& c = roster.GetSlot(slot);
    if (c.IsPresent() && c.bad.substitute != 0 && !c.IsInvisibleTo(game) && !c.IsStill()) return c.id;
  }
  return kNoId;
}

// Targets are reset before anyone acts: monsters present start out aimed at the substitute, if
// there is one, allies start with none, and shopkeepers keep the target they have.
void BuildActingList(SGameResource& game, STurnState& turn) {
  CCharacterControl& roster = CharactersOf(game);
  const uint16_t substitute = FindSubstitute(game);
  roster.GetPlayer().targetId = kNoId;
  for (int slot = 0; slot < roster.GetUsedCount(); ++slot) {
    SMonster& c = roster.GetSlot(slot);
    if (IsShopkeeper(c)) continue;
    c.targetId = kNoId;
    if (slot >= CCharacterControl::kFirstMonsterSlot && c.IsPresent()) c.targetId = substitute;
  }
  turn.actingList.clear();
  // Ids are stored instead of slots, and each call looks the slot up again, because an entry may
  // be gone or defeated by the time its turn comes.
  for (uint16_t slot : roster.GetMonsterOrder())
    turn.actingList.push_back(static_cast<uint16_t>(roster.GetSlot(slot).id));
  for (uint16_t slot : roster.GetAllyOrder())
    turn.actingList.push_back(static_cast<uint16_t>(roster.GetSlot(slot).id));
  turn.actingPosition = 0;
}

// An ordinary ally with the tactic "ただちに帰還" that faces the heroine next to it while
// she carries its heart item.
bool ComesBackToPot(SGameResource& game, const SMonster& c) {
  constexpr uint8_t kComeBack = 17;
  if (c.kind != characters::kKindAlly || c.monsterType < characters::kFirstOrdinaryType || c.allyTactic != kComeBack ||
      c.heartItem == kNoId)
    return false;
  const SPlayer& heroine = CharactersOf(game).GetPlayer();
  // Comparing the cell ahead with the heroine's cell tests adjacency and facing at once.
  const characters::SCell front = characters::NeighbourOf(c.x, c.y, c.direction);
  if (front.x != heroine.x || front.y != heroine.y) return false;
  for (uint16_t item : game.bag)
    if (item == c.heartItem) return true;
  return false;
}

bool IsHelpless(const SMonster& c) {
  return c.sleepDepth != 0 || c.bad.sleep != 0 || c.bad.paralysis != 0 || c.bad.frozen != 0 ||
         c.bad.hallucination != 0 || c.IsStill();
}

}  // namespace

void GrantPendingExpIfAny(SGameResource& game) {
  const CCharacterControl& roster = CharactersOf(game);
  // The upper limit is applied first and the lower one last, so a used count of 0 still scans the
  // kAllySlots ally slots.
  const int end = std::max(std::min(roster.GetUsedCount(), static_cast<int>(CCharacterControl::kSlots)),
                           static_cast<int>(CCharacterControl::kAllySlots));
  if (roster.GetPlayer().pendingExperience == 0 && !roster.AnyPendingExp(end)) return;
  game.GrantPendingExp();
}

bool RunCharacterActions(SGameResource& game, STurnState& turn) {
  if (turn.phaseStep == 0) {
    BuildActingList(game, turn);
    turn.phaseStep = 1;
    return false;
  }
  if (turn.actingPosition >= turn.actingList.size()) return true;
  CCharacterControl& roster = CharactersOf(game);
  CActionQueue& queue = TurnQueueOf(game);
  const int slot = roster.FindSlotById(turn.actingList[turn.actingPosition]);
  if (slot < 0 || slot >= roster.GetUsedCount() || roster.GetSlot(slot).IsDefeated()) {
    ++turn.actingPosition;
    return false;
  }
  SMonster& c = roster.GetSlot(slot);
  // Kept because the character may be turned toward its target below; one that then does not act
  // gets this direction back.
  const int facing = c.direction;

  // Digging needs no target, so it is settled before one is chosen. With two actions left, two
  // calls each push an attack while the cell ahead still has terrain 2; after that the skill is
  // dropped and the character goes on as usual.
  if (c.chosenSkill == ability::kWallDigger) {
    const characters::SCell front = characters::NeighbourOf(c.x, c.y, c.direction);
    if (game.map->GetCell(front.x, front.y).terrain == 2 && c.actionCount > 0) {
      PushAttack(queue, slot);
      --c.actionCount;
      return false;
    }
    c.chosenSkill = kNoId;
  }

  // The skill decision of the move stands; a character that cannot use skills uses none.
  const bool unsure = c.bad.confusion != 0 || c.bad.blindness != 0 || c.bad.hallucination != 0;
  if (unsure || c.IsSealedOrSubstitute()) c.turn.act = 0;
  int sight = -1;
  c.ChooseTarget(game, 1, &sight);
  // The reference is read for invisibility even when there is no target, so GetById must give a
  // readable character for kNoId too.
  SCharacter& target = roster.GetById(c.targetId);
  const bool hasTarget = !IsNone16(c.targetId);
  if (hasTarget && (target.GetKind() == characters::kKindObject ||
                    (target.GetKind() == characters::kKindMonster &&
                     (target.bad.paralysis != 0 || target.bad.hallucination != 0))))
    c.turn.act = 0;
  const bool invisible = target.IsInvisibleTo(game) && c.turn.inSight == 0;
  const bool sees = hasTarget && !invisible && c.SeesChosenTarget(game, target, sight);
  if (sees) c.FaceToward(target.x, target.y);

  if (ComesBackToPot(game, c)) {
    // An ally told to come back asks to go into its pot once it stands before her.
    towntalk::PushTalkToAlly(queue, slot, false);
    c.actionCount = 0;
    ++turn.actingPosition;
    return false;
  }

  // Confused or blind characters may act on a target they do not see. Hallucination also counts as
  // unsure, but IsHelpless stops it here.
  if (c.actionCount <= 0 || !hasTarget || (!sees && !unsure) || IsHelpless(c)) {
    // A companion that does not act lets go of what it holds.
    if (c.kind == characters::kKindAlly && c.monsterType >= 0 && c.monsterType < characters::kFirstOrdinaryType &&
        c.HasHeldItem()) {
      const uint16_t held = static_cast<uint16_t>(c.heldItem);
      c.heldItem = kNoId;
      PushDropItem(ConsequenceQueueOf(game), held, c.x, c.y, false, false);
    }
    ++turn.actingPosition;
    GrantPendingExpIfAny(game);
    game.messages.StartNewPage();
    c.direction = facing;
    return false;
  }

  // The action is paid before the target is checked. With actionCount 2 and a defeated target,
  // this call leaves 1 and pushes nothing, and the next call chooses again, so the count still
  // runs down to 0 and the phase ends.
  --c.actionCount;
  if (target.IsDefeated() && target.GetKind() != characters::kKindObject) return false;
  if (c.turn.act != 0 && !IsNone16(c.chosenSkill)) {
    // The form-taking companion uses its skill in the form of the learned monster stored
    // for the turn.
    if (c.GetFamilyOf(true) == monster_family::kVoz && game.GetStoredForm() != kNoId)
      c.ApplyTransformation(1, game.GetStoredForm(), game);
    int copies = -1;
    if (c.CanUseSkillOn(game, target, copies)) {
      SActionEntry entry;
      entry.kind = IActionQueue::kSkill;
      entry.A = slot;
      queue.Push(entry);
    }
    // A skill that cannot be used on the target still costs the action; there is no falling back
    // to a melee attack.
    return false;
  }
  if (c.bad.substitute == 0) PushAttack(queue, slot);
  return false;
}

bool CRosterTurns::ActCharacters(SGameResource& game, STurnState& turn) {
  return RunCharacterActions(game, turn);
}
