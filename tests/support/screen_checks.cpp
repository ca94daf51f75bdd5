/*
 * Compares a drawn plane pixel by pixel with what it should show, either the sheet a sprite was
 * cut from or one colour with a tolerance. Both checks look at the lower 24 bits of a pixel only.
 */
#include "screen_checks.h"

#include <cstdlib>

#include "shell/image_loader.h"

namespace testsupport {

double SpriteShownFraction(const platform::CPlane& shown, int image, const platform::Rect& source, int x, int y) {
  platform::CPlane& sheet = GetImage(image);
  const uint32_t key = sheet.GetColorKey() & 0xFFFFFF;
  int opaque = 0, same = 0;
  for (int sy = source.top; sy < source.bottom; ++sy)
    for (int sx = source.left; sx < source.right; ++sx) {
      const uint32_t want = sheet.GetPixel(sx, sy) & 0xFFFFFF;
      if (want == key) continue;
      ++opaque;
      const int px = x + sx - source.left, py = y + sy - source.top;
      // The pixel is already counted as opaque, so a sprite with half its opaque pixels off the
      // plane gives at most 0.5.
      if (px < 0 || py < 0 || px >= shown.Width() || py >= shown.Height()) continue;
      same += (shown.GetPixel(px, py) & 0xFFFFFF) == want;
    }
  return opaque == 0 ? -1.0 : static_cast<double>(same) / opaque;
}

int CountColour(const platform::CPlane& shown, const platform::Rect& area, uint32_t rgb, int tolerance) {
  int n = 0;
  for (int y = area.top; y < area.bottom && y < shown.Height(); ++y)
    for (int x = area.left; x < area.right && x < shown.Width(); ++x) {
      const uint32_t p = shown.GetPixel(x, y);
      bool near = true;
      // Each channel is compared alone: for 0x808080 and a tolerance of 8, every channel must lie
      // in 0x78 to 0x88.
      for (int shift : {0, 8, 16})
        near = near && std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF)) <= tolerance;
      n += near;
    }
  return n;
}

}  // namespace testsupport
