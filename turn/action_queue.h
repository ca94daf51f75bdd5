// One action stack of the game state: animated action entries (game/action_record.h) run
// frame by frame by a table of handlers indexed by the entry's kind 1..70. The newest
// entry runs first, so every consequence a handler pushes is finished before the action
// that caused it continues. The game state owns two: the consequence stack and the turn
// stack; the dungeon scene updates the consequence stack first and the turn stack only in
// a pass in which the consequence stack was idle.
//
// Handlers are plain functions of the queue and the game state: they read the running
// entry and the frame counter (0 on the first call), may change the running entry as their
// own state, push entries onto either stack, and return non-zero while they need more
// frames. Every kind 1..70 has its handler (a queue without one stops the program when it
// is made); an entry of any other kind is reported and dropped.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/action_record.h"
#include "game/game_services.h"

struct SGameResource;

class CActionQueue : public IActionQueue {
 public:
  using Handler = int (*)(CActionQueue& queue, SGameResource& game);
  using HandlerTable = std::array<Handler, SActionEntry::kMaxKind + 1>;

  CActionQueue();

  // IActionQueue
  void Clear() override;
  void Push(const SActionEntry& entry) override { stack_.push_back(entry); }
  void PushLevelUpBonus(int levels) override;
  void PushPlayerSkillOn(uint16_t target) override;
  size_t Size() const override { return stack_.size() + (current_.kind != 0 ? 1 : 0); }

  // One pass: runs the running entry's handler and, as long as handlers finish at once,
  // the next stacked entries. Non-zero while an entry animates; also 1 on the call in
  // which a skill entry (kind 14) was the last one to finish.
  int Update(SGameResource& game);
  // Drops the running entry (the stack stays).
  void ResetCurrent();
  bool IsIdle() const { return current_.kind == 0 && stack_.empty(); }

  SActionEntry& Current() { return current_; }
  const SActionEntry& Current() const { return current_; }
  int GetFrame() const { return frame_; }
  void SetFrame(int frame) { frame_ = frame; }
  const std::vector<SActionEntry>& GetStack() const { return stack_; }

  // Installs the handler of a kind (1..70) in this queue's table; 1 for another kind.
  int SetHandler(int kind, Handler handler);
  Handler GetHandler(int kind) const;
  // Entries of a kind outside 1..70 that reached the front of this queue and were dropped.
  int UnknownKindsDropped() const { return unknownKinds_; }

  // ---------------------------------------------------------------- enqueuers
  // Each appends one entry and returns 0 (1 and nothing appended when refused).
  int PushWarp(int character);
  int PushMoveTo(int character, int x, int y);
  int PushTrip(int character);
  int PushConfusionSpin(int character);
  int PushKnockback(int character, int direction, int distance, int attacker, int damage);
  int PushBlowAway(int x, int y);
  int PushTriggerTrapUnder(int character, bool force);
  int PushTriggerTrapAt(int x, int y, bool force);
  int PushExplosion(int x, int y, int size, int code, int owner);
  // The heroine uses the item (0xFFFF: the trap underfoot) on the target item chosen in
  // the item menu. 1 and nothing queued for an item category that cannot be used, and
  // for a magic stone when no stone can be split off its stack. A magic stone is used as one
  // stone split off the stack.
  int PushUseItem(uint16_t item, uint16_t target, SGameResource& game);
  // The scenario event of the floor the run stands on (kind 70); 1 and nothing appended
  // when the floor has none.
  int PushScenarioEvent(SGameResource& game);

 private:
  std::vector<SActionEntry> stack_;
  SActionEntry current_;
  int frame_ = 0;
  HandlerTable handlers_;
  int unknownKinds_ = 0;
};

// The game state's two stacks.
CActionQueue& ConsequenceQueueOf(SGameResource& game);
CActionQueue& TurnQueueOf(SGameResource& game);
