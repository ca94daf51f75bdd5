/*
 * Paints the parts of a window straight into the 32-bit rows of its plane: the gradient panel, the
 * tile frame and the text. CreateWindowPlane fixes the plane's kind, and the fills, clears and
 * text read it back through HasAlpha to choose the top byte they write. Fills and clears share
 * ClipToPlane, text tests each pixel against the plane, and frame tiles go through platform::Blt.
 * The tint row worked out from the player's HP reaches DrawFrameTiles as a plain number.
 */
#include "game/window_draw.h"

#include <algorithm>

#include "game/game_resource.h"
#include "game/image_ids.h"
#include "shell/image_loader.h"

namespace {

constexpr uint32_t kRgbMask = 0xFFFFFF;

// The rectangle clipped to the plane; false when nothing remains.
bool ClipToPlane(const platform::CPlane& plane, int& x, int& y, int& w, int& h) {
  if (w <= 0 || h <= 0 || plane.IsEmpty()) return false;
  // The far edges are taken before x and y move, so a cut on the left also shortens the width: x =
  // -5, w = 20 becomes x = 0, w = 15.
  int x1 = x + w, y1 = y + h;
  x = std::max(x, 0);
  y = std::max(y, 0);
  x1 = std::min(x1, plane.Width());
  y1 = std::min(y1, plane.Height());
  if (x1 <= x || y1 <= y) return false;
  w = x1 - x;
  h = y1 - y;
  return true;
}

// The blue of row r of h rows: 64 at the top falling towards 0 (16.16 steps).
uint32_t GradientBlue(int r, int h) {
  // FillRows clips first and so never passes h = 0. With h = 128 the step is 32768, half a level
  // per row, and row 3 gives 62.
  const int64_t step = (64LL * 65536) / h;
  return static_cast<uint32_t>((64LL * 65536 - r * step) / 65536);
}

void FillRows(platform::CPlane& plane, int x, int y, int w, int h, uint32_t alphaBits) {
  // The ramp runs over the whole rectangle; only the clipped part is written.
  const int fullTop = y, fullH = h;
  // Clipping works on copies because the ramp needs the unclipped top: a panel at y = -10 starts
  // on screen with row 10 of its ramp.
  int cx = x, cy = y, cw = w, ch = h;
  if (!ClipToPlane(plane, cx, cy, cw, ch)) return;
  for (int row = cy; row < cy + ch; ++row) {
    const uint32_t pixel = alphaBits | GradientBlue(row - fullTop, fullH);
    uint32_t* p = plane.Row(row) + cx;
    std::fill(p, p + cw, pixel);
  }
}

}  // namespace

int FrameTintRowFor(bool runLoaded, int hp, int maxHp) {
  if (!runLoaded) return 0;
  // Tested before the percentage, which divides by maxHp.
  if (maxHp <= 0 || hp == 0) return 2;
  // The division truncates: 39 of 200 gives 19 and row 1, 40 of 200 gives 20 and row 0.
  if (static_cast<int64_t>(hp) * 100 / maxHp < 20) return 1;
  return 0;
}

int GetFrameTintRow(const SGameResource& game) {
  // An empty dungeon name stands for no loaded run, and the player is not asked for in that case.
  if (game.dungeonName.empty()) return 0;
  const ICharacter& player = game.GetPlayer();
  return FrameTintRowFor(true, player.GetHP(), player.GetMaxHP(game));
}

void CreateWindowPlane(platform::CPlane& plane, int width, int height, bool alpha) {
  plane.Create(width, height, 0);
  plane.SetHasAlpha(alpha);
  // Plain planes are composited keyed on black; alpha planes by their alpha.
  plane.SetColorKey(alpha ? platform::kDefaultColorKey : 0);
  // Has to follow SetHasAlpha, since ClearPlaneRect picks its pixel by HasAlpha.
  if (alpha) ClearPlaneRect(plane, 0, 0, width, height);
}

void FillWindowGradient(platform::CPlane& plane, int x, int y, int width, int height, bool unfocused) {
  if (plane.HasAlpha()) {
    FillWindowGradientAlpha(plane, x, y, width, height, unfocused);
    return;
  }
  FillRows(plane, x, y, width, height, 0xFF000000u);
}

void FillWindowGradientAlpha(platform::CPlane& plane, int x, int y, int width, int height,
                             bool unfocused) {
  // An unfocused panel gets alpha 144 instead of 159, so more of what lies behind shows through.
  FillRows(plane, x, y, width, height, (unfocused ? 0x90u : 0x9Fu) << 24);
}

void ClearPlaneRect(platform::CPlane& plane, int x, int y, int width, int height) {
  if (!ClipToPlane(plane, x, y, width, height)) return;
  // A cleared alpha plane keeps a faint black of alpha 63; a plain one gets 0, the black it is
  // keyed on.
  const uint32_t empty = plane.HasAlpha() ? 0x3F000000u : 0u;
  for (int row = y; row < y + height; ++row) {
    uint32_t* p = plane.Row(row) + x;
    std::fill(p, p + width, empty);
  }
}

void DrawFrameTiles(platform::CPlane& plane, int x, int y, int width, int height, int tintRow,
                    bool unfocused) {
  if (width <= 0 || height <= 0) return;
  const bool twice = OrlendGameBase::CBltSupport::IsDoubleSize();
  const int scale = twice ? 2 : 1;
  // The layout is done in undoubled units and scaled again at the blit, so the 16-pixel tile
  // arithmetic serves both sizes.
  if (twice) {
    x /= 2;
    y /= 2;
    width /= 2;
    height /= 2;
    if (width <= 0 || height <= 0) return;
  }
  const platform::CPlane& sheet = GetImage(image::kSystemSheet + (twice ? 1 : 0));
  if (sheet.IsEmpty()) return;
  const int row = std::clamp(tintRow, 0, 2);
  // Tint sets lie 32 pixels apart across the sheet and the unfocused set 32 below: row 2 unfocused
  // starts from (64, 32).
  const int baseX = row * 32, baseY = unfocused ? 32 : 0;
  // Rounded up, so a width of 40 takes 3 columns.
  const int cols = (width + 15) / 16, rows = (height + 15) / 16;
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) {
      // Corners are matched before edges, and inner cells are skipped so the gradient stays
      // visible.
      const bool first = j == 0, last = j == cols - 1, top = i == 0, bottom = i == rows - 1;
      int sx, sy;
      if (first && top) { sx = 0; sy = 48; }
      else if (last && top) { sx = 16; sy = 48; }
      else if (first && bottom) { sx = 0; sy = 64; }
      else if (last && bottom) { sx = 16; sy = 64; }
      else if (top) { sx = 8; sy = 48; }
      else if (bottom) { sx = 8; sy = 64; }
      else if (first) { sx = 0; sy = 56; }
      else if (last) { sx = 16; sy = 56; }
      else continue;
      // The last column and row are set back from the far edge: at width 40 the third tile starts
      // at 24 and overlaps the second instead of overrunning.
      const int px = last ? x + width - 16 : x + 16 * j;
      const int py = bottom ? y + height - 16 : y + 16 * i;
      const platform::Rect src{(baseX + sx) * scale, (baseY + sy) * scale,
                               (baseX + sx + 16) * scale, (baseY + sy + 16) * scale};
      platform::Blt(plane, sheet, platform::BltOp::kColorKey, px * scale, py * scale, 255, &src);
    }
}

void DrawTextOnWindowPlane(platform::CPlane& plane, const platform::CPlane& text, int x, int y,
                           int ratio, const platform::Rect* source) {
  if (text.IsEmpty() || plane.IsEmpty() || ratio <= 0) return;
  platform::Rect s = source ? *source : platform::Rect{0, 0, text.Width(), text.Height()};
  s.left = std::max(s.left, 0);
  s.top = std::max(s.top, 0);
  s.right = std::min(s.right, text.Width());
  s.bottom = std::min(s.bottom, text.Height());
  const uint32_t key = text.GetColorKey() & kRgbMask;
  const uint32_t weight = static_cast<uint32_t>(std::min(ratio, 255));
  for (int sy = s.top; sy < s.bottom; ++sy) {
    const int dy = y + sy - s.top;
    if (dy < 0 || dy >= plane.Height()) continue;
    for (int sx = s.left; sx < s.right; ++sx) {
      const int dx = x + sx - s.left;
      if (dx < 0 || dx >= plane.Width()) continue;
      const uint32_t p = text.GetPixel(sx, sy);
      if ((p & kRgbMask) == key) continue;
      // Coverage and ratio multiply: 128 with a ratio of 128 gives 64. Text without alpha counts
      // as full coverage.
      const uint32_t a = (text.HasAlpha() ? (p >> 24) : 255u) * weight / 255;
      if (a == 0) continue;
      uint32_t* d = plane.Row(dy) + dx;
      uint32_t mixed = 0;
      for (int sh = 0; sh <= 16; sh += 8) {
        const uint32_t sc = (p >> sh) & 0xFF, dc = (*d >> sh) & 0xFF;
        mixed |= ((sc * a + dc * (255 - a)) / 255) << sh;
      }
      uint32_t outA = 0xFF;
      if (plane.HasAlpha()) {
        const uint32_t da = *d >> 24;
        // Opacity only grows: alpha 144 under a weight of 64 becomes 171, and a weight of 255
        // gives 255.
        outA = da + (255 - da) * a / 255;
      }
      *d = (outA << 24) | mixed;
    }
  }
}
