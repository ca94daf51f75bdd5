/*
 * Draws the status line, bitmap numbers, gauges, pop-ups, flame icons and direction sprites by
 * cutting rectangles out of numbered images. The status line is built from the smaller helpers:
 * its numbers and labels first pass a test against the windows lying over the line, while its
 * gauges go through a scaling step. Positions are logical 320x240 pixels, except in the
 * double-size branch of the map icon, which works out real ones itself. Nothing is kept between
 * calls, so the caller supplies the counters behind blinking, fading and animation.
 */
#include "game/screen_draw.h"

#include <algorithm>

#include "game/image_ids.h"
#include "shell/image_loader.h"

namespace screen {

using platform::Rect;

namespace {

constexpr int kLabelTop = 160;
constexpr int kLabelBlinkTop = 176;
constexpr int kLabelHeight = 16;

// A blinking label uses the same columns 16 rows lower on the sheet, so both looks must share one
// horizontal layout.
void DrawLabel(CBltSupport& blt, CPlane& plane, int x, int y, int left, int right, bool blink) {
  const int top = blink ? kLabelBlinkTop : kLabelTop;
  const Rect src{left, top, right, top + kLabelHeight};
  blt.BltByIndex(plane, image::kSystemSheet, x, y, &src);
}

// Draws `width` pixels of a band from source x 0, as one piece up to 100 pixels and as a
// piece of width − 100 followed by one of 100 above that (the sheet's bands are 100 wide).
void DrawBandPiece(CBltSupport& blt, CPlane& plane, int x, int y, int width, int top, int bottom) {
  if (width <= 0) return;
  if (width <= 100) {
    const Rect src{0, top, width, bottom};
    blt.BltByIndex(plane, image::kSystemSheet, x, y, &src);
    return;
  }
  // A width of 150 gives 50 pixels at x and 100 at x + 50. Widths must stay within 200, or the
  // first piece would read past the band into the caps beside it.
  const Rect first{0, top, width - 100, bottom};
  blt.BltByIndex(plane, image::kSystemSheet, x, y, &first);
  const Rect second{0, top, 100, bottom};
  blt.BltByIndex(plane, image::kSystemSheet, x + width - 100, y, &second);
}

}  // namespace

void DrawNumber(CBltSupport& blt, CPlane& plane, int x, int y, int value, int digits, int row) {
  if (digits <= 0) return;
  digits = std::min(digits, 10);
  int64_t v = std::max(value, 0);
  std::vector<int> figures(static_cast<size_t>(digits), 0);
  for (int i = digits - 1; i >= 0; --i) {
    figures[static_cast<size_t>(i)] = static_cast<int>(v % 10);
    v /= 10;
  }
  int first = 0;
  while (first < digits - 1 && figures[static_cast<size_t>(first)] == 0) ++first;
  // 45 in three digits has first = 1, so its figures land at x + 4 and x + 12 instead of x + 8 and
  // x + 16.
  const int shift = first > 0 ? -4 : 0;
  for (int i = first; i < digits; ++i) {
    const int d = figures[static_cast<size_t>(i)];
    const Rect src{8 * d, 16 * (row + 7), 8 * d + 8, 16 * (row + 8)};
    blt.BltByIndex(plane, image::kSystemSheet, x + 8 * i + shift, y, &src);
  }
}

void DrawGauge(CBltSupport& blt, CPlane& plane, int x, int y, int value, int maximum, int top,
               int bottom) {
  const int m = std::max(maximum, 0);
  const int v = std::clamp(value, 0, m);
  const Rect leftCap{100, top, 101, bottom};
  blt.BltByIndex(plane, image::kSystemSheet, x, y, &leftCap);
  DrawBandPiece(blt, plane, x + 1, y, v, top, bottom);
  int capTop = top;
  int capBottom = bottom;
  // The empty look has the same height directly above the filled one: rows 22 to 28 give 16 to 22.
  // The right cap switches with it, so a full gauge ends in the filled look.
  if (v < m) {
    capTop = 2 * top - bottom;
    capBottom = top;
    DrawBandPiece(blt, plane, x + v + 1, y, m - v, capTop, capBottom);
  }
  const Rect rightCap{102, capTop, 104, capBottom};
  blt.BltByIndex(plane, image::kSystemSheet, x + m, y, &rightCap);
}

namespace {

void DrawScaledGauge(CBltSupport& blt, CPlane& plane, int x, int y, int current, int maximum,
                     int top, int bottom) {
  // Up to 200 a gauge has one pixel per point; above that both numbers shrink, so 450 of 900
  // becomes 100 of 200. The 64-bit product cannot overflow, and a negative current value is left
  // for DrawGauge to clamp.
  int m = std::max(maximum, 1);
  int v = std::min(current, m);
  if (m > 200) {
    v = static_cast<int>(static_cast<int64_t>(v) * 200 / m);
    m = 200;
  }
  DrawGauge(blt, plane, x, y, v, m, top, bottom);
}

}  // namespace

Rect NumberRect(int x, int y, int value, int digits) {
  digits = std::clamp(digits, 1, 10);
  int64_t v = std::max(value, 0);
  int shown = 1;  // positions from the first digit drawn to the last
  // Runs from the last digit up, so shown ends at the highest non-zero one: 45 in three digits
  // gives 2 and a rectangle from x + 4 to x + 20. The shift must match DrawNumber, or the cover
  // test would check the wrong area.
  for (int i = digits - 1; i >= 0; --i, v /= 10)
    if (v % 10 != 0) shown = digits - i;
  const int shift = shown < digits ? -4 : 0;
  return {x + 8 * (digits - shown) + shift, y, x + 8 * digits + shift, y + 16};
}

void DrawStatusLine(CBltSupport& blt, CPlane& plane, const SStatusLine& s) {
  const bool blink = s.labelsBlink;
  // Whether a window over the line covers this part of it without covering it whole.
  const auto cut = [&s](const Rect& r) {
    for (const Rect& c : s.covers) {
      const bool meets = CBltSupport::RectsOverlap(r, c);
      // A part wholly under one window counts as not cut and is still drawn, since that window
      // lies over it.
      const bool inside = c.left <= r.left && r.right <= c.right && c.top <= r.top && r.bottom <= c.bottom;
      if (meets && !inside) return true;
    }
    return false;
  };
  const auto number = [&](int x, int y, int value, int digits, int row) {
    if (!cut(NumberRect(x, y, value, digits))) DrawNumber(blt, plane, x, y, value, digits, row);
  };
  const auto label = [&](int x, int y, int left, int right) {
    if (!cut({x, y, x + right - left, y + kLabelHeight})) DrawLabel(blt, plane, x, y, left, right, blink);
  };
  if (!s.storageRun) {
    if (s.subFloor > 0) {
      number(20, 18, s.subFloor, 2, 2);
      label(12, 18, 80, 88);
    }
    // Three digits from x 8 and four from x 0 both end at x 32, where the label begins.
    if (s.floor < 1000)
      number(8, 2, s.floor, 3, 0);
    else
      number(0, 2, s.floor, 4, 0);
    label(32, 2, 0, 8);
  }
  label(48, 2, 32, 48);
  number(64, 2, s.level, s.level >= 100 ? 3 : 2, 0);

  const bool wide = s.maxHp > 1000;
  const int hpDigits = wide ? 4 : 3;
  label(92, 2, 8, 24);
  number(108, 2, s.hp, hpDigits, 0);
  const int slashX = wide ? 140 : 132;
  label(slashX, 2, 48, 56);
  number(slashX + 8, 2, s.maxHp, hpDigits, 0);

  DrawScaledGauge(blt, plane, 92, 20, s.hp, s.maxHp, 22, 28);
  DrawScaledGauge(blt, plane, 92, 26, s.fullness, s.maxFullness, 32, 36);

  number(184, 2, s.gold, 9, 0);
  label(256, 2, 24, 32);

  if (s.magicUsed) {
    // The label's letters end four pixels before its cell does: drawn from x 264 they keep a
    // gap before a three-digit figure at 288 and after the gold's "G".
    label(kMagicLabelX, 2, 56, 80);
    number(kMagicNumberX, 2, s.magic, s.magic > 1000 ? 4 : 3, 0);
  }
}

int PopupBlend(int counter) {
  // Counter 63 gives 252 and 64 gives 255. The product is taken in 64 bits so that a huge counter
  // cannot overflow it.
  const int64_t r = static_cast<int64_t>(counter) * 4;
  return r > 252 ? 255 : static_cast<int>(std::max<int64_t>(r, 0));
}

void DrawPopup(CBltSupport& blt, CPlane& plane, const SPopupView& p, int originX, int originY) {
  if (p.counter < 1) return;
  const int x = 32 * p.cellX - originX;
  const int y = 32 * p.cellY - originY;
  const Rect onScreen{x, y, x + p.source.Width(), y + p.source.Height()};
  if (!CBltSupport::RectsOverlap(onScreen, Rect{0, 0, 320, 240})) return;
  blt.BlendBltByIndex(plane, p.image, x, y, PopupBlend(p.counter), &p.source);
}

SFlamePicture FlamePicture(int style, int size) {
  static constexpr int kDoubleOffset[4] = {1, 3, 4, 5};
  // Sizes outside 0 to 3 move to the nearest one, which keeps the table index in range. Style 2,
  // size 1 gives image 433 with 435 as its double.
  const int k = size < 0 ? 0 : (size > 3 ? 3 : size);
  const int base = kMapIconImage + 6 * style;
  return {base + k, base + kDoubleOffset[k], 6 * (k + 1), 16 * (k + 1)};
}

bool GetMapIconSource(int index, int sizeType, int animationA, bool doubled, SMapIconSource& out) {
  // Type 0 is the 32-pixel icon, type 1 the 16-pixel one.
  static constexpr int kFlameSize[4] = {1, 0, 2, 3};
  if (sizeType < 0 || sizeType > 3) return false;
  const SFlamePicture f = FlamePicture(index, kFlameSize[sizeType]);
  // A frame lasts eight counts and the row repeats after 64. Count 20 is frame 2, which for type 0
  // at normal size reads x 24 to 36.
  const int frame = (animationA / 8) & 7;
  const int scale = doubled ? 2 : 1;
  out.image = doubled ? f.doubleImage : f.image;
  out.source = Rect{scale * f.width * frame, 0, scale * f.width * (frame + 1), scale * f.height};
  return true;
}

int DrawMapIcon(CBltSupport& blt, CPlane& plane, int x, int y, int index, int sizeType,
                int animationA) {
  const bool doubled = CBltSupport::IsDoubleSize();
  SMapIconSource icon;
  if (!GetMapIconSource(index, sizeType, animationA, doubled, icon)) return 1;
  const int w = icon.source.Width() / (doubled ? 2 : 1);
  const int h = icon.source.Height() / (doubled ? 2 : 1);
  // Centres the picture on x and puts about three quarters of it above y: a 12 x 32 icon at (100,
  // 100) starts at (95, 77).
  const int px = x + 1 - w / 2;
  const int py = y + 1 - 3 * h / 4;
  if (doubled) {
    // The flame pictures are numbered below the paired images, so the double-size picture
    // is chosen here and drawn without further doubling.
    platform::Blt(plane, GetImage(icon.image), platform::BltOp::kColorKeyAlpha, 2 * px, 2 * py, 255,
                  &icon.source);
    return 0;
  }
  blt.BltOp2ByIndex(plane, icon.image, px, py, &icon.source);
  return 0;
}

void DrawActionSprite(CBltSupport& blt, CPlane& plane, int x, int y, int direction) {
  // The offsets run clockwise from below the object: 0 below, 2 left, 4 above, 6 right. The mask
  // keeps other directions in range, so 8 acts as 0.
  static constexpr int kOffset[8][2] = {{4, 24},  {-16, 20}, {-20, 0}, {-16, -16},
                                        {4, -24}, {24, -16}, {28, 0},  {24, 20}};
  const int d = direction & 7;
  // The arrows have a strip of their own on the sheet, clear of the effect sprites.
  const Rect src{192 + 24 * d, 512, 216 + 24 * d, 536};
  blt.BlendBltByIndex(plane, image::kIconSheet, x + kOffset[d][0], y + kOffset[d][1], 128, &src);
}

void DrawCornerMarks(CBltSupport& blt, CPlane& plane, int x, int y) {
  // Bottom left, top left, top right and bottom right, in that order, from cells 48 rows apart in
  // one column of the sheet.
  const Rect a{128, 184, 152, 208};
  const Rect b{128, 232, 152, 256};
  const Rect c{128, 280, 152, 304};
  const Rect d{128, 328, 152, 352};
  blt.BlendBltByIndex(plane, image::kIconSheet, x - 16, y + 20, 128, &a);
  blt.BlendBltByIndex(plane, image::kIconSheet, x - 16, y - 16, 128, &b);
  blt.BlendBltByIndex(plane, image::kIconSheet, x + 24, y - 16, 128, &c);
  blt.BlendBltByIndex(plane, image::kIconSheet, x + 24, y + 20, 128, &d);
}

}  // namespace screen
