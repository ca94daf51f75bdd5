#include "turn/headless_turns.h"

#include <algorithm>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/command_kinds.h"
#include "game/game_resource.h"
#include "items/item_control.h"
#include "turn/action_queue.h"
#include "turn/floor_entry.h"
#include "turn/menu_script.h"
#include "turn/monster_spawning.h"
#include "turn/turn_ids.h"

namespace {
}

void CRosterTurns::MoveCharacters(SGameResource& game, bool dash, uint16_t swapPartner, int swapDirection) {
  CCharacterControl& roster = CharactersOf(game);
  int moved = -1;
  if (swapPartner < CCharacterControl::kSlots) {
    // The one she changed places with steps onto the cell she left, before anyone else,
    // and takes no other step this turn.
    moved = swapPartner;
    SMonster& partner = roster.GetSlot(swapPartner);
    if (partner.IsPresent() && !partner.IsDefeated()) {
      partner.SetDirection(swapDirection);
      partner.StepForward(dash);
      if (partner.kind == characters::kKindAlly) {
        partner.actionCount = partner.GetActionSpeed(game) + 1;
        partner.turn.act = partner.DecideSkillUse(game) ? 1 : 0;
        if (partner.turn.act == 0) partner.movedThisTurn = 1;
      }
    }
  }
  roster.MoveCharacters(game, dash, moved);
}

bool CRosterTurns::CountDownConditions(SGameResource& game, int slot) {
  return CharactersOf(game).CountDownConditions(game, slot) > 0 && slot < 0;
}

void CRosterTurns::Upkeep(SGameResource& game, int slot) { CharactersOf(game).TurnUpkeep(game, slot); }

bool CRosterTurns::SpawnRandomMonsterAt(SGameResource& game, int x, int y, bool keepAsleep, bool boost) {
  return ::SpawnRandomMonsterAt(game, x, y, keepAsleep, boost ? 1 : 0) == 0;
}

bool CRosterTurns::TakeTrapPending(SGameResource& game, int slot) {
  SMonster& monster = CharactersOf(game).GetSlot(slot);
  if (monster.turn.trapStop == 0) return false;
  monster.turn.trapStop = 0;
  if (!monster.IsLiving()) return false;
  const SMapCell& cell = game.map->GetCell(monster.x, monster.y);
  return cell.object == IMapControl::kObjectTrap || cell.object == IMapControl::kObjectWarp;
}

int CHeadlessTurns::Play(const SActionRecord& record) {
  game_.commandQueue.push_back(record);
  return Run();
}

void AdvanceFloorFrame(SGameResource& game) {
  // The effects step at the view of this frame: one far off screen ends at once.
  CharactersOf(game).GetPlayer().GetViewOrigin(game.viewOriginX, game.viewOriginY);
  game.UpdateEffectObjects();
  CharactersOf(game).UpdateMotions(game);
  MapOf(game).Animate();
  game.UpdateSightState();
}

int CHeadlessTurns::Run() {
  SInputOutcome outcome;
  int frames = 0;
  mostQueued = 0;
  // No window shows these frames: presentation is left out, as in a resume.
  const bool kept = game_.presentationOff;
  game_.presentationOff = true;
  int limit = kMaxFrames;
  do {
    // Each turn she takes unasked has a budget of its own, with or without a command waiting.
    if (TurnUnaskedFollows()) limit = frames + kMaxFrames;
    engine.Frame(game_, 0, outcome);
    mostQueued = std::max(mostQueued, static_cast<int>(TurnQueueOf(game_).Size() +
                                                       ConsequenceQueueOf(game_).Size()));
    AdvanceFloorFrame(game_);
    game_.messages.Reset();
    // No window shows a menu an action asks for: it closes as if the player left it, as
    // the menu scene closes one it cannot show, so a talk ends instead of waiting.
    if (game_.menuPending != 0) {
      game_.menuPending = 0;
      townmenu::CloseUnanswered(game_, game_.menuKind);
    }
    ++frames;
  } while ((engine.turn.turnPhase != 0 || !game_.commandQueue.empty() || TurnUnaskedFollows()) &&
           frames < limit && !operations.stairsTaken);
  game_.presentationOff = kept;
  return frames;
}

bool CHeadlessTurns::TurnUnaskedFollows() const {
  // The game's pass loop goes on with the turns a helpless heroine takes without a command
  // (before any command queued) until she can take one; so do these frames, or the end of
  // a log (a run that ended in her sleep) would stop short of where the played run stood.
  // So does a dash whose steps something animating between them spread over frames: its
  // next step is her next turn, and the command that started it is not over before the
  // dash is (the game does not take the next command before either).
  if (engine.turn.turnPhase != 0) return false;
  if (operations.stairsTaken || game_.floorChangePending != 0 || engine.end.nextFloorStep ||
      game_.goToCampRequest != 0 || game_.menuPending != 0)
    return false;
  return CharactersOf(game_).GetPlayer().GetHP() > 0 &&
         (CTurnEngine::HeroinePassesUnasked(game_) || engine.IsDashUnderWay());
}

void CHeadlessTurns::EnterFloor() {
  engine.ResetForFloor();
  engine.turn = STurnState();
  game_.commandQueue.clear();
  operations.stairsTaken = false;
  operations.recordRefused = false;
}

bool QueueNextLoggedCommand(SGameResource& game) {
  SActionRecord record;
  if (!game.actionLog.Lower().ReadNextCommand(record)) return false;
  game.commandQueue.push_back(record);
  if (record.kind != command_kind::kItemList) return true;
  while (game.actionLog.Lower().ReadNextCommand(record)) {
    game.commandQueue.push_back(record);
    if (record.kind == command_kind::kListEnd) break;
  }
  return true;
}
