/*
 * Keeps one running entry apart from a stack of waiting ones and drives it frame by frame. Update
 * calls the handler for the running entry's kind; a non-zero answer holds the entry for the next
 * call, while zero retires it and lets the newest waiting entry start within the same call. The
 * constructor fills the handler table and then checks it, which is why Update calls through the
 * table without a null test. The enqueuers pack their arguments into the entry's shared fields,
 * whose meaning changes with the kind, so an enqueuer and its handler must agree on them.
 */
#include "turn/action_queue.h"

#include <cstdio>
#include <cstdlib>

#include "floor/map_control.h"
#include "game/action_kinds.h"
#include "game/game_resource.h"
#include "game/item_flags.h"
#include "items/item_control.h"
#include "tables/item_categories.h"
#include "tables/no_id.h"
#include "turn/action_handlers.h"
#include "turn/run_events.h"
#include "turn/turn_ids.h"

namespace {

// Every kind of action has its handler: one missing is a programming error, found the
// moment a queue is made, never an action that ends silently when it comes to run.
void RequireEveryHandler(const CActionQueue& queue) {
  // Counting starts at 1 because kind 0 marks the absence of a running entry; slot 0 of the table
  // stays null.
  for (int kind = 1; kind <= SActionEntry::kMaxKind; ++kind) {
    if (queue.GetHandler(kind) != nullptr) continue;
    std::fprintf(stderr, "action queue: no handler installed for action kind %d\n", kind);
    std::abort();
  }
}

bool IsHandledKind(int kind) { return kind >= 1 && kind <= SActionEntry::kMaxKind; }

// An entry of the kind with the character (B) and cell (X, Y) it concerns.
SActionEntry MakeEntry(int kind, int character, int x = -1, int y = -1) {
  SActionEntry entry;
  entry.kind = kind;
  entry.B = character;
  entry.X = x;
  entry.Y = y;
  return entry;
}

}  // namespace

// The braces set every slot to null first, so that the check after installation can tell an
// uninstalled kind from an installed one.
CActionQueue::CActionQueue() : handlers_{} {
  InstallActionHandlers(*this);
  RequireEveryHandler(*this);
}

void CActionQueue::Clear() {
  stack_.clear();
  ResetCurrent();
}

void CActionQueue::ResetCurrent() {
  current_.Reset();
  frame_ = 0;
}

// A null handler is refused, so an installed handler can be replaced but not removed, and the
// constructor's check stays true for the life of the queue.
int CActionQueue::SetHandler(int kind, Handler handler) {
  if (!IsHandledKind(kind) || handler == nullptr) return 1;
  handlers_[static_cast<size_t>(kind)] = handler;
  return 0;
}

CActionQueue::Handler CActionQueue::GetHandler(int kind) const {
  return IsHandledKind(kind) ? handlers_[static_cast<size_t>(kind)] : nullptr;
}

// An entry pushed here by the running handler does not interrupt it: it waits until that handler
// returns 0. If a handler pushes P and then Q, Q runs first.
int CActionQueue::Update(SGameResource& game) {
  bool skillFinished = false;
  for (;;) {
    if (current_.kind != 0) {
      if (!IsHandledKind(current_.kind)) {
        // No action has this kind: whoever pushed it made a mistake. It is reported and
        // dropped, so the turn goes on.
        ++unknownKinds_;
        std::fprintf(stderr, "action queue: an entry of the unknown action kind %d was dropped\n", current_.kind);
      } else if (handlers_[static_cast<size_t>(current_.kind)](*this, game) != 0) {
        // The counter moves only after a handler asks for more time, so a handler sees frames 0,
        // 1, 2 in successive calls.
        ++frame_;
        return 1;
      }
      // The kind has to be read before ResetCurrent wipes it.
      skillFinished = current_.kind == kSkill;
      ResetCurrent();
      game.pendingCommands.clear();
    }
    if (stack_.empty()) return skillFinished ? 1 : 0;
    // The entry is moved out of the vector before its handler runs, so the reference from
    // Current() survives pushes that make the vector reallocate.
    current_ = std::move(stack_.back());
    stack_.pop_back();
    // Only the last entry to finish counts: a skill followed by an entry that ends at once yields
    // 0.
    skillFinished = false;
  }
}

// ------------------------------------------------------------------ enqueuers

void CActionQueue::PushLevelUpBonus(int levels) { runevents::PushLevelUpBonus(*this, levels); }

int CActionQueue::PushScenarioEvent(SGameResource& game) { return runevents::PushScenarioEvent(*this, game); }

void CActionQueue::PushPlayerSkillOn(uint16_t target) {
  SActionEntry entry;
  entry.kind = kSkill;
  entry.A = kHeroine;
  entry.targets.push_back({-1, -1, target});
  Push(entry);
}

int CActionQueue::PushWarp(int character) {
  Push(MakeEntry(action_kind::kWarp, character));
  return 0;
}

int CActionQueue::PushMoveTo(int character, int x, int y) {
  Push(MakeEntry(action_kind::kMoveTo, character, x, y));
  return 0;
}

int CActionQueue::PushTrip(int character) {
  Push(MakeEntry(action_kind::kTrip, character));
  return 0;
}

int CActionQueue::PushConfusionSpin(int character) {
  Push(MakeEntry(action_kind::kConfusionSpin, character));
  return 0;
}

int CActionQueue::PushKnockback(int character, int direction, int distance, int attacker,
                                int damage) {
  // X and Y carry no cell here: distance 5 in direction 3 is stored as X 5, Y 3. Damage of 0 or
  // less leaves the values list empty.
  SActionEntry entry = MakeEntry(action_kind::kKnockback, character, distance, direction);
  entry.A = attacker;
  if (damage > 0) entry.values.push_back(damage);
  Push(entry);
  return 0;
}

int CActionQueue::PushBlowAway(int x, int y) {
  Push(MakeEntry(action_kind::kBlowAway, -1, x, y));
  return 0;
}

int CActionQueue::PushTriggerTrapUnder(int character, bool force) {
  SActionEntry entry = MakeEntry(action_kind::kTriggerTrap, character);
  entry.E = force ? 1 : 0;
  Push(entry);
  return 0;
}

int CActionQueue::PushTriggerTrapAt(int x, int y, bool force) {
  SActionEntry entry = MakeEntry(action_kind::kTriggerTrap, -1, x, y);
  entry.E = force ? 1 : 0;
  Push(entry);
  return 0;
}

int CActionQueue::PushExplosion(int x, int y, int size, int code, int owner) {
  SActionEntry entry = MakeEntry(action_kind::kExplosion, code, x, y);
  entry.E = size;
  entry.A = owner;
  Push(entry);
  return 0;
}

int CActionQueue::PushUseItem(uint16_t item, uint16_t target, SGameResource& game) {
  if (item == kNoId) {
    Push(MakeEntry(action_kind::kStepOnTrap, -1));
    return 0;
  }
  int kind = 0;
  bool heroineUses = false;  // the target is replaced by the heroine as user
  switch (game.items->GetCategory(item)) {
    case item_category::kFood: kind = action_kind::kEat; break;
    case item_category::kPotion: kind = action_kind::kDrink; break;
    case item_category::kScroll: kind = action_kind::kReadScroll; break;
    case item_category::kStaff: kind = action_kind::kWaveStaff; heroineUses = true; break;
    case item_category::kPen: kind = action_kind::kDrawCircle; break;
    case item_category::kPot: kind = action_kind::kUsePot; break;
    case item_category::kHeart: kind = action_kind::kUseHeart; heroineUses = true; break;
    case item_category::kSoul: kind = action_kind::kUseSoulPot; break;
    case item_category::kWing: kind = action_kind::kUseWing; heroineUses = true; break;
    case item_category::kStone: {
      // One stone is split off the stack and used; with no free record for it there is no
      // stone to use.
      const uint16_t stone = ItemsOf(game).SplitOne(item);
      if (stone == kNoId) return 1;
      // From here on the flags, the entry and the floor test below all refer to the split stone,
      // not to the stack it came from.
      item = stone;
      kind = action_kind::kUseMagicStone;
      break;
    }
    default: return 1;
  }
  game.items->SetFlags(item, game.items->GetFlags(item) & ~item_flag::kStateHidden);
  SActionEntry entry = MakeEntry(kind, heroineUses ? kHeroine : target);
  entry.A = item;
  Push(entry);
  const ICharacter& player = game.GetPlayer();
  SMapCell& cell = game.map->GetCell(player.GetX(), player.GetY());
  // An item used from the floor leaves its cell at once; the queued entry still holds its id. A
  // stone that got an id of its own does not match, so its stack stays on the floor.
  if (cell.object == IMapControl::kObjectItem && cell.objectValue == item) {
    cell.object = 0;
    cell.objectValue = 0;
    cell.objectKnown = 0;
    cell.objectChanged = 1;
  }
  return 0;
}

CActionQueue& ConsequenceQueueOf(SGameResource& game) {
  return *game.consequenceStack;
}

CActionQueue& TurnQueueOf(SGameResource& game) {
  return *game.turnStack;
}
