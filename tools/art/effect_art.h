// The pictures of the effects a turn shows (turn/effect_object.cpp): explosions, gas clouds,
// flames, splashes, bursts, the frost beam, the ring of a read scroll and the screen sweep,
// and the effect pieces of the icon sheet.
#pragma once

#include <vector>

#include "art/art.h"

namespace art {

// The expanding glow 410; the flames 420-425 (four sizes and the two larger pictures of the
// double-size display); the bursts 450 and 451; the frost beam 460; and, each with its
// twin at N + 1, the splashes 11100 and 11102, the explosions 11104 and 11106, the clouds
// 11110, 11112, 11116, 11118 and the flames 11124, and the screen sweep 11200.
void AddEffectSheets(std::vector<SSheet>& out);

// The pieces a skill throws up (a hatching egg's shell): row n at (192, (n + 3) x 32) of
// image 640 + n for the rows 0-2 the hatching throws. Those images are the sprite sheets of
// the egg family (types 160-162), whose 24 x 24 frames end at x 168, so each sheet grows to
// hold its piece; a missing sheet is made for the piece alone.
void AddThrownPieces(std::vector<SSheet>& sheets);

// The effect pieces of the icon sheet (image 10): the water spout (128-256, 0-96), the
// lightning (256-352, 0-96), the ice pillar (288, rows 3-5), the magic bolts (176, 160-224), the sparks and sparkles
// (192-224, 384-456) and the poison drops (144, 480).
void DrawIconSheetEffects(platform::CPlane& p);

}  // namespace art
