// What the town actions share: asking a menu, writing a decision to the action log and
// reading it back in a resume or a replay.
//
// A decision taken in a menu is logged as a marker record (36 ally or soul, 37 shop, 38
// box) and a kind-14 record whose c carries the decision, then the item records the
// action consumed. In a resume or a replay the action reads them back instead of asking.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "turn/action_queue.h"

struct SActionEntry;
struct SGameResource;

namespace townprotocol {

bool IsNormalPlay(const SGameResource& game);
// Asks the dungeon scene for a menu of the menu scene.
void AskMenu(SGameResource& game, int kind);
// The marker, the decision and the pending command records, then the log is flushed
// (only normal play outside the storage run writes anything).
void LogDecision(SGameResource& game, int marker, int decision);

// Which records follow a decision read back.
enum class EFollowOn {
  kNone,
  kSaleItems,     // the item records, when the decision is 1 (a sale)
  kSortAndItems,  // a box: an optional sort record, then the item records
};
// Reads the decision back into the entry's E (`fallback` when it is missing): false when
// the marker or its decision record is not next, and the action then ends without
// effect. The follow-on records go to the command queue.
bool ReadDecisionBack(SGameResource& game, SActionEntry& entry, int marker, int fallback, EFollowOn followOn);

// A step of a talk either ends it, waits for the next call or goes on with the next
// frame in the same call (a resume or a replay passes a menu that way).
enum class EStep { kEnd, kWait, kNext };

// Runs the steps from the current frame; a step that goes on moves the frame counter, so
// a later wait resumes after it. The handler's answer.
template <class Step>
int RunSteps(CActionQueue& queue, Step step) {
  for (int frame = queue.GetFrame();; ++frame) {
    queue.SetFrame(frame);
    switch (step(frame)) {
      case EStep::kEnd: return 0;
      case EStep::kWait: return 1;
      case EStep::kNext: break;
    }
  }
}

// Posts the text as dialogue (wrapped, waiting for a key).
void Dialogue(SGameResource& game, const std::string& text);

// The item indices a menu chose, taken from the command queue: one kind-15 record, or a
// kind-17 record up to its kind-1 record. The records consumed go to the pending command
// records when `keep` is set.
std::vector<uint16_t> TakeChosenItems(SGameResource& game, bool keep);

}  // namespace townprotocol
