// Phases 3 and 4 of the generator: the section grid, which sections hold rooms, where the
// special rooms and the stairs go, and which neighbouring rooms merge.
#include <algorithm>

#include "floor/floor_generator.h"
#include "game/game_resource.h"
#include "game/rand.h"
#include "tables/random_source.h"

namespace {

void ShufflePairs(std::vector<SPoint>& points, CRand& rand) {
  CMapControl::ShufflePoints(points, rand);
}

}  // namespace

// Turns the map and room size settings into a number of columns and rows, lays the grid, then
// takes out a few sections. Nonzero columns_ and rows_ set beforehand override the computed
// numbers.
void CFloorGenerator::BuildSectionGrid(SGameResource& game, bool small) {
  const SDungeonFloorData& settings = game.dungeonData.floor;
  CRand& rand = game.rand;
  int m = settings.mapSize;
  // The mean of two draws shifts the value by -16 to +15, with small shifts likelier than large
  // ones. The same is done for s, which grows as the rooms get smaller.
  m += (Draw(rand, 32) + Draw(rand, 32)) / 2 - 16;
  int s = 256 - settings.roomSize;
  s += (Draw(rand, 32) + Draw(rand, 32)) / 2 - 16;
  if (small) {
    // A small floor keeps about three quarters of both values: 200 becomes 150.
    m -= m / 4;
    s -= s / 4;
  }
  m = std::clamp(m, 0, 256);
  s = std::clamp(s, 0, 256);
  const int a = Draw(rand, 90) + m;
  const int b = Draw(rand, 90) + m;
  // With m 200, s 128 and a draw of 45, a is 245 and a * s / 256 is 122, which gives 122 / 45 + 3
  // = 5 columns. The same numbers give 122 / 90 + 3 = 4 rows.
  int columns = std::min(9, (a * s / 256) / 45 + 3);
  int rows = (b * s / 256) / 90 + 3;
  if (columns_ != 0) columns = columns_;
  if (rows_ != 0) rows = rows_;
  columns = std::clamp(columns, 1, kColumns);
  rows = std::clamp(rows, 1, kRows);
  // A section needs 6 cells each way. That minimum is set aside first and only the rest is scaled
  // by m: with 40 cells to spare and m at 128, 20 are used on top of the minimum.
  const int usedW = std::min(kAreaWidth, (kAreaWidth - 6 * columns) * m / 256 + 6 * columns);
  const int usedH = std::min(kAreaHeight, (kAreaHeight - 6 * rows) * m / 256 + 6 * rows);
  // The drawn width starts at three quarters of the extra cells, so 20 extra cells give at least
  // 15. The clamp keeps the minimum of 6 per column.
  const int loW = std::clamp((usedW - 6 * columns) * 3 / 4 + 6 * columns, 6 * columns,
                             std::max(6 * columns, usedW));
  const int loH = std::clamp((usedH - 6 * rows) * 3 / 4 + 6 * rows, 6 * rows,
                             std::max(6 * rows, usedH));
  const int hiH = std::clamp(usedW, loH, std::max(loH, usedH));
  const int width = DrawRange(rand, loW, usedW + 1);
  const int height = DrawRange(rand, loH, hiH + 1);
  if (!LaySectionGrid(columns, rows, width, height))
    LayDefaultSectionGrid(columns, rows, width, height);
  // Small maps lose more sections. With m 200 and a 5 by 4 grid the bound is 120 * 20 / 256 = 9,
  // which leads to 1 to 3 tries. A try may hit a section already removed or be refused, so fewer
  // can go.
  const int n = DrawRange(rand, 0, (320 - m) * rows_ * columns_ / 256) / 4 + 1;
  for (int i = 0; i < n; ++i) {
    const int c = Draw(rand, columns_);
    const int r = Draw(rand, rows_);
    TryRemoveSection(c, r);
  }
}

// Centres the grid in the area and shares out the cells. Returns false as soon as a section would
// be under 6 cells; columns_ and rows_ are then unchanged, though some sections may already be
// overwritten. A size of at least 6 per section cannot fail.
bool CFloorGenerator::LaySectionGrid(int columns, int rows, int width, int height) {
  int x = (kAreaWidth - width) / 2;
  int remaining = width;
  for (int i = 0; i < columns; ++i) {
    // Dividing what remains by the columns still to come uses up the width exactly: 20 over 3
    // columns gives 6, 7 and 7.
    const int w = i == columns - 1 ? remaining : remaining / (columns - i);
    if (w < 6) return false;
    // The whole column is written, also rows beyond the grid, so a kind of 1 does not show that a
    // section is in use. Loops must keep to columns_ and rows_.
    for (int r = 0; r < kRows; ++r) {
      Sec(i, r).x = x;
      Sec(i, r).width = w;
      Sec(i, r).kind = 1;
    }
    x += w;
    remaining -= w;
  }
  int y = (kAreaHeight - height) / 2;
  remaining = height;
  for (int j = 0; j < rows; ++j) {
    const int h = j == rows - 1 ? remaining : remaining / (rows - j);
    if (h < 6) return false;
    for (int c = 0; c < kColumns; ++c) {
      Sec(c, j).y = y;
      Sec(c, j).height = h;
      Sec(c, j).kind = 1;
    }
    y += h;
    remaining -= h;
  }
  columns_ = columns;
  rows_ = rows;
  return true;
}

// Replaces counts out of range by 6 columns or 4 rows, and a size that does not fit by one halfway
// between the minimum and the full area. A size exactly at the minimum is replaced too.
void CFloorGenerator::LayDefaultSectionGrid(int columns, int rows, int width, int height) {
  if (columns < 1 || columns > 8) columns = 6;
  if (rows < 1 || rows > 5) rows = 4;
  if (width <= 6 * columns || width > kAreaWidth)
    width = 6 * columns + (kAreaWidth - 6 * columns) / 2;
  if (height <= 6 * rows || height > kAreaHeight)
    height = 6 * rows + (kAreaHeight - 6 * rows) / 2;
  LaySectionGrid(columns, rows, width, height);
}

// Removes the section on trial, floods the rest from one of them and puts the kind back if some
// were not reached. Returns true for a section that was gone already, and false outside the grid
// or for the last one left.
bool CFloorGenerator::TryRemoveSection(int c, int r) {
  if (!InGrid(c, r)) return false;
  SFloorSection& section = Sec(c, r);
  if (section.kind == 0) return true;
  const int kind = section.kind;
  section.kind = 0;
  // The remaining sections must stay 4-connected.
  std::array<uint8_t, kColumns * kRows> seen{};
  int start = -1, total = 0;
  for (int y = 0; y < rows_; ++y)
    for (int x = 0; x < columns_; ++x)
      if (Sec(x, y).kind != 0) {
        ++total;
        // Sections are numbered column * kRows + row; dividing by kRows gives the column back and
        // the remainder the row. The groups below use the same numbering for sections_.
        if (start < 0) start = x * kRows + y;
      }
  if (start < 0) {
    section.kind = kind;
    return false;
  }
  std::vector<int> stack{start};
  seen[start] = 1;
  int reached = 0;
  while (!stack.empty()) {
    const int i = stack.back();
    stack.pop_back();
    ++reached;
    const int x = i / kRows, y = i % kRows;
    const int next[4][2] = {{x, y - 1}, {x - 1, y}, {x + 1, y}, {x, y + 1}};
    for (const auto& n : next) {
      if (!InGrid(n[0], n[1]) || Sec(n[0], n[1]).kind == 0) continue;
      const int j = n[0] * kRows + n[1];
      if (seen[j]) continue;
      // Marked when pushed, not when popped, so a section reached from two sides is counted once
      // and reached can be compared with total.
      seen[j] = 1;
      stack.push_back(j);
    }
  }
  if (reached == total) return true;
  section.kind = kind;
  return false;
}

// Decides how many rooms there are, draws their sections at random and hands out the special roles
// as it goes, then picks the stairs and joins rooms. Kinds here are 0 removed, 1 usable, 2 room
// and 4 isolated treasure room.
void CFloorGenerator::AssignRooms(SGameResource& game) {
  const SDungeonFloorData& settings = game.dungeonData.floor;
  CRand& rand = game.rand;
  int usable = 0;
  for (int c = 0; c < columns_; ++c)
    for (int r = 0; r < rows_; ++r) usable += Sec(c, r).kind == 1;
  const int d = std::clamp(settings.roomCount + Draw(rand, 32) - 16, 0, 256);
  // Worked out in eighths of a room. With 20 usable sections and d at 128 the draw runs from 70 to
  // about 90, which gives 9 to 12 rooms.
  int k = DrawRange(rand, d * usable * 7 / 256, 8 * usable - (256 - d) * usable * 7 / 256) / 8 + 1;
  k = std::min(k, usable);
  if (usable < 4)
    k = usable;
  else
    k = std::max(k, 2);
  int roleCount = 0;
  for (int role : {kRoleMonsterHouse, kRoleShop, kRoleMaze, kRoleTreasure, kRolePillar})
    roleCount += roles_[role].requested;
  // Makes sure there are enough rooms for the requested roles, as far as the usable sections go.
  k = std::max(k, std::min(roleCount, usable));

  std::vector<SPoint> candidates;
  for (;;) {
    while (k > 0) {
      bool anyFree = false;
      for (int c = 0; c < columns_ && !anyFree; ++c)
        for (int r = 0; r < rows_ && !anyFree; ++r) anyFree = Sec(c, r).kind == 1;
      if (!anyFree) {
        // Every usable section holds a room already: this attempt cannot go on.
        phase_ = 0;
        return;
      }
      int c = 0, r = 0;
      // Draws again until a usable section turns up. The search above has shown that one exists,
      // otherwise this would not end.
      do {
        c = Draw(rand, columns_);
        r = Draw(rand, rows_);
      } while (Sec(c, r).kind != 1);
      --k;
      SFloorSection& section = Sec(c, r);
      section.kind = 2;
      bool hidden = settings.hiddenRoomChance.Test(rand);
      bool candidate = true;
      int role = kRoleNone;
      // The first rooms drawn take the open roles in this order, one per room; a column below 0
      // marks a role without a section.
      for (int pending : {kRoleShop, kRoleMonsterHouse, kRoleMaze, kRoleTreasure, kRolePillar})
        if (roles_[pending].requested && roles_[pending].column < 0) {
          role = pending;
          break;
        }
      if (role != kRoleNone) {
        roles_[role].column = c;
        roles_[role].row = r;
        if (role == kRoleShop) {
          // Keeps the shop out of the stairs candidates.
          candidate = false;
        } else if (role == kRoleMaze) {
          hidden = false;
        } else if (role == kRoleTreasure) {
          const bool isolated = Draw(rand, 32) < 12;
          // A treasure section under 8 cells either way is isolated without regard to the draw.
          // Kind 4 keeps it out of the hidden rooms and out of MergeRooms, which both ask for kind
          // 2.
          if (isolated || section.width < 8 || section.height < 8) {
            section.kind = 4;
            candidate = false;
          }
        }
      } else {
        const bool inside = c > 0 && c < columns_ - 1 && r > 0 && r < rows_ - 1;
        bool besideIsolated = false;
        const int next[4][2] = {{c, r - 1}, {c - 1, r}, {c + 1, r}, {c, r + 1}};
        for (const auto& n : next)
          if (InGrid(n[0], n[1]) && Sec(n[0], n[1]).kind == 4) besideIsolated = true;
        // Only a room without a role, away from the grid's edge and not beside an isolated
        // treasure room, may be split by water.
        if (inside && !besideIsolated) {
          auto bigEnough = [&](const SWaterSplit& split) {
            return split.across ? section.width >= 7 : section.height >= 7;
          };
          SWaterSplit& first = splits_[1];
          SWaterSplit& second = splits_[2];
          if (first.requested && first.column < 0) {
            if (bigEnough(first)) {
              first.column = c;
              first.row = r;
              // Skips the rest of the loop body, so a split room becomes neither a stairs
              // candidate nor hidden.
              continue;
            }
            candidate = false;
          } else if (second.requested && second.column < 0) {
            // The second split must not lie directly beside the first; a distance of 1 in columns
            // plus rows means they share a side.
            const bool besideFirst = first.requested &&
                                     std::abs(first.column - c) + std::abs(first.row - r) == 1;
            if (besideFirst) {
              candidate = false;
            } else if (bigEnough(second)) {
              second.column = c;
              second.row = r;
              continue;
            } else {
              candidate = false;
            }
          }
        }
      }
      if (candidate) candidates.push_back({c, r});
      if (hidden && section.kind == 2) {
        section.hidden = 1;
        // A hidden room on the left or above wins over the new one; otherwise the new one wins and
        // opens those on the right and below.
        if ((c > 0 && Sec(c - 1, r).hidden) || (r > 0 && Sec(c, r - 1).hidden)) section.hidden = 0;
        if (section.hidden) {
          if (c < kColumns - 1) Sec(c + 1, r).hidden = 0;
          if (r < kRows - 1) Sec(c, r + 1).hidden = 0;
        }
      }
    }
    if (!candidates.empty()) break;
    // No room drawn so far can take the stairs, so one more is added and the test repeated.
    // ChooseStairsSection needs this, as it takes the front of the list.
    k = 1;
  }
  ChooseStairsSection(candidates, settings.stairsInMonsterHouse, rand);
  // Resets splits that found no section, so that later steps do not see a request with a column of
  // -1.
  for (int i = 1; i <= 2; ++i)
    if (splits_[i].requested && splits_[i].column < 0) splits_[i] = SWaterSplit{};
  // Brings removed sections in the surrounding 3 by 3 block back as usable ones without a room,
  // closing the gaps left by BuildSectionGrid.
  auto openAround = [&](int c0, int r0) {
    for (int c = c0 - 1; c <= c0 + 1; ++c)
      for (int r = r0 - 1; r <= r0 + 1; ++r)
        if (InGrid(c, r) && Sec(c, r).kind == 0) Sec(c, r).kind = 1;
  };
  const SRoleSlot& treasure = roles_[kRoleTreasure];
  if (treasure.requested && InGrid(treasure.column, treasure.row) &&
      Sec(treasure.column, treasure.row).kind == 4)
    openAround(treasure.column, treasure.row);
  for (int i = 1; i <= 2; ++i)
    if (splits_[i].requested && InGrid(splits_[i].column, splits_[i].row))
      openAround(splits_[i].column, splits_[i].row);
  if (settings.roomJoinFrequency > 0) MergeRooms(game);
}

// Stairs placed in the monster house bypass the candidates and draw nothing. Otherwise the list is
// shuffled and its first entry taken, so it must not be empty.
void CFloorGenerator::ChooseStairsSection(std::vector<SPoint>& candidates, bool stairsInHouse,
                                          CRand& rand) {
  const SRoleSlot& house = roles_[kRoleMonsterHouse];
  if (stairsInHouse && house.requested && house.column >= 0) {
    stairs_ = {house.column, house.row};
    return;
  }
  ShufflePairs(candidates, rand);
  stairs_ = candidates.front();
}

// ---------------------------------------------------------------- merged groups

void CFloorGenerator::CollectGroup(int c, int r, std::vector<int>& out) const {
  out.clear();
  std::array<uint8_t, kColumns * kRows> seen{};
  std::vector<int> stack{c * kRows + r};
  seen[c * kRows + r] = 1;
  while (!stack.empty()) {
    const int i = stack.back();
    stack.pop_back();
    out.push_back(i);
    const int x = i / kRows, y = i % kRows;
    const uint8_t links = sections_[i].links;
    const int next[4][3] = {{x, y - 1, kUp}, {x - 1, y, kLeft}, {x, y + 1, kDown}, {x + 1, y, kRight}};
    for (const auto& n : next) {
      if (!(links & n[2]) || !InGrid(n[0], n[1])) continue;
      const int j = n[0] * kRows + n[1];
      if (seen[j]) continue;
      seen[j] = 1;
      stack.push_back(j);
    }
  }
}

// Walks as CollectGroup does but returns the members as bits, bit c * kRows + r for each, without
// allocating. A section is pushed once at most, so the fixed stack cannot overflow.
uint64_t CFloorGenerator::GroupBits(int c, int r) const {
  static_assert(kColumns * kRows <= 64, "a section's bit in one word");
  uint64_t seen = uint64_t{1} << (c * kRows + r);
  std::array<int, kColumns * kRows> stack;
  int top = 0;
  stack[static_cast<size_t>(top++)] = c * kRows + r;
  while (top > 0) {
    const int i = stack[static_cast<size_t>(--top)];
    const int x = i / kRows, y = i % kRows;
    const uint8_t links = sections_[static_cast<size_t>(i)].links;
    const int next[4][3] = {{x, y - 1, kUp}, {x - 1, y, kLeft}, {x, y + 1, kDown}, {x + 1, y, kRight}};
    for (const auto& n : next) {
      if (!(links & n[2]) || !InGrid(n[0], n[1])) continue;
      const int j = n[0] * kRows + n[1];
      if (seen & (uint64_t{1} << j)) continue;
      seen |= uint64_t{1} << j;
      stack[static_cast<size_t>(top++)] = j;
    }
  }
  return seen;
}

void CFloorGenerator::SetUpGroups(SGroupTable& groups) const {
  groups.size.fill(1);
  groups.role.fill(0);
}

// Brings size and role up to date in every member after a merge. MergeRooms refuses to join two
// roles, so the role found is passed on to sections that had none.
void CFloorGenerator::RecountGroup(SGroupTable& groups, int c, int r) const {
  std::vector<int> group;
  CollectGroup(c, r, group);
  // The role met first from the section, then up, left, down and right.
  int role = 0;
  const int here = c * kRows + r;
  const int order[5][2] = {{c, r}, {c, r - 1}, {c - 1, r}, {c, r + 1}, {c + 1, r}};
  for (const auto& o : order) {
    if (!InGrid(o[0], o[1])) continue;
    const int j = o[0] * kRows + o[1];
    if (std::find(group.begin(), group.end(), j) == group.end()) continue;
    if (groups.role[j] != 0) {
      role = groups.role[j];
      break;
    }
  }
  if (role == 0)
    for (int j : group)
      if (groups.role[j] != 0) {
        role = groups.role[j];
        break;
      }
  (void)here;
  for (int j : group) {
    groups.size[j] = static_cast<int>(group.size());
    groups.role[j] = role;
  }
}

// Joins rooms in two passes, first blocks of 2 by 2 and then single neighbours, with the group
// table tracking size and role so that limits and forbidden pairs can be tested.
void CFloorGenerator::MergeRooms(SGameResource& game) {
  const SDungeonFloorData& settings = game.dungeonData.floor;
  CRand& rand = game.rand;
  const int frequency = settings.roomJoinFrequency;
  // Without a set maximum the limit comes from the frequency: 128 allows 8 rooms and, with a
  // chance of 64 in 256, joins a suitable pair a quarter of the time.
  const int limit = settings.roomJoinMax > 0 ? settings.roomJoinMax : frequency / 16;
  const int chance = frequency / 2;
  SGroupTable groups;
  SetUpGroups(groups);
  auto setGroup = [&](int c, int r, int size, int role) {
    std::vector<int> group;
    CollectGroup(c, r, group);
    for (int j : group) {
      groups.size[j] = size;
      groups.role[j] = role;
    }
  };
  for (int i = 1; i <= 2; ++i)
    if (splits_[i].requested && InGrid(splits_[i].column, splits_[i].row))
      setGroup(splits_[i].column, splits_[i].row, 65535, 0);
  const SRoleSlot& treasure = roles_[kRoleTreasure];
  std::vector<SPoint> candidates;
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c) {
      for (int role = 0; role < kRoleCount; ++role)
        if (roles_[role].requested && roles_[role].column == c && roles_[role].row == r) {
          // A role room starts at size 0 and so does not count towards its first merge: with a
          // limit of 3 it can still join a group of 3, which is then recounted as 4. The treasure
          // room gets 65535 and stays alone.
          setGroup(c, r, role == kRoleTreasure ? 65535 : 0, role);
          break;
        }
      if (!(treasure.requested && treasure.column == c && treasure.row == r))
        candidates.push_back({c, r});
    }
  ShufflePairs(candidates, rand);
  auto isStairs = [&](int c, int r) { return stairs_.x == c && stairs_.y == r; };
  auto at = [&](int c, int r) { return c * kRows + r; };

  if (frequency > 0 && limit >= 2 && columns_ * rows_ > 9) {
    for (const SPoint& p : candidates) {
      const int c = p.x, r = p.y;
      if (c >= columns_ - 1 || r >= rows_ - 1) continue;
      const SPoint block[4] = {{c, r}, {c + 1, r}, {c, r + 1}, {c + 1, r + 1}};
      bool ok = true;
      int roles = 0, shop = 0, stairsIn = 0;
      for (const SPoint& b : block) {
        // Sizes up to 1 mean rooms not joined yet. A finished block is recounted to 4, so blocks
        // cannot overlap.
        ok = ok && Sec(b.x, b.y).kind == 2 && groups.size[at(b.x, b.y)] <= 1;
        roles += groups.role[at(b.x, b.y)] != 0;
        shop += groups.role[at(b.x, b.y)] == kRoleShop;
        stairsIn += isStairs(b.x, b.y);
      }
      // At most one role per block, and the shop must not share a room with the stairs.
      if (!ok || roles > 1 || (shop > 0 && stairsIn > 0)) continue;
      // Each section links to its two neighbours inside the block; kBlock goes on the upper left
      // one only. No chance is drawn here.
      Sec(c, r).links |= kDown | kRight | kBlock;
      Sec(c + 1, r).links |= kLeft | kDown;
      Sec(c, r + 1).links |= kUp | kRight;
      Sec(c + 1, r + 1).links |= kUp | kLeft;
      RecountGroup(groups, c, r);
      uint8_t hidden = 0;
      for (const SPoint& b : block) hidden |= Sec(b.x, b.y).hidden;
      for (const SPoint& b : block) Sec(b.x, b.y).hidden = hidden;
    }
  }

  for (const SPoint& p : candidates) {
    const int c = p.x, r = p.y;
    if (Sec(c, r).kind != 2) continue;
    std::vector<int> directions{kUp, kDown, kLeft, kRight};
    ShuffleInts(directions, rand);
    for (int dir : directions) {
      const int nc = c + (dir == kLeft ? -1 : dir == kRight ? 1 : 0);
      const int nr = r + (dir == kUp ? -1 : dir == kDown ? 1 : 0);
      const int here = at(c, r);
      if (groups.size[here] >= limit || !InGrid(nc, nr) || Sec(nc, nr).kind != 2) continue;
      const int there = at(nc, nr);
      if (groups.size[here] + groups.size[there] > limit) continue;
      const int roleA = groups.role[here], roleB = groups.role[there];
      if (roleA != 0 && roleB != 0) continue;
      if ((roleA == kRoleShop || roleB == kRoleShop) && (isStairs(c, r) || isStairs(nc, nr)))
        continue;
      const int role = roleA != 0 ? roleA : roleB;
      if (role == kRoleShop || role == kRoleMaze || role == kRolePillar ||
          settings.joinedRoomsRectangular) {
        // Two groups in line may join only if neither section has links across the direction of
        // the merge. Joining downwards to a room that also opens to the right would give an L
        // shape.
        const uint8_t across = (dir == kUp || dir == kDown) ? (kLeft | kRight) : (kUp | kDown);
        if (!IsRectangularGroup(c, r) || !IsRectangularGroup(nc, nr)) continue;
        if ((Sec(c, r).links & across) || (Sec(nc, nr).links & across)) continue;
      }
      // Drawn after the other tests, so only pairs that may join use up a random number.
      if (Draw(rand, 256) >= chance) continue;
      const int back = dir == kUp ? kDown : dir == kDown ? kUp : dir == kLeft ? kRight : kLeft;
      Sec(c, r).links |= dir;
      Sec(nc, nr).links |= back;
      RecountGroup(groups, c, r);
      const uint8_t hidden = Sec(c, r).hidden | Sec(nc, nr).hidden;
      Sec(c, r).hidden = Sec(nc, nr).hidden = hidden;
    }
  }
  KeepHiddenRoomsApart();
}

void CFloorGenerator::KeepHiddenRoomsApart() {
  // A merge spreads the hidden flag over the whole room, and a layout that drops merge
  // links splits rooms again; a room that lies beside another hidden room is left open,
  // so two hidden rooms never touch.
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c) {
      // Flags are cleared during the scan, so of two touching hidden rooms the one met first is
      // opened and the other, no longer beside a hidden room, stays hidden.
      if (Sec(c, r).kind != 2 || !Sec(c, r).hidden) continue;
      std::vector<int> group;
      CollectGroup(c, r, group);
      bool touches = false;
      for (int i : group) {
        const int x = i / kRows, y = i % kRows;
        const int next[4][2] = {{x, y - 1}, {x - 1, y}, {x + 1, y}, {x, y + 1}};
        for (const auto& n : next) {
          if (!InGrid(n[0], n[1])) continue;
          const int j = n[0] * kRows + n[1];
          // Members of the same group are expected to be hidden together; only a hidden room
          // outside the group counts as touching.
          if (std::find(group.begin(), group.end(), j) != group.end()) continue;
          if (sections_[j].kind == 2 && sections_[j].hidden) touches = true;
        }
      }
      if (touches)
        for (int i : group) sections_[i].hidden = 0;
    }
}
