// The shield sheet (image 156): the shield a character holds, one 20 x 20 frame per shield
// overlay (column, shield kind - 50) and facing direction (row). Seen from the front while
// she faces the viewer, edge-on from the side and from behind (darker, with its strap)
// while she faces away. Each overlay has its own outline (round, kite or heater) and
// colours, so each shield looks its own.
#include <cmath>

#include "art/art.h"

namespace art {

namespace {

using platform::CPlane;

constexpr int kFrame = 20;
constexpr int kOverlays = 32;

// The shield's width at each facing, as a share of its full width: full from the front,
// narrow edge-on from the sides.
constexpr double kWidthShare[8] = {1.0, 0.75, 0.35, 0.6, 0.9, 0.6, 0.35, 0.75};
// Facings that show the shield's back.
constexpr bool kBack[8] = {false, false, false, true, true, true, false, false};

// Whether the normalised point (u across, v down, both -1..1) lies inside the outline.
bool Inside(int shape, double u, double v) {
  if (v < -1 || v > 1) return false;
  switch (shape) {
    case 0: return u * u + v * v <= 1.0;                           // round
    case 1: return std::fabs(u) <= (v < 0 ? 1.0 : 1.0 - v * 0.95);  // kite
    default: return std::fabs(u) <= (v < 0.3 ? 1.0 : 1.0 - (v - 0.3) / 0.7 * 0.6);  // heater
  }
}

void DrawShield(CPlane& p, int left, int top, int overlay, int direction) {
  const int shape = overlay % 3;
  const uint32_t face = Mix(0x6080C0, Hash(overlay, 3) & 0xFFFFFF, 110);
  const uint32_t rim = Mix(0xC8C8D0, Hash(overlay, 5) & 0xFFFFFF, 60);
  const uint32_t boss = Mix(0xF0E080, Hash(overlay, 9) & 0xFFFFFF, 50);
  const bool back = kBack[direction];
  const double halfW = 8.0 * kWidthShare[direction];
  const double halfH = 9.0;
  auto in = [&](int x, int y) {
    return Inside(shape, (x - 9.5) / halfW, (y - 9.5) / halfH);
  };
  for (int y = 0; y < kFrame; ++y)
    for (int x = 0; x < kFrame; ++x) {
      if (!in(x, y)) continue;
      const bool edge = !in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1);
      const double u = (x - 9.5) / halfW, v = (y - 9.5) / halfH;
      const bool band = !Inside(shape, u * 1.3, v * 1.2);
      uint32_t c = edge ? 0x202020 : band ? rim : face;
      if (!edge && !band) {
        if (back) {
          c = Scale(face, 1, 2);
          if (std::fabs(v) < 0.12) c = 0x6A4A2A;  // the strap across the back
        } else {
          // A light from the upper left, and the boss in the middle.
          if (u + v < -0.6) c = Mix(c, 0xFFFFFF, 60);
          if (u * u + v * v < 0.07) c = boss;
        }
      }
      p.SetPixel(left + x, top + y, c);
    }
}

}  // namespace

void AddShieldSheet(std::vector<SSheet>& out) {
  CPlane sheet(kFrame * kOverlays, kFrame * 8, kKey);
  for (int overlay = 0; overlay < kOverlays; ++overlay)
    for (int d = 0; d < 8; ++d) DrawShield(sheet, overlay * kFrame, d * kFrame, overlay, d);
  out.push_back({156, "shields.bmp", std::move(sheet)});
}

}  // namespace art
