// The full-map view's guides through the automap cursor (a cross or two diagonals, short
// around the cursor or across the whole map) in a grey that pulses with the map's wave,
// and the full map's status line: the floor's notes and the cursor's cell.
#include <algorithm>
#include <cstdio>

#include "floor/map_control.h"
#include "platform/sjis.h"
#include "platform/text_plane.h"

using platform::CPlane;

namespace {

// A filled rectangle [x0, x1) x [y0, y1) in 320 x 240 coordinates, doubled in the 640
// display and clipped to the plane.
void FillScaled(CPlane& plane, int scale, int x0, int y0, int x1, int y1, uint32_t color) {
  x0 = std::max(0, x0 * scale);
  y0 = std::max(0, y0 * scale);
  x1 = std::min(plane.Width(), x1 * scale);
  y1 = std::min(plane.Height(), y1 * scale);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) plane.SetPixel(x, y, color);
}

}  // namespace

uint32_t CMapControl::GuideColor() const {
  const int g = std::clamp(wave <= 254 ? wave / 2 : (510 - wave) / 2, 0, 255);
  return 0xFF000000u | static_cast<uint32_t>((g << 16) | (g << 8) | g);
}

SPoint CMapControl::GuideOffset() const {
  SPoint f{0, 0};
  if (monsterPositionsKnown || anyPositionKnown || exploredBox.left < 0) return f;
  // The box keeps its right and bottom cells inclusive.
  if ((exploredBox.right - exploredBox.left + 1) % 2 == 0) f.x = -2;
  if ((exploredBox.bottom - exploredBox.top + 1) % 2 == 0) f.y = -2;
  return f;
}

void CMapControl::DrawCrossGuide(CPlane& plane, bool longGuide) {
  const int scale = plane.Width() >= 640 ? 2 : 1;
  const uint32_t grey = GuideColor();
  const SPoint f = GuideOffset();
  const int cx = automapCursor.x, cy = automapCursor.y;
  // The horizontal bar, then the vertical one; short bars stay inside the long ones.
  const int left = f.x + 32, right = f.x + 248, top = f.y + 36, bottom = f.y + 180;
  const int hx0 = longGuide ? left : std::max(left, f.x + 4 * cx - 8);
  const int hx1 = longGuide ? right : std::min(right, f.x + 4 * cx + 76);
  FillScaled(plane, scale, hx0, top + 4 * cy, hx1, top + 4 * cy + 4, grey);
  const int vy0 = longGuide ? top : std::max(top, f.y + 4 * cy - 4);
  const int vy1 = longGuide ? bottom : std::min(bottom, f.y + 4 * cy + 80);
  FillScaled(plane, scale, left + 4 * cx, vy0, left + 4 * cx + 4, vy1, grey);
}

void CMapControl::DrawDiagonalGuide(CPlane& plane, bool longGuide) {
  const int scale = plane.Width() >= 640 ? 2 : 1;
  const uint32_t grey = GuideColor();
  const SPoint f = GuideOffset();
  const int cx = automapCursor.x, cy = automapCursor.y;
  for (int i = 0; i <= 53; ++i) {
    if (!longGuide && std::abs(i - cx) > 10) continue;
    for (const int row : {cy - cx + i, cx + cy - i}) {
      if (row < 0 || row > 35) continue;
      const int x = f.x + 32 + 4 * i, y = f.y + 36 + 4 * row;
      FillScaled(plane, scale, x, y, x + 4, y + 4, grey);
    }
  }
}

void CMapControl::DrawFullMapStatus(CPlane& plane) {
  const int scale = plane.Width() >= 640 ? 2 : 1;
  char cell[16];
  std::snprintf(cell, sizeof cell, "[%2d,%2d]", automapCursor.x, automapCursor.y);
  std::string text;
  if (lavaFloor) text += SJ("溶岩フロア ");
  if (iceFloor) text += SJ("  氷フロア ");
  text += cell;
  if (darkFloor) text += SJ("\n視界不良");
  platform::FontSpec font{SJ("ＭＳ ゴシック"), 14 * scale, 400};
  platform::TextStyle style;
  style.color = 0xFFFFFF;
  style.shadow = true;
  style.lineHeight = 16 * scale;
  const int x = (lavaFloor || iceFloor) ? 168 : 256;
  platform::DrawText(plane, x * scale, 200 * scale, text, font, style);
}
