// The decorators of the special rooms: monster house, shop, treasure room, maze room,
// pillar room, rounded corners, pond rooms and puddle rooms. Each marks the role in the
// room value of its room records, so one room gets at most one role.
#include <algorithm>
#include <cmath>

#include "floor/floor_generator.h"
#include "game/game_resource.h"
#include "game/rand.h"

// Yields one section for each merged room, in shuffled order. Sections belong to the same room
// when their records carry the same number in kind. A room is offered only if no role was noted on
// it, except that houseAllowed also lets a monster house through.
void CFloorGenerator::CollectDecoratableRooms(std::vector<SPoint>& out, CRand& rand,
                                              bool rectangularOnly, bool houseAllowed) {
  out.clear();
  const SRoleSlot& treasure = roles_[kRoleTreasure];
  std::vector<SPoint> all;
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c)
      if (Sec(c, r).kind == 2 && !IsWaterSplitSection(c, r) &&
          !(treasure.column == c && treasure.row == r))
        all.push_back({c, r});
  CMapControl::ShufflePoints(all, rand);
  struct SKept {
    SPoint at;
    int number;
  };
  std::vector<SKept> kept;
  std::vector<std::pair<int, int>> values;  // room number, noted value
  for (const SPoint& p : all) {
    const int number = Rm(p.x, p.y).kind;
    auto it = std::find_if(values.begin(), values.end(),
                           [&](const auto& v) { return v.first == number; });
    // The first section met in shuffled order stands for its room; later ones only supply a role
    // if none was noted yet. With room 7 met first through a section of value 0 and then through
    // one marked as shop, the noted value becomes the shop role and the room is dropped below.
    if (it == values.end()) {
      if (rectangularOnly && !IsRectangularGroup(p.x, p.y)) continue;
      values.push_back({number, Rm(p.x, p.y).value});
      kept.push_back({p, number});
    } else if (it->second == 0) {
      it->second = Rm(p.x, p.y).value;
    }
  }
  for (const SKept& k : kept) {
    const int value = std::find_if(values.begin(), values.end(), [&](const auto& v) {
                        return v.first == k.number;
                      })->second;
    if (value == 0 || (houseAllowed && value == kRoleMonsterHouse)) out.push_back(k.at);
  }
}

// Returns the number of doors of the whole merged room. Door slots with a negative x are unused
// and skipped. The order matters to callers: MakePondRoom starts its flood at the first door.
int CFloorGenerator::CollectGroupDoors(std::vector<SPoint>& out, int c, int r) const {
  out.clear();
  // Depth first over the merge links in the order left, right, up, down; a section is
  // taken when it is reached first, as the recursive visit would.
  std::array<uint8_t, kColumns * kRows> seen{};
  std::vector<SPoint> stack{{c, r}};
  while (!stack.empty()) {
    const SPoint p = stack.back();
    stack.pop_back();
    if (!InGrid(p.x, p.y) || seen[p.x * kRows + p.y]) continue;
    seen[p.x * kRows + p.y] = 1;
    for (const SPoint& d : rooms_[p.x * kRows + p.y].doors)
      if (d.x >= 0) out.push_back(d);
    const uint8_t links = sections_[p.x * kRows + p.y].links;
    // The link bits are 1 up, 2 left, 4 down and 8 right. They are pushed in reverse because the
    // stack hands back the last one first, so left is visited first. A section may be on the stack
    // twice; the seen test on popping drops the second.
    if (links & 4) stack.push_back({p.x, p.y + 1});
    if (links & 1) stack.push_back({p.x, p.y - 1});
    if (links & 8) stack.push_back({p.x + 1, p.y});
    if (links & 2) stack.push_back({p.x - 1, p.y});
  }
  return static_cast<int>(out.size());
}

// Uses the preset section if it has no role yet, otherwise the first free candidate. When no room
// fits, requested is cleared, so the slot no longer asks for a house.
void CFloorGenerator::MakeMonsterHouse(SGameResource& game) {
  SRoleSlot& slot = roles_[kRoleMonsterHouse];
  if (!slot.requested) return;
  if (InGrid(slot.column, slot.row) && Rm(slot.column, slot.row).value == 0) {
    // Only this section's record is marked, while the search below paints the room's value with
    // PaintRoomValue. CollectDecoratableRooms still sees the role, since it notes a non-zero value
    // from whichever section has one.
    Rm(slot.column, slot.row).value = kRoleMonsterHouse;
    return;
  }
  std::vector<SPoint> candidates;
  CollectDecoratableRooms(candidates, game.rand, false, false);
  for (const SPoint& p : candidates)
    if (Rm(p.x, p.y).value == 0) {
      PaintRoomValue(p.x, p.y, kRoleMonsterHouse);
      slot.column = p.x;
      slot.row = p.y;
      return;
    }
  slot.requested = false;
}

// Returns 0 on success, 1 if the stairs are in this section, 2 if the room already has a role and
// -1 if it has more than two doors. All refusals come before the first write to the map, so
// MakeShop can go on to another candidate. Here stairs_ is compared as a grid section, not as a
// cell.
int CFloorGenerator::PrepareShopRoom(SGameResource& game, int c, int r) {
  if (stairs_.x == c && stairs_.y == r) return 1;
  if (FindRoomValue(c, r) != 0) return 2;
  std::vector<SPoint> doors;
  // The limit matches keeperCells_, which has room for two cells.
  if (CollectGroupDoors(doors, c, r) > 2) return -1;
  CMapControl& map = MapOf(game);
  const int number = Rm(c, r).kind;
  int keepers = 0;
  keeperCells_ = {SPoint{-1, -1}, SPoint{-1, -1}};
  for (const SPoint& door : doors) {
    // Floor of this room on the eight cells around the door becomes terrain 20. This has to come
    // before the keeper search below, which recognises its cells by that terrain.
    for (int dir = 0; dir < 8; ++dir) {
      int dx = 0, dy = 0;
      GetDirectionVector(dir, dx, dy);
      const int x = door.x + dx, y = door.y + dy;
      if (x < 0 || y < 0 || x >= kAreaWidth || y >= kAreaHeight) continue;
      SMapCell& cell = map.GetAreaCell(x, y);
      if (cell.terrain > 4 && cell.room == number) cell.terrain = 20;
    }
    const SPoint around[4] = {{door.x, door.y - 1}, {door.x - 1, door.y}, {door.x + 1, door.y},
                              {door.x, door.y + 1}};
    for (const SPoint& p : around) {
      if (keepers >= 2) break;
      if (map.GetAreaCell(p.x, p.y).terrain != 20) continue;
      // Two doors can touch the same inner cell. The second door then skips the cell the first one
      // recorded, so the two slots never hold the same position.
      if (keepers > 0 && keeperCells_[keepers - 1] == p) continue;
      keeperCells_[keepers++] = p;
    }
  }
  shopRoom_ = number;
  PaintRoomValue(c, r, kRoleShop);
  roles_[kRoleShop].column = c;
  roles_[kRoleShop].row = r;
  return 0;
}

// A preset section is tried first but has to pass the same tests as the others. The candidates are
// collected even then, so the shuffle takes its random numbers in both cases.
void CFloorGenerator::MakeShop(SGameResource& game) {
  SRoleSlot& slot = roles_[kRoleShop];
  if (!slot.requested) return;
  std::vector<SPoint> candidates;
  const bool slotSet = InGrid(slot.column, slot.row);
  const SPoint first{slot.column, slot.row};
  CollectDecoratableRooms(candidates, game.rand, false, false);
  if (slotSet) candidates.insert(candidates.begin(), first);
  for (const SPoint& p : candidates)
    if (PrepareShopRoom(game, p.x, p.y) == 0) return;
  slot.requested = false;
}

// Places a 5 by 5 ring inside a section at least 7 cells wide and high. A section of kind 4 is
// marked as it is, without a ring.
void CFloorGenerator::MakeTreasureRoom(SGameResource& game) {
  SRoleSlot& slot = roles_[kRoleTreasure];
  if (!slot.requested) return;
  CMapControl& map = MapOf(game);
  int c = -1, r = -1;
  if (InGrid(slot.column, slot.row)) {
    const SFloorSection& room = Rm(slot.column, slot.row);
    if (FindRoomValue(slot.column, slot.row) == 0 &&
        (Sec(slot.column, slot.row).kind == 4 || (room.width >= 7 && room.height >= 7))) {
      c = slot.column;
      r = slot.row;
    }
  }
  if (c < 0) {
    std::vector<SPoint> candidates;
    CollectDecoratableRooms(candidates, game.rand, true, false);
    for (const SPoint& p : candidates) {
      // With three or more candidates the stairs section is passed over; with one or two it may
      // still be used, so that a small floor does not lose its treasure room.
      if (candidates.size() >= 3 && stairs_.x == p.x && stairs_.y == p.y) continue;
      const SFloorSection& room = Rm(p.x, p.y);
      if (FindRoomValue(p.x, p.y) == 0 && room.width > 6 && room.height > 6) {
        c = p.x;
        r = p.y;
        break;
      }
    }
  }
  if (c < 0) {
    slot.requested = false;
    return;
  }
  SFloorSection& room = Rm(c, r);
  if (Sec(c, r).kind == 4) {
    room.value = kRoleTreasure;
    // From here on the slot holds an area cell instead of a grid section, here as well as at the
    // end of the ring case.
    slot.column = room.x;
    slot.row = room.y;
    return;
  }
  // The offset leaves at least one column free on both sides of the ring. In a room 9 wide, Draw
  // gives 0 or 1, so the ring starts at offset 1 or 2 and ends at 5 or 6, while the last column is
  // at 8.
  const int x = Draw(game.rand, room.width - 7) + room.x + 1;
  const int y = Draw(game.rand, room.height - 7) + room.y + 1;
  // Four strips of five cells draw the outline of the square and meet at its corners. The 3 by 3
  // inside is left alone, and its first cell (x + 1, y + 1) goes into the slot.
  FillArea(map, x, y, 5, 1, -1, 4, 0, true);
  FillArea(map, x, y, 1, 5, -1, 4, 0, true);
  FillArea(map, x, y + 4, 5, 1, -1, 4, 0, true);
  FillArea(map, x + 4, y, 1, 5, -1, 4, 0, true);
  room.value = kRoleTreasure;
  slot.column = x + 1;
  slot.row = y + 1;
}

void CFloorGenerator::MakeMazeRoom(SGameResource& game) {
  SRoleSlot& slot = roles_[kRoleMaze];
  if (!slot.requested) return;
  CMapControl& map = MapOf(game);
  std::vector<SPoint> candidates;
  const bool slotSet = InGrid(slot.column, slot.row);
  const SPoint first{slot.column, slot.row};
  CollectDecoratableRooms(candidates, game.rand, true, false);
  if (slotSet) candidates.insert(candidates.begin(), first);
  for (const SPoint& p : candidates) {
    if (Rm(p.x, p.y).value != 0) continue;
    const SBounds b = GetRoomBounds(p.x, p.y, map);
    const int w = b.right - b.left, h = b.bottom - b.top;
    // The bounds are half open, so w and h are cell counts. Both must be odd and at least 5, and
    // the area must not exceed mazeMaxArea_: 7 by 5 passes if the limit is 35 or more, 8 by 5 is
    // refused.
    if (w <= 4 || h <= 4 || w % 2 == 0 || h % 2 == 0 || w * h > mazeMaxArea_) continue;
    if (Draw(game.rand, 2) == 0)
      CarveMazeByWalls(map, b, game.rand);
    else
      CarveMazeByDigging(map, b, game.rand);
    slot.column = p.x;
    slot.row = p.y;
    PaintRoomValue(p.x, p.y, kRoleMaze);
    return;
  }
  slot.requested = false;
}

// Returns 0 on success, -1 if the merged room is not a rectangle and 1 if a side is even; the last
// two leave the map unchanged.
int CFloorGenerator::MakePillarGrid(SGameResource& game, int c, int r) {
  if (!IsRectangularGroup(c, r)) return -1;
  CMapControl& map = MapOf(game);
  const SBounds b = GetRoomBounds(c, r, map);
  const int w = b.right - b.left, h = b.bottom - b.top;
  if (w % 2 == 0 || h % 2 == 0) return 1;
  // Pillars stand at odd offsets, so with odd sides the outermost rows and columns stay clear. A 7
  // by 5 room gets columns 1, 3 and 5 in rows 1 and 3, six pillars in all.
  for (int y = 1; y < h; y += 2)
    for (int x = 1; x < w; x += 2) map.GetAreaCell(b.left + x, b.top + y).terrain = 2;
  return 0;
}

void CFloorGenerator::MakePillarRoom(SGameResource& game) {
  SRoleSlot& slot = roles_[kRolePillar];
  if (!slot.requested) return;
  CMapControl& map = MapOf(game);
  int c = -1, r = -1;
  if (InGrid(slot.column, slot.row) && FindRoomValue(slot.column, slot.row) == 0) {
    c = slot.column;
    r = slot.row;
  } else {
    std::vector<SPoint> candidates;
    CollectDecoratableRooms(candidates, game.rand, true, false);
    for (const SPoint& p : candidates) {
      if (FindRoomValue(p.x, p.y) != 0) continue;
      const SBounds b = GetRoomBounds(p.x, p.y, map);
      if ((b.right - b.left) % 2 == 1 && (b.bottom - b.top) % 2 == 1) {
        c = p.x;
        r = p.y;
        break;
      }
    }
  }
  if (c < 0) {
    slot.requested = false;
    return;
  }
  slot.column = c;
  slot.row = r;
  // A preset section reaches this point without a size check, so MakePillarGrid can still refuse
  // it. The role is painted only on success, which leaves a refused room open to later decorators.
  if (MakePillarGrid(game, c, r) == 0) PaintRoomValue(c, r, kRolePillar);
}

// Turns cells of one quadrant to terrain 2 where they lie outside an ellipse centred in rect. The
// quadrant starts at offset (a, b) from the top left of rect and is u by v cells. The right and
// bottom of rect are inclusive here, unlike in the other functions that take bounds.
void CFloorGenerator::RoundRoomCorner(int corner, int a, int b, int u, int v,
                                      const SFloorSection& room, SBounds rect, CMapControl& map,
                                      CRand& rand) {
  // Door points in the corner's quadrant protect the cells between them and the room's
  // middle.
  const int splitX = rect.left + u, splitY = rect.top + v;
  const bool leftHalf = (corner & 1) != 0 && corner != 9 && corner != 12;
  (void)leftHalf;
  const int qx0 = rect.left + a, qy0 = rect.top + b;
  std::vector<SPoint> doors;
  for (const SPoint& d : room.doors) {
    if (d.x < 0) continue;
    // The window reaches one cell beyond the quadrant because doors can lie just outside the
    // room's edge.
    const bool inX = d.x >= qx0 - 1 && d.x <= qx0 + u;
    const bool inY = d.y >= qy0 - 1 && d.y <= qy0 + v;
    if (inX && inY) doors.push_back(d);
  }
  // A value of -1 shortens both half axes by one and so cuts more, while the centre stays put
  // because l cancels out in the distances below. Small quadrants always use 0, but the draw is
  // made first, so the random sequence does not depend on the size.
  int l = Draw(rand, 2) - 1;
  if (u < 5 || v < 5) l = 0;
  const int64_t A = l + (rect.right - rect.left) / 2;
  const int64_t B = l + (rect.bottom - rect.top) / 2;
  const int midY = rect.top + (rect.bottom - rect.top) / 2;
  const int midX = rect.left + (rect.right - rect.left) / 2;
  for (int i = 0; i < v; ++i)
    for (int n = 0; n < u; ++n) {
      const int x = a + n, y = b + i;
      const int ax = rect.left + x, ay = rect.top + y;
      bool protectedCell = false;
      for (const SPoint& d : doors) {
        // With a door on the left at row 4 and midY at 7, rows 4 to 7 of the quadrant are kept and
        // only the rows above may be cut. Otherwise the door would open onto a filled cell.
        if (d.x < rect.left || d.x > rect.right) {
          // A door on the left or right: protect the rows between the door and the middle.
          protectedCell |= (d.y <= midY) ? (ay >= d.y && ay <= midY) : (ay <= d.y && ay >= midY);
        } else {
          protectedCell |= (d.x <= midX) ? (ax >= d.x && ax <= midX) : (ax <= d.x && ax >= midX);
        }
      }
      if (protectedCell) continue;
      const int64_t dy = y + l - B, dx = x + l - A;
      // This is the ellipse equation multiplied out to avoid division. With A = 4, B = 3 and l =
      // 0, the corner cell has dx = -4 and dy = -3, giving 288 against 144, so it is filled. A
      // cell at dx = -4 and dy = 0 gives exactly 144 and stays.
      if (B * B * A * A < dy * dy * A * A + dx * dx * B * B) {
        SMapCell& cell = map.GetAreaCell(ax, ay);
        cell.terrain = 2;
      }
    }
  (void)splitX;
  (void)splitY;
}

void CFloorGenerator::RoundRoomCorners(SGameResource& game) {
  const SDungeonFloorData& settings = game.dungeonData.floor;
  if (settings.roundRoomChance.IsNever()) return;
  CRand& rand = game.rand;
  CMapControl& map = MapOf(game);
  std::vector<SPoint> candidates;
  CollectDecoratableRooms(candidates, rand, false, true);
  for (const SPoint& p : candidates) {
    // One roll decides for the merged room, and the loops below then apply it to each of its
    // sections that is large enough.
    if (!settings.roundRoomChance.Test(rand)) continue;
    const int number = Rm(p.x, p.y).kind;
    for (int r = 0; r < rows_; ++r)
      for (int c = 0; c < columns_; ++c) {
        const SFloorSection& room = Rm(c, r);
        if (Sec(c, r).kind != 2 || room.kind != number || room.width < 4 || room.height < 4)
          continue;
        const uint8_t links = Sec(c, r).links;
        SBounds rect{room.x, room.y, room.x + room.width - 1, room.y + room.height - 1};
        // A side joined to a neighbour is drawn in by one cell. A corner is rounded only if
        // neither of its sides is joined, since filling there would eat into the opening between
        // the sections. A section linked only to the right has just its two left corners rounded.
        if (links & 4) --rect.bottom;
        if (links & 8) --rect.right;
        if (links & 1) ++rect.top;
        if (links & 2) ++rect.left;
        const int u = (rect.right - rect.left) / 2, v = (rect.bottom - rect.top) / 2;
        const bool up = links & 1, left = links & 2, down = links & 4, right = links & 8;
        if (!up && !left) RoundRoomCorner(3, 0, 0, u, v, room, rect, map, rand);
        if (!down && !left)
          RoundRoomCorner(6, 0, rect.bottom - v - rect.top, u, v, room, rect, map, rand);
        if (!down && !right)
          RoundRoomCorner(12, rect.right - u - rect.left, rect.bottom - v - rect.top, u, v, room,
                          rect, map, rand);
        if (!up && !right) RoundRoomCorner(9, rect.right - u - rect.left, 0, u, v, room, rect, map, rand);
      }
  }
}

// Walks at random within rect and the starting room until n floor cells of terrain 5 have been
// changed, no move is possible or 1024 steps are used up. Other terrain is crossed without being
// counted, so fewer than n cells may change. The right and bottom of rect are exclusive.
void CFloorGenerator::RandomWalkTerrain(SGameResource& game, int x, int y, SBounds rect, int n,
                                        uint8_t terrain, bool safe) {
  if (x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom) return;
  CMapControl& map = MapOf(game);
  const uint8_t room = map.GetAreaCell(x, y).room;
  const int startX = x, startY = y;
  constexpr int kWalk[4][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
  for (int step = 0; step < 1024 && n != 0; ++step) {
    SMapCell& cell = map.GetAreaCell(x, y);
    if (cell.terrain == 5) {
      bool ok = true;
      // With safe set, a cell changes only if all eight neighbours are inside the area and have
      // terrain above 2. If not, the walk jumps back to its start. Terrain 4 passes this test, so
      // a pond can grow beside its own water.
      if (safe)
        for (int dir = 0; dir < 8 && ok; ++dir) {
          int dx = 0, dy = 0;
          GetDirectionVector(dir, dx, dy);
          const int nx = x + dx, ny = y + dy;
          ok = nx >= 0 && ny >= 0 && nx < kAreaWidth && ny < kAreaHeight &&
               map.GetAreaCell(nx, ny).terrain > 2;
        }
      if (ok) {
        cell.terrain = terrain;
        --n;
      } else {
        x = startX;
        y = startY;
      }
    }
    int d = Draw(game.rand, 4);
    bool moved = false;
    // One draw picks the first direction, and the others are tried in turn if it is blocked, so a
    // step costs one random number however many directions fail.
    for (int t = 0; t < 4 && !moved; ++t, d = (d + 1) % 4) {
      const int nx = x + kWalk[d][0], ny = y + kWalk[d][1];
      if (nx < rect.left || nx >= rect.right || ny < rect.top || ny >= rect.bottom) continue;
      if (nx < 0 || ny < 0 || nx >= kAreaWidth || ny >= kAreaHeight) continue;
      if (map.GetAreaCell(nx, ny).room != room) continue;
      x = nx;
      y = ny;
      moved = true;
    }
    if (!moved) return;
  }
}

// Returns 1 without changes if fewer than 6 cells are counted as interior, otherwise 0. For a
// merged room, half the interior of its bounding box is counted, since the box can include cells
// outside the room.
int CFloorGenerator::MakePondRoom(SGameResource& game, int c, int r, bool large) {
  CMapControl& map = MapOf(game);
  const SFloorSection& room = Rm(c, r);
  const int number = room.kind;
  SBounds rect{room.x + 1, room.y + 1, room.x + room.width - 1, room.y + room.height - 1};
  int l = (room.width - 2) * (room.height - 2);
  if (Sec(c, r).links != 0) {
    const SBounds b = GetRoomBounds(c, r, map);
    rect = {b.left + 1, b.top + 1, b.right - 1, b.bottom - 1};
    l = (b.bottom - b.top - 2) * (b.right - b.left - 2) / 2;
  }
  if (l < 6) return 1;
  // An 8 by 6 room has 24 interior cells: the normal range is 4 to 8 water cells, the large one 8
  // to 16.
  int n = large ? DrawRange(game.rand, l / 3, 2 * l / 3) : DrawRange(game.rand, l / 6, l / 3);
  for (int tries = 255; n > 0 && tries > 0;) {
    const int m = std::min(Draw(game.rand, 8) + 1, n);
    const int x = Draw(game.rand, rect.right - rect.left) + rect.left;
    const int y = Draw(game.rand, rect.bottom - rect.top) + rect.top;
    if (map.GetAreaCell(x, y).room == number) {
      // The full m is subtracted even if the walk changed fewer cells, so the loop ends; only
      // picks outside the room use up tries.
      RandomWalkTerrain(game, x, y, rect, m, 4, true);
      n -= m;
    } else {
      --tries;
    }
  }
  std::vector<SPoint> doors;
  CollectGroupDoors(doors, c, r);
  const SPoint door = doors.empty() ? SPoint{room.x, room.y} : doors.front();
  SPoint from{door.x + 1, door.y};
  for (int dir : {0, 2, 4, 6}) {
    int dx = 0, dy = 0;
    GetDirectionVector(dir, dx, dy);
    if (map.GetAreaCell(door.x + dx, door.y + dy).room == number) {
      from = {door.x + dx, door.y + dy};
      break;
    }
  }
  // Flood the floor reachable from the door; every other cell of the room becomes water.
  std::vector<uint8_t> visited(100 * 100, 0);
  std::vector<SPoint> stack;
  auto enter = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= kAreaWidth || y >= kAreaHeight) return;
    // The index x * 100 + y fits the table only while neither side of the area exceeds 100.
    if (visited[x * 100 + y]) return;
    const SMapCell& cell = map.GetAreaCell(x, y);
    if (cell.room != number) return;
    // The starting cell is accepted whatever its terrain, so that the flood can begin even if it
    // is not plain floor. Diagonal steps count as connected.
    if (!(x == from.x && y == from.y) && cell.terrain != 5) return;
    visited[x * 100 + y] = 1;
    stack.push_back({x, y});
  };
  enter(from.x, from.y);
  while (!stack.empty()) {
    const SPoint p = stack.back();
    stack.pop_back();
    for (int dir = 0; dir < 8; ++dir) {
      int dx = 0, dy = 0;
      GetDirectionVector(dir, dx, dy);
      enter(p.x + dx, p.y + dy);
    }
  }
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x) {
      if (x < 0 || y < 0 || x >= kAreaWidth || y >= kAreaHeight) continue;
      SMapCell& cell = map.GetAreaCell(x, y);
      if (cell.room == number && !visited[x * 100 + y] && cell.terrain > 2) cell.terrain = 4;
    }
  return 0;
}

// Up to three ponds are rolled without a waterway, and at most one with it. A monster house whose
// settings ask for water gets a large pond on top of that count.
void CFloorGenerator::MakePondRooms(SGameResource& game) {
  const SDungeonFloorData& settings = game.dungeonData.floor;
  CRand& rand = game.rand;
  int k = 0;
  if (waterway_ == 0) {
    k += settings.pondRoomChance.Test(rand);
    k += settings.pondRoomChance.Test(rand);
  }
  k += settings.pondRoomChance.Test(rand);
  std::vector<SPoint> candidates;
  CollectDecoratableRooms(candidates, rand, false, false);
  const SRoleSlot& house = roles_[kRoleMonsterHouse];
  if (!houseName_.empty() && InGrid(house.column, house.row)) {
    const auto& houses = game.dungeonData.monsterHouse.houses;
    const auto it = houses.find(houseName_);
    if (it != houses.end() && it->second.waterway) MakePondRoom(game, house.column, house.row, true);
  }
  for (const SPoint& p : candidates) {
    if (k <= 0) break;
    if (Rm(p.x, p.y).value != 0) continue;
    // A room that is too small does not use up a pond; the next candidate gets the turn.
    if (MakePondRoom(game, p.x, p.y, false) == 0) --k;
  }
}

// The first pass rolls once for each room number, so all sections of a merged room share the
// answer, and the second pass lays the puddles. A treasure section takes no roll.
void CFloorGenerator::MakePuddleRooms(SGameResource& game) {
  const SDungeonFloorData& settings = game.dungeonData.floor;
  CRand& rand = game.rand;
  std::vector<std::pair<int, bool>> decided;
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c) {
      if (Sec(c, r).kind != 2 || Rm(c, r).value == kRoleTreasure) continue;
      const int number = Rm(c, r).kind;
      if (std::any_of(decided.begin(), decided.end(), [&](auto& d) { return d.first == number; }))
        continue;
      decided.push_back({number, settings.puddleRoomChance.Test(rand)});
    }
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c) {
      if (Sec(c, r).kind != 2) continue;
      const int number = Rm(c, r).kind;
      const auto it = std::find_if(decided.begin(), decided.end(),
                                   [&](auto& d) { return d.first == number; });
      if (it == decided.end() || !it->second) continue;
      const SFloorSection room = Rm(c, r);
      // The results are not used, but the calls draw from rand, so dropping them would shift the
      // later random choices for the same seed.
      Draw(rand, room.width * room.height / 2);
      Draw(rand, 2);
      Draw(rand, 2);
      const SBounds rect{room.x, room.y, room.x + room.width, room.y + room.height};
      // About one cell in ten starts a walk that changes up to 4 floor cells to terrain 13. An
      // 80-cell section thus gets around 8 walks. With safe off, puddles may touch walls, but the
      // walk stays within this section.
      for (int y = room.y; y < room.y + room.height; ++y)
        for (int x = room.x; x < room.x + room.width; ++x)
          if (Draw(rand, 100) < 10) RandomWalkTerrain(game, x, y, rect, 4, 13, false);
    }
}
