#include "turn/action_queue.h"

#include <cstdio>
#include <cstdlib>

#include "game/game_resource.h"
#include "turn/run_events.h"

namespace {

// The handler of a kind whose action has no frames of its own (yet): it ends at once.
int EndAtOnce(CActionQueue&, SGameResource&) { return 0; }

CActionQueue::HandlerTable DefaultHandlers() {
  CActionQueue::HandlerTable table;
  table.fill(&EndAtOnce);
  return table;
}

bool IsHandledKind(int kind) { return kind >= 1 && kind <= SActionEntry::kMaxKind; }

CActionQueue& QueueOf(std::unique_ptr<IActionQueue>& queue, const char* name) {
  auto* real = dynamic_cast<CActionQueue*>(queue.get());
  if (real == nullptr) {
    std::fprintf(stderr, "%s: the game state holds no action queue of its own\n", name);
    std::abort();
  }
  return *real;
}

}  // namespace

CActionQueue::CActionQueue() : handlers_(DefaultHandlers()) { runevents::InstallHandlers(*this); }

void CActionQueue::Clear() {
  stack_.clear();
  ResetCurrent();
}

void CActionQueue::ResetCurrent() {
  current_.Reset();
  frame_ = 0;
}

int CActionQueue::SetHandler(int kind, Handler handler) {
  if (!IsHandledKind(kind) || handler == nullptr) return 1;
  handlers_[static_cast<size_t>(kind)] = handler;
  return 0;
}

CActionQueue::Handler CActionQueue::GetHandler(int kind) const {
  return IsHandledKind(kind) ? handlers_[static_cast<size_t>(kind)] : nullptr;
}

int CActionQueue::Update(SGameResource& game) {
  bool skillFinished = false;
  for (;;) {
    if (current_.kind != 0) {
      if (IsHandledKind(current_.kind) &&
          handlers_[static_cast<size_t>(current_.kind)](*this, game) != 0) {
        ++frame_;
        return 1;
      }
      // Finished, or a kind without a handler: dropped as if it had finished.
      skillFinished = current_.kind == kSkill;
      ResetCurrent();
      game.pendingCommands.clear();
    }
    if (stack_.empty()) return skillFinished ? 1 : 0;
    current_ = std::move(stack_.back());
    stack_.pop_back();
    skillFinished = false;
  }
}

// ------------------------------------------------------------------ enqueuers

void CActionQueue::PushLevelUpBonus(int levels) { runevents::PushLevelUpBonus(*this, levels); }

void CActionQueue::PushPlayerSkillOn(uint16_t target) {
  SActionEntry entry;
  entry.kind = kSkill;
  entry.A = ICharacterControl::kPlayerId;
  entry.targets.push_back({-1, -1, target});
  Push(entry);
}

int CActionQueue::PushWarp(int character) {
  SActionEntry entry;
  entry.kind = 15;
  entry.B = character;
  Push(entry);
  return 0;
}

int CActionQueue::PushMoveTo(int character, int x, int y) {
  SActionEntry entry;
  entry.kind = 17;
  entry.B = character;
  entry.X = x;
  entry.Y = y;
  Push(entry);
  return 0;
}

int CActionQueue::PushTrip(int character) {
  SActionEntry entry;
  entry.kind = 18;
  entry.B = character;
  Push(entry);
  return 0;
}

int CActionQueue::PushConfusionSpin(int character) {
  SActionEntry entry;
  entry.kind = 19;
  entry.B = character;
  Push(entry);
  return 0;
}

int CActionQueue::PushKnockback(int character, int direction, int distance, int attacker,
                                int damage) {
  SActionEntry entry;
  entry.kind = 20;
  entry.B = character;
  entry.Y = direction;
  entry.X = distance;
  entry.A = attacker;
  entry.E = 0;
  if (damage > 0) entry.values.push_back(damage);
  Push(entry);
  return 0;
}

int CActionQueue::PushBlowAway(int x, int y) {
  SActionEntry entry;
  entry.kind = 62;
  entry.X = x;
  entry.Y = y;
  Push(entry);
  return 0;
}

int CActionQueue::PushTriggerTrapUnder(int character, bool force) {
  SActionEntry entry;
  entry.kind = 69;
  entry.B = character;
  entry.E = force ? 1 : 0;
  Push(entry);
  return 0;
}

int CActionQueue::PushTriggerTrapAt(int x, int y, bool force) {
  SActionEntry entry;
  entry.kind = 69;
  entry.B = -1;
  entry.X = x;
  entry.Y = y;
  entry.E = force ? 1 : 0;
  Push(entry);
  return 0;
}

int CActionQueue::PushExplosion(int x, int y, int size, int code, int owner) {
  SActionEntry entry;
  entry.kind = 68;
  entry.X = x;
  entry.Y = y;
  entry.E = size;
  entry.B = code;
  entry.A = owner;
  Push(entry);
  return 0;
}

CActionQueue& ConsequenceQueueOf(SGameResource& game) {
  return QueueOf(game.consequenceStack, "ConsequenceQueueOf");
}

CActionQueue& TurnQueueOf(SGameResource& game) { return QueueOf(game.turnStack, "TurnQueueOf"); }
