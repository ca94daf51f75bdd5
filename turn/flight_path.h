// The one path rule of everything that flies along a line: thrown items, shots, staff
// bolts, breaths and rays. A flight leaves its start cell in one of the eight directions
// and ends on the first cell that stops it, or on the cell where its range runs out.
#pragma once

#include "game/geometry.h"
#include "turn/turn_ids.h"

struct SGameResource;

// Traces a flight from (x, y) in the direction. `range` is lowered by the cells used (a
// flight reaches at most range cells; the last cell reached is not tested). The flight
// stops on a cell off the grid, a wall (terrain 2 or less, the wall cell is returned), a
// living character that neither lets flights pass (ability 377) nor floats on water, and
// the heroine's cell; with `stopAtObjects` also on a floor item that is not shop goods,
// stairs and a visible trap; with `stopAtPillars` on a fire pillar.
SPoint TraceFlightPath(SGameResource& game, int& range, int x, int y, int direction,
                       bool stopAtObjects, bool stopAtPillars);

// The living character on the cell as a roster slot: 0xFFFF for the heroine, -1 nobody.
int FindLivingCharacterAt(SGameResource& game, int x, int y);

// The heroine is named by -1 or 0xFFFF; flights keep 0xFFFF.
inline bool IsHeroineSlot(int slot) { return slot == -1 || slot == kHeroine; }
inline int NormalSlot(int slot) { return IsHeroineSlot(slot) ? kHeroine : slot; }
