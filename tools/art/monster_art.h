// The monster sprite frames of families 6-41, drawn from models of their own.
#pragma once

#include "platform/plane.h"

namespace art {

// True when the family has a model (the ordinary monster families).
bool HasMonsterModel(int family);
// Paints one frame (column 0-6 of the sheet, facing d) of rank `rank` of the family into the
// w x h cell at (x0, y0); the cell is expected to hold the colour key.
void PaintMonsterFrame(platform::CPlane& p, int x0, int y0, int w, int h, int family, int rank, int d, int column);

}  // namespace art
