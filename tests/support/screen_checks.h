// What a screenshot must show, read from the drawn plane: a sprite of a numbered image
// copied to its place, and the colours of text in a rectangle.
#pragma once

#include <cstdint>

#include "platform/plane.h"

namespace testsupport {

// The share (0 to 1) of the source rectangle's opaque pixels (not its colour key) that the
// plane shows unchanged at (x, y); the loaded image of that number is read. -1 when the
// rectangle has no opaque pixel.
double SpriteShownFraction(const platform::CPlane& shown, int image, const platform::Rect& source, int x, int y);

// Pixels of the rectangle whose red, green and blue all lie within `tolerance` of the colour.
int CountColour(const platform::CPlane& shown, const platform::Rect& area, uint32_t rgb, int tolerance = 8);

}  // namespace testsupport
