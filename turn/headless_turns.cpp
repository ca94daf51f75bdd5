#include "turn/headless_turns.h"

#include <algorithm>

#include "characters/character_control.h"
#include "game/game_resource.h"
#include "items/item_control.h"
#include "turn/action_queue.h"
#include "turn/floor_entry.h"
#include "turn/menu_script.h"
#include "turn/monster_spawning.h"

namespace {
constexpr uint16_t kNone = 0xFFFF;
}

void CRosterTurns::MoveCharacters(SGameResource& game, bool dash, uint16_t swapPartner, int) {
  // The partner that changed places with the heroine has moved with her command.
  CharactersOf(game).MoveCharacters(game, dash, swapPartner == kNone ? -1 : swapPartner);
}

bool CRosterTurns::CountDownConditions(SGameResource& game, int slot) {
  return CharactersOf(game).CountDownConditions(game, slot) > 0 && slot < 0;
}

void CRosterTurns::Upkeep(SGameResource& game, int slot) { CharactersOf(game).TurnUpkeep(game, slot); }

bool CHeadlessOperations::UseTest(const SActionRecord& record) {
  if (record.b == kNone) {
    // The thing underfoot that is no item: the stairs leave the floor; a trap goes off in
    // the heroine's action.
    const SPlayer& player = CharactersOf(game_).GetPlayer();
    const SMapCell& cell = game_.map->GetCell(player.x, player.y);
    switch (TakeStairs(game_)) {
      case EStairs::kLeave:
        // Taking the stairs is a turn (so the command reaches the log) that leaves the floor.
        stairsTaken = true;
        game_.floorChangePending = 1;
        return true;
      case EStairs::kRunEnded: return false;
      case EStairs::kNone: break;
    }
    return cell.object == IMapControl::kObjectTrap;
  }
  // An item of the bag (or a pot in it) or the one underfoot.
  if (record.b < 0 || record.b >= 0xFFFF || game_.items->IsFree(static_cast<uint16_t>(record.b))) return false;
  const uint16_t item = static_cast<uint16_t>(record.b);
  int position = 0;
  uint16_t pot = kNone;
  if (ItemsOf(game_).FindInInventory(item, game_, position, pot, true)) return true;
  const SPlayer& player = CharactersOf(game_).GetPlayer();
  const SMapCell& cell = game_.map->GetCell(player.x, player.y);
  return cell.object == IMapControl::kObjectItem && cell.objectValue == item;
}

bool CHeadlessOperations::PickUpUnderfoot(bool) {
  const SPlayer& player = CharactersOf(game_).GetPlayer();
  SMapCell& cell = game_.map->GetCell(player.x, player.y);
  if (cell.object != IMapControl::kObjectItem) return false;
  const uint16_t item = cell.objectValue;
  if ((game_.items->GetFlags(item) & IItemControl::kFlagShopGoods) != 0) return false;
  if (ItemsOf(game_).AddToBag(game_, item, true) != 0) return false;
  cell.object = 0;
  cell.objectValue = 0;
  cell.objectChanged = 1;
  return true;
}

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

int CHeadlessTurns::Run() {
  CCharacterControl& roster = CharactersOf(game_);
  SInputOutcome outcome;
  int frames = 0;
  mostQueued = 0;
  // No window shows these frames: presentation is left out, as in a resume.
  const bool keptPresentation = game_.presentationOff;
  game_.presentationOff = true;
  do {
    engine.Frame(game_, 0, outcome);
    mostQueued = std::max(mostQueued, static_cast<int>(TurnQueueOf(game_).Size() +
                                                       ConsequenceQueueOf(game_).Size()));
    // No window draws the motions: each ends with its frame.
    roster.GetPlayer().ResetMotion();
    for (int slot = 0; slot < roster.GetUsedCount(); ++slot) roster.GetSlot(slot).ResetMotion();
    // Nor the effect objects: they end with their frame too (their last step still runs),
    // so a flight never holds the turn.
    game_.UpdateEffectObjects();
    game_.messages->Reset();
    // No window shows a menu an action asks for: it closes as if the player left it, as
    // the menu scene closes one it cannot show, so a talk ends instead of waiting.
    if (game_.menuPending != 0) {
      game_.menuPending = 0;
      townmenu::CloseUnanswered(game_, game_.menuKind);
    }
    ++frames;
  } while ((engine.turn.turnPhase != 0 || !game_.commandQueue.empty()) && frames < kMaxFrames &&
           !operations.stairsTaken);
  game_.presentationOff = keptPresentation;
  return frames;
}

void CHeadlessTurns::EnterFloor() {
  engine.ResetForFloor();
  engine.turn = STurnState();
  game_.commandQueue.clear();
  operations.stairsTaken = false;
}

bool QueueNextLoggedCommand(SGameResource& game) {
  SActionRecord record;
  if (!game.actionLog->ReadNextCommand(record)) return false;
  game.commandQueue.push_back(record);
  if (record.kind != 17) return true;
  while (game.actionLog->ReadNextCommand(record)) {
    game.commandQueue.push_back(record);
    if (record.kind == 1) break;
  }
  return true;
}
