// The heroine's pens, pots and water pots: drawing a spell circle with a pen (action kind
// 25), using a pot or a soul pot or putting items into it (kinds 27 and 29) and pouring
// water from a water pot in front of her (kind 36).
#pragma once

#include <cstdint>
#include <vector>

#include "game/action_kinds.h"

struct SGameResource;
class CActionQueue;

namespace potactions {

using action_kind::kDrawCircle;
using action_kind::kUsePot;
using action_kind::kUseSoulPot;
using action_kind::kPourWater;

// Kind 27 with A the first id (the pot) and the values the rest; the pot is lifted off
// the heroine's cell when it lay there. 1 and nothing appended for fewer than two ids.
int PushPutIntoPot(CActionQueue& queue, const std::vector<uint16_t>& ids, SGameResource& game);
// Kind 36 with A the water pot.
int PushPourWater(CActionQueue& queue, uint16_t pot);

// Puts the item into the pot, with the pot kind's effect on it; true when it went in (or
// a soul pot absorbed it).
bool PutItemIntoPot(SGameResource& game, uint16_t pot, uint16_t item);
// The own use of the water pot and the suction pot: 1 when the pot has one, else 0.
int UsePotKind(SGameResource& game, uint16_t pot);

int RunDrawCircle(CActionQueue& queue, SGameResource& game);
int RunUsePot(CActionQueue& queue, SGameResource& game);
int RunPourWater(CActionQueue& queue, SGameResource& game);

void InstallHandlers(CActionQueue& queue);

}  // namespace potactions
