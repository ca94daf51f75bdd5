// The monster sprite frames of families 6-41, drawn from models of their own.
#pragma once

#include <string>

#include "platform/plane.h"

namespace art {

// The model (0-35) that draws a family, chosen by the name of its first rank (UTF-8), or by
// its place for a name not known; -1 for the families of people.
int MonsterModelOf(int family, const std::string& firstRankName);
// Paints the whole sheet of rank `rank` of a model: seven columns of w x h frames (standing,
// two steps, hurt, winding up, the blow, the special move) in eight rows of facings. The
// plane is expected to hold the colour key.
void PaintMonsterSheet(platform::CPlane& p, int w, int h, int model, int rank);
// Paints a person's sheet of fifteen 32 x 40 columns in eight rows of facings: `who` 0 the
// heroine, 1-3 the companions, 4 the keeper, 5 the shopkeepers; `rank` 0-3 adds gear.
void PaintPersonSheet(platform::CPlane& p, int who, int rank);

}  // namespace art
