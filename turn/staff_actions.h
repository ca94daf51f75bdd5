// Staves and magic stones: waving a staff fires a magic bolt along the user's facing that
// may bounce once off a wall (diagonal shots only) and be turned back once by a reflecting
// character; the staff kind's effect is applied where the bolt ends. Beside it the path
// rule every bolt, throw, breath and ray follows, the thunder bolts of the thunder staff,
// digging and draining along a line, and a magic stone used on another item.
#pragma once

#include <cstdint>

#include "game/action_kinds.h"
#include "game/geometry.h"
#include "turn/flight_path.h"

class CActionQueue;
struct SGameResource;

namespace staff {
using action_kind::kWaveStaff;
using action_kind::kUseMagicStone;
using action_kind::kBolt;
using action_kind::kNothing;
}  // namespace staff

// Digs the diggable wall run from (x, y) in the direction (one cell for a diagonal);
// true when the digging reached a character.
bool DigTunnel(SGameResource& game, int x, int y, int direction);
// Drains water and puddles on the cells from (x1, y1) toward (x2, y2), the end cell
// excluded; true when the line reached a character.
bool DrainLine(SGameResource& game, int x1, int y1, int x2, int y2);

// Applies the staff's effect at the end cell of its bolt, flown in `direction`, for the
// user (0xFFFF the heroine, a negative value nobody, as for a staff thrown by no one).
// 1 when there was nothing to act on, else 0.
int ApplyStaffEffect(SGameResource& game, uint16_t item, int x, int y, int direction, int user);

// Kind 48 (a thunder bolt from (x, y) one cell on in the direction) and kind 49 (an entry
// that ends at once). 0.
int PushBolt(CActionQueue& queue, int x, int y, int direction, int user);
int PushNothing(CActionQueue& queue, int x, int y, int value);

int RunWaveStaff(CActionQueue& queue, SGameResource& game);
int RunBolt(CActionQueue& queue, SGameResource& game);
int RunNothing(CActionQueue& queue, SGameResource& game);
int RunUseMagicStone(CActionQueue& queue, SGameResource& game);
