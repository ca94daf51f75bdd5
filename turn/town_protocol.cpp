/*
 * Gives the town talks one way to carry a menu decision between play, the action log and a replay.
 * Live decisions are written as a marker and a decision record, and read back in that same order,
 * with the item records moved to the command queue where a menu would have left them.
 */
#include "turn/town_protocol.h"

#include "game/command_kinds.h"
#include "game/game_resource.h"
#include "turn/menu_script.h"

namespace townprotocol {

bool IsNormalPlay(const SGameResource& game) { return game.playMode == SGameResource::kPlayModeNormal; }

void AskMenu(SGameResource& game, int kind) { game.RequestMenu(1, kind); }

void LogDecision(SGameResource& game, int marker, int decision) {
  game.RecordAction({marker, 0, 0, 0, ""});
  game.RecordAction({command_kind::kDialogueDecision, 0, 0, decision, ""});
  game.FlushPendingActions();
  game.FlushActionLog();
}

bool ReadDecisionBack(SGameResource& game, SActionEntry& entry, int marker, int fallback, EFollowOn followOn) {
  IActionLog& log = game.actionLog.Lower();
  townmenu::Cancelled(game) = 0;
  entry.E = fallback;
  // A wrong marker is left unread in the log; a marker without its decision has been consumed by
  // the time this fails.
  if (log.PeekKind() != marker) return false;
  SActionRecord record;
  log.ReadAction(record);
  townmenu::Cancelled(game) = 0;
  if (log.PeekKind() != command_kind::kDialogueDecision) return false;
  log.ReadAction(record);
  entry.E = record.c;
  // A shop decision other than 1 sold nothing, so no item records are looked for.
  if (followOn == EFollowOn::kNone || (followOn == EFollowOn::kSaleItems && entry.E != 1)) return true;
  if (followOn == EFollowOn::kSortAndItems && log.PeekKind() == command_kind::kSortBox) {
    log.ReadAction(record);
    game.commandQueue.push_back(record);
  }
  if (log.PeekKind() == command_kind::kItemList) {
    // Kind 0 also stops the loop, so a list cut short can't keep it running.
    while (log.PeekKind() != 0) {
      log.ReadAction(record);
      game.commandQueue.push_back(record);
      if (record.kind == command_kind::kListEnd) break;
    }
  } else if (log.PeekKind() == command_kind::kListedItem) {
    log.ReadAction(record);
    game.commandQueue.push_back(record);
  }
  return true;
}

void Dialogue(SGameResource& game, const std::string& text) { game.messages.AddWrappedText(text, -1); }

std::vector<uint16_t> TakeChosenItems(SGameResource& game, bool keep) {
  std::vector<uint16_t> chosen;
  auto take = [&]() {
    const SActionRecord record = game.commandQueue.front();
    game.commandQueue.pop_front();
    // List start and end records are kept too, so the log gets the whole list.
    if (keep) game.pendingCommands.push_back(record);
    return record;
  };
  if (game.commandQueue.empty()) return chosen;
  if (game.commandQueue.front().kind == command_kind::kItemList) {
    while (!game.commandQueue.empty()) {
      const SActionRecord record = take();
      if (record.kind == command_kind::kListedItem) chosen.push_back(static_cast<uint16_t>(record.b));
      if (record.kind == command_kind::kListEnd) break;
    }
  } else {
    // The record is consumed even when it is no item, and the result is then empty.
    const SActionRecord record = take();
    if (record.kind == command_kind::kListedItem) chosen.push_back(static_cast<uint16_t>(record.b));
  }
  return chosen;
}

}  // namespace townprotocol
