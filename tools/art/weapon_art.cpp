// Weapon swing sheets (images 110-155): for each weapon overlay a sheet of eight rows, one per
// facing direction (0 down, then clockwise on the screen), and four 64 x 64 columns from the
// weapon raised beside the hand to the end of the blow. The hand sits at the frame centre.
// Overlays differ in blade length, colour and head: a plain blade, an axe head, a spear tip
// or a club end, chosen from the overlay number so each weapon looks its own.
#include <cmath>

#include "art/art.h"

namespace art {

namespace {

using platform::CPlane;

constexpr int kFrame = 64;
constexpr int kColumns = 4;
constexpr int kOverlays = 46;
constexpr double kPi = 3.14159265358979323846;

// The screen angle (radians, 0 pointing right, growing clockwise) of a facing direction.
double FacingAngle(int d) {
  static const double dx[8] = {0, -1, -1, -1, 0, 1, 1, 1};
  static const double dy[8] = {1, 1, 0, -1, -1, -1, 0, 1};
  return std::atan2(dy[d], dx[d]);
}

void Dot(CPlane& p, int x, int y, int r, uint32_t c) {
  for (int j = -r; j <= r; ++j)
    for (int i = -r; i <= r; ++i)
      if (i * i + j * j <= r * r) p.SetPixel(x + i, y + j, c);
}

// A thick segment from (x0, y0) to (x1, y1), drawn as overlapping dots.
void Segment(CPlane& p, double x0, double y0, double x1, double y1, int r, uint32_t c) {
  const double len = std::hypot(x1 - x0, y1 - y0);
  const int steps = static_cast<int>(len * 2) + 1;
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    Dot(p, static_cast<int>(std::lround(x0 + (x1 - x0) * t)), static_cast<int>(std::lround(y0 + (y1 - y0) * t)), r, c);
  }
}

void DrawWeapon(CPlane& p, int left, int top, int overlay, double angle) {
  const uint32_t blade = Mix(0xD8D8E8, Hash(overlay, 7) & 0xFFFFFF, 70);
  const uint32_t grip = Mix(0x6A4A2A, Hash(overlay, 11) & 0xFFFFFF, 40);
  const int head = overlay % 4;  // 0 blade, 1 axe, 2 spear, 3 club
  const double length = 16 + overlay % 5 * 2;
  const double cx = left + kFrame / 2.0, cy = top + kFrame / 2.0;
  const double ux = std::cos(angle), uy = std::sin(angle);
  const double gx = cx + ux * 5, gy = cy + uy * 5;
  const double tx = cx + ux * length, ty = cy + uy * length;
  Segment(p, cx, cy, gx, gy, 1, grip);
  Segment(p, gx - uy * 3, gy + ux * 3, gx + uy * 3, gy - ux * 3, 1, 0x303030);  // guard
  Segment(p, gx, gy, tx, ty, head == 0 ? 1 : 0, head == 0 ? blade : grip);
  switch (head) {
    case 1:  // axe head on one side near the end
      for (int k = 0; k < 6; ++k)
        Segment(p, tx - ux * k, ty - uy * k, tx - ux * k - uy * 6, ty - uy * k + ux * 6, 0, blade);
      break;
    case 2:  // spear tip
      Segment(p, tx, ty, tx + ux * 5, ty + uy * 5, 1, blade);
      break;
    case 3:  // club end
      Dot(p, static_cast<int>(std::lround(tx)), static_cast<int>(std::lround(ty)), 3, Mix(grip, 0x808080, 128));
      break;
    default: break;
  }
}

}  // namespace

void AddWeaponSheets(std::vector<SSheet>& out) {
  for (int overlay = 0; overlay < kOverlays; ++overlay) {
    CPlane sheet(kFrame * kColumns, kFrame * 8, kKey);
    for (int d = 0; d < 8; ++d) {
      const double facing = FacingAngle(d);
      for (int col = 0; col < kColumns; ++col) {
        // From raised (a quarter turn back from the facing) through the facing and a little
        // beyond it at the end of the blow.
        const double angle = facing - kPi / 2 + (kPi * 0.7) * col / (kColumns - 1);
        DrawWeapon(sheet, col * kFrame, d * kFrame, overlay, angle);
      }
    }
    out.push_back({110 + overlay, "weapon" + std::to_string(overlay) + ".bmp", std::move(sheet)});
  }
}

}  // namespace art
