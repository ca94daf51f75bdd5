// A thunder strike on a list of characters (action kind 45), a rockfall on a list of
// characters (kind 46), and the erasing of one ability of an item, chosen by the player
// in a menu and logged so that replays repeat the choice (kind 47).
#pragma once

#include <cstdint>
#include <vector>

#include "game/action_record.h"
#include "turn/menu_kinds.h"

class CActionQueue;
struct SGameResource;

namespace itemuse {

// The command kinds of the logged choice: the marker, then the choice.

int PushGroupDamage(CActionQueue& queue, const std::vector<int>& slots);
int PushGroupRockfall(CActionQueue& queue, const std::vector<int>& slots);
int PushEraseAbility(CActionQueue& queue, uint16_t scroll, uint16_t target);

int RunGroupDamage(CActionQueue& queue, SGameResource& game);
int RunGroupRockfall(CActionQueue& queue, SGameResource& game);
int RunEraseAbility(CActionQueue& queue, SGameResource& game);

// Reads the next record of the action log when it is of the kind (true), else reads
// nothing (false). The records subsystem installs it; without one a replayed erase finds
// no choice and erases nothing.
using LoggedRecordReader = bool (*)(SGameResource& game, int kind, SActionRecord& out);
void SetLoggedRecordReader(LoggedRecordReader reader);

}  // namespace itemuse
