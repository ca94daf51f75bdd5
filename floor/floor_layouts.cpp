// The named layouts: each builder shapes the section grid itself (rooms, corridor
// sections, merge links and corridor slots), chooses the stairs section and says at which
// phase the common steps resume.
#include <algorithm>
#include <climits>

#include "floor/floor_generator.h"
#include "game/game_resource.h"
#include "game/rand.h"
#include "tables/random_source.h"

namespace {

// Indexed by direction, with kWalkBit in the same order, so the opposite of direction d is (d + 2)
// % 4; WalkGrid and JoinSections depend on that order.
constexpr int kWalk[4][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};  // up, left, down, right
constexpr uint8_t kWalkBit[4] = {CFloorGenerator::kUp, CFloorGenerator::kLeft, CFloorGenerator::kDown,
                                  CFloorGenerator::kRight};

}  // namespace

// Works from the merge links alone. It goes left, then up, to the group's first corner and picks a
// test by the links found there: a 2 x 2 corner has its outline walked clockwise, a column is
// followed downwards. No left or up link may lead off the grid, because the lookup answers -1
// there, which has every bit set.
bool CFloorGenerator::IsRectangularGroup(int c, int r) const {
  auto links = [&](int x, int y) -> int {
    if (!InGrid(x, y)) return -1;
    return sections_[x * kRows + y].links;
  };
  // A section outside the grid (-1), one without links, or one carrying only kBlock has no merged
  // neighbour to spoil its shape.
  if (links(c, r) <= 0 || (links(c, r) & 15) == 0) return true;
  while (links(c, r) & kLeft) --c;
  while (links(c, r) & kUp) --r;
  const int corner = links(c, r);
  // Each side is followed while its link goes on, and a link pointing outwards from that side
  // means the group bulges there. With the links 28, 22, 25, 19 of a plain 2 x 2 room the walk
  // goes 28 right to 22, down to 19, left to 25 and up to 28, which has no up link, so the answer
  // is true.
  if (corner & kBlock) {
    int x = c, y = r;
    while (links(x, y) & kRight) {
      ++x;
      if (links(x, y) < 0 || (links(x, y) & kUp)) return false;
    }
    while (links(x, y) & kDown) {
      ++y;
      if (links(x, y) < 0 || (links(x, y) & kRight)) return false;
    }
    while (links(x, y) & kLeft) {
      --x;
      if (links(x, y) < 0 || (links(x, y) & kDown)) return false;
    }
    for (;;) {
      const int l = links(x, y);
      if (l < 0 || (l & kLeft)) return false;
      if (!(l & kUp)) return true;
      --y;
    }
  }
  // Reached only without kBlock at the corner, so a right link here means an L shape. A sideways
  // link anywhere down the column fails it as well; the section without a down link ends it.
  if (corner & kDown) {
    for (int y = r;; ++y) {
      const int l = links(c, y);
      if (l < 0) return false;
      if (l & (kLeft | kRight)) return false;
      if (!(l & kDown)) return true;
    }
  }
  if (corner & kRight) {
    for (int x = c;; ++x) {
      const int l = links(x, r);
      if (l < 0) return false;
      if (l & (kUp | kLeft)) return false;
      if (!(l & kRight)) return true;
    }
  }
  return false;
}

namespace {

// The layout builders share these small steps.
struct SLayoutSteps {
  // Only the requests are dropped; column, row and direction keep their values. Record 0 is not
  // used.
  static void WaterSplitOff(std::array<CFloorGenerator::SWaterSplit, 3>& splits) {
    splits[1].requested = false;
    splits[2].requested = false;
  }
};

}  // namespace

// Candidates are gathered row by row, and that order decides which room a given draw selects. Only
// kind 2 counts, so an isolated treasure section (4) or a junction (3) never gets the stairs.
// Without a candidate nothing is drawn and stairs_ stays as it was.
void CFloorGenerator::ChooseStairsRoom(CRand& rand) {
  std::vector<SPoint> rooms;
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c)
      if (Sec(c, r).kind == 2) rooms.push_back({c, r});
  if (!rooms.empty()) stairs_ = rooms[static_cast<size_t>(Draw(rand, static_cast<int>(rooms.size())))];
}

// Draws grids until one has at least the wanted columns and rows, at most 31 times, clearing the
// requests after each grid that is too small. The builders here turn false into their own failure
// result 1.
bool CFloorGenerator::GridAttemptLoop(SGameResource& game, int minColumns, int minRows,
                                      bool presetLast) {
  for (int attempt = 1; attempt <= 31; ++attempt) {
    // The minimum size is put in before the last grid is built, for a caller that asks for it.
    if (presetLast && attempt == 31) {
      columns_ = minColumns;
      rows_ = minRows;
    }
    BuildSectionGrid(game, false);
    if (columns_ >= minColumns && rows_ >= minRows) return true;
    ClearRequests();
  }
  return false;
}

// Turns the direction bits WalkGrid left in `links` into corridor slots. A slot can only say down
// or right, so a step up or left is stored on the neighbour it led to, as that neighbour's link
// back.
void CFloorGenerator::ConvertWalkToCorridors() {
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c) {
      const uint8_t bits = Sec(c, r).links;
      if ((bits & kUp) && InGrid(c, r - 1)) Sec(c, r - 1).corridors[2] = 4;
      if ((bits & kLeft) && InGrid(c - 1, r)) Sec(c - 1, r).corridors[3] = 8;
      if (bits & kDown) Sec(c, r).corridors[0] = 4;
      if (bits & kRight) Sec(c, r).corridors[1] = 8;
      // The walk only borrowed this byte. Bits left in it would be read as merge links, and rooms
      // meant to be joined by corridors would count as one merged room.
      Sec(c, r).links = 0;
    }
}

// Starts in a drawn corner and steps to unvisited neighbours, backing up along the stack when
// there is none. A step's bit is written only on the section it leaves. With `single`, true means
// one unbroken path went through the whole grid. Without it the caller must have zeroed the links,
// since any bit marks a section as visited.
bool CFloorGenerator::WalkGrid(CRand& rand, bool single) {
  if (single)
    for (SFloorSection& s : sections_) s.links = 0;
  int c = 0, r = 0;
  switch (Draw(rand, 4)) {
    case 1: c = columns_ - 1; break;
    case 2: r = rows_ - 1; break;
    case 3: c = columns_ - 1; r = rows_ - 1; break;
    default: break;
  }
  const int startC = c, startR = r;
  std::vector<int> stack;
  bool backedUp = false;
  // Far above what a walk needs: a full 9 x 6 grid of 54 sections takes 53 steps out and 53 back.
  for (int step = 0; step < 500; ++step) {
    // kBlock serves as the visited mark here, so that even a section the walk never leaves
    // forwards has nonzero links.
    Sec(c, r).links |= kBlock;
    // Drawn on every pass, also when the walk can only back up. Skipping it there would shift
    // every later draw and change replayed floors.
    const int d0 = Draw(rand, 4);
    const int back = stack.empty() ? -1 : (stack.back() + 2) % 4;
    int open = -1;
    // Directions are tried in turn from the drawn one: a draw of 3 tries right, up, left, down.
    for (int t = 0; t < 4 && open < 0; ++t) {
      const int d = (d0 + t) % 4;
      if (d == back) continue;
      const int nc = c + kWalk[d][0], nr = r + kWalk[d][1];
      if (InGrid(nc, nr) && Sec(nc, nr).links == 0) open = d;
    }
    if (open >= 0) {
      // Going forward again after backing up would start a second branch.
      if (single && backedUp) return false;
      Sec(c, r).links |= kWalkBit[open];
      c += kWalk[open][0];
      r += kWalk[open][1];
      stack.push_back(open);
      continue;
    }
    if (stack.empty()) return c == startC && r == startR;
    const int last = stack.back();
    stack.pop_back();
    c -= kWalk[last][0];
    r -= kWalk[last][1];
    backedUp = true;
    // Being back at the start means that the whole grid is visited: the start is a corner, and the
    // rest of the grid hangs together without it, so the first branch already reached everything.
    if (stack.empty() && c == startC && r == startR) return true;
  }
  return false;
}

// Lays a plain grid of the given size with a room in every section, joined to its lower and right
// neighbours. Being all rooms, it can draw the stairs section directly as a column and a row.
int CFloorGenerator::SplitFloorInto(SGameResource& game, int columns, int rows) {
  const SDungeonFloorData& settings = game.dungeonData.floor;
  CRand& rand = game.rand;
  columns = std::clamp(columns, 1, 8);
  rows = std::clamp(rows, 1, 5);
  SLayoutSteps::WaterSplitOff(splits_);
  // The smaller mapSize is, the more is cut off the area. At 128, F is 128, a is 10 and b is 5, so
  // the width is 53 - 5 less a draw between 7 and 10. From 256 upwards both cuts are held at 0,
  // which gives 53 x 35.
  const int F = 256 - settings.mapSize;
  const int a = std::max(0, F / 12), b = std::max(0, F / 25);
  const int w = std::min(kAreaWidth, 53 - a / 2 - DrawRange(rand, a * 3 / 4, a));
  const int h = std::min(kAreaHeight, 35 - b / 2 - DrawRange(rand, b * 3 / 4, b));
  if (!LaySectionGrid(columns, rows, w, h)) LayDefaultSectionGrid(columns, rows, w, h);
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c) Sec(c, r).kind = 2;
  // Corridors are left out only when isolated rooms are allowed, get no warp and the corridor
  // amount is 0; any other setting joins all neighbours.
  if (!(settings.isolatedRoomsAllowed && !settings.warpInIsolatedRoom &&
        settings.corridorAmount == 0))
    for (int r = 0; r < rows_; ++r)
      for (int c = 0; c < columns_; ++c) {
        if (r + 1 < rows_) Sec(c, r).corridors[0] = 4;
        if (c + 1 < columns_) Sec(c, r).corridors[1] = 8;
      }
  const int sc = Draw(rand, columns_);
  const int sr = Draw(rand, rows_);
  stairs_ = {sc, sr};
  phase_ = 6;
  return 0;
}

// Result 1 means the builder could not make its grid or walk. A number outside 1..20 returns 0
// without building anything or touching phase_.
int CFloorGenerator::BuildLayout(SGameResource& game, int layout) {
  switch (layout) {
    case 1: return BuildBigRoomLayout(game);
    case 2: return BuildBigMazeLayout(game);
    case 3:  // 二分割
      // A draw of 1 gives one column of two rows, 0 gives two columns in one row.
      return Draw(game.rand, 2) == 1 ? SplitFloorInto(game, 1, 2) : SplitFloorInto(game, 2, 1);
    case 4:  // 三分割
      return SplitFloorInto(game, 3, 1);
    case 5: return BuildSpiralLayout(game);
    case 6: return BuildRingLayout(game, true);
    case 7:  // 四分割
      return SplitFloorInto(game, 2, 2);
    case 8: return BuildUnbranchedLayout(game);
    case 9: return BuildShapedBigRoomLayout(game);
    case 10: return BuildCentralBigRoomLayout(game);
    case 11: return BuildFourRoomRingLayout(game);
    case 12: return BuildMazeCorridorLayout(game);
    case 13: return BuildRoomLatticeLayout(game);
    case 14: return BuildCorridorLatticeLayout(game);
    case 15: return BuildRingCorridorLayout(game);
    case 16: return BuildRingLayout(game, false);
    case 17: return BuildNoCorridorLayout(game);
    case 18:
    case 19:
    case 20: return BuildFloorSplitLayout(game, layout);
    default: return 0;
  }
}

// ---------------------------------------------------------------- shared layout steps

int CFloorGenerator::ResumeAfterStairsRoom(CRand& rand, int nextPhase) {
  ChooseStairsRoom(rand);
  phase_ = nextPhase;
  return 0;
}

// The conditions stop at the first that fails, so how much is drawn depends on the floor: nothing
// with a waterway, and the one-in-three draw only after the ice chance succeeded. The flag is only
// ever set here, never cleared.
void CFloorGenerator::MaybeMakeBigRoomIce(SGameResource& game) {
  CRand& rand = game.rand;
  if (waterway_ == 0 && game.dungeonData.floor.iceFloorChance.Test(rand) && Draw(rand, 3) == 0)
    bigRoomFloor_ = true;
}

// Writes the link on both sections, which code following merge links in either direction needs.
// Direction 3 sets kRight here and kLeft on the neighbour. The neighbour is not checked, so
// callers must make sure it is in the grid.
void CFloorGenerator::JoinSections(int column, int row, int direction) {
  const int nextColumn = column + kWalk[direction][0], nextRow = row + kWalk[direction][1];
  Sec(column, row).links |= kWalkBit[direction];
  Sec(nextColumn, nextRow).links |= kWalkBit[(direction + 2) % 4];
}

bool CFloorGenerator::IsBorderSection(int column, int row) const {
  return column == 0 || row == 0 || column == columns_ - 1 || row == rows_ - 1;
}

// Carves the room into the map at once and writes its record as room 0. It needs the 1 x 1 grid
// laid first, because the position starts from section (0, 0). The two builders that use it resume
// at phase 8, while the others in this file resume at 5 or 6.
void CFloorGenerator::LayCentredRoom(CMapControl& map, int width, int height) {
  const int x = (kAreaWidth - width) / 2 + Sec(0, 0).x;
  const int y = (kAreaHeight - height) / 2 + Sec(0, 0).y;
  FillArea(map, x, y, width, height, 0, 5, 0, true);
  Rm(0, 0).kind = 0;
  Rm(0, 0).x = x;
  Rm(0, 0).y = y;
  Rm(0, 0).width = width;
  Rm(0, 0).height = height;
}

void CFloorGenerator::PlaceInnerTreasure(CRand& rand) {
  if (!roles_[kRoleTreasure].requested) return;
  // Gives columns 1 to columns_ - 2 and likewise for rows, so the grid must be at least 3 x 3.
  // With 9 columns the draw is 0..6 and the column 1..7.
  const int column = Draw(rand, columns_ - 2) + 1;
  const int row = Draw(rand, rows_ - 2) + 1;
  roles_[kRoleTreasure].column = column;
  roles_[kRoleTreasure].row = row;
  Sec(column, row).kind = 4;
}

// ---------------------------------------------------------------- the layouts

// 大部屋: one room over the whole area, either wide or a smaller centred one.
int CFloorGenerator::BuildBigRoomLayout(SGameResource& game) {
  const SDungeonFloorData& settings = game.dungeonData.floor;
  CRand& rand = game.rand;
  darkFloor_ = settings.bigRoomSightLimitChance.Test(rand);
  // The monster house, shop and treasure requests survive; the maze and pillar roles are among
  // those dropped.
  for (int role : {0, 1, 5, 6}) roles_[role] = SRoleSlot{};
  SLayoutSteps::WaterSplitOff(splits_);
  LayDefaultSectionGrid(1, 1, kAreaWidth, kAreaHeight);
  Sec(0, 0).kind = 2;
  stairs_ = {0, 0};
  const int freeSize = 256 - settings.mapSize;
  int width = 0, height = 0;
  // The first draw picks the size class, 53 x 35 or 32 x 24 before cuts. With mapSize 64 the free
  // size is 192, so the wide room loses between 12 and 16 columns and the smaller one between 5
  // and 7.
  if (Draw(rand, 2) == 0) {
    const int widthCut = std::max(0, freeSize / 12);
    width = 53 - DrawRange(rand, widthCut * 3 / 4, widthCut);
    const int heightCut = std::max(0, freeSize / 25);
    height = 35 - DrawRange(rand, heightCut * 3 / 4, heightCut);
  } else {
    const int widthCut = std::max(0, freeSize / 25);
    width = 32 - DrawRange(rand, widthCut * 3 / 4, widthCut);
    const int heightCut = std::max(0, freeSize / 50);
    height = 24 - DrawRange(rand, heightCut * 3 / 4, heightCut);
  }
  LayCentredRoom(MapOf(game), std::min(width, kAreaWidth), std::min(height, kAreaHeight));
  phase_ = 8;
  return 0;
}

// 大迷路: one centred room of odd size that the maze role fills.
int CFloorGenerator::BuildBigMazeLayout(SGameResource& game) {
  const SDungeonFloorData& settings = game.dungeonData.floor;
  CRand& rand = game.rand;
  for (SRoleSlot& role : roles_) role = SRoleSlot{};
  SLayoutSteps::WaterSplitOff(splits_);
  LayDefaultSectionGrid(1, 1, kAreaWidth, kAreaHeight);
  Sec(0, 0).kind = 2;
  stairs_ = {0, 0};
  // Lifts the limit on a maze's area, since this maze is the whole floor.
  mazeMaxArea_ = INT_MAX;
  roles_[kRoleMaze] = {true, 0, 0};
  // The maze carvers need odd sizes. With mapSize 128 the step is 4; an extra of 3 gives 22, and
  // because 4 + 3 is odd the width goes up to 23, while an extra of 2 gives 21 and stays.
  const int sizeStep = settings.mapSize / 32;
  const int extraWidth = Draw(rand, sizeStep);
  int width = extraWidth + sizeStep + 15;
  if ((sizeStep + extraWidth) % 2 == 1) ++width;
  const int extraHeight = Draw(rand, sizeStep);
  int height = extraHeight + sizeStep + 15;
  if ((sizeStep + extraHeight) % 2 == 1) ++height;
  // The caps are 53 and 35, not the area's 54 and 36, because an even cap would undo the odd size.
  LayCentredRoom(MapOf(game), std::min(width, 53), std::min(height, 35));
  phase_ = 8;
  return 0;
}

// 螺旋大部屋: every section a room, merged along a spiral from a corner inwards; the
// section where the spiral ends holds the treasure room or stays empty.
int CFloorGenerator::BuildSpiralLayout(SGameResource& game) {
  CRand& rand = game.rand;
  darkFloor_ = game.dungeonData.floor.bigRoomSightLimitChance.Test(rand);
  SLayoutSteps::WaterSplitOff(splits_);
  MaybeMakeBigRoomIce(game);
  if (!GridAttemptLoop(game, 3, 3, false)) return 1;
  for (int row = 0; row < rows_; ++row)
    for (int column = 0; column < columns_; ++column) Sec(column, row).kind = 2;
  struct SStart {
    int corner, direction, turn;
  };
  // Two spirals for each corner. In `corner` bit 1 means the last column and bit 2 the last row;
  // `turn` is added to the direction at each bend, 1 turning left and -1 turning right, so that
  // every spiral runs inwards.
  constexpr SStart kStarts[8] = {{0, 2, 1}, {0, 3, -1}, {1, 1, 1}, {1, 2, -1},
                                 {2, 3, 1}, {2, 0, -1}, {3, 0, 1}, {3, 1, -1}};
  const SStart start = kStarts[Draw(rand, 8)];
  int column = (start.corner & 1) ? columns_ - 1 : 0;
  int row = (start.corner & 2) ? rows_ - 1 : 0;
  int direction = start.direction;
  // Two joins fewer than there are sections: a 3 x 3 grid gets 7 joins, which chain 8 sections and
  // leave the centre for the treasure room or empty.
  for (int i = 0; i < columns_ * rows_ - 2; ++i) {
    if (!InGrid(column + kWalk[direction][0], row + kWalk[direction][1])) break;
    JoinSections(column, row, direction);
    column += kWalk[direction][0];
    row += kWalk[direction][1];
    // Looks one section ahead after each join and bends at the border or at a section already in
    // the spiral. This also leaves the direction pointing at the unjoined last section when the
    // loop ends.
    const int nextColumn = column + kWalk[direction][0], nextRow = row + kWalk[direction][1];
    if (!InGrid(nextColumn, nextRow) || Sec(nextColumn, nextRow).links != 0)
      direction = (direction + start.turn + 4) % 4;
  }
  column += kWalk[direction][0];
  row += kWalk[direction][1];
  if (InGrid(column, row)) {
    // Kind 4 keeps the treasure section apart from the spiral; no merge link leads into it either
    // way.
    if (roles_[kRoleTreasure].requested) {
      roles_[kRoleTreasure].column = column;
      roles_[kRoleTreasure].row = row;
      Sec(column, row).kind = 4;
    } else {
      roles_[kRoleTreasure].column = roles_[kRoleTreasure].row = -1;
      Sec(column, row).kind = 0;
    }
  }
  for (int y = 0; y < rows_; ++y)
    for (int x = 0; x < columns_; ++x)
      if (Sec(x, y).kind != 4) Rm(x, y).kind = -1;
  phase_ = 6;
  return 0;
}

// 周回大部屋 (merged) and 周回部屋 (joined by corridors): rooms round the border of the grid.
int CFloorGenerator::BuildRingLayout(SGameResource& game, bool merged) {
  CRand& rand = game.rand;
  // Only the merged ring draws the sight limit; the ring with corridors must not spend that draw.
  if (merged) darkFloor_ = game.dungeonData.floor.bigRoomSightLimitChance.Test(rand);
  SLayoutSteps::WaterSplitOff(splits_);
  if (!GridAttemptLoop(game, 3, 3, false)) return 1;
  for (int row = 0; row < rows_; ++row)
    for (int column = 0; column < columns_; ++column) {
      Sec(column, row).kind = IsBorderSection(column, row) ? 2 : 0;
      const bool edgeColumn = column == 0 || column == columns_ - 1;
      const bool edgeRow = row == 0 || row == rows_ - 1;
      if (merged) {
        // Each pair is joined once, from its upper or left section. Down links run only along the
        // two outer columns and right links only along the two outer rows, which closes the ring
        // and leaves the inside unlinked.
        if (edgeColumn && row + 1 < rows_) JoinSections(column, row, 2);
        if (edgeRow && column + 1 < columns_) JoinSections(column, row, 3);
      } else {
        if (edgeColumn && row + 1 < rows_) Sec(column, row).corridors[0] = 4;
        if (edgeRow && column + 1 < columns_) Sec(column, row).corridors[1] = 8;
      }
    }
  // Has to follow the loop, which sets every inner section to 0 and would wipe out kind 4. The 3 x
  // 3 minimum above guarantees an inner section.
  PlaceInnerTreasure(rand);
  // The merged ring draws no stairs section here.
  if (!merged) return ResumeAfterStairsRoom(rand, 6);
  phase_ = 6;
  return 0;
}

// 分岐無し: the sections joined by one walk that never branches.
int CFloorGenerator::BuildUnbranchedLayout(SGameResource& game) {
  CRand& rand = game.rand;
  SLayoutSteps::WaterSplitOff(splits_);
  // Up to 10 grids, each given 640 tries at an unbranched walk, since a walk that runs into a dead
  // end too early fails.
  for (int grid = 0; grid < 10; ++grid) {
    BuildSectionGrid(game, false);
    AssignRooms(game);
    // AssignRooms reports failure by setting the phase back to 0.
    if (phase_ == 0) return 1;
    for (int row = 0; row < rows_; ++row)
      for (int column = 0; column < columns_; ++column) {
        SFloorSection& section = Sec(column, row);
        section.links = 0;
        // The walk passes through every section of the grid, so those without a room have to carry
        // corridors as junctions.
        if (section.kind != 2 && section.kind != 4) section.kind = 3;
      }
    for (int walk = 0; walk < 640; ++walk)
      if (WalkGrid(rand, true)) {
        ConvertWalkToCorridors();
        return ResumeAfterStairsRoom(rand, 6);
      }
    ClearRequests();
  }
  return 1;
}

// Shared by the shaped big room and the maze-like corridors. With `everySectionRoom` isolated
// rooms become ordinary ones too; otherwise kinds 2 and 4 stay and the rest turn into junctions.
bool CFloorGenerator::LayWalkedGrid(SGameResource& game, bool everySectionRoom) {
  BuildSectionGrid(game, false);
  AssignRooms(game);
  if (phase_ == 0) return false;
  for (int row = 0; row < rows_; ++row)
    for (int column = 0; column < columns_; ++column) {
      SFloorSection& section = Sec(column, row);
      // Needed before the walk, which clears nothing when branching is allowed and would take
      // leftover merge links for visited sections.
      section.links = 0;
      if (everySectionRoom)
        section.kind = 2;
      else if (section.kind != 2 && section.kind != 4)
        section.kind = 3;
    }
  bool walked = false;
  for (int walk = 0; walk < 640 && !walked; ++walk) walked = WalkGrid(game.rand, false);
  return walked;
}

// 変形大部屋: every section a room, merged along a branching walk into one odd shape.
int CFloorGenerator::BuildShapedBigRoomLayout(SGameResource& game) {
  // The sight limit and ice draws come before the grid is built; changing this order would change
  // replayed floors.
  darkFloor_ = game.dungeonData.floor.bigRoomSightLimitChance.Test(game.rand);
  SLayoutSteps::WaterSplitOff(splits_);
  MaybeMakeBigRoomIce(game);
  if (!LayWalkedGrid(game, true)) return 1;
  // Drops the walk's visited mark, which would otherwise read as the corner of a 2 x 2 block in
  // IsRectangularGroup.
  for (int row = 0; row < rows_; ++row)
    for (int column = 0; column < columns_; ++column)
      Sec(column, row).links &= static_cast<uint8_t>(~kBlock);
  // The walk left each step's bit on the section it came from; merging needs both ends.
  for (int row = 0; row < rows_; ++row)
    for (int column = 0; column < columns_; ++column) {
      // May already hold bits mirrored from sections handled earlier; mirroring those again only
      // sets bits that are there.
      const uint8_t bits = Sec(column, row).links;
      if ((bits & kUp) && InGrid(column, row - 1)) Sec(column, row - 1).links |= kDown;
      if ((bits & kLeft) && InGrid(column - 1, row)) Sec(column - 1, row).links |= kRight;
      if ((bits & kDown) && InGrid(column, row + 1)) Sec(column, row + 1).links |= kUp;
      if ((bits & kRight) && InGrid(column + 1, row)) Sec(column + 1, row).links |= kLeft;
    }
  for (int row = 0; row < rows_; ++row)
    for (int column = 0; column < columns_; ++column) Rm(column, row).kind = -1;
  return ResumeAfterStairsRoom(game.rand, 6);
}

// 迷路状通路: the rooms joined by corridors along a branching walk.
int CFloorGenerator::BuildMazeCorridorLayout(SGameResource& game) {
  SLayoutSteps::WaterSplitOff(splits_);
  if (!LayWalkedGrid(game, false)) return 1;
  ConvertWalkToCorridors();
  return ResumeAfterStairsRoom(game.rand, 6);
}

// 中央大部屋: one merged room over the inner sections, rooms on the border joined to it.
int CFloorGenerator::BuildCentralBigRoomLayout(SGameResource& game) {
  CRand& rand = game.rand;
  SLayoutSteps::WaterSplitOff(splits_);
  // Four columns and three rows leave at least 2 x 1 inner sections for the central room.
  if (!GridAttemptLoop(game, 4, 3, false)) return 1;
  const int lastColumn = columns_ - 1, lastRow = rows_ - 1;
  // Corner sections touch no inner section, so they are reset to empty.
  for (const SPoint corner :
       {SPoint{0, 0}, SPoint{lastColumn, 0}, SPoint{0, lastRow}, SPoint{lastColumn, lastRow}})
    Sec(corner.x, corner.y) = SFloorSection{};
  for (int row = 1; row < lastRow; ++row)
    for (int column = 1; column < lastColumn; ++column) {
      Sec(column, row).kind = 2;
      if (column + 1 < lastColumn) JoinSections(column, row, 3);
      if (row + 1 < lastRow) JoinSections(column, row, 2);
      // Marks each section that has inner neighbours both to the right and below. In a 5 x 4 grid
      // the inside is 3 x 2 and (1, 1) and (2, 1) get the mark.
      if (column + 1 < lastColumn && row + 1 < lastRow) Sec(column, row).links |= kBlock;
    }
  std::vector<SPoint> edge;
  for (int column = 1; column < lastColumn; ++column) {
    edge.push_back({column, 0});
    edge.push_back({column, lastRow});
  }
  for (int row = 1; row < lastRow; ++row) {
    edge.push_back({0, row});
    edge.push_back({lastColumn, row});
  }
  const int edgeCount = static_cast<int>(edge.size());
  // A 5 x 4 grid has 10 border sections besides the corners. With roomCount 64 the weight is 640,
  // so a draw between 1 and 2 is added to 5, giving 6 or 7 rooms. The result is at least 4, and
  // the loop below caps it at the number of border sections.
  const int roomWeight = game.dungeonData.floor.roomCount * edgeCount;
  const int edgeRooms =
      std::max(4, DrawRange(rand, roomWeight / 512, roomWeight / 256) + edgeCount / 2);
  std::vector<int> order(static_cast<size_t>(edgeCount));
  for (int i = 0; i < edgeCount; ++i) order[static_cast<size_t>(i)] = i;
  ShuffleInts(order, rand);
  for (int i = 0; i < std::min(edgeRooms, edgeCount); ++i) {
    const SPoint cell = edge[static_cast<size_t>(order[static_cast<size_t>(i)])];
    Sec(cell.x, cell.y).kind = 2;
    // A corridor is stored on its upper or left section. Rooms in the top row and left column
    // therefore hold their own link, while those at the bottom and right are linked from the inner
    // section beside them.
    if (cell.y == 0)
      Sec(cell.x, cell.y).corridors[0] = 4;
    else if (cell.y == lastRow)
      Sec(cell.x, cell.y - 1).corridors[0] = 4;
    else if (cell.x == 0)
      Sec(cell.x, cell.y).corridors[1] = 8;
    else
      Sec(cell.x - 1, cell.y).corridors[1] = 8;
  }
  return ResumeAfterStairsRoom(rand, 6);
}

// 周回四部屋: a fixed 6 x 6 grid, four merged 2 x 2 rooms round an empty middle, joined
// by a ring of corridors.
int CFloorGenerator::BuildFourRoomRingLayout(SGameResource& game) {
  CRand& rand = game.rand;
  roles_[kRoleShop] = SRoleSlot{};
  SLayoutSteps::WaterSplitOff(splits_);
  // Set before the grid is built, because the block and slot positions below are written for
  // exactly 6 x 6.
  columns_ = rows_ = 6;
  BuildSectionGrid(game, false);
  for (int row = 0; row < rows_; ++row)
    for (int column = 0; column < columns_; ++column) Sec(column, row).kind = 3;
  for (const SPoint block : {SPoint{2, 0}, SPoint{0, 2}, SPoint{4, 2}, SPoint{2, 4}}) {
    // Merge bits for top-left, top-right, bottom-left and bottom-right: 28 is right, down and
    // kBlock, 22 left and down, 25 up and right, 19 up and left. All four carry kBlock here.
    const uint8_t links[4] = {28, 22, 25, 19};
    const SPoint cells[4] = {
        block, {block.x + 1, block.y}, {block.x, block.y + 1}, {block.x + 1, block.y + 1}};
    for (int i = 0; i < 4; ++i) {
      Sec(cells[i].x, cells[i].y).kind = 2;
      Sec(cells[i].x, cells[i].y).links = links[i];
    }
  }
  for (int row = 2; row <= 3; ++row)
    for (int column = 2; column <= 3; ++column) Sec(column, row).kind = 0;
  struct SSlots {
    int column, row;
    uint8_t first, second;
  };
  // 4 leads down and 8 right. Two separate corridors round each corner join the neighbouring
  // rooms: at the top left, the outer one runs from (0, 0) through (1, 0) and (0, 1), the inner
  // one from (1, 1) straight into both rooms. (4, 4) and (5, 5) need no entry, as links from above
  // and from the left end there.
  constexpr SSlots kSlots[] = {{0, 0, 4, 8}, {0, 1, 4, 0}, {0, 3, 4, 0}, {0, 4, 4, 0}, {0, 5, 8, 0},
                               {1, 0, 8, 0}, {1, 1, 4, 8}, {1, 3, 4, 0}, {1, 4, 8, 0}, {1, 5, 8, 0},
                               {3, 0, 8, 0}, {3, 1, 8, 0}, {3, 4, 8, 0}, {3, 5, 8, 0}, {4, 0, 8, 0},
                               {4, 1, 4, 0}, {4, 3, 4, 0}, {4, 5, 8, 0}, {5, 0, 4, 0}, {5, 1, 4, 0},
                               {5, 3, 4, 0}, {5, 4, 4, 0}};
  for (const SSlots& slot : kSlots) {
    Sec(slot.column, slot.row).corridors[0] = slot.first;
    Sec(slot.column, slot.row).corridors[1] = slot.second;
  }
  ChooseStairsRoom(rand);
  if (roles_[kRoleTreasure].requested) {
    // Columns and rows 2 and 3 are the empty middle, so the treasure room never replaces part of a
    // merged room.
    const int column = Draw(rand, 2) + 2;
    const int row = Draw(rand, 2) + 2;
    roles_[kRoleTreasure].column = column;
    roles_[kRoleTreasure].row = row;
    Sec(column, row).kind = 4;
  }
  phase_ = 6;
  return 0;
}

// 格子部屋: every section a room, each joined to its right and lower neighbour.
int CFloorGenerator::BuildRoomLatticeLayout(SGameResource& game) {
  SLayoutSteps::WaterSplitOff(splits_);
  if (!GridAttemptLoop(game, 3, 3, false)) return 1;
  for (int row = 0; row < rows_; ++row)
    for (int column = 0; column < columns_; ++column) {
      Sec(column, row).kind = 2;
      // The first slot holds the right link and the second the down link, the reverse of the ring
      // layouts.
      if (column + 1 < columns_) Sec(column, row).corridors[0] = 8;
      if (row + 1 < rows_) Sec(column, row).corridors[1] = 4;
    }
  return ResumeAfterStairsRoom(game.rand, 6);
}

// 格子通路: rooms round the border, a lattice of corridor junctions inside.
int CFloorGenerator::BuildCorridorLatticeLayout(SGameResource& game) {
  CRand& rand = game.rand;
  SLayoutSteps::WaterSplitOff(splits_);
  if (!GridAttemptLoop(game, 3, 3, false)) return 1;
  const int lastColumn = columns_ - 1, lastRow = rows_ - 1;
  for (int row = 0; row < rows_; ++row)
    for (int column = 0; column < columns_; ++column) {
      Sec(column, row).kind = IsBorderSection(column, row) ? 2 : 3;
      // Down links fill the inner columns and right links the inner rows, each from border to
      // border. Every border room except the corners thus opens onto the lattice, and no two
      // border rooms are linked directly yet.
      if (column >= 1 && column < lastColumn && row < lastRow) Sec(column, row).corridors[0] = 4;
      if (row >= 1 && row < lastRow && column < lastColumn) Sec(column, row).corridors[1] = 8;
    }
  // Each corner room joins one neighbour: the section holding the rightward corridor
  // (1) or the one holding the downward corridor (0), top-left, bottom-left,
  // top-right, bottom-right in turn.
  const SPoint corners[4][2] = {{{0, 0}, {0, 0}},
                                {{0, lastRow}, {0, lastRow - 1}},
                                {{lastColumn - 1, 0}, {lastColumn, 0}},
                                {{lastColumn - 1, lastRow}, {lastColumn, lastRow - 1}}};
  // One draw for each corner, whatever the grid size. In a 3 x 3 grid the bottom-right room is
  // joined from (1, 2) on a 1 and from (2, 1) on a 0.
  for (const auto& corner : corners) {
    if (Draw(rand, 2) == 1)
      Sec(corner[0].x, corner[0].y).corridors[1] = 8;
    else
      Sec(corner[1].x, corner[1].y).corridors[0] = 4;
  }
  return ResumeAfterStairsRoom(rand, 6);
}

// 周回通路: a ring of corridor junctions round the border, rooms inside.
int CFloorGenerator::BuildRingCorridorLayout(SGameResource& game) {
  SLayoutSteps::WaterSplitOff(splits_);
  // The last attempt presets 4 x 4, the smallest grid with a 2 x 2 inside.
  if (!GridAttemptLoop(game, 4, 4, true)) return 1;
  const int lastColumn = columns_ - 1, lastRow = rows_ - 1;
  for (int row = 0; row < rows_; ++row)
    for (int column = 0; column < columns_; ++column) {
      Sec(column, row).kind = IsBorderSection(column, row) ? 3 : 2;
      if ((column == 0 || column == lastColumn) && row < lastRow) Sec(column, row).corridors[0] = 4;
      if ((row == 0 || row == lastRow) && column < lastColumn) Sec(column, row).corridors[1] = 8;
      // Links the rooms to the ring: row 0 leads down into the first inner row, and the row above
      // the bottom leads down into the ring's lower side.
      if (row == 0 || row == rows_ - 2) Sec(column, row).corridors[0] = 4;
    }
  // The only builder here that resumes at phase 5 instead of 6 or 8.
  return ResumeAfterStairsRoom(game.rand, 5);
}

// 通路無し: isolated rooms only, no corridor at all.
int CFloorGenerator::BuildNoCorridorLayout(SGameResource& game) {
  SDungeonFloorData& settings = game.dungeonData.floor;
  SLayoutSteps::WaterSplitOff(splits_);
  // Both are written into the game's own floor settings, not a copy, and before the grid, rooms
  // and links are made, so those steps work with the changed values.
  settings.isolatedRoomsAllowed = true;
  settings.corridorAmount = 0;
  BuildSectionGrid(game, false);
  AssignRooms(game);
  if (phase_ == 0) return 1;
  LinkSections(game);
  phase_ = 1;
  for (SFloorSection& section : sections_) section.corridors[0] = 0;
  return ResumeAfterStairsRoom(game.rand, 6);
}

// Cuts between `column` and the next one. Merge links are stored on both sides and cleared on
// both; a corridor is stored only on the left section. Slot 0 is the right link only in the order
// BuildFloorSplitLayout writes, so this does not suit layouts that keep the down link there.
void CFloorGenerator::CutAfterColumn(int column) {
  for (int row = 0; row < rows_; ++row) {
    if (InGrid(column, row)) {
      Sec(column, row).links &= static_cast<uint8_t>(~kRight);
      Sec(column, row).corridors[0] = 0;
    }
    if (column < 8 && InGrid(column + 1, row))
      Sec(column + 1, row).links &= static_cast<uint8_t>(~kLeft);
  }
}

// The same cut between `row` and the next one, with slot 1 as the down link in
// BuildFloorSplitLayout's order.
void CFloorGenerator::CutAfterRow(int row) {
  for (int column = 0; column < columns_; ++column) {
    if (InGrid(column, row)) {
      Sec(column, row).links &= static_cast<uint8_t>(~kDown);
      Sec(column, row).corridors[1] = 0;
    }
    if (row < 5 && InGrid(column, row + 1))
      Sec(column, row + 1).links &= static_cast<uint8_t>(~kUp);
  }
}

// Clears only what the section itself stores. Corridors leading into it belong to its upper or
// left neighbour, which is why the split steps cut before they empty.
void CFloorGenerator::EmptySection(int column, int row) {
  Sec(column, row).kind = 0;
  Sec(column, row).links = 0;
  Sec(column, row).corridors.fill(0);
}

void CFloorGenerator::SplitAtMiddleColumn() {
  // The column after the cut is emptied as a gap. Of 7 columns, the cut falls after column 2 and
  // column 3 is emptied, leaving 3 and 3; of 4 columns, 2 and 1 remain.
  CutAfterColumn(columns_ / 2 - 1);
  for (int row = 0; row < rows_; ++row) EmptySection(columns_ / 2, row);
}

void CFloorGenerator::SplitAtMiddleRow() {
  CutAfterRow(rows_ / 2 - 1);
  for (int column = 0; column < columns_; ++column) EmptySection(column, rows_ / 2);
}

// フロア二分割 (18), フロア三分割 (19), フロア四分割 (20): a lattice of rooms cut into
// parts that no corridor joins.
int CFloorGenerator::BuildFloorSplitLayout(SGameResource& game, int layout) {
  SDungeonFloorData& settings = game.dungeonData.floor;
  CRand& rand = game.rand;
  SLayoutSteps::WaterSplitOff(splits_);
  // Changes the game's own settings before the grid is drawn: layout 20 adds 64 to the map size
  // and divides the room size by 3, the other two add 32 and halve it.
  settings.mapSize += layout == 20 ? 64 : 32;
  settings.isolatedRoomsAllowed = true;
  settings.roomSize /= layout == 20 ? 3 : 2;
  // Only layout 18 spends this draw.
  const bool splitRows = layout == 18 && Draw(rand, 2) == 1;
  // Of the counts above 1 this rejects only 2, where emptying the gap would leave a single part.
  auto halves = [](int count) { return count > 3 || count % 2 == 1; };
  const int tries = layout == 19 ? 128 : 32;
  for (int attempt = 0; attempt < tries; ++attempt) {
    BuildSectionGrid(game, false);
    bool fits = false;
    if (layout == 18) fits = halves(splitRows ? rows_ : columns_);
    if (layout == 19) fits = columns_ % 3 == 0;
    if (layout == 20) fits = halves(columns_) && halves(rows_);
    // The last grid drawn is kept when none fits.
    if (fits || attempt == tries - 1) break;
    ClearRequests();
  }
  AssignRooms(game);
  if (phase_ == 0) return 1;
  for (int row = 0; row < rows_; ++row)
    for (int column = 0; column < columns_; ++column) {
      SFloorSection& section = Sec(column, row);
      if (section.kind != 2 && section.kind != 4) section.kind = 3;
      // Right in slot 0 and down in slot 1, which CutAfterColumn and CutAfterRow rely on.
      if (column + 1 < columns_) section.corridors[0] = 8;
      if (row + 1 < rows_) section.corridors[1] = 4;
    }
  if (layout == 18) {
    if (splitRows)
      SplitAtMiddleRow();
    else
      SplitAtMiddleColumn();
  } else if (layout == 19) {
    // With 9 columns a third is 3 and the cuts fall after columns 2, 5 and 8, the last of which
    // has nothing beyond it to part. No section is emptied. At least 1 keeps the modulo below from
    // dividing by zero on grids of fewer than 3 columns.
    const int third = std::max(1, columns_ / 3);
    for (int column = 0; column < columns_; ++column)
      if (column % third == third - 1) CutAfterColumn(column);
  } else {
    SplitAtMiddleColumn();
    SplitAtMiddleRow();
  }
  // Must come after the cuts, which decide the groups, and before the stairs draw, since both are
  // handed the same generator.
  if (settings.warpInIsolatedRoom) CollectIsolatedGroups(rand);
  return ResumeAfterStairsRoom(rand, 6);
}
