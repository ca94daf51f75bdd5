/*
 * Answers menu requests from a prepared list of steps, in place of a player. The factories build a
 * step, Serve matches the front step against the pending request and writes its outcome into the
 * game state, and RunWithMenus alternates Serve with a queue pass, so a handler that stopped for a
 * menu finds the answer on its next call.
 */
#include "turn/menu_script.h"

#include "game/command_kinds.h"
#include "turn/action_queue.h"

namespace townmenu {

void OpenMenu(SGameResource& game) {
  Answer(game) = 0;
  Cancelled(game) = 1;
  Result(game) = -1;
}

void CloseUnanswered(SGameResource& game, int kind) {
  constexpr int kKeeperMenu = 9;  // the storage keeper's menu
  OpenMenu(game);
  if (kind == kKeeperMenu) Answer(game) = 1;
}

}  // namespace townmenu

SMenuStep SMenuStep::Cancel(int kind) {
  SMenuStep step;
  step.kind = kind;
  step.cancelled = true;
  return step;
}

SMenuStep SMenuStep::Yes(int kind) {
  SMenuStep step;
  step.kind = kind;
  step.answer = true;
  return step;
}

SMenuStep SMenuStep::No(int kind) {
  SMenuStep step;
  step.kind = kind;
  return step;
}

SMenuStep SMenuStep::Row(int kind, int row) {
  SMenuStep step;
  step.kind = kind;
  step.result = row;
  return step;
}

SMenuStep SMenuStep::Items(int kind, const std::vector<uint16_t>& items) {
  SMenuStep step;
  step.kind = kind;
  if (items.size() == 1) {
    step.records.push_back({command_kind::kListedItem, 0, items[0], 0, ""});
  } else if (!items.empty()) {
    step.records.push_back({command_kind::kItemList, 0, 0, 0, ""});
    for (uint16_t item : items) step.records.push_back({command_kind::kListedItem, 0, item, 0, ""});
    step.records.push_back({command_kind::kListEnd, 0, 0, 0, ""});
  }
  return step;
}

int CMenuScript::Serve(SGameResource& game) {
  if (game.menuPending == 0) return 0;
  const int kind = game.menuKind;
  game.menuPending = 0;
  townmenu::OpenMenu(game);
  served_.push_back(kind);
  // A step that expects another kind stays at the front of the list, so it can still answer a
  // later request.
  if (steps_.empty() || (steps_.front().kind != -1 && steps_.front().kind != kind)) {
    townmenu::CloseUnanswered(game, kind);
    return -1;
  }
  SMenuStep step = std::move(steps_.front());
  steps_.pop_front();
  // The step's own work runs before the three values below are written, so anything it puts into
  // them is overwritten. A menu it requests stays pending for the next pass, because this request
  // was cleared above.
  if (step.apply) step.apply(game);
  for (const SActionRecord& record : step.records) game.commandQueue.push_back(record);
  townmenu::Cancelled(game) = step.cancelled ? 1 : 0;
  townmenu::Answer(game) = step.answer ? 1 : 0;
  townmenu::Result(game) = step.result;
  return kind;
}

int RunWithMenus(CActionQueue& queue, SGameResource& game, CMenuScript& script, int maxPasses) {
  int passes = 0;
  while (passes < maxPasses) {
    script.Serve(game);
    queue.Update(game);
    ++passes;
    if (queue.IsIdle() && game.menuPending == 0) break;
  }
  return passes;
}
