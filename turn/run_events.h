// The action kinds that belong to the run rather than to one character's action, and the
// small helpers every item-use handler shares.
#pragma once

#include <string>

#include "game/action_kinds.h"
#include "game/object_base.h"
#include "turn/action_queue.h"

struct SGameResource;

namespace runevents {

using action_kind::kFloorCollapse;
using action_kind::kLimitEnd;
using action_kind::kBurnCell;
using action_kind::kScenarioEvent;
constexpr int kOfferNow = 0xFFFFFF;
// The scenario events: 0-5 play the scenario scripts, 6 one more star on the heroine's
// scroll, 7 the final event, 8 the first goal of the first dungeon.
constexpr int kLastScenarioScript = 5;
constexpr int kEventStar = 6;
constexpr int kEventFinal = 7;
constexpr int kEventBeginnerGoal = 8;
// The kind-21 record (b = 0) the in-dungeon menu logs before the choices of a bonus that
// was kept for later and is taken now.
constexpr int kHeldBonusMark = 0;

// Kind 64: E the levels just gained, or "offer now" for a negative count.
int PushLevelUpBonus(CActionQueue& queue, int levels);
int PushFloorCollapse(CActionQueue& queue);
// Kind 66: E 1 for the time limit, 0 for the turn limit.
int PushTimeLimitEnd(CActionQueue& queue, bool timeLimit);
// Kind 67 at a cell of the grid; 1 and nothing appended for a cell outside it.
int PushBurnCell(CActionQueue& queue, int x, int y, int source, int strength);

// Whether a bonus is offered to a heroine of the level: `levels` gained just now (or
// kOfferNow), the mark the last bonus left and the interval between bonuses.
bool IsBonusDue(int level, int levelMark, int interval, int levels);
// Kind 64: offers the bonuses due through the growth menu, one at a time; in a resume or a
// replay applies the logged choices instead.
int RunLevelUpBonus(CActionQueue& queue, SGameResource& game);

// The script of scenario event 0-5: "data\text\シナリオ\dNN.txt".
std::string ScenarioScriptPath(int event);
// The scenario event of the floor the run stands on, -1 for none: only the goal floors of
// the built-in dungeons (never in an edit run) have one, when the goal was reached for
// the first time (the floor entry has counted it already): 8 in the first dungeon, 7 in
// the final one, elsewhere 6 while the scroll holds at most nine stars.
int ChooseScenarioEvent(const SGameResource& game);
// Kind 70 with the event the floor's start chose (SGameResource::goalEvent, kept in the
// floor's snapshot and save); 1 and nothing appended when it has none.
int PushScenarioEvent(CActionQueue& queue, SGameResource& game);
// Kind 70: the event, frame by frame, to its end.
int RunScenarioEvent(CActionQueue& queue, SGameResource& game);

// Kind 66: the text for 30 frames, then the heroine falls and the run ends.
int RunLimitEnd(CActionQueue& queue, SGameResource& game);
// Kind 67, on its first frame: where a fire pillar may stand, the item on the cell burns
// up (a shop item burnt by a character leaves the shop's ledger), a spell circle there
// vanishes, a pillar of the entry's strength is lit in its source's name and the
// character on the cell burns at once.
int RunBurnCell(CActionQueue& queue, SGameResource& game);

// Kind 65, the floor gives way. Frame 0: everything standing on it falls or is hurt, the
// objects around the heroine are gone and the floor view goes black. Frame 1: she takes
// the quake's damage and falls to the next floor, or is swallowed on a goal floor or when
// the fall kills her.
int RunFloorCollapse(CActionQueue& queue, SGameResource& game);
// A continued run met a floor-changing event with a log and save that are not the pair
// written together: "中断データのロードに失敗しました。" and the run is given up.
void GiveUpStaleResume(SGameResource& game);

// Adds a copy of the effect to the first (or, for B, the second) effect list only when its
// cell lies within 5 columns and 4 rows of the heroine, then plays the sound (-1 none).
// True when it was added.
bool AddEffectNearPlayer(SGameResource& game, const SEffectObject& effect, int sound);
bool AddEffectNearPlayerB(SGameResource& game, const SEffectObject& effect, int sound);

// Installs this file's handlers in a queue's table.
void InstallHandlers(CActionQueue& queue);

}  // namespace runevents
