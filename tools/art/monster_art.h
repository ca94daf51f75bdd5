// The monster sprite frames of families 6-41, drawn from models of their own.
#pragma once

#include "platform/plane.h"

namespace art {

// True when the family has a model (the ordinary monster families).
bool HasMonsterModel(int family);
// Paints the whole sheet of rank `rank` of the family: seven columns of w x h frames (standing,
// two steps, hurt, winding up, the blow, the special move) in eight rows of facings. The
// plane is expected to hold the colour key.
void PaintMonsterSheet(platform::CPlane& p, int w, int h, int family, int rank);

}  // namespace art
