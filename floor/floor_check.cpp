// Phase 11 of the generator: stairs and bonus stairs, the box, and the map check that
// proves every walkable cell can be reached and places the heroine and her allies; and the
// two maze carvers of the maze room.
#include <algorithm>
#include <array>

#include "floor/floor_generator.h"
#include "game/cache_check.h"
#include "game/game_resource.h"
#include "game/rand.h"
#include "tables/no_id.h"

// Scratch grid for one maze room: 0 is open, 1 is a wall. The storage is a fixed 100 by 100 block,
// so Init clamps the size to 100 on each side. A room larger than that ends up with a grid whose
// size differs from its bounds, and WriteMaze turns such a grid away.
struct CFloorGenerator::SMazeGrid {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> cells = std::vector<uint8_t>(100 * 100, 0);

  void Init(int w, int h) {
    width = std::clamp(w, 0, 100);
    height = std::clamp(h, 0, 100);
    std::fill(cells.begin(), cells.end(), 0);
  }
  // Cells lie column by column with a stride of 100 whatever the width, so (3, 7) is index 307.
  // Nothing checks the range here; the carvers test against width and height before they step.
  uint8_t& At(int x, int y) { return cells[static_cast<size_t>(x) * 100 + y]; }
  uint8_t At(int x, int y) const { return cells[static_cast<size_t>(x) * 100 + y]; }
};

// Fills out with the matching cells of a rectangle given in map coordinates, which are the area's
// plus (5, 4), and then shuffles them. Callers therefore get a random choice by walking the list
// and taking the first cell that passes their own tests. A width or height of zero or less yields
// an empty list.
void CFloorGenerator::CollectRoomCells(std::vector<SPoint>& out, CMapControl& map, int x0, int y0,
                                       int width, int height, int roomFilter, CRand& rand,
                                       bool floorOnly, bool anyCell) {
  out.clear();
  for (int y = y0; y < y0 + height; ++y)
    for (int x = x0; x < x0 + width; ++x) {
      const SMapCell& cell = map.GetCell(x, y);
      // Room numbers are compared as signed bytes, so a maze cell's 254 matches a filter of -2,
      // not 254. A filter of -1 means no filter, and the next test drops room 255 in either case.
      if (roomFilter != -1 && static_cast<int8_t>(cell.room) != roomFilter) continue;
      if (cell.room == 255) continue;
      // With anyCell set, cells holding an object are accepted too and floorOnly has no effect.
      // Terrain 20, which the box's cell gets, lies outside the 5 to 19 range and is not
      // collected.
      if (anyCell) {
        if (cell.terrain >= 5 && cell.terrain <= 19) out.push_back({x, y});
        continue;
      }
      if (cell.object != 0) continue;
      if (floorOnly ? cell.terrain == 5 : (cell.terrain >= 5 && cell.terrain <= 19))
        out.push_back({x, y});
    }
  CMapControl::ShufflePoints(out, rand);
}

// Measures a room by scanning the area for its number rather than trusting the section's
// rectangle, because several sections can carry the same room number. The result is in area
// coordinates with right and bottom exclusive: cells from x 3 to 7 give left 3 and right 8.
CFloorGenerator::SBounds CFloorGenerator::GetRoomBounds(int c, int r, CMapControl& map) const {
  // Returned as it is when the section is off the grid or no cell has the number. Right minus left
  // is then negative, so a caller that loops over the width collects nothing.
  SBounds b{65535, 65535, 1, 1};
  if (c < 0 || r < 0 || c >= kColumns || r >= kRows) return b;
  const int number = rooms_[c * kRows + r].kind;
  bool found = false;
  int right = 0, bottom = 0;
  for (int y = 0; y < kAreaHeight; ++y)
    for (int x = 0; x < kAreaWidth; ++x) {
      if (map.GetAreaCell(x, y).room != static_cast<uint8_t>(number)) continue;
      if (!found) {
        b.left = x;
        b.top = y;
        right = x;
        bottom = y;
        found = true;
      }
      b.left = std::min(b.left, x);
      b.top = std::min(b.top, y);
      right = std::max(right, x);
      bottom = std::max(bottom, y);
    }
  if (!found) return b;
  b.right = right + 1;
  b.bottom = bottom + 1;
  return b;
}

// On entry stairs_ names a section by column and row; on success it holds the stairs' cell in area
// coordinates. The method must therefore run once per layout pass, since a second call would read
// the cell as a section. It returns 1 when the section's room offers no cell, and the floor is
// then built again.
int CFloorGenerator::PlaceStairs(SGameResource& game) {
  CMapControl& map = MapOf(game);
  CRand& rand = game.rand;
  const SDungeonFloorData& settings = game.dungeonData.floor;
  if (!InGrid(stairs_.x, stairs_.y)) return 1;
  const SFloorSection& room = Rm(stairs_.x, stairs_.y);
  std::vector<SPoint> cells;
  CollectRoomCells(cells, map, room.x + 5, room.y + 4, room.width, room.height, -1, rand, false,
                   false);
  const SRoleSlot& treasure = roles_[kRoleTreasure];
  // The treasure slot's column and row are an area cell, the top left of a 3 by 3 block, whereas
  // the shop and monster house slots hold a section's column and row. The two kinds must not be
  // mixed.
  auto onIsland = [&](int ax, int ay) {
    return treasure.requested && ax >= treasure.column && ax <= treasure.column + 2 &&
           ay >= treasure.row && ay <= treasure.row + 2;
  };
  const SPoint* chosen = nullptr;
  for (const SPoint& p : cells)
    if (!onIsland(p.x - 5, p.y - 4)) {
      chosen = &p;
      break;
    }
  if (chosen == nullptr) return 1;
  stairs_ = {chosen->x - 5, chosen->y - 4};
  map.SetObject(chosen->x, chosen->y, IMapControl::kObjectStairs, 0, true);
  // The order of the tests matters for the random sequence: on a sub floor the chance is not
  // tested. Finding no cell for the bonus stairs is no failure, the floor just goes without them.
  if (game.subFloor == 0 && settings.bonusStairsChance.Test(rand)) {
    std::vector<SPoint> candidates;
    if (settings.bonusStairsInWall) {
      // Only plain wall, terrain 2, qualifies for stairs in the wall. The room number is not
      // looked at here, so the shop test below still has to keep them out of the shop.
      for (int y = 0; y < kAreaHeight; ++y)
        for (int x = 0; x < kAreaWidth; ++x)
          if (map.GetAreaCell(x, y).terrain == 2) candidates.push_back({x + 5, y + 4});
      CMapControl::ShufflePoints(candidates, rand);
    } else {
      CollectRoomCells(candidates, map, 5, 4, kAreaWidth, kAreaHeight, -1, rand, true, false);
    }
    // The room number of the shop, or -1 when the floor has none; -1 switches off the comparison
    // in the loop below.
    const int shop = roles_[kRoleShop].requested && InGrid(roles_[kRoleShop].column, roles_[kRoleShop].row)
                         ? Rm(roles_[kRoleShop].column, roles_[kRoleShop].row).kind
                         : -1;
    for (const SPoint& p : candidates)
      if (shop < 0 || map.GetCell(p.x, p.y).room != shop) {
        map.SetObject(p.x, p.y, IMapControl::kObjectStairs, 2, true);
        break;
      }
  }
  return 0;
}

// Chooses the box's cell, or takes the one given in map coordinates when x is not -1, and clears
// the ground around it. It writes no object: the cell is recorded in boxCell_, and FinishTerrain
// gives it its terrain after the reachability check. It runs after PlaceStairs so that the stairs'
// cell is already taken.
int CFloorGenerator::PlaceBox(SGameResource& game, int x, int y) {
  if (!boxRequested_) return 0;
  CMapControl& map = MapOf(game);
  const SRoleSlot& shopSlot = roles_[kRoleShop];
  const int shop = shopSlot.requested && InGrid(shopSlot.column, shopSlot.row)
                       ? Rm(shopSlot.column, shopSlot.row).kind
                       : -1;
  if (x == -1) {
    std::vector<SPoint> cells;
    CollectRoomCells(cells, map, 6, 5, 53, 35, -1, game.rand, true, false);
    const SPoint* chosen = nullptr;
    for (const SPoint& p : cells) {
      const SMapCell& cell = map.GetCell(p.x, p.y);
      if (cell.object != 0 || cell.room == 255 || (shop >= 0 && cell.room == shop)) continue;
      bool alone = true;
      // A walkable neighbour of another room, or of a corridor, rules the cell out. The box then
      // cannot stand directly in front of a room's entrance and block it.
      for (int dir = 0; dir < 8 && alone; ++dir) {
        int dx = 0, dy = 0;
        GetDirectionVector(dir, dx, dy);
        const SMapCell& n = map.GetCell(p.x + dx, p.y + dy);
        alone = n.terrain < 5 || n.room == cell.room;
      }
      if (alone) {
        chosen = &p;
        break;
      }
    }
    if (chosen == nullptr) {
      // Dropping the request lets the floor go on without a box: the later steps test
      // boxRequested_, and Make does not look at the return value.
      boxRequested_ = false;
      return 1;
    }
    boxCell_ = {chosen->x - 5, chosen->y - 4};
  } else {
    boxCell_ = {x - 5, y - 4};
  }
  const SRoleSlot& treasure = roles_[kRoleTreasure];
  // Opens the walls, lava and water of the room in the 3 by 3 cells around the box, so that it can
  // be walked around. The treasure block and the ring one cell wide around it, 5 by 5 cells
  // together, are left as they are; opening that ring would join the block to the room.
  for (int cy = boxCell_.y - 1; cy <= boxCell_.y + 1; ++cy)
    for (int cx = boxCell_.x - 1; cx <= boxCell_.x + 1; ++cx) {
      if (treasure.requested && cx >= treasure.column - 1 && cx <= treasure.column + 3 &&
          cy >= treasure.row - 1 && cy <= treasure.row + 3)
        continue;
      SMapCell& cell = map.GetAreaCell(cx, cy);
      if (cell.terrain >= 2 && cell.terrain <= 4 && cell.room != 255) cell.terrain = 5;
    }
  return 0;
}

// Turns each entry of starts_ from a section into the area cell of the warp placed in it, much as
// PlaceStairs does with stairs_. CheckReachable then floods from those cells. With no entries it
// succeeds without doing anything; one section without a fitting cell fails the floor.
int CFloorGenerator::PlaceGroupWarps(CMapControl& map, CRand& rand) {
  for (SPoint& entry : starts_) {
    if (!InGrid(entry.x, entry.y)) return 1;
    const SFloorSection& room = Rm(entry.x, entry.y);
    std::vector<SPoint> cells;
    CollectRoomCells(cells, map, room.x + 5, room.y + 4, room.width, room.height, -1, rand, false,
                     false);
    const SPoint* chosen = nullptr;
    // Terrain 19 is refused because MarkDoorSides has just put it on the cells inside the doors.
    // That is why the marking has to come first.
    for (const SPoint& p : cells)
      if (map.GetCell(p.x, p.y).terrain < 19 && map.CanPlaceObject(p.x, p.y, IMapControl::kObjectTrap)) {
        chosen = &p;
        break;
      }
    if (chosen == nullptr) return 1;
    map.SetObject(chosen->x, chosen->y, IMapControl::kObjectWarp, 0, true);
    entry = {chosen->x - 5, chosen->y - 4};
  }
  return 0;
}

namespace {

// The flood of FloodReachable stepping over the map's own cells, with a bounds test at
// every step: what --check-caches compares the flood over the terrain copy with.
void FloodOverMapCells(const CMapControl& map, std::vector<uint8_t>& marks, int x, int y) {
  auto inArea = [](int cx, int cy) {
    return cx >= 0 && cy >= 0 && cx < CMapControl::kAreaWidth && cy < CMapControl::kAreaHeight;
  };
  auto terrain = [&map](int cx, int cy) {
    return map.GetCell(cx + CMapControl::kAreaLeft, cy + CMapControl::kAreaTop).terrain;
  };
  if (!inArea(x, y) || marks[static_cast<size_t>(x) * 100 + y]) return;
  marks[static_cast<size_t>(x) * 100 + y] = 1;
  std::vector<SPoint> stack{{x, y}};
  while (!stack.empty()) {
    const SPoint p = stack.back();
    stack.pop_back();
    for (int dir = 0; dir < 8; ++dir) {
      int dx = 0, dy = 0;
      GetDirectionVector(dir, dx, dy);
      const int nx = p.x + dx, ny = p.y + dy;
      if (!inArea(nx, ny) || marks[static_cast<size_t>(nx) * 100 + ny]) continue;
      if (terrain(nx, ny) < 5) continue;
      if (dx != 0 && dy != 0) {
        if (!inArea(p.x + dx, p.y) || !inArea(p.x, p.y + dy)) continue;
        // A corner may be cut past water, terrain 4, but not past a wall or lava. With 4 and 5
        // beside the diagonal the step is allowed, with 3 and 5 it is not.
        if (terrain(p.x + dx, p.y) < 4 || terrain(p.x, p.y + dy) < 4) continue;
      }
      marks[static_cast<size_t>(nx) * 100 + ny] = 1;
      stack.push_back({nx, ny});
    }
  }
}

}  // namespace

// Marks the cells that can be walked to from one start, with an explicit stack instead of
// recursion. Marks add up over calls, so a start that an earlier flood reached returns at once.
// The start itself is marked without a look at its terrain.
void CFloorGenerator::FloodReachable(CMapControl& map, std::vector<uint8_t>& marks, int x,
                                     int y) const {
  if (x < 0 || y < 0 || x >= kAreaWidth || y >= kAreaHeight || marks[static_cast<size_t>(x) * 100 + y]) return;
  std::vector<uint8_t> before;
  if (cachecheck::On()) before = marks;
  // The flood only reads terrain: it reads a copy of the area's terrain with a border of
  // void cells around it (terrain 0 stops every step, straight or past a corner, as a cell
  // outside the area does), so a step needs no bounds test and no cell lookup.
  constexpr int kStride = kAreaWidth + 2;
  std::array<uint8_t, static_cast<size_t>(kStride * (kAreaHeight + 2))> terrain{};
  const CMapControl& cells = map;
  // The copy begins one row down and one column in, which leaves the border at 0. Area cell (0, 0)
  // is at kStride + 1, and a step left from it lands on kStride, a border cell.
  cells.CopyAreaTerrain(terrain.data() + kStride + 1, kStride);
  // A cell is a pair of places, one in the bordered copy and one in the marks; the eight
  // steps move both by fixed amounts, in the directions' order.
  struct SStep {
    int terrain;  // to the next cell in the copy
    int mark;     // to the next cell in the marks
    int acrossX;  // to the cell beside in x in the copy (0 for a straight step)
    int acrossY;  // to the cell beside in y in the copy
  };
  static const std::array<SStep, 8> kSteps = [] {
    std::array<SStep, 8> steps{};
    for (int dir = 0; dir < 8; ++dir) {
      int dx = 0, dy = 0;
      GetDirectionVector(dir, dx, dy);
      const bool diagonal = dx != 0 && dy != 0;
      steps[static_cast<size_t>(dir)] = {dy * kStride + dx, dx * 100 + dy, diagonal ? dx : 0,
                                         diagonal ? dy * kStride : 0};
    }
    return steps;
  }();
  struct SPlace {
    int terrain;
    int mark;
  };
  uint8_t* const mark = marks.data();
  const uint8_t* const at = terrain.data();
  mark[static_cast<size_t>(x) * 100 + y] = 1;
  std::vector<SPlace> stack{{(y + 1) * kStride + x + 1, x * 100 + y}};
  stack.reserve(256);
  while (!stack.empty()) {
    const SPlace p = stack.back();
    stack.pop_back();
    for (const SStep& step : kSteps) {
      const int t = p.terrain + step.terrain;
      // This test has to come before the marks are read: for a place in the border the mark index
      // is meaningless and may lie outside the array.
      if (at[t] < 5) continue;  // also every cell outside the area
      const int m = p.mark + step.mark;
      if (mark[m]) continue;
      if (step.acrossX != 0 &&
          (at[p.terrain + step.acrossX] < 4 || at[p.terrain + step.acrossY] < 4))
        continue;
      // Marking on the push, not on the pop, keeps a cell from entering the stack twice.
      mark[m] = 1;
      stack.push_back({t, m});
    }
  }
  if (cachecheck::On()) {
    FloodOverMapCells(cells, before, x, y);
    cachecheck::Compare("flood over a copy of the terrain", before == marks ? 1 : 0, 1);
  }
}

// Takes a random walk inside rect and changes up to n cells on the way, plain floor 5 to 7 and 13
// to 15. The walk passes over other terrain, walls included, without changing it, so a patch can
// continue on the far side of an obstacle.
void CFloorGenerator::ScatterFloorVariant(SGameResource& game, int x, int y, SBounds rect, int n) {
  if (x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom) return;
  CMapControl& map = MapOf(game);
  constexpr int kWalk[4][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
  // The step limit ends the walk when the rectangle holds fewer than n cells left to change, as
  // going back over changed cells does not lower n.
  for (int step = 0; step < 1024; ++step) {
    if (n == 0) return;
    SMapCell& cell = map.GetAreaCell(x, y);
    if (cell.terrain == 5) {
      cell.terrain = 7;
      --n;
    } else if (cell.terrain == 13) {
      cell.terrain = 15;
      --n;
    }
    int d = Draw(game.rand, 4);
    bool moved = false;
    // From a random first direction the others are tried in turn, so a draw of 3 tries 3, 0, 1, 2.
    // No move is possible only in a rectangle of a single cell.
    for (int t = 0; t < 4 && !moved; ++t, d = (d + 1) % 4) {
      const int nx = x + kWalk[d][0], ny = y + kWalk[d][1];
      if (nx < rect.left || nx >= rect.right || ny < rect.top || ny >= rect.bottom) continue;
      x = nx;
      y = ny;
      moved = true;
    }
    if (!moved) return;
  }
}

// Runs the final steps in an order they depend on: door sides before the warps that avoid them,
// warps before the flood that starts from them, and all terrain changes before the free cells are
// gathered for the characters. A false result sends Make back to its first phase.
bool CFloorGenerator::CheckMap(SGameResource& game) {
  CMapControl& map = MapOf(game);
  if (stairs_.x == -1) return false;
  // Read as a signed byte so that a cell outside the rooms, 255, becomes -1; PlaceHeroine converts
  // her room the same way before comparing.
  const int stairsRoom = static_cast<int8_t>(map.GetAreaCell(stairs_.x, stairs_.y).room);
  MarkDoorSides(map);
  if (PlaceGroupWarps(map, game.rand) == 1) return false;
  if (!CheckReachable(game)) return false;
  FinishTerrain(map, boxRequested_ && boxCell_.x >= 0);
  ScatterRoomVariants(game);
  // The shuffled list stays in map.scratch, where PlaceHeroine and PlaceAllies draw from it.
  // Gathering it now leaves out the cells of the stairs, the warps and the box.
  CollectRoomCells(map.scratch, map, 5, 4, 59, 40, -1, game.rand, false, false);
  if (!PlaceHeroine(game, stairsRoom)) return false;
  return PlaceAllies(game) == 0;
}

// Gives terrain 19 to the cell on the room's side of each door. The room number tells that side
// from the corridor's, and an entry with a negative x is an unused door.
void CFloorGenerator::MarkDoorSides(CMapControl& map) {
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c) {
      const SFloorSection& room = Rm(c, r);
      for (const SPoint& door : room.doors) {
        if (door.x < 0) continue;
        const SPoint around[4] = {{door.x, door.y - 1}, {door.x - 1, door.y},
                                  {door.x + 1, door.y}, {door.x, door.y + 1}};
        for (const SPoint& p : around) {
          SMapCell& cell = map.GetAreaCell(p.x, p.y);
          // Terrain below 20 includes walls and water, so this also opens a blocked cell just
          // inside a door.
          if (cell.terrain < 20 && cell.room == static_cast<uint8_t>(room.kind)) cell.terrain = 19;
        }
      }
    }
}

// Every walkable cell must be reached from the stairs (or the starts a layout gave); a cell
// left out walls itself up and fails the floor, unless the dungeon tolerates isolated rooms.
bool CFloorGenerator::CheckReachable(SGameResource& game) {
  CMapControl& map = MapOf(game);
  const SDungeonFloorData& settings = game.dungeonData.floor;
  std::vector<uint8_t> marks(100 * 100, 0);
  // Water that turns to lava blocks corner steps: it turns before the reachability flood,
  // so no walkable cell is left behind lava that the flood passed as water.
  // The passes over the whole area below write its cells in place and forget the map's
  // kept answers once after each pass, as a cell handed out for writing would.
  auto area = [&map](int x, int y) -> SMapCell& {
    return map.GetCell(x + CMapControl::kAreaLeft, y + CMapControl::kAreaTop);
  };
  if (lavaFloor_ || layoutKind_ == 34) {
    for (int y = 0; y < kAreaHeight; ++y)
      for (int x = 0; x < kAreaWidth; ++x) {
        SMapCell& cell = area(x, y);
        if (cell.terrain == 4) cell.terrain = 3;
        if (lavaFloor_ && cell.terrain == 13) cell.terrain = 5;
      }
    map.ForgetKeptAnswers();
  }
  const bool box = boxRequested_ && boxCell_.x >= 0;
  uint8_t boxTerrain = 0;
  // While the flood runs, the box's cell counts as water: it cannot be entered, yet corners beside
  // it can be cut. This proves that the rest of the floor is reachable around the box. The mark
  // set in advance keeps the cell itself from being reported as unreached.
  if (box) {
    SMapCell& cell = map.GetAreaCell(boxCell_.x, boxCell_.y);
    boxTerrain = cell.terrain;
    cell.terrain = 4;
    marks[static_cast<size_t>(boxCell_.x) * 100 + boxCell_.y] = 1;
  }
  if (starts_.empty()) starts_.push_back(stairs_);
  for (const SPoint& start : starts_) FloodReachable(map, marks, start.x, start.y);
  if (box) map.GetAreaCell(boxCell_.x, boxCell_.y).terrain = boxTerrain;

  const SRoleSlot& treasure = roles_[kRoleTreasure];
  // With warpInIsolatedRoom set, a missed cell fails the floor even where isolated rooms are
  // allowed.
  const bool isolationTolerated = settings.isolatedRoomsAllowed && !settings.warpInIsolatedRoom;
  bool unreached = false;
  for (int y = 0; y < kAreaHeight; ++y)
    for (int x = 0; x < kAreaWidth; ++x) {
      SMapCell& cell = area(x, y);
      if (cell.terrain >= 5 && !marks[static_cast<size_t>(x) * 100 + y]) {
        // The treasure block is meant to be cut off, so its cells count neither as a failure nor
        // as an isolated room.
        if (treasure.requested && x >= treasure.column && x <= treasure.column + 2 &&
            y >= treasure.row && y <= treasure.row + 2)
          continue;
        unreached = true;
        if (isolationTolerated) continue;
        cell.terrain = 4;
        // The early return skips the call after the loop, so the kept answers have to be dropped
        // here as well.
        map.ForgetKeptAnswers();
        return false;
      }
      if (!cell.IsInRoom() && cell.terrain == 13) cell.terrain = 5;
      if (lavaFloor_) {
        if (cell.terrain == 4) cell.terrain = 3;
        if (cell.terrain == 13) cell.terrain = 5;
      }
      if (layoutKind_ == 34 && cell.terrain == 4) cell.terrain = 3;
    }
  map.ForgetKeptAnswers();
  // The flag can be set only where isolation was tolerated. Publish reacts to it by turning
  // terrain 1, 3 and 4 into 2 over the whole map.
  if (unreached && settings.softWallsForIsolatedRoom) map.softWallFloor = 1;
  return true;
}

// Corridor junctions, the box's cell, and the ice and big-room floors' terrain.
void CFloorGenerator::FinishTerrain(CMapControl& map, bool box) {
  // Corridor cells with three or more ways out become junctions, terrain 19. Changing cells during
  // the scan does not disturb later counts, since 19 is as walkable as what it replaces.
  for (int y = 4; y <= 39; ++y)
    for (int x = 5; x <= 58; ++x) {
      SMapCell& cell = map.GetCell(x, y);
      if (cell.IsInRoom() || cell.terrain < 5) continue;
      int open = 0;
      for (int dir = 0; dir < 8; ++dir) {
        int dx = 0, dy = 0;
        GetDirectionVector(dir, dx, dy);
        if (map.GetCell(x + dx, y + dy).terrain < 5) continue;
        // A diagonal counts only if neither cell beside it is 2 or less. Without this the arm
        // cells next to a T junction would see the stem across the corner, count three ways and
        // become junctions too.
        if (dx != 0 && dy != 0 &&
            (map.GetCell(x + dx, y).terrain <= 2 || map.GetCell(x, y + dy).terrain <= 2))
          continue;
        ++open;
      }
      if (open >= 3) cell.terrain = 19;
    }
  // Set after the flood and before the free cells are gathered. The terrain changes below leave 20
  // alone, and CollectRoomCells does not accept it.
  if (box) map.GetAreaCell(boxCell_.x, boxCell_.y).terrain = 20;
  for (int y = 0; y < kAreaHeight; ++y)
    for (int x = 0; x < kAreaWidth; ++x) {
      SMapCell& cell = map.GetCell(x + CMapControl::kAreaLeft, y + CMapControl::kAreaTop);
      // The ice changes come first: on a floor with both flags a cell of 13 becomes 5 here and
      // then 10 in the test below.
      if (iceFloor_) {
        if (cell.terrain == 4) cell.terrain = 10;
        if (cell.terrain == 13) cell.terrain = 5;
      }
      if (bigRoomFloor_ && cell.terrain == 5) cell.terrain = 10;
    }
  map.ForgetKeptAnswers();
  if (lavaFloor_) map.lavaFloor = 1;
  if (iceFloor_ || bigRoomFloor_) map.iceFloor = 1;
}

void CFloorGenerator::ScatterRoomVariants(SGameResource& game) {
  CRand& rand = game.rand;
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c) {
      if (Sec(c, r).kind != 2) continue;
      const SFloorSection room = Rm(c, r);
      // The target is below a quarter of the room's cells: an 8 by 6 room gives 48 / 4 = 12, so 0
      // to 11 cells. They are spread in patches of 1 to 8, each with its own random starting
      // point.
      int n = Draw(rand, room.width * room.height / 4);
      while (n > 0) {
        const int k = std::min(Draw(rand, 8) + 1, n);
        const int sx = room.x + Draw(rand, room.width);
        const int sy = room.y + Draw(rand, room.height);
        ScatterFloorVariant(game, sx, sy,
                            SBounds{room.x, room.y, room.x + room.width, room.y + room.height}, k);
        // The full patch size is subtracted even if the walk changed fewer cells, so the loop ends
        // in a room with little plain floor.
        n -= k;
      }
    }
}

// Her cell, unless the map text gave one: in the monster house where the dungeon says she
// starts there, else a room cell clear of the treasure room and the rooms she must not
// start in. False when no cell can take her.
bool CFloorGenerator::PlaceHeroine(SGameResource& game, int stairsRoom) {
  CMapControl& map = MapOf(game);
  CRand& rand = game.rand;
  const SDungeonFloorData& settings = game.dungeonData.floor;
  IFloorPopulation& pop = *population_;
  bool placed = pop.GetCell(-1).x != -1;
  const SRoleSlot& treasure = roles_[kRoleTreasure];
  const SRoleSlot& house = roles_[kRoleMonsterHouse];
  const SRoleSlot& shopSlot = roles_[kRoleShop];
  const int shop = shopSlot.requested && InGrid(shopSlot.column, shopSlot.row)
                       ? Rm(shopSlot.column, shopSlot.row).kind
                       : -1;
  // Tried even if she already has a cell, which it then replaces. If the house has no free cell,
  // an existing cell is kept, or the general search below takes over.
  if (settings.alwaysStartInMonsterHouse && house.requested && InGrid(house.column, house.row)) {
    const SBounds b = GetRoomBounds(house.column, house.row, map);
    std::vector<SPoint> cells;
    CollectRoomCells(cells, map, b.left + 5, b.top + 4, b.right - b.left, b.bottom - b.top,
                     houseRoom_, rand, false, false);
    if (pop.PlaceRandomly(-1, cells, shop) == 0) placed = true;
  }
  if (placed) return true;
  const int houseNumber =
      house.requested && InGrid(house.column, house.row) ? Rm(house.column, house.row).kind : -1;
  // The room rules are preferences: after 256 rejected picks the last one stands and the floor is
  // accepted. The method fails only when PlaceRandomly finds no cell at all.
  for (int i = 0; i < 256; ++i) {
    if (pop.PlaceRandomly(-1, map.scratch, shop) != 0) return false;
    const SPoint at = pop.GetCell(-1);
    const int ax = at.x - 5, ay = at.y - 4;
    const int room = map.GetCell(at.x, at.y).room;
    const bool onTreasure = ax >= treasure.column && ax <= treasure.column + 2 &&
                            ay >= treasure.row && ay <= treasure.row + 2;
    if (onTreasure || room == 255) continue;
    if (settings.neverStartInMonsterHouse && room == houseNumber) continue;
    if (settings.neverStartInStairsRoom && static_cast<int8_t>(room) == stairsRoom) continue;
    break;
  }
  return true;
}

// Places the allies in slots 0 to 4 in three attempts: near the heroine, then from the cells of
// her room, then anywhere in map.scratch. It returns 1 if an occupied slot is still without a
// cell. The heroine must have been placed before.
int CFloorGenerator::PlaceAllies(SGameResource& game) {
  CMapControl& map = MapOf(game);
  IFloorPopulation& pop = *population_;
  const SPoint heroine = pop.GetCell(-1);
  const int room = map.GetCell(heroine.x, heroine.y).room;
  int sc = -1, sr = -1;
  // Looks for a section that carries her room's number, so that GetRoomBounds can measure the
  // room. In a corridor sc stays -1 and the second attempt is skipped.
  if (room != 255)
    for (int r = 0; r < rows_ && sc < 0; ++r)
      for (int c = 0; c < columns_ && sc < 0; ++c)
        if ((Sec(c, r).kind == 2 || Sec(c, r).kind == 4) && Rm(c, r).kind == room) {
          sc = c;
          sr = r;
        }
  for (int slot = 0; slot < 5; ++slot) {
    if (pop.GetMonsterType(slot) == kNoId) continue;
    const int limit = pop.GetTerrainLimit(slot);
    // Clearing the old cell first lets the last loop recognise an ally that found no place, as the
    // result of PlaceRandomly is not looked at.
    pop.SetCell(slot, {-1, -1});
    SPoint cell = pop.FindPlacementCell(-1, heroine, limit, 2, -1);
    if (cell.x < 0 && sc >= 0) {
      const SBounds b = GetRoomBounds(sc, sr, map);
      std::vector<SPoint> cells;
      CollectRoomCells(cells, map, b.left + 5, b.top + 4, b.right - b.left, b.bottom - b.top, -1,
                       game.rand, false, false);
      for (const SPoint& p : cells) {
        cell = pop.FindPlacementCell(-1, p, limit, 0, -1);
        if (cell.x >= 0) break;
      }
    }
    if (cell.x >= 0)
      pop.SetCell(slot, cell);
    else
      pop.PlaceRandomly(slot, map.scratch, -1);
  }
  for (int slot = 0; slot < 5; ++slot)
    if (pop.GetMonsterType(slot) != kNoId && pop.GetCell(slot).x == -1) return 1;
  return 0;
}

// ---------------------------------------------------------------- mazes

void CFloorGenerator::WriteMaze(CMapControl& map, SBounds bounds, const SMazeGrid& grid) {
  const int w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
  // The carvers limit their grids to 100 and 96 cells a side; a room beyond that keeps its open
  // floor.
  if (grid.width != w || grid.height != h) return;
  // All walkable cells get number 254 before any wall is written. The next pass relies on it: a
  // walkable neighbour with a different number can only lie outside the maze.
  for (int y = bounds.top; y < bounds.bottom; ++y)
    for (int x = bounds.left; x < bounds.right; ++x) {
      SMapCell& cell = map.GetAreaCell(x, y);
      if (cell.terrain >= 5) cell.room = 254;
    }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int ax = bounds.left + x, ay = bounds.top + y;
      bool entrance = false;
      for (int dir : {0, 2, 4, 6}) {
        int dx = 0, dy = 0;
        GetDirectionVector(dir, dx, dy);
        const int nx = ax + dx, ny = ay + dy;
        if (nx < 0 || ny < 0 || nx >= kAreaWidth || ny >= kAreaHeight) continue;
        const SMapCell& n = map.GetAreaCell(nx, ny);
        if (n.terrain >= 5 && n.room != 254) entrance = true;
      }
      // A cell that touches such a neighbour stays open even where the grid has a wall, otherwise
      // the maze could close off its own entrance.
      if (entrance) continue;
      if (grid.At(x, y) == 1) map.GetAreaCell(ax, ay).terrain = waterway_ == 2 ? 4 : 2;
    }
}

// Sets a pillar on each cell with odd x and odd y, then extends each pillar by one wall cell in a
// random direction. The pillars are handled line by line in one of four sweep directions.
void CFloorGenerator::CarveMazeByWalls(CMapControl& map, SBounds bounds, CRand& rand) {
  const int w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
  SMazeGrid grid;
  grid.Init(w, h);
  for (int x = 1; x < grid.width; x += 2)
    for (int y = 1; y < grid.height; y += 2) grid.At(x, y) = 1;
  const int sweep = Draw(rand, 4);
  auto knock = [&](int x, int y, bool firstLine) {
    constexpr int kWalk[4][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
    // Lines after the first may not build back towards the line before. Each pillar owns one wall,
    // so a closed ring of walls would need one built backwards; forbidding that keeps pockets from
    // being sealed off. Sweep 0 moves up, for example, and forbids 2, down.
    const int forbidden = firstLine ? -1 : (sweep + 2) % 4;
    int d = Draw(rand, 4);
    for (int t = 0; t < 4; ++t, d = (d + 1) % 4) {
      if (d == forbidden) continue;
      const int nx = x + kWalk[d][0], ny = y + kWalk[d][1];
      if (nx < 0 || ny < 0 || nx >= grid.width || ny >= grid.height) continue;
      if (grid.At(nx, ny) == 0) {
        grid.At(nx, ny) = 1;
        return;
      }
    }
  };
  const int W = grid.width, H = grid.height;
  switch (sweep) {
    case 0:
      if (W > 1)
        for (int y = H - 2; y >= 0; y -= 2)
          for (int x = 1; x < W; x += 2) knock(x, y, y == H - 2);
      break;
    case 2:
      if (W > 1)
        for (int y = 1; y < H; y += 2)
          for (int x = 1; x < W; x += 2) knock(x, y, y == 1);
      break;
    case 1:
      if (H > 1)
        for (int x = W - 2; x >= 0; x -= 2)
          for (int y = 1; y < H; y += 2) knock(x, y, x == W - 2);
      break;
    default:
      if (H > 1)
        for (int x = 1; x < W; x += 2)
          for (int y = 1; y < H; y += 2) knock(x, y, x == 1);
      break;
  }
  WriteMaze(map, bounds, grid);
}

// Starts from solid rock and digs two cells at a time from a random corner, going back along its
// path at dead ends. Each new cell is joined to the path by one passage, so the corridors form a
// tree without loops.
void CFloorGenerator::CarveMazeByDigging(CMapControl& map, SBounds bounds, CRand& rand) {
  const int w = std::clamp(bounds.right - bounds.left, 0, 96);
  const int h = std::clamp(bounds.bottom - bounds.top, 0, 96);
  const int ww = w + 4, wh = h + 4;
  std::vector<uint8_t> work(static_cast<size_t>(ww) * wh, 0);
  auto at = [&](int x, int y) -> uint8_t& { return work[static_cast<size_t>(x) * wh + y]; };
  // The room's cells are 2 to w + 1 in the work array, with a ring of rock around them and a ring
  // of 0 outside that. The digger moves only onto rock, so the outer 0 stops it just as dug ground
  // does.
  for (int x = 1; x <= w + 2; ++x)
    for (int y = 1; y <= h + 2; ++y) at(x, y) = 1;
  SPoint start{2, 2};
  switch (Draw(rand, 4)) {
    case 1: start = {w + 1, 2}; break;
    case 2: start = {2, h + 1}; break;
    case 3: start = {w + 1, h + 1}; break;
    default: break;
  }
  constexpr int kWalk[4][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
  at(start.x, start.y) = 0;
  SPoint pos = start;
  std::vector<int> moves;
  // The limit is not reached: with sides of at most 96 there are at most 49 by 49 stopping points,
  // each entered once and left once, below 5000 rounds.
  for (int i = 0; i < 65535; ++i) {
    int d = Draw(rand, 4);
    const int back = moves.empty() ? -1 : (moves.back() + 2) % 4;
    bool moved = false;
    for (int t = 0; t < 4 && !moved; ++t, d = (d + 1) % 4) {
      if (d == back) continue;
      const int x2 = pos.x + 2 * kWalk[d][0], y2 = pos.y + 2 * kWalk[d][1];
      if (x2 < 0 || y2 < 0 || x2 >= ww || y2 >= wh || at(x2, y2) != 1) continue;
      at(pos.x + kWalk[d][0], pos.y + kWalk[d][1]) = 0;
      at(x2, y2) = 0;
      pos = {x2, y2};
      moves.push_back(d);
      moved = true;
    }
    if (moved) continue;
    if (moves.empty()) break;
    const int last = moves.back();
    moves.pop_back();
    pos = {pos.x - 2 * kWalk[last][0], pos.y - 2 * kWalk[last][1]};
    // The start is a corner of the digger's lattice, and the other points stay connected without
    // it. Coming back here therefore means that all of them have been dug.
    if (pos == start) break;
  }
  SMazeGrid grid;
  grid.Init(w, h);
  // The offset of 2 drops both margins, so grid cell (0, 0) is work cell (2, 2).
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) grid.At(x, y) = at(x + 2, y + 2);
  WriteMaze(map, bounds, grid);
}
