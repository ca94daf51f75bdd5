// The automap: one 4 x 4 block per cell (8 x 8 in the 640 x 480 display) written straight
// into the surface's pixels, the terrain layer blended over the floor view and the marks
// layer of characters, items, traps and stairs over it.
#include <algorithm>

#include "floor/map_control.h"
#include "game/game_resource.h"

namespace {

using platform::CPlane;

// Shapes of the marks, one row per byte (low four bits, bit 3 the leftmost pixel) in the
// 320 display, one byte per row (bit 7 leftmost) in the 640 display.
enum Shape { kBlob, kSquare, kFrame, kCross, kCup, kFlame };
// PutShape indexes both tables by Shape, so their rows must keep the order of the enum, and a new
// shape needs a row in each.
constexpr uint8_t kSmall[6][4] = {{0x6, 0xF, 0xF, 0x6}, {0xF, 0xF, 0xF, 0xF}, {0xF, 0x9, 0x9, 0xF},
                                  {0x9, 0x6, 0x6, 0x9}, {0x6, 0x9, 0xF, 0x0}, {0x4, 0xE, 0xE, 0xE}};
constexpr uint8_t kLarge[6][8] = {{0x18, 0x7E, 0x7E, 0xFF, 0xFF, 0x7E, 0x7E, 0x18},
                                  {0x7E, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7E},
                                  {0xFF, 0xFF, 0xC3, 0xC3, 0xC3, 0xC3, 0xFF, 0xFF},
                                  {0x00, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x00},
                                  {0x18, 0x66, 0xC3, 0x81, 0x81, 0xC3, 0x66, 0x18},
                                  {0x00, 0x10, 0x14, 0x3C, 0x7E, 0x7E, 0x7E, 0x7E}};

uint32_t Rgb(int r, int g, int b) { return static_cast<uint32_t>((r << 16) | (g << 8) | b); }

// The terrain layer drawn over the floor view: each pixel the layer sets halves what lies
// below and adds its colour; the others leave the target as it is.
struct SLayerArgs {
  platform::Rect area;
  platform::Rect Bounds() const { return area; }
  // Intersects the area with the clip and gives false when nothing is left. Right and bottom are
  // exclusive, as the loops of RunLayerBlend expect.
  bool ClipTo(const platform::Rect& clip) {
    area = {std::max(area.left, clip.left), std::max(area.top, clip.top), std::min(area.right, clip.right),
            std::min(area.bottom, clip.bottom)};
    return area.left < area.right && area.top < area.bottom;
  }
  platform::SSourceMap SourceMap() const { return {1, 0, 0}; }
};

// Reads layer and target at the same x and y, so both must have the same size; DrawAutomap
// recreates the layer when the plane's size differs.
void RunLayerBlend(CPlane& dst, const CPlane* layer, const SLayerArgs& args) {
  const platform::Rect& r = args.area;
  for (int y = r.top; y < r.bottom; ++y) {
    const uint32_t* s = layer->Row(y);
    uint32_t* t = dst.Row(y);
    // The top byte only flags a pixel as set. The mask after the shift drops the bit each channel
    // would pass to its lower neighbour. Layer channels up to 0x7F cannot overflow: 0xFF halves to
    // 0x7F, and adding 0x7F gives 0xFE. The brighter colours of the full map exceed that limit and
    // therefore need a black target.
    for (int x = r.left; x < r.right; ++x)
      if (s[x] >> 24) t[x] = 0xFF000000u | (((t[x] >> 1) & 0x7F7F7Fu) + (s[x] & 0xFFFFFFu));
  }
}

// Collects the set pixels of a shape in the batch; they reach the surface at DrawTo. The position
// is in surface pixels, already multiplied by the scale, and scale 2 takes the finer 8 x 8 shape
// instead of doubling the small one.
void PutShape(platform::CPixelBatch& p, int x, int y, int scale, Shape s, uint32_t c) {
  const int n = scale == 2 ? 8 : 4;
  for (int row = 0; row < n; ++row)
    for (int col = 0; col < n; ++col) {
      const bool on = scale == 2 ? (kLarge[s][row] >> (7 - col)) & 1 : (kSmall[s][row] >> (3 - col)) & 1;
      if (on) p.Add(x + col, y + row, 0xFF000000u | c, platform::CPixelBatch::Mode::kSet);
    }
}

}  // namespace

// Part of the grid the automap covers. Once positions are known it is a fixed 56 x 38 area, whose
// origin lies one cell further in for the cursor. Otherwise it is the explored box, whose edges
// are inclusive: left 10 and right 19 give a width of 10.
CMapControl::SMapArea CMapControl::GetMapArea(bool forCursor) const {
  if (monsterPositionsKnown || anyPositionKnown) return forCursor ? SMapArea{5, 4, 56, 38} : SMapArea{4, 3, 56, 38};
  return {exploredBox.left, exploredBox.top, exploredBox.right - exploredBox.left + 1,
          exploredBox.bottom - exploredBox.top + 1};
}

// Top-left pixel of a cell in 320 display units, which callers multiply by the scale. The indices
// i and j count from the area's corner, not the grid's. With a width of 320 and the 56 x 38 area,
// cell 0, 0 lands at (320 - 224) / 2 - 20 = 28 across and (216 - 152) / 2 = 32 down.
SPoint CMapControl::AutomapPixel(int surfaceWidth1x, int i, int j) const {
  const SMapArea a = GetMapArea(false);
  return {(surfaceWidth1x - 4 * a.w) / 2 - 20 + 4 * i, (216 - 4 * a.h) / 2 + 4 * j};
}

// Centres the area in the cursor's own field and clamps to its 54 x 36 cells. An explored box
// starting at x 10 and 10 wide gets an offset of (55 - 10) / 2 = 22, so grid column 10 becomes
// cursor column 22.
SPoint CMapControl::ToScreenCell(int x, int y) const {
  const SMapArea a = GetMapArea(true);
  return {std::clamp(x + (55 - a.w) / 2 - a.left, 0, 53), std::clamp(y + (37 - a.h) / 2 - a.top, 0, 35)};
}

void CMapControl::SetCursor(int x, int y) { automapCursor = ToScreenCell(x, y); }

void CMapControl::MoveCursor(int dx, int dy) {
  automapCursor = {std::clamp(automapCursor.x + dx, 0, 53), std::clamp(automapCursor.y + dy, 0, 35)};
}

// Rebuilds what DrawAutomapMarks reads: one mark per cell, plus separate positions for stairs, box
// and allies. Objects are written first, visible characters over them and the heroine last, so
// where several share a cell the later one's mark stays. It has to run again after objects or
// characters change, or the map shows the old state.
void CMapControl::UpdateObjectMarks(SGameResource& game) {
  stairsCell = bonusStairsCell = boxCell = {-1, -1};
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      SMapCell& cell = Cell(x, y);
      cell.automapMark = 0;
      if (cell.terrain <= 2) continue;
      // Known stairs go to their own fields and leave the cell's mark at 0, so a character
      // standing on them can still be marked there.
      if (cell.object == kObjectStairs && cell.explored && cell.objectKnown) {
        (cell.objectValue == 2 ? bonusStairsCell : stairsCell) = {x, y};
        continue;
      }
      // Knowing the item positions reveals items alone, even in unexplored cells; other objects
      // need a cell that is explored and an object that is known. A warp gets the trap's mark, so
      // the two look alike on the map.
      if ((itemPositionsKnown && cell.object == kObjectItem) || (cell.explored && cell.objectKnown))
        cell.automapMark = cell.object == kObjectWarp ? kObjectTrap : cell.object;
    }
  allyCells.clear();
  const ICharacterControl& roster = game.characters.Lower();
  for (int slot = 0; slot < ICharacterControl::kSlots; ++slot) {
    const ICharacter& c = roster.GetCharacter(slot);
    if (c.GetKind() == 0 || !IsInGrid(c.GetX(), c.GetY()) || c.GetSleepDepth() == 7) continue;
    int kind = c.GetKind();
    // Kinds 4 to 6 share mark 3, the only one of these the drawing switch handles.
    if (kind >= 4 && kind <= 6) kind = 3;
    if (kind == 7) {
      if (Cell(c.GetX(), c.GetY()).explored) boxCell = {c.GetX(), c.GetY()};
    } else if (kind == 2) {
      // Allies are listed whether visible or not, as this branch comes before the visibility test.
      allyCells.push_back({c.GetX(), c.GetY()});
    } else if (c.IsVisible()) {
      Cell(c.GetX(), c.GetY()).automapMark = static_cast<uint8_t>(kind);
    }
  }
  // The heroine sits in slot -1, outside the loop above.
  const ICharacter& heroine = roster.GetCharacter(-1);
  if (IsInGrid(heroine.GetX(), heroine.GetY())) Cell(heroine.GetX(), heroine.GetY()).automapMark = 1;
}

// Blends the terrain over the plane on every call, but redraws the cached layer only when its key
// changes. The key is gathered first, then compared, and the pixels are rebuilt from glyphs_ and
// the visited flags if needed.
void CMapControl::DrawAutomap(CPlane& plane, bool full) {
  if (exploredBox.left < 0 && !(monsterPositionsKnown || anyPositionKnown)) return;
  const int scale = plane.Width() >= 640 ? 2 : 1;
  const SMapArea a = GetMapArea(false);
  const bool ice = background == 30 || background == 31;
  uint32_t visited, floor, iceNew, iceVisited, light;
  if (full) {
    visited = Rgb(0, 0, 176), floor = Rgb(48, 96, 176), iceNew = Rgb(128, 128, 128), iceVisited = Rgb(64, 64, 64);
    light = 0xFFFFFF;  // over black the halved pixel stays 0
  } else {
    visited = ice ? Rgb(88, 0, 0) : Rgb(0, 0, 88);
    floor = ice ? Rgb(88, 48, 24) : Rgb(24, 48, 88);
    iceNew = Rgb(64, 64, 64), iceVisited = Rgb(32, 32, 32);
    light = 0x7F7F7F;
  }
  // Corner pixels of the wall outline, by quarter and corner code 1-4.
  struct SPix {
    int n;
    int p[3][2];
  };
  // Indexed by quarter and code, with n telling how many of the x, y pairs count. Quarters run
  // counter-clockwise from the top left, in the same order as the 3-bit codes of a glyph.
  const SPix wall[4][5] = {
      {{0, {}}, {2, {{0, 0}, {1, 0}}}, {2, {{0, 0}, {0, 1}}}, {3, {{0, 0}, {1, 0}, {0, 1}}}, {1, {{0, 0}}}},
      {{0, {}}, {2, {{0, 2}, {0, 3}}}, {2, {{0, 3}, {1, 3}}}, {3, {{0, 2}, {0, 3}, {1, 3}}}, {1, {{0, 3}}}},
      {{0, {}}, {2, {{2, 3}, {3, 3}}}, {2, {{3, 2}, {3, 3}}}, {3, {{3, 2}, {2, 3}, {3, 3}}}, {1, {{3, 3}}}},
      {{0, {}}, {2, {{3, 0}, {3, 1}}}, {2, {{2, 0}, {3, 0}}}, {3, {{2, 0}, {3, 0}, {3, 1}}}, {1, {{3, 0}}}}};
  // Liquid: the single light pixel for codes 1, 2, 4, and for code 3 the three pixels in
  // colour A with the light one inside them.
  const int liquidSingle[4][5][2] = {{{-1, -1}, {0, 0}, {0, 0}, {-1, -1}, {0, 0}},
                                     {{-1, -1}, {0, 2}, {1, 3}, {-1, -1}, {-1, -1}},
                                     {{-1, -1}, {3, 3}, {3, 3}, {-1, -1}, {3, 3}},
                                     {{-1, -1}, {3, 1}, {2, 0}, {-1, -1}, {-1, -1}}};
  const int liquidInner[4][4][2] = {{{0, 0}, {1, 0}, {0, 1}, {1, 1}},
                                    {{0, 2}, {0, 3}, {1, 3}, {1, 2}},
                                    {{3, 2}, {2, 3}, {3, 3}, {2, 2}},
                                    {{2, 0}, {3, 0}, {3, 1}, {2, 1}}};
  const int w1x = plane.Width() / scale;
  // The layer's key: the sizes, the colours' choice and, cell by cell, the glyph and the
  // visited mark the colours come from.
  SAutomapLayer& layer = automapLayer_;
  std::vector<uint32_t>& key = layer.nextKey;
  // Whatever influences the layer's pixels must be part of this key; an input left out would leave
  // a stale map on screen after it changes.
  key.assign({static_cast<uint32_t>(plane.Width()), static_cast<uint32_t>(plane.Height()),
              static_cast<uint32_t>(full ? 1 : 0) | (ice ? 2u : 0u), static_cast<uint32_t>(a.left),
              static_cast<uint32_t>(a.top), static_cast<uint32_t>(a.w), static_cast<uint32_t>(a.h)});
  key.reserve(key.size() + static_cast<size_t>(std::max(a.w, 0)) * std::max(a.h, 0));
  for (int j = 0; j < a.h; ++j)
    for (int i = 0; i < a.w; ++i) {
      const int x = a.left + i, y = a.top + j;
      if (!IsInGrid(x, y)) {
        // Cannot match a cell inside the grid, whose 16-bit glyph shifted by one stays at or below
        // 0x1FFFF.
        key.push_back(0xFFFFFFFFu);
        continue;
      }
      const uint32_t glyph = glyphs_[static_cast<size_t>(x) * kHeight + y];
      key.push_back(glyph << 1 | (Cell(x, y).visited != 0 ? 1u : 0u));
    }
  if (key != layer.key || layer.plane.Width() != plane.Width() || layer.plane.Height() != plane.Height()) {
    // Swapping instead of copying keeps both buffers, so later calls can reuse their memory.
    layer.key.swap(key);
    if (layer.plane.Width() != plane.Width() || layer.plane.Height() != plane.Height())
      layer.plane.Create(plane.Width(), plane.Height(), 0);
    uint32_t* out = layer.plane.Pixels();
    const int width = plane.Width(), height = plane.Height();
    std::fill(out, out + static_cast<size_t>(width) * height, 0u);
    // Starts inside out, so the first pixel set defines the box; if none is set, left stays right
    // of right and the blend is skipped.
    layer.bounds = {width, height, 0, 0};
    // Each pixel of the layer is written once at most: cells do not overlap, and the
    // quarters of a cell write pixels of their own.
    auto set = [&](int x, int y, uint32_t c) {
      if (x < 0 || y < 0 || x >= width || y >= height) return;
      out[static_cast<size_t>(y) * width + x] = 0xFF000000u | c;
      layer.bounds = {std::min(layer.bounds.left, x), std::min(layer.bounds.top, y),
                      std::max(layer.bounds.right, x + 1), std::max(layer.bounds.bottom, y + 1)};
    };
    for (int j = 0; j < a.h; ++j)
      for (int i = 0; i < a.w; ++i) {
        const int x = a.left + i, y = a.top + j;
        if (!IsInGrid(x, y)) continue;
        const uint16_t glyph = glyphs_[static_cast<size_t>(x) * kHeight + y];
        // The top four bits give the kind and the lower twelve hold four 3-bit corner codes. Kind
        // 0 draws nothing, 1 and 4 fill the whole cell, 3 is the wall outline and the rest use the
        // liquid tables.
        const int kind = glyph >> 12;
        if (kind == 0) continue;
        const SPoint at = AutomapPixel(w1x, i, j);
        const int bx = at.x * scale, by = at.y * scale;
        auto put = [&](int px, int py, uint32_t c) {
          for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx) set(bx + px * scale + dx, by + py * scale + dy, c);
        };
        if (kind == 1 || kind == 4) {
          const bool was = Cell(x, y).visited != 0;
          const uint32_t c = kind == 1 ? (was ? visited : floor) : (was ? iceVisited : iceNew);
          for (int py = 0; py < 4; ++py)
            for (int px = 0; px < 4; ++px) put(px, py, c);
          continue;
        }
        for (int q = 0; q < 4; ++q) {
          // Glyph 0x300A, for example, is kind 3 with code 2 in quarter 0 and code 1 in quarter 1,
          // which lights the four pixels of the cell's left column.
          const int code = (glyph >> (3 * q)) & 7;
          // Also guards the tables, which have no entries for codes 5 to 7.
          if (code < 1 || code > 4) continue;
          if (kind == 3) {
            for (int k = 0; k < wall[q][code].n; ++k) put(wall[q][code].p[k][0], wall[q][code].p[k][1], light);
          } else if (code == 3) {
            for (int k = 0; k < 3; ++k) put(liquidInner[q][k][0], liquidInner[q][k][1], visited);
            put(liquidInner[q][3][0], liquidInner[q][3][1], light);
          } else if (liquidSingle[q][code][0] >= 0) {
            put(liquidSingle[q][code][0], liquidSingle[q][code][1], light);
          }
        }
      }
  }
  if (layer.bounds.left >= layer.bounds.right) return;
  platform::DrawOp<SLayerArgs, &RunLayerBlend>(plane, &layer.plane, SLayerArgs{layer.bounds});
}

// Draws from the marks UpdateObjectMarks left behind. With heroineOnly just the heroine and the
// locked cell's cup appear. Everything is collected in one batch, so both ways out must end with
// DrawTo.
void CMapControl::DrawAutomapMarks(CPlane& plane, SGameResource& game, bool heroineOnly, SPoint lockedCell) {
  (void)game;
  const int scale = plane.Width() >= 640 ? 2 : 1;
  const SMapArea a = GetMapArea(false);
  const int w1x = plane.Width() / scale;
  // Bit 4 of the counter flips every 16 counts: 0 to 15 show the second look, 16 to 31 the first.
  const bool blinkFirst = (blinkCounter & 0x10) != 0;
  const auto& pal = kAutomapPalette;
  platform::CPixelBatch& pixels = automapLayer_.marks;
  auto mark = [&](int x, int y, Shape s, int colour) {
    const SPoint at = AutomapPixel(w1x, x - a.left, y - a.top);
    PutShape(pixels, at.x * scale, at.y * scale, scale, s, pal[static_cast<size_t>(colour)]);
  };
  auto heroine = [&](int x, int y) {
    if (blinkFirst)
      mark(x, y, kBlob, 7);
    else
      mark(x, y, kSquare, 2);
  };
  auto inArea = [&](int x, int y) { return x >= a.left && x < a.left + a.w && y >= a.top && y < a.top + a.h; };
  // The cell the locked view looks at: a blinking cup, over whatever lies there.
  auto lockedCup = [&] {
    // A negative x means no cell is locked.
    if (lockedCell.x < 0 || !IsInGrid(lockedCell.x, lockedCell.y) || !inArea(lockedCell.x, lockedCell.y)) return;
    mark(lockedCell.x, lockedCell.y, kCup, blinkFirst ? 7 : 2);
  };
  if (!heroineOnly) {
    if (stairsCell.x >= 0) mark(stairsCell.x, stairsCell.y, kFrame, 5);
    if (bonusStairsCell.x >= 0) mark(bonusStairsCell.x, bonusStairsCell.y, kFrame, 7);
  }
  for (int j = 0; j < a.h; ++j)
    for (int i = 0; i < a.w; ++i) {
      const int x = a.left + i, y = a.top + j;
      if (!IsInGrid(x, y)) continue;
      const int m = Cell(x, y).automapMark;
      if (m == 1) {
        heroine(x, y);
        continue;
      }
      // Comes after the heroine's mark, which is wanted in both modes.
      if (heroineOnly) continue;
      switch (m) {
        case 3: mark(x, y, kBlob, 4); break;
        case 8: mark(x, y, kSquare, 1); break;
        case 9: mark(x, y, kBlob, 5); break;
        case 10: mark(x, y, kCross, 0); break;
        case 12: mark(x, y, kCup, 6); break;
        case 14: mark(x, y, kFlame, 6); break;
        default: break;
      }
    }
  if (heroineOnly) {
    lockedCup();
    pixels.DrawTo(plane);
    return;
  }
  // Box and allies must also fall within a fixed window of an 80 x 52 field in which the area is
  // centred. For the 56 x 38 area at 4, 3, cell 4, 3 maps to 12, 7, the first position allowed,
  // and column 58 maps to 66, the last.
  auto placed = [&](int x, int y) {
    const int sx = (80 - a.w) / 2 + (x - a.left), sy = (52 - a.h) / 2 + (y - a.top);
    return sx >= 12 && sx <= 66 && sy >= 7 && sy <= 43 && inArea(x, y);
  };
  if (boxCell.x >= 0 && placed(boxCell.x, boxCell.y)) mark(boxCell.x, boxCell.y, kSquare, 3);
  for (const SPoint& p : allyCells)
    if (placed(p.x, p.y)) mark(p.x, p.y, kBlob, 8);
  lockedCup();
  pixels.DrawTo(plane);
}
