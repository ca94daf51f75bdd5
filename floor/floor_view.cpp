// The scrolling floor view: a 416 x 352 plane of 13 x 11 tiles kept as a ring buffer, so a
// step redraws one column or row and animation redraws only water, lava and spell circles;
// the darkness pass that lights the heroine's room or a lamp circle in corridors; and the
// composition of the 320 x 240 window out of the ring in at most four copies.
#include <algorithm>
#include <cstdlib>

#include "floor/map_control.h"
#include "game/game_resource.h"
#include "game/terrain_ids.h"
#include "shell/blt_support.h"
#include "shell/image_loader.h"
#include "tables/trap_kinds.h"

namespace {

using platform::CPlane;
using platform::Rect;

// Keeps a plane of floor tiles between frames, repaints only the slots flagged for redraw, and
// shades the finished window. DrawFloorView drives the work: it recentres or scrolls the ring,
// lets UpdateDarkness set the dark and edge values, syncs the object copies, paints flagged slots
// and copies the window out. DrawDarkness has to follow it, because it reads the roomLit, litBox
// and edge codes left by UpdateDarkness and then empties litBox for the next pass. Half brightness
// of whole tiles is painted into the ring, while partial shading goes onto the window only.
constexpr int kTile = 32;
constexpr int kPlaneW = CMapControl::kViewColumns * kTile;  // 416
constexpr int kPlaneH = CMapControl::kViewRows * kTile;     // 352

// Autotile strip row (in tiles) by terrain.
constexpr int kTileRow[21] = {1, 0, 1, 8, 8, 0, 0, 0, 0, 0, 7, 2, 3, 2, 3, 4, 5, 6, 2, 0, 0};
// Variant column of a quarter from its first orthogonal (a), diagonal (d) and second
// orthogonal (b) neighbour bits: index a + 2d + 4b.
constexpr int kVariant[8] = {0, 1, 0, 1, 2, 3, 2, 4};
// Neighbour offsets in edge-code bit order: up, up-left, left, down-left, down,
// down-right, right, up-right.
constexpr int kNeighbour[8][2] = {{0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}};

// The % operator keeps the sign of the dividend, so the added m brings negative values into
// 0..m-1: Mod(-1, 13) is 12. m must be positive.
int Mod(int v, int m) { return ((v % m) + m) % m; }

// Join mask of a terrain: void joins like a diggable wall; the puddle terrains 13-17 join
// one another (they are one kind of ground in different shapes).
uint32_t JoinMask(int t) {
  if (t == 0) return 1u << 2;
  if (t >= 13 && t <= 17) return 0x1Fu << 13;
  // A zero mask overlaps nothing, so a terrain above 20 does not join even its own kind, and the
  // shift below stays within 32 bits.
  if (t > 20) return 0;
  return 1u << t;
}

OrlendGameBase::CBltSupport& Blitter() {
  static OrlendGameBase::CBltSupport blt;
  return blt;
}

// Finds the cell under the subject's drawn top-left pixel, which differs from its logical cell in
// mid-step: x = 5 with offsetX = -8 gives 152 / 32 = 4.
SPoint DrawnCell(const SViewSubject& who, bool withJump) {
  const int px = who.x * kTile + who.offsetX;
  const int py = who.y * kTile - (withJump ? who.jumpHeight : 0) + who.offsetY;
  return {px / kTile, py / kTile};
}

}  // namespace

void CMapControl::InvalidateView() {
  ++viewInvalidations_;
  for (SViewTile& t : viewTiles_) t.redraw = 1;
}

void CMapControl::LoadViewTile(int tx, int ty, int cx, int cy) {
  SViewTile& t = Tile(tx, ty);
  // Starting from a default tile drops the dark flag, edge code and object copies of the cell that
  // used this slot before; DrawFloorView fills them in again from the new cell.
  t = SViewTile{};
  t.cellX = cx;
  t.cellY = cy;
  t.redraw = 1;
}

void CMapControl::InitViewTiles(const SViewSubject& who) {
  SPoint centre = DrawnCell(who, true);
  // While locked, the view centres on the locked position instead of the subject; a lockedX of -1
  // means there is none, and the subject's own cell is kept.
  if (who.locked && who.lockedX != -1)
    centre = {(who.lockedX * kTile + who.lockedOffsetX) / kTile, (who.lockedY * kTile + who.lockedOffsetY) / kTile};
  // Near the map's edge these can go negative: centre.x = 2 gives viewLeft_ = -3, and the first
  // three columns then show cells wrapped round from the far side by Mod. viewLeft_ itself stays
  // unwrapped, because ScrollView and the window offset count from it.
  viewLeft_ = centre.x - 5;
  viewTop_ = centre.y - 4;
  ringColumn = ringRow = 0;
  for (int tx = 0; tx < kViewColumns; ++tx)
    for (int ty = 0; ty < kViewRows; ++ty) LoadViewTile(tx, ty, Mod(viewLeft_ + tx, kWidth), Mod(viewTop_ + ty, kHeight));
}

void CMapControl::SetBlackout(bool on) {
  blackout = on ? 1 : 0;
  InvalidateView();
  // Painting skips cells above terrain 2 during a blackout, so their old pixels have to be wiped
  // here. Switching it off needs no fill, since the flags set above bring every slot back.
  if (on && !viewPlane_.IsEmpty()) platform::Fill(viewPlane_, 0);
}

// Tests against the unwrapped view corner, so a cell that InitViewTiles wrapped in from the
// opposite side of the map does not count as in view.
bool CMapControl::IsCellInView(int x, int y) const {
  return x >= viewLeft_ && x < viewLeft_ + kViewColumns && y >= viewTop_ && y < viewTop_ + kViewRows;
}

// Moves the view one column or row per pass until the subject is 6 columns and 5 rows from its
// corner, or the map's edge stops it. The strict comparisons on both sides of those values keep
// opposite moves from alternating. Jump height is left out, so jumping does not scroll the floor.
void CMapControl::ScrollView(const SViewSubject& who) {
  const SPoint p = DrawnCell(who, false);
  for (;;) {
    if (viewLeft_ + kViewColumns < kWidth && p.x > viewLeft_ + 6) {
      // Slot ringColumn holds the leftmost column, which is the one leaving the view. It is
      // reloaded with the column entering on the right before ringColumn advances; advancing first
      // would overwrite a column that is still visible.
      for (int j = 0; j < kViewRows; ++j)
        LoadViewTile(ringColumn, (ringRow + j) % kViewRows, viewLeft_ + kViewColumns, viewTop_ + j);
      ringColumn = (ringColumn + 1) % kViewColumns;
      ++viewLeft_;
    } else if (viewTop_ + kViewRows < kHeight && p.y > viewTop_ + 5) {
      for (int i = 0; i < kViewColumns; ++i)
        LoadViewTile((ringColumn + i) % kViewColumns, ringRow, viewLeft_ + i, viewTop_ + kViewRows);
      ringRow = (ringRow + 1) % kViewRows;
      ++viewTop_;
    } else if (viewLeft_ > 0 && p.x < viewLeft_ + 6) {
      // Going left, the slot just before ringColumn in ring order holds the rightmost column. It
      // takes the new left column and becomes the start of the ring.
      const int column = (ringColumn + kViewColumns - 1) % kViewColumns;
      for (int j = 0; j < kViewRows; ++j) LoadViewTile(column, (ringRow + j) % kViewRows, viewLeft_ - 1, viewTop_ + j);
      ringColumn = column;
      --viewLeft_;
    } else if (viewTop_ > 0 && p.y < viewTop_ + 5) {
      const int row = (ringRow + kViewRows - 1) % kViewRows;
      for (int i = 0; i < kViewColumns; ++i) LoadViewTile((ringColumn + i) % kViewColumns, row, viewLeft_ + i, viewTop_ - 1);
      ringRow = row;
      --viewTop_;
    } else {
      break;
    }
  }
}

// Decides per slot whether the tile is painted half bright and, in a room, which neighbours belong
// to that room. It has to run after scrolling, since freshly loaded slots carry no darkness yet.
void CMapControl::UpdateDarkness(const SViewSubject& who) {
  const int hx = who.x * kTile + 16 + who.offsetX;
  const int hy = who.y * kTile + 16 + who.offsetY;
  const int hcx = hx / kTile, hcy = hy / kTile;
  const uint8_t room = GetCell(hcx, hcy).room;
  // Bit 0x80 set in the room byte marks a cell that is not inside a room.
  const bool inRoom = (room & 0x80) == 0;
  auto setDark = [](SViewTile& t, uint8_t dark, uint8_t edge) {
    // Only a change of the dark flag needs a repaint, because that brightness is in the ring's
    // pixels. The edge code is applied to the window by DrawDarkness and can change without one.
    if (t.dark != dark) t.redraw = 1;
    t.dark = dark;
    t.edge = edge;
  };
  if (who.blind || !inRoom) {
    roomLit = 0;
    const int s = hardShadows ? 50 : 64;
    const Rect lamp{hx - s, hy - s, hx + s, hy + s};
    for (SViewTile& t : viewTiles_) {
      // The tested area is two tiles high, so a tile also counts as lit when the lamp reaches only
      // the tile below it.
      const Rect area{t.cellX * kTile, t.cellY * kTile, t.cellX * kTile + kTile, t.cellY * kTile + 2 * kTile};
      const bool lit = !who.blind && OrlendGameBase::CBltSupport::RectsOverlap(area, lamp);
      if (lit) {
        // The box only grows here. It relies on DrawDarkness having reset it to {255, 255, 0, 0},
        // otherwise tiles lit in an earlier frame would stay inside it.
        litBox.left = std::min(litBox.left, t.cellX);
        litBox.top = std::min(litBox.top, t.cellY);
        litBox.right = std::max(litBox.right, t.cellX);
        litBox.bottom = std::max(litBox.bottom, t.cellY);
      }
      setDark(t, lit ? 0 : 1, 0);
    }
    return;
  }
  roomLit = 1;
  // With darkFloor set and the subject locked, light is held to 5 cells either way, an 11 x 11
  // box, even inside the room.
  const bool limited = darkFloor != 0 && who.locked;
  for (SViewTile& t : viewTiles_) {
    const int cx = t.cellX, cy = t.cellY;
    if (limited && (std::abs(cx - hcx) > 5 || std::abs(cy - hcy) > 5)) {
      setDark(t, 1, 0);
      continue;
    }
    if (IsInGrid(cx, cy) && Cell(cx, cy).room == room) {
      setDark(t, 0, 0);
      continue;
    }
    // Outermost cells go dark without a neighbour test, which would read Cell outside the grid.
    if (cx < 1 || cx > kWidth - 2 || cy < 1 || cy > kHeight - 2) {
      setDark(t, 1, 0);
      continue;
    }
    uint8_t code = 0;
    for (int b = 0; b < 8; ++b)
      if (Cell(cx + kNeighbour[b][0], cy + kNeighbour[b][1]).room == room) code |= static_cast<uint8_t>(1u << b);
    if (limited) {
      // At the edges of the lit box only the bits toward the inside count.
      if (cy - hcy == 5) code &= 0x01 | 0x02 | 0x80;
      if (cx - hcx == 5) code &= 0x02 | 0x04 | 0x08;
      if (hcy - cy == 5) code &= 0x08 | 0x10 | 0x20;
      if (hcx - cx == 5) code &= 0x20 | 0x40 | 0x80;
      // Two orthogonal bits without the diagonal between them become that diagonal.
      const struct { uint8_t a, b, d; } joins[4] = {{0x01, 0x04, 0x02}, {0x04, 0x10, 0x08}, {0x10, 0x40, 0x20}, {0x40, 0x01, 0x80}};
      // For example, up and left (0x05) without up-left turn into 0x02 alone, so DrawDarkness
      // picks the corner piece instead of the two-sided one.
      for (const auto& j : joins)
        if ((code & j.a) && (code & j.b) && !(code & j.d)) code = static_cast<uint8_t>((code & ~(j.a | j.b)) | j.d);
    }
    // A tile touching the room is painted at full brightness here, and DrawDarkness then shades
    // part of it according to its code.
    setDark(t, code == 0 ? 1 : 0, code);
  }
}

// Paints one slot, either as a single whole tile or as four quarters chosen by which neighbours
// join. hideUnseen swaps unseen cells for a fixed joined tile.
void CMapControl::DrawViewTile(int tx, int ty, bool halfBright, bool hideUnseen) {
  const SViewTile& tile = Tile(tx, ty);
  const SMapCell& cell = GetCell(tile.cellX, tile.cellY);
  int t = cell.terrain;
  if (t == 0) t = 2;
  if (t == terrain::kShopFloor && cell.explored == 0) t = terrain::kFloor;
  int image = 300 + background;
  if (t == 1 || t == 11 || t == 12 || (t == 2 && softWallFloor)) image = 299;
  const bool hidden = hideUnseen && cell.seen == 0;
  const int px = tx * kTile, py = ty * kTile;
  auto copy = [&](const CPlane& src, int x, int y, const Rect& r) {
    if (halfBright)
      OrlendGameBase::CBltSupport::BltFastHalfBright1x(viewPlane_, src, x, y, &r);
    else
      platform::BltFast(viewPlane_, src, x, y, &r);
  };
  int plainColumn = -1;
  // These terrains have no joining edges, so one copy from the top row of the sheet is enough.
  if (t == 5 || t == 8 || t == 19 || t == 20) plainColumn = 0;
  if (t == 6) plainColumn = 32;
  if (t == 7) plainColumn = 64;
  if (t == 9) plainColumn = 128;
  if (plainColumn >= 0 && !hidden) {
    const Rect r{plainColumn, 0, plainColumn + kTile, kTile};
    copy(GetImage(image), px, py, r);
    return;
  }
  int row = kTileRow[std::min(t, 20)] * kTile;
  // The strip's animation phases lie one tile row apart; DrawFloorView flags these terrains
  // whenever frameCounter / 16 changes.
  if (t == 3 || t == 4) row += kTile * (frameCounter / 16);
  int code = 0;
  if (hidden) {
    image = 299;
    row = 128;
    code = 255;
  } else if (tile.cellX <= 0 || tile.cellX >= kWidth - 1 || tile.cellY <= 0 || tile.cellY >= kHeight - 1) {
    // Border cells lack some neighbours, so they count as joined on all sides instead of reading
    // past the grid.
    code = 255;
  } else {
    const uint32_t mine = JoinMask(t);
    for (int b = 0; b < 8; ++b)
      if (JoinMask(Cell(tile.cellX + kNeighbour[b][0], tile.cellY + kNeighbour[b][1]).terrain) & mine) code |= 1 << b;
  }
  const CPlane& src = GetImage(image);
  auto bit = [code](int b) { return (code >> (b & 7)) & 1; };
  // Quarters: first orthogonal, diagonal and second orthogonal bits; source and target.
  const struct {
    // The tile is cut 8 pixels from the top, not in the middle: upper quarters are 16 x 8 and
    // lower ones 16 x 24. The last quarter wraps round to bit 0.
    int a, d, b, sx, sy, h, dx, dy;
  } quarters[4] = {{0, 1, 2, 0, 0, 8, 0, 0}, {2, 3, 4, 0, 8, 24, 0, 8}, {4, 5, 6, 16, 8, 24, 16, 8}, {6, 7, 0, 16, 0, 8, 16, 0}};
  for (const auto& q : quarters) {
    // Up and left without the diagonal give 1 + 4 = 5, which is variant 3; with the diagonal the
    // index is 7, variant 4. A diagonal alone gives index 2 and variant 0, so it has no effect.
    const int v = kVariant[bit(q.a) + 2 * bit(q.d) + 4 * bit(q.b)];
    const Rect r{kTile * v + q.sx, row + q.sy, kTile * v + q.sx + 16, row + q.sy + q.h};
    copy(src, px + q.dx, py + q.dy, r);
  }
}

void CMapControl::DrawTileObject(int tx, int ty, bool halfBright, SGameResource& game, const SViewSubject& who) {
  const SViewTile& tile = Tile(tx, ty);
  // The slot's copies are tested here, so DrawFloorView has to sync them from the cell before
  // painting.
  if (tile.objectCopy == 0) return;
  const SMapCell& cell = GetCell(tile.cellX, tile.cellY);
  // Objects show only on explored, seen floor: terrains 0 to 2 and cells with a pending terrain
  // change hide them, as does blindness.
  if (!cell.explored || !cell.seen || cell.pendingTerrain != 0 || cell.terrain <= 2 || who.blind) return;
  if (tile.knownCopy == 0) return;
  const int px = tx * kTile, py = ty * kTile;
  auto keyed = [&](int image, const Rect& r) {
    const CPlane& src = GetImage(image);
    if (halfBright)
      OrlendGameBase::CBltSupport::BltHalfBright1x(viewPlane_, src, px, py, &r);
    else
      platform::BltKeyed(viewPlane_, src, px, py, &r);
  };
  const bool wet = cell.terrain == 4;
  auto itemIcon = [&](int category) {
    const int column = wet ? 64 : 32;
    // Categories 0 and 1 share the top icon row; category 4 starts at 96.
    const int top = std::max(0, category - 1) * kTile;
    keyed(10, Rect{column, top, column + kTile, top + kTile});
  };
  // Every known object then looks like an item of category 1, whatever it really is.
  if (who.hallucinating) {
    itemIcon(1);
    return;
  }
  switch (cell.object) {
    case kObjectItem:
      itemIcon(game.items.Lower().GetCategory(cell.objectValue));
      break;
    case kObjectTrap:
    case kObjectWarp: {
      // The trap sheet holds the laid traps in kind order, eight to a row, and the two
      // pitfalls below them; a warp tile looks like the warp trap.
      const int k = cell.object == kObjectWarp ? item_kind::kWarpTrap : cell.objectValue;
      int sx = 0, sy = 0;
      if (k >= item_kind::kFirstTrap && k <= item_kind::kHarmlessTrap) {
        // The eleventh kind, 10 past kFirstTrap, lands at column 2, row 1, so sx = 64 and sy = 32.
        // Kinds outside the cases here keep 0, 0.
        sx = (k - item_kind::kFirstTrap) % 8 * kTile;
        sy = (k - item_kind::kFirstTrap) / 8 * kTile;
      } else if (k == item_kind::kHiddenPitfall) {
        sy = 96;
      } else if (k == item_kind::kOpenPitfall) {
        sx = 32, sy = 96;
      }
      keyed(11, Rect{sx, sy, sx + kTile, sy + kTile});
      break;
    }
    case kObjectCircle: {
      const int column = counter64 / 16 * kTile;
      keyed(12, Rect{column, 0, column + kTile, kTile});
      break;
    }
    case kObjectStairs: {
      int r = 0;
      if (cell.objectValue == 2)
        r = 96;
      else if (cell.objectValue == 1)
        r = 32;
      else if (game.subFloor >= 1)
        r = 64;  // the run keeps no sub-floor count yet: every sub-floor shows its last stairs
      keyed(10, Rect{96, r, 128, r + kTile});
      break;
    }
    default:
      break;  // fire pillars are drawn with the characters
  }
}

void CMapControl::DrawFloorView(CPlane& plane, SGameResource& game, const SViewSubject& who) {
  if (viewPlane_.Width() != kPlaneW || viewPlane_.Height() != kPlaneH) {
    viewPlane_.Create(kPlaneW, kPlaneH, 0);
    recentre = 1;
  }
  if (redrawAll) {
    redrawAll = 0;
    for (SViewTile& t : viewTiles_) t.redraw = 1;
  }
  const int ox = who.originX, oy = who.originY;
  // A locked view is rebuilt from scratch on every call, so all its slots are repainted;
  // ScrollView takes over only once the lock has ended.
  if (who.locked) recentre = 1;
  if (recentre) {
    recentre = 0;
    InitViewTiles(who);
  } else {
    ScrollView(who);
  }
  // Slots are flagged only when the phase changes, every 16 counts, so the frames between leave
  // the water in the ring alone.
  if (frameCounter / 16 != lastWaterFrame) {
    lastWaterFrame = frameCounter / 16;
    for (SViewTile& t : viewTiles_) {
      const int terrain = GetCell(t.cellX, t.cellY).terrain;
      if (terrain == 3 || terrain == 4 || terrain == 11) t.redraw = 1;
    }
  }
  if (counter64 / 16 != lastCircleFrame) {
    lastCircleFrame = counter64 / 16;
    for (SViewTile& t : viewTiles_)
      if (GetCell(t.cellX, t.cellY).object == kObjectCircle) t.redraw = 1;
  }
  UpdateDarkness(who);
  for (SViewTile& t : viewTiles_) {
    SMapCell& cell = GetCell(t.cellX, t.cellY);
    // Comparing with the slot's copies also catches changes made without setting objectChanged,
    // and fills a slot that was just reloaded.
    if (cell.objectChanged || cell.objectKnown != t.knownCopy || cell.objectValue != t.valueCopy ||
        cell.object != t.objectCopy) {
      t.knownCopy = cell.objectKnown;
      t.valueCopy = cell.objectValue;
      t.objectCopy = cell.object;
      t.redraw = 1;
      cell.objectChanged = 0;
    }
  }
  for (int ty = 0; ty < kViewRows; ++ty)
    for (int tx = 0; tx < kViewColumns; ++tx) {
      SViewTile& t = Tile(tx, ty);
      if (!t.redraw) continue;
      // Cleared before the blackout test, so a floor tile skipped there waits for the next
      // invalidation. Walls are still painted during a blackout.
      t.redraw = 0;
      if (blackout && GetCell(t.cellX, t.cellY).terrain > 2) continue;
      ++tilesDrawn_;
      DrawViewTile(tx, ty, t.dark != 0, who.locked);
      DrawTileObject(tx, ty, t.dark != 0, game, who);
    }
  // The 320 x 240 window of the ring, in up to four opaque copies.
  const int dx = Mod(kTile * (ringColumn - viewLeft_) + ox, kPlaneW);
  const int dy = Mod(kTile * (ringRow - viewTop_) + oy, kPlaneH);
  OrlendGameBase::CBltSupport& blt = Blitter();
  Rect r{dx, dy, kPlaneW, kPlaneH};
  blt.BltFast(plane, viewPlane_, 0, 0, &r);
  // The ring has 416 - 320 = 96 columns and 352 - 240 = 112 rows to spare; beyond those the window
  // runs over the ring's end and goes on from its start. At dx = 100 the first copy covers 316
  // columns, and 4 more come from column 0.
  if (dx > 96) {
    r = Rect{0, dy, dx - 96, kPlaneH};
    blt.BltFast(plane, viewPlane_, kPlaneW - dx, 0, &r);
  }
  if (dy > 112) {
    r = Rect{dx, 0, kPlaneW, dy - 112};
    blt.BltFast(plane, viewPlane_, 0, kPlaneH - dy, &r);
  }
  if (dx > 96 && dy > 112) {
    r = Rect{0, 0, dx - 96, dy - 112};
    blt.BltFast(plane, viewPlane_, kPlaneW - dx, kPlaneH - dy, &r);
  }
}

int CMapControl::DrawDarkness(CPlane& plane, const SViewSubject& who) {
  if (who.blind) return 0;
  OrlendGameBase::CBltSupport& blt = Blitter();
  const int ox = who.originX, oy = who.originY;
  const int hx = who.x * kTile + 16 + who.offsetX;
  const int hy = who.y * kTile + 16 + who.offsetY;
  if (!roomLit) {
    // An empty box means that no tile was lit since the last reset, so there is no lamp to draw.
    // This is the one path that returns 1.
    if (litBox.left > litBox.right) return 1;
    const int s = hardShadows ? 96 : 128;
    const int l = hx - s / 2 - ox, t = hy - s / 2 - oy;
    const Rect lamp{0, 0, s, s};
    blt.BlendBltHalfByIndex(plane, hardShadows ? 402 : 400, l, t, &lamp);
    const int bl = litBox.left * kTile - ox, bt = litBox.top * kTile - oy;
    const int br = (litBox.right + 1) * kTile - ox, bb = (litBox.bottom + 1) * kTile - oy;
    auto darken = [&](int x, int y, int w, int h) {
      if (w > 0 && h > 0) OrlendGameBase::CBltSupport::DarkenRect(plane, x, y, w, h);
    };
    // Tiles in the lit box were painted at full brightness, so the part outside the lamp square is
    // darkened here. The four strips turn round the square without overlapping, as an overlap
    // would be darkened twice; strips of no size are skipped.
    darken(bl, bt, l + s - bl, t - bt);
    darken(bl, t, l - bl, bb - t);
    darken(l + s, bt, br - l - s, t - bt + s);
    darken(l, t + s, br - l, bb - t - s);
    litBox = {255, 255, 0, 0};
    return 0;
  }
  const int image = hardShadows ? 403 : 401;
  for (int ty = 0; ty < kViewRows; ++ty)
    for (int tx = 0; tx < kViewColumns; ++tx) {
      const SViewTile& tile = Tile(tx, ty);
      const int code = tile.edge;
      if (code == 0) continue;
      const int x = tile.cellX * kTile - ox, y = tile.cellY * kTile - oy;
      auto keyedPiece = [&](int l, int t, int r, int b, int px, int py) {
        const Rect src{l, t, r, b};
        blt.BlendBltHalfByIndex(plane, image, x + px, y + py, &src);
      };
      auto opaquePiece = [&](int l, int t, int r, int b, int px, int py) {
        const Rect src{l, t, r, b};
        blt.BlendBltFastHalfByIndex(plane, image, x + px, y + py, &src);
      };
      auto darken = [&](int px, int py, int w, int h) { OrlendGameBase::CBltSupport::DarkenRect(plane, x + px, y + py, w, h); };
      const bool hard = hardShadows != 0;
      // All eight neighbours are in the room but this tile is not, so it is darkened whole.
      if (code == 0xFF) {
        darken(0, 0, 32, 32);
      } else if (code == 0x02 || code == 0x08 || code == 0x20 || code == 0x80) {
        const int left = code == 0x02 ? 32 : code == 0x08 ? 96 : code == 0x20 ? 160 : 224;
        keyedPiece(left, 32, left + 32, 64, 0, 0);
      } else if ((code & 0x05) == 0x05) {
        if (hard) keyedPiece(32, 0, 64, 32, 0, 0); else opaquePiece(48, 16, 64, 32, 16, 16);
      } else if ((code & 0x14) == 0x14) {
        if (hard) keyedPiece(96, 0, 128, 32, 0, 0); else opaquePiece(112, 0, 128, 16, 16, 0);
      } else if ((code & 0x50) == 0x50) {
        if (hard) keyedPiece(160, 0, 192, 32, 0, 0); else opaquePiece(160, 0, 176, 16, 0, 0);
      } else if ((code & 0x41) == 0x41) {
        if (hard) keyedPiece(224, 0, 256, 32, 0, 0); else opaquePiece(224, 16, 240, 32, 0, 16);
      } else if (code & 0x01) {
        if (hard) darken(0, 24, 32, 8); else keyedPiece(0, 16, 32, 32, 0, 16);
      } else if (code & 0x04) {
        if (hard) darken(24, 0, 8, 32); else keyedPiece(80, 0, 96, 32, 16, 0);
      } else if (code & 0x10) {
        if (hard) darken(0, 0, 32, 8); else keyedPiece(128, 0, 160, 16, 0, 0);
      } else if (code & 0x40) {
        if (hard) darken(0, 0, 8, 32); else keyedPiece(192, 0, 208, 32, 0, 0);
      }
    }
  litBox = {255, 255, 0, 0};
  return 0;
}

void CMapControl::DrawFirePillar(CPlane& plane, SGameResource& game, int x, int y, int ox, int oy) {
  const SMapCell& cell = GetCell(x, y);
  if (!cell.objectKnown || cell.object != kObjectPillar) return;
  const int bx = kTile * x - ox, by = kTile * y - oy;
  const int n = cell.objectCounter;
  // The counter picks one of three stages, changing at 5 and 10; the three flames grow an icon
  // step and move apart, the outer ones from 11 and 19 to 4 and 24.
  if (n < 5) {
    const int at[3][2] = {{11, 19}, {15, 21}, {19, 19}};
    for (const auto& p : at) game.DrawMapIcon(plane, bx + p[0], by + p[1], 0, 0);
  } else if (n < 10) {
    const int at[3][2] = {{9, 19}, {15, 23}, {21, 19}};
    for (const auto& p : at) game.DrawMapIcon(plane, bx + p[0], by + p[1], 0, 1);
  } else {
    const int at[3][2] = {{4, 19}, {14, 23}, {24, 19}};
    for (const auto& p : at) game.DrawMapIcon(plane, bx + p[0], by + p[1], 0, 2);
  }
}
