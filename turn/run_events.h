// The action kinds that belong to the run rather than to one character's action, and the
// small helpers every item-use handler shares.
#pragma once

#include "game/object_base.h"
#include "turn/action_queue.h"

struct SGameResource;

namespace runevents {

constexpr int kFloorCollapse = 65;
constexpr int kLimitEnd = 66;
constexpr int kBurnCell = 67;
constexpr int kOfferNow = 0xFFFFFF;

// Kind 64: E the levels just gained, or "offer now" for a negative count.
int PushLevelUpBonus(CActionQueue& queue, int levels);
int PushFloorCollapse(CActionQueue& queue);
// Kind 66: E 1 for the time limit, 0 for the turn limit.
int PushTimeLimitEnd(CActionQueue& queue, bool timeLimit);
// Kind 67 at a cell of the grid; 1 and nothing appended for a cell outside it.
int PushBurnCell(CActionQueue& queue, int x, int y, int source, int strength);

// Kind 66: the text for 30 frames, then the heroine falls and the run ends.
int RunLimitEnd(CActionQueue& queue, SGameResource& game);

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
