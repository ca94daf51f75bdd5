// Phases 6 to 8 of the generator: room rectangles, door and junction cells, corridors,
// and the decorators of the special rooms.
#include <algorithm>

#include "floor/floor_generator.h"
#include "game/game_resource.h"
#include "game/rand.h"

namespace {

// Returns true when a draw with bound b falls below a, so 64 with 256 asks for a draw under 64. A
// zero a or b answers false before the generator is touched, so a setting of 0 leaves the random
// sequence as it was.
bool RandomChance(CRand& rand, int a, int b) {
  if (a == 0 || b == 0) return false;
  return static_cast<int>(rand.Get(static_cast<uint32_t>(b))) < a;
}

}  // namespace

// Writes a rectangle cell by cell; a zero or negative width or height writes nothing. Without
// force only wall cells (terrain 2) change, so neighbouring rooms keep their terrain and number. A
// negative room keeps the number already in the cell, which doors and junctions rely on. The
// pending terrain is written even when it is 0, so an earlier value is lost.
void CFloorGenerator::FillArea(CMapControl& map, int x, int y, int width, int height, int room,
                               uint8_t terrain, uint8_t pending, bool force) {
  for (int cy = y; cy < y + height; ++cy)
    for (int cx = x; cx < x + width; ++cx) {
      SMapCell& cell = map.GetAreaCell(cx, cy);
      if (!force && cell.terrain != 2) continue;
      cell.terrain = terrain;
      if (room >= 0) cell.room = static_cast<uint8_t>(room);
      cell.pendingTerrain = pending;
    }
}

// Turns a rectangle back into wall whatever it held. Room 255 marks a cell that belongs to no
// room, and resetting the pending terrain keeps a hidden room's mark from staying behind in the
// wall.
void CFloorGenerator::ClearArea(CMapControl& map, int x, int y, int width, int height) {
  for (int cy = y; cy < y + height; ++cy)
    for (int cx = x; cx < x + width; ++cx) {
      SMapCell& cell = map.GetAreaCell(cx, cy);
      cell.terrain = 2;
      cell.room = 255;
      cell.pendingTerrain = 0;
    }
}

// Gives one number to all the sections CollectGroup finds for (c, r), so merged sections count as
// a single room. The number sits in the kind field of the room record, which is separate from the
// kind of the section.
void CFloorGenerator::PaintRoomNumber(int c, int r, int number) {
  std::vector<int> group;
  CollectGroup(c, r, group);
  for (int i : group) rooms_[i].kind = number;
}

void CFloorGenerator::PaintRoomValue(int c, int r, int value) {
  std::vector<int> group;
  CollectGroup(c, r, group);
  for (int i : group) rooms_[i].value = value;
}

// Finds the value shared by a room number: the first section in scan order that is a room (kind 2
// or 4), has the same number and holds a non-zero value. It returns 0 outside the grid and also
// when no such section has a value, so callers can't tell a stored 0 from a missing one.
int CFloorGenerator::FindRoomValue(int c, int r) const {
  if (!InGrid(c, r)) return 0;
  // Records are indexed column first with the fixed stride kRows, not the rows_ in use on this
  // floor. Room numbers count the other way, row by row.
  const int number = rooms_[c * kRows + r].kind;
  for (int y = 0; y < rows_; ++y)
    for (int x = 0; x < columns_; ++x) {
      const SFloorSection& room = rooms_[x * kRows + y];
      const int kind = sections_[x * kRows + y].kind;
      if ((kind == 2 || kind == 4) && room.kind == number && room.value != 0) return room.value;
    }
  return 0;
}

// ---------------------------------------------------------------- rooms

void CFloorGenerator::CarveRooms(SGameResource& game) {
  // The order matters: dead ends must become rooms before numbering, and the numbers must exist
  // before carving writes them into the cells. Stretching and merging then work from the carved
  // records, and the odd-size step comes last because it trims what merging produced.
  TurnDeadEndsIntoRooms(game);
  NumberRooms();
  const bool oddRoomWanted = roles_[kRoleMaze].requested || roles_[kRolePillar].requested;
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c) {
      const SFloorSection& s = Sec(c, r);
      if ((s.kind != 2 && s.kind != 4) || s.width == 0 || s.height == 0) continue;
      CarveSectionRoom(game, c, r, oddRoomWanted);
    }
  StretchCloseRooms(game);
  FillMergedRooms(MapOf(game));
  GrowMergedRoomRecords();
  KeepMergedRoomsOdd(MapOf(game));
}

// A corridor junction at a dead end may become a room.
void CFloorGenerator::TurnDeadEndsIntoRooms(SGameResource& game) {
  // A kind 3 section with at most one link becomes kind 2 when its chance succeeds. The chance is
  // tested last, so sections that don't qualify use up no random draw.
  const SDungeonFloorData& settings = game.dungeonData.floor;
  CRand& rand = game.rand;
  if (!settings.deadEndRoomChance.IsNever())
    for (int r = 0; r < rows_; ++r)
      for (int c = 0; c < columns_; ++c)
        if (Sec(c, r).kind == 3 && CountCorridorLinks(c, r) <= 1 &&
            settings.deadEndRoomChance.Test(rand))
          Sec(c, r).kind = 2;
}

void CFloorGenerator::NumberRooms() {
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c) {
      const SFloorSection& s = Sec(c, r);
      if ((s.kind != 2 && s.kind != 4) || s.width == 0 || s.height == 0) continue;
      // A record marked -1 gets number 0 and paints nothing itself, though a later section of its
      // group can still paint over it.
      if (Rm(c, r).kind == -1) {
        Rm(c, r).kind = 0;
        continue;
      }
      // Row-major number: with 4 columns, section (1, 2) gives 4 * 2 + 1 = 9. Every section of a
      // group repaints the group, so the last one in scan order decides the final number.
      PaintRoomNumber(c, r, columns_ * r + c);
    }
}

// The room of one section: its size drawn from the room size setting within the section,
// odd for a maze or pillar room, then its place in the section; carved into the map.
void CFloorGenerator::CarveSectionRoom(SGameResource& game, int c, int r, bool oddRoomWanted) {
  const SDungeonFloorData& settings = game.dungeonData.floor;
  CRand& rand = game.rand;
  CMapControl& map = MapOf(game);
  const int roomSize = settings.roomSize;
  auto isRole = [&](int role) {
    return roles_[role].requested && roles_[role].column == c && roles_[role].row == r;
  };
  const SFloorSection& s = Sec(c, r);
  const int W = s.width, H = s.height;
  // The size limits start one cell below the section, which leaves a wall line between neighbours.
  // The minimum is odd in every case (3, 5 or 7), and the rounding further down depends on that.
  int w = W - 1, h = H - 1, minimum = 3;
  bool odd = false;
  const bool maze = isRole(kRoleMaze);
  if (maze) {
    minimum = 5;
    odd = true;
  }
  if (isRole(kRolePillar)) odd = true;
  if (isRole(kRoleTreasure) && s.kind != 4) minimum = 7;
  // When the floor has a maze or pillar room, other rooms also become odd one time in four. In
  // both branches the limits drop by one more cell, to W - 2 and H - 2, to leave space for
  // rounding up.
  if (oddRoomWanted) {
    if (Draw(rand, 4) == 0) {
      --w;
      --h;
      odd = true;
    } else if (odd) {
      --w;
      --h;
    }
  }
  // With enough room to spare, two columns and one row are held back from the scaled size and
  // handed out again by a small separate draw. This varies sizes that the scaling alone would
  // repeat.
  const bool spareW = w >= minimum + 2;
  if (spareW) w -= 2;
  const bool spareH = h >= minimum + 1;
  if (spareH) h -= 1;
  // Scales the span above the minimum by a factor out of 256. With roomSize 128 the factor is
  // drawn from 64 up to 192; at 128, with w 15 and minimum 3, the width is 128 * 12 / 256 + 3 = 9.
  int width = DrawRange(rand, roomSize / 2, roomSize / 2 + 128) * (w - minimum) / 256 + minimum;
  int height = DrawRange(rand, roomSize / 2, roomSize / 2 + 128) * (h - minimum) / 256 + minimum;
  int boundW = w, boundH = h;
  if (spareW) {
    width += Draw(rand, 3);
    boundW = w + 2;
  }
  if (spareH) {
    height += Draw(rand, 2);
    boundH = h + 1;
  }
  // The minimum is applied last and therefore wins over the bound, also when a small section made
  // the scaled size fall below it.
  width = std::max(minimum, std::min(width, boundW));
  height = std::max(minimum, std::min(height, boundH));
  // An even width here is above the odd minimum, so it is at most W - 2, and rounding up reaches W
  // - 1 at most. The height works the same way.
  if (odd) {
    if (width % 2 == 0) ++width;
    if (height % 2 == 0) ++height;
  }
  // Takes one cell off width and height in turn until the area is within mazeMaxArea_. If even the
  // smallest square is too large, the loop is skipped, since shrinking could never succeed; the
  // step limit guarantees an end.
  if (maze)
    for (int step = 0;
         step < 256 && minimum * minimum <= mazeMaxArea_ && width * height > mazeMaxArea_; ++step) {
      if (step % 2 == 0)
        width = std::max(minimum, width - 1);
      else
        height = std::max(minimum, height - 1);
    }
  // A room with a water split needs at least 4 cells along the axis that is divided. The entries
  // lie one above the index that GetWaterSplitIndex returns.
  const int split = GetWaterSplitIndex(c, r);
  if (split >= 0) {
    if (splits_[split + 1].across)
      width = std::max(width, 4);
    else
      height = std::max(height, 4);
  }
  // A kind 4 section ignores all the sizing above: it gets a 3 x 3 room, centred further down. The
  // position draws still take place for it.
  if (s.kind == 4) width = height = 3;
  // The lowest offset still lets the room reach the middle of the section. With W 20 and width 6
  // it is 10 - 6 + 1 = 5, covering columns 5 to 10; the upper bound is min(5 + 11, 14) = 14, where
  // the room ends at the section's edge.
  const int xlo = std::max(1, W / 2 - width + 1);
  const int xhi = std::min(xlo + 2 * width - 1, W - width);
  const int ylo = std::max(1, H / 2 - height + 1);
  const int yhi = std::min(ylo + 2 * height - 1, H - height);
  int ox = DrawRange(rand, xlo, xhi);
  int oy = DrawRange(rand, ylo, yhi);
  if (s.kind == 4) {
    ox = (W - width) / 2;
    oy = (H - height) / 2;
  }
  // Inner sections keep one free line on their left and upper side. The fit to the right and lower
  // side comes afterwards, so it wins when a room can't satisfy both.
  if (c != 0) ox = std::max(ox, 1);
  if (r != 0) oy = std::max(oy, 1);
  if (c != columns_ - 1 && ox + width > W) ox = W - width;
  if (r != rows_ - 1 && oy + height > H) oy = H - height;
  SFloorSection& room = Rm(c, r);
  room.x = s.x + ox;
  room.y = s.y + oy;
  room.width = width;
  room.height = height;
  // Forced, so the room replaces whatever was in the cells. Terrain 5 is room floor here, and a
  // hidden section passes its flag on as the pending terrain.
  FillArea(map, room.x, room.y, width, height, room.kind, 5, s.hidden, true);
}

// Widens or heightens one of two linked rooms that lie less than 3 cells apart and share no column
// or row. The last row and column never start a stretch, which keeps r + 1 and c + 1 inside the
// grid. Sizes change in place, so later links see the stretched rooms.
void CFloorGenerator::StretchCloseRooms(SGameResource& game) {
  CRand& rand = game.rand;
  CMapControl& map = MapOf(game);
  // Rooms close together reach into each other.
  for (int r = 0; r < rows_ - 1; ++r)
    for (int c = 0; c < columns_ - 1; ++c) {
      if (Sec(c, r).kind != 2) continue;
      for (uint8_t link : Sec(c, r).corridors) {
        if (link == 0) continue;
        SFloorSection& self = Rm(c, r);
        if (link & kLinkDown && Sec(c, r + 1).kind == 2) {
          SFloorSection& lower = Rm(c, r + 1);
          if (lower.y - (self.y + self.height) < 3) {
            if (self.x + self.width - 1 < lower.x) {
              // The new width reaches at least the first column of the lower room. With self at 2
              // and lower at 8, 6 wide, it is 8 - 2 + 1 = 7 plus a draw of 0 to 3, ending in
              // columns 8 to 11. The fill is not forced, so the lower room's cells stay its own.
              self.width = lower.x - self.x + 1 + Draw(rand, lower.width / 2 + 1);
              FillArea(map, self.x, self.y, self.width, self.height, self.kind, 5,
                       Sec(c, r).hidden, false);
            }
            if (lower.x + lower.width - 1 < self.x) {
              lower.width = self.x - lower.x + 1 + Draw(rand, self.width / 2 + 1);
              FillArea(map, lower.x, lower.y, lower.width, lower.height, lower.kind, 5,
                       Sec(c, r + 1).hidden, false);
            }
          }
        }
        if (link & kLinkRight && Sec(c + 1, r).kind == 2) {
          SFloorSection& right = Rm(c + 1, r);
          if (right.x - (self.x + self.width) < 3) {
            if (self.y + self.height - 1 < right.y) {
              self.height = right.y - self.y + 1 + Draw(rand, right.height / 2 + 1);
              FillArea(map, self.x, self.y, self.width, self.height, self.kind, 5,
                       Sec(c, r).hidden, false);
            }
            if (right.y + right.height - 1 < self.y) {
              right.height = self.y - right.y + 1 + Draw(rand, self.height / 2 + 1);
              FillArea(map, right.x, right.y, right.width, right.height, right.kind, 5,
                       Sec(c + 1, r).hidden, false);
            }
          }
        }
      }
    }
}

// Fills the rectangle around each pair of merged rooms, then cuts their records apart so that they
// don't overlap. The backward pass picks up sizes the first pass changed too late for earlier
// sections, such as the width added by bit 16.
void CFloorGenerator::FillMergedRooms(CMapControl& map) {
  // Merged rooms: fill between the linked rooms, first in scan order, then backwards.
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < rows_ * columns_; ++i) {
      const int k = pass == 0 ? i : rows_ * columns_ - 1 - i;
      const int r = k / columns_, c = k % columns_;
      const SFloorSection& s = Sec(c, r);
      if (s.kind != 2 || s.links == 0) continue;
      SFloorSection& self = Rm(c, r);
      // Bit 16 fills a 3 x 3 block over the lower right corner of the section, where four sections
      // meet, and widens the record to cover it.
      if (s.links & 16) {
        const int px = s.x + s.width - 2, py = s.y + s.height - 2;
        FillArea(map, px, py, 3, 3, self.kind, 5, s.hidden, true);
        self.width = std::max(self.width, px + 3 - self.x);
      }
      if (s.links & 4 && InGrid(c, r + 1)) {
        SFloorSection& other = Rm(c, r + 1);
        const int left = std::min(self.x, other.x), top = std::min(self.y, other.y);
        const int right = std::max(self.x + self.width, other.x + other.width);
        const int bottom = std::max(self.y + self.height, other.y + other.height);
        FillArea(map, left, top, right - left, bottom - top, self.kind, 5, s.hidden, true);
        other.kind = self.kind;
        // The fill has already joined the cells; only the records are cut here. With the section
        // at y 0 and height 10, and the next one at 10, this record ends before row 8 and the
        // other starts no earlier than row 11.
        const int cut = s.y + s.height - 2;
        if (self.y + self.height > cut) self.height = std::max(1, cut - self.y);
        const int start = Sec(c, r + 1).y + 1;
        const int end = other.y + other.height;
        if (other.y < start) {
          other.y = start;
          other.height = std::max(1, end - start);
        }
      }
      if (s.links & 8 && InGrid(c + 1, r)) {
        SFloorSection& other = Rm(c + 1, r);
        const int left = std::min(self.x, other.x), top = std::min(self.y, other.y);
        const int right = std::max(self.x + self.width, other.x + other.width);
        const int bottom = std::max(self.y + self.height, other.y + other.height);
        FillArea(map, left, top, right - left, bottom - top, self.kind, 5, s.hidden, true);
        other.kind = self.kind;
        const int cut = s.x + s.width - 2;
        if (self.x + self.width > cut) self.width = std::max(1, cut - self.x);
        const int start = Sec(c + 1, r).x + 1;
        const int end = other.x + other.width;
        if (other.x < start) {
          other.x = start;
          other.width = std::max(1, end - start);
        }
      }
    }
}

// The room records of merged sections reach over the cells between them.
void CFloorGenerator::GrowMergedRoomRecords() {
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c) {
      const SFloorSection& s = Sec(c, r);
      if (s.kind != 2 || s.links == 0) continue;
      SFloorSection& room = Rm(c, r);
      if (s.links & 1) {
        --room.y;
        ++room.height;
      }
      if (s.links & 2) {
        --room.x;
        ++room.width;
      }
      if (s.links & 4) room.height += 2;
      if (s.links & 8) room.width += 2;
    }
}

void CFloorGenerator::KeepMergedRoomsOdd(CMapControl& map) {
  // A merged maze or pillar room keeps an odd size.
  for (int role : {kRoleMaze, kRolePillar}) {
    const SRoleSlot& slot = roles_[role];
    if (!slot.requested || !InGrid(slot.column, slot.row)) continue;
    std::vector<int> group;
    CollectGroup(slot.column, slot.row, group);
    // A room that isn't merged got its size when it was carved, so only groups of two or more
    // sections are handled.
    if (group.size() < 2) continue;
    const SBounds b = GetRoomBounds(slot.column, slot.row, map);
    if (b.right <= b.left || b.bottom <= b.top) continue;
    // The right and bottom bounds are exclusive. With left 3 and right 13 the room is 10 wide, so
    // column 12 becomes wall and 9 columns remain.
    if ((b.right - b.left) % 2 == 0) {
      ClearArea(map, b.right - 1, b.top, 1, b.bottom - b.top);
      for (int i : group) --rooms_[i].width;
    }
    if ((b.bottom - b.top) % 2 == 0) {
      ClearArea(map, b.left, b.bottom - 1, b.right - b.left, 1);
      for (int i : group) --rooms_[i].height;
    }
  }
}

// ---------------------------------------------------------------- corridors

SPoint CFloorGenerator::ChooseDoor(int c, int r, int direction, bool half, CRand& rand) {
  SFloorSection& room = Rm(c, r);
  const bool vertical = direction == kDirUp || direction == kDirDown;
  const int length = vertical ? room.width : room.height;
  int lo = 1, hi = length - 1;
  const int split = GetWaterSplitIndex(c, r);
  if (split >= 0) {
    const bool across = splits_[split + 1].across;
    // Edges both halves share: the door goes into the half of the half bit.
    if (across == vertical) {
      if (half)
        lo = length / 2 + 1;
      else
        hi = length / 2;
      if (hi <= lo) {
        lo = 1;
        hi = length - 1;
      }
    }
  }
  auto cellAt = [&](int offset) -> SPoint {
    switch (direction) {
      case kDirUp: return {room.x + offset, room.y - 1};
      case kDirDown: return {room.x + offset, room.y + room.height};
      case kDirLeft: return {room.x - 1, room.y + offset};
      default: return {room.x + room.width, room.y + offset};
    }
  };
  // A negative x marks an unused door slot. Only a distance of exactly 1 is refused, so two
  // corridors may share the same door cell.
  auto besideDoor = [&](SPoint p) {
    for (const SPoint& d : room.doors)
      if (d.x >= 0 && std::abs(d.x - p.x) + std::abs(d.y - p.y) == 1) return true;
    return false;
  };
  SPoint door{};
  for (int i = 0; i < 32; ++i) {
    door = cellAt(DrawRange(rand, lo, hi));
    if (!besideDoor(door)) return door;
  }
  // After 32 failed draws the corridor shares a door that already lies on this edge. If there is
  // none, the last draw is used even though it touches another door.
  const SPoint edge = cellAt(0);
  for (const SPoint& d : room.doors) {
    if (d.x < 0) continue;
    if (vertical && d.y == edge.y) return {d.x, door.y};
    if (!vertical && d.x == edge.x) return {door.x, d.y};
  }
  return door;
}

void CFloorGenerator::DrawCorridor(CMapControl& map, int x1, int y1, int x2, int y2,
                                   int direction, uint8_t terrain, CRand& rand, uint8_t pending,
                                   bool force, bool wallOnly) {
  // In wallOnly mode floor is left alone and the pending terrain of changed cells is cleared.
  // Otherwise a pending value of 0 leaves the cell's old one in place, unlike FillArea.
  auto put = [&](int x, int y) {
    SMapCell& cell = map.GetAreaCell(x, y);
    if (wallOnly) {
      if (cell.terrain != 2) return;
      cell.terrain = terrain;
      cell.pendingTerrain = 0;
      return;
    }
    if (!force && cell.terrain != 2) return;
    cell.terrain = terrain;
    if (pending) cell.pendingTerrain = pending;
  };
  // Walks to the target and writes both end cells. The position is passed by reference, so each
  // run starts where the last one stopped.
  auto run = [&](int& x, int& y, int tx, int ty) {
    put(x, y);
    while (x != tx || y != ty) {
      x += tx > x ? 1 : (tx < x ? -1 : 0);
      y += ty > y ? 1 : (ty < y ? -1 : 0);
      put(x, y);
    }
  };
  const bool down = direction == kDirDown;
  // Start must lie above or to the left of the end; any direction other than down is drawn to the
  // right. From row 10 to row 20 the bend is 2 plus a draw bounded by 6, so the corridor turns at
  // row 11 at the earliest and straightens before the end.
  const int d = down ? y2 - y1 : x2 - x1;
  const int bend = d < 4 ? 2 : 2 + Draw(rand, d - 4);
  int x = x1, y = y1;
  if (down) {
    run(x, y, x1, y1 + bend - 1);
    run(x, y, x2, y);
    run(x, y, x2, y2);
  } else {
    run(x, y, x1 + bend - 1, y1);
    run(x, y, x, y2);
    run(x, y, x2, y2);
  }
}

void CFloorGenerator::DrawWideCorridor(CMapControl& map, int x1, int y1, int x2, int y2,
                                       int direction, uint8_t terrain, CRand& rand,
                                       uint8_t pending, bool force) {
  auto put = [&](int x, int y) {
    SMapCell& cell = map.GetAreaCell(x, y);
    if (!force && cell.terrain != 2) return;
    cell.terrain = terrain;
    if (pending) cell.pendingTerrain = pending;
  };
  // Every cell of a run is doubled to the right of a vertical run and below a horizontal
  // one.
  auto run = [&](int& x, int& y, int tx, int ty) {
    // The orientation is fixed before the walk starts, because x and y change on the way. A run of
    // no length counts as vertical and is doubled to the right.
    const bool horizontal = ty == y && tx != x;
    put(x, y);
    put(horizontal ? x : x + 1, horizontal ? y + 1 : y);
    while (x != tx || y != ty) {
      x += tx > x ? 1 : (tx < x ? -1 : 0);
      y += ty > y ? 1 : (ty < y ? -1 : 0);
      put(x, y);
      put(horizontal ? x : x + 1, horizontal ? y + 1 : y);
    }
  };
  const bool down = direction == kDirDown;
  const int d = down ? y2 - y1 : x2 - x1;
  // The turn comes one cell later than in a narrow corridor, at start + 2 or beyond, because the
  // doubled crossing needs two lines.
  const int bend = d < 6 ? 3 : 3 + Draw(rand, d - 6);
  int x = x1, y = y1;
  if (down) {
    run(x, y, x1, y1 + bend - 1);
    run(x, y, x2, y);
    run(x, y, x2, y2);
  } else {
    run(x, y, x1 + bend - 1, y1);
    run(x, y, x, y2);
    run(x, y, x2, y2);
  }
}

void CFloorGenerator::CarveCorridors(SGameResource& game) {
  // Widening comes first because junctions use the wide bit for their margin and size. All
  // junctions must then be placed before any corridor, since a corridor also reads the position of
  // the section to its right or below.
  WidenCorridors(game);
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c)
      if (Sec(c, r).kind == 3) PlaceJunction(game, c, r);
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c) {
      const int kind = Sec(c, r).kind;
      if (kind != 2 && kind != 3) continue;
      for (int i = 0; i < 4; ++i) CarveCorridor(game, c, r, i);
    }
}

// Corridor links drawn wide, except those touching the shop.
void CFloorGenerator::WidenCorridors(SGameResource& game) {
  CRand& rand = game.rand;
  const int wide = game.dungeonData.floor.wideCorridorFrequency;
  // The same frequency is tested once for the floor and again for each link. At 128 the floor
  // needs a draw below 128, and so does every link after it, so wide corridors are rarer than the
  // setting alone suggests.
  if (RandomChance(rand, wide, 256)) {
    const SRoleSlot& shop = roles_[kRoleShop];
    for (int r = 0; r < rows_; ++r)
      for (int c = 0; c < columns_; ++c)
        for (uint8_t& link : Sec(c, r).corridors) {
          if (link == 0) continue;
          const int nc = link & kLinkRight ? c + 1 : c;
          const int nr = link & kLinkDown ? r + 1 : r;
          const bool touchesShop =
              shop.requested && ((shop.column == c && shop.row == r) ||
                                 (shop.column == nc && shop.row == nr));
          if (!touchesShop && RandomChance(rand, wide, 256)) link |= kWide;
        }
  }
}

// The junction cell of a corridor section, kept clear of the rooms its links reach.
void CFloorGenerator::PlaceJunction(SGameResource& game, int c, int r) {
  CRand& rand = game.rand;
  CMapControl& map = MapOf(game);
  const SFloorSection& s = Sec(c, r);
  const int W = s.width, H = s.height;
  // With W 10 the offset runs from 1 to 6. Sections too small for the draw fall back to the
  // middle.
  int jx = Draw(rand, W - 4) + 1;
  int jy = Draw(rand, H - 4) + 1;
  if (jx < 1 || jx > W - 2) jx = W / 2;
  if (jy < 1 || jy > H - 2) jy = H / 2;
  jx += s.x;
  jy += s.y;
  bool wideFromAbove = false, wideFromLeft = false;
  // If a room lies within the margin along the link and the junction is not in line with it, the
  // corridor has no space to bend, so the junction moves to the middle of its section. Each call
  // sees the moves of the ones before it, and the last move stands.
  auto adjust = [&](uint8_t link, int nc, int nr, bool fromOther) {
    const int margin = link & kWide ? 4 : 2;
    if (!InGrid(nc, nr)) return;
    const int otherKind = Sec(nc, nr).kind;
    if (otherKind != 2 && otherKind != 4) return;
    const SFloorSection& o = Rm(nc, nr);
    const bool vertical = (link & kLinkDown) != 0;
    if (vertical && !fromOther && o.y - jy <= margin && (jx < o.x || jx >= o.x + o.width))
      jx = s.x + (W + 1) / 2;
    if (!vertical && !fromOther && o.x - jx <= margin && (jy < o.y || jy >= o.y + o.height))
      jy = s.y + (H + 1) / 2;
    if (vertical && fromOther && jy - (o.y + o.height - 1) <= margin &&
        (jx < o.x || jx >= o.x + o.width))
      jx = s.x + W / 2;
    if (!vertical && fromOther && jx - (o.x + o.width - 1) <= margin &&
        (jy < o.y || jy >= o.y + o.height))
      jy = s.y + H / 2;
  };
  for (int i = 0; i < 4; ++i) {
    const uint8_t own = s.corridors[i];
    if (own & kLinkDown) adjust(own, c, r + 1, false);
    if (own & kLinkRight) adjust(own, c + 1, r, false);
    // Links are stored only in the upper or left section, so those coming in must be looked up in
    // the neighbours.
    if (r > 0) {
      const uint8_t above = Sec(c, r - 1).corridors[i];
      if (above & kLinkDown) {
        adjust(above, c, r - 1, true);
        wideFromAbove = wideFromAbove || (above & kWide);
      }
    }
    if (c > 0) {
      const uint8_t left = Sec(c - 1, r).corridors[i];
      if (left & kLinkRight) {
        adjust(left, c - 1, r, true);
        wideFromLeft = wideFromLeft || (left & kWide);
      }
    }
  }
  // The section has no room, so its record holds the junction cell instead; CarveCorridor starts
  // and ends its corridors beside it.
  Rm(c, r).x = jx;
  Rm(c, r).y = jy;
  // A wide corridor from above arrives in columns jx and jx + 1, one from the left in rows jy and
  // jy + 1. Only a 2 x 2 junction joins both at full width.
  const int size = wideFromAbove && wideFromLeft ? 2 : 1;
  FillArea(map, jx, jy, size, size, -1, 6, s.hidden, true);
}

// Doors too close for a corridor to bend between them are put in line; a water split on
// either section is dropped.
void CFloorGenerator::AlignCloseDoors(int c, int r, int nc, int nr, bool down, SPoint& start,
                                      SPoint& end, CRand& rand) {
  const int kind = Sec(c, r).kind;
  const int otherKind = Sec(nc, nr).kind;
  SFloorSection& room = Rm(c, r);
  SFloorSection& other = Rm(nc, nr);
  if (kind == 2 && otherKind == 2) {
    const int overlapStart = down ? std::max(room.x, other.x) : std::max(room.y, other.y);
    const int overlapEnd = down ? std::min(room.x + room.width, other.x + other.width)
                                : std::min(room.y + room.height, other.y + other.height);
    // Rooms at x 4 with width 6 and x 8 with width 5 overlap from 8 up to 10, so both doors move
    // to one line drawn there. Without overlap the doors stay where they are.
    if (overlapEnd > overlapStart) {
      const int line = DrawRange(rand, overlapStart, overlapEnd);
      if (down)
        start.x = end.x = line;
      else
        start.y = end.y = line;
    }
  } else if (kind == 2) {
    // The junction is already carved, so the door of the room moves to its line. Between two
    // junctions nothing moves.
    if (down)
      start.x = end.x;
    else
      start.y = end.y;
  } else if (otherKind == 2) {
    if (down)
      end.x = start.x;
    else
      end.y = start.y;
  }
  // This runs whichever case applied, even if no door moved. Entries 1 and 2 are the ones that can
  // hold a split.
  for (int index = 1; index <= 2; ++index) {
    const SWaterSplit& split = splits_[index];
    if (split.requested &&
        ((split.column == c && split.row == r) || (split.column == nc && split.row == nr)))
      splits_[index] = SWaterSplit{};
  }
}

// Link `i` of section (c, r): a door or junction at each end and the corridor between.
void CFloorGenerator::CarveCorridor(SGameResource& game, int c, int r, int i) {
  CRand& rand = game.rand;
  CMapControl& map = MapOf(game);
  const int kind = Sec(c, r).kind;
  const uint8_t link = Sec(c, r).corridors[i];
  if (link == 0) return;
  const bool down = (link & kLinkDown) != 0;
  const int nc = down ? c : c + 1, nr = down ? r + 1 : r;
  if (!InGrid(nc, nr)) return;
  const int otherKind = Sec(nc, nr).kind;
  // Kind 4 rooms get no corridor from either side: they are skipped here as a target and in
  // CarveCorridors as a start.
  if (otherKind != 2 && otherKind != 3) return;
  const bool half = (link & kHalf) != 0;
  const bool isWide = (link & kWide) != 0;
  const int margin = isWide ? 4 : 2;
  SPoint start, end;
  if (kind == 2) {
    start = ChooseDoor(c, r, down ? kDirDown : kDirRight, half, rand);
  } else {
    start = {Rm(c, r).x + (down ? 0 : 1), Rm(c, r).y + (down ? 1 : 0)};
  }
  if (otherKind == 2) {
    end = ChooseDoor(nc, nr, down ? kDirUp : kDirLeft, half, rand);
  } else {
    end = {Rm(nc, nr).x - (down ? 0 : 1), Rm(nc, nr).y - (down ? 1 : 0)};
  }
  const int gap = down ? end.y - start.y : end.x - start.x;
  if (gap < margin) AlignCloseDoors(c, r, nc, nr, down, start, end, rand);
  // Stored after the alignment, so later door choices see the final cells. The owner uses slot i,
  // from 0 to 3; the neighbour takes its first free slot from 4 to 7, and if all are taken the
  // door is carved but not recorded.
  Rm(c, r).doors[static_cast<size_t>(i)] = start;
  for (int slot = 4; slot < 8; ++slot)
    if (Rm(nc, nr).doors[static_cast<size_t>(slot)].x < 0) {
      Rm(nc, nr).doors[static_cast<size_t>(slot)] = end;
      break;
    }
  // One hidden end is enough to mark the whole corridor, both doors included.
  const uint8_t pending = (Sec(c, r).hidden || Sec(nc, nr).hidden) ? 1 : 0;
  FillArea(map, start.x, start.y, 1, 1, -1, 6, pending, true);
  FillArea(map, end.x, end.y, 1, 1, -1, 6, pending, true);
  if (isWide)
    DrawWideCorridor(map, start.x, start.y, end.x, end.y, down ? kDirDown : kDirRight, 6, rand,
                     pending, true);
  else
    DrawCorridor(map, start.x, start.y, end.x, end.y, down ? kDirDown : kDirRight, 6, rand, pending,
                 true, false);
}

// All steps work on the same game, so a later one meets what the earlier ones left there. Corners
// are rounded after the five special rooms and before ponds and puddles; keep that order when
// adding a step.
void CFloorGenerator::DecorateRooms(SGameResource& game) {
  MakeMonsterHouse(game);
  MakeShop(game);
  MakeTreasureRoom(game);
  MakeMazeRoom(game);
  MakePillarRoom(game);
  RoundRoomCorners(game);
  MakePondRooms(game);
  MakePuddleRooms(game);
}
