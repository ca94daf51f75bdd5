// The menu protocol of the actions that stop for a decision of the player, and a menu
// service that answers it from a script.
//
// A handler asks for a menu through SGameResource::RequestMenu and returns non-zero; the
// dungeon scene opens the menu scene, which clears the answer flag, raises the cancel
// flag and sets the result to -1 when it opens, and sets them (and leaves item records in
// the command queue) as the player chooses. When the menu has closed the queue calls the
// handler again and it reads them. The four values live in the game state's
// town-interaction fields; the accessors below give them their meaning.
//
// Until the menus themselves exist, tests and the headless simulator drive the protocol
// with CMenuScript: each scripted step answers one menu request the way the menu would.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "game/action_record.h"
#include "game/game_resource.h"

class CActionQueue;

namespace townmenu {

// Set to 1 by a two-row menu when its first row is confirmed (the storage keeper's menu:
// when the player leaves it).
inline uint8_t& Answer(SGameResource& game) { return game.townBytes[0]; }
// Raised when a menu opens, cleared when a row is confirmed.
inline uint8_t& Cancelled(SGameResource& game) { return game.townBytes[1]; }
// The confirmed row of a list menu; -1 when none.
inline int32_t& Result(SGameResource& game) { return game.townInt; }
// The box whose contents the box menus show (0xFFFF none).
inline uint16_t& TargetBox(SGameResource& game) { return game.townId; }

// The state a menu leaves when it opens.
void OpenMenu(SGameResource& game);
// A menu of the kind that closes at once, as when the player leaves it: cancelled, and the
// storage keeper's menu raises its answer flag (her sign that the player left).
void CloseUnanswered(SGameResource& game, int kind);

}  // namespace townmenu

// One scripted answer: the menu kind it expects (-1 any), what the menu sets, the records
// it leaves in the command queue and, optionally, what the menu applies itself.
struct SMenuStep {
  int kind = -1;
  bool cancelled = false;
  bool answer = false;
  int result = -1;
  std::vector<SActionRecord> records;
  std::function<void(SGameResource&)> apply;

  static SMenuStep Cancel(int kind);
  static SMenuStep Yes(int kind);
  static SMenuStep No(int kind);
  static SMenuStep Row(int kind, int row);
  // A choice of items: one kind-15 record, or a kind-17 record, kind-15 records and a
  // kind-1 record for several.
  static SMenuStep Items(int kind, const std::vector<uint16_t>& items);
};

class CMenuScript {
 public:
  void Add(SMenuStep step) { steps_.push_back(std::move(step)); }
  bool IsEmpty() const { return steps_.empty(); }
  // The menu kinds served so far, in order.
  const std::vector<int>& Served() const { return served_; }

  // Serves a pending menu request: the menu opens (townmenu::OpenMenu), the next step
  // answers it and the request is cleared. The kind served; 0 when no request was
  // pending; -1 when the script had no step for it or the step expected another kind:
  // the menu then closes as if the player had left it at once (cancelled; the storage
  // keeper's menu also raises the answer flag, its sign that the player left).
  int Serve(SGameResource& game);

 private:
  std::deque<SMenuStep> steps_;
  std::vector<int> served_;
};

// Runs the queue pass after pass, serving each menu request between passes as the
// dungeon scene does, until the queue is idle or `maxPasses` passes ran. The passes run.
int RunWithMenus(CActionQueue& queue, SGameResource& game, CMenuScript& script, int maxPasses = 1000);
