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

constexpr int kWalk[4][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};  // up, left, down, right
constexpr uint8_t kWalkBit[4] = {CFloorGenerator::kUp, CFloorGenerator::kLeft, CFloorGenerator::kDown,
                                  CFloorGenerator::kRight};

}  // namespace

bool CFloorGenerator::IsRectangularGroup(int c, int r) const {
  auto links = [&](int x, int y) -> int {
    if (!InGrid(x, y)) return -1;
    return sections_[x * kRows + y].links;
  };
  if (links(c, r) <= 0 || (links(c, r) & 15) == 0) return true;
  while (links(c, r) & kLeft) --c;
  while (links(c, r) & kUp) --r;
  const int corner = links(c, r);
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
  static void WaterSplitOff(std::array<CFloorGenerator::SWaterSplit, 3>& splits) {
    splits[1].requested = false;
    splits[2].requested = false;
  }
};

}  // namespace

void CFloorGenerator::ChooseStairsRoom(CRand& rand) {
  std::vector<SPoint> rooms;
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c)
      if (Sec(c, r).kind == 2) rooms.push_back({c, r});
  if (!rooms.empty()) stairs_ = rooms[static_cast<size_t>(Draw(rand, static_cast<int>(rooms.size())))];
}

bool CFloorGenerator::GridAttemptLoop(SGameResource& game, int minColumns, int minRows,
                                      bool presetLast) {
  for (int attempt = 1; attempt <= 31; ++attempt) {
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

void CFloorGenerator::ConvertWalkToCorridors() {
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c) {
      const uint8_t bits = Sec(c, r).links;
      if ((bits & kUp) && InGrid(c, r - 1)) Sec(c, r - 1).corridors[2] = 4;
      if ((bits & kLeft) && InGrid(c - 1, r)) Sec(c - 1, r).corridors[3] = 8;
      if (bits & kDown) Sec(c, r).corridors[0] = 4;
      if (bits & kRight) Sec(c, r).corridors[1] = 8;
      Sec(c, r).links = 0;
    }
}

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
  for (int step = 0; step < 500; ++step) {
    Sec(c, r).links |= kBlock;
    const int d0 = Draw(rand, 4);
    const int back = stack.empty() ? -1 : (stack.back() + 2) % 4;
    int open = -1;
    for (int t = 0; t < 4 && open < 0; ++t) {
      const int d = (d0 + t) % 4;
      if (d == back) continue;
      const int nc = c + kWalk[d][0], nr = r + kWalk[d][1];
      if (InGrid(nc, nr) && Sec(nc, nr).links == 0) open = d;
    }
    if (open >= 0) {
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
    if (stack.empty() && c == startC && r == startR) return true;
  }
  return false;
}

int CFloorGenerator::SplitFloorInto(SGameResource& game, int columns, int rows) {
  const SDungeonFloorData& settings = game.dungeonData.floor;
  CRand& rand = game.rand;
  columns = std::clamp(columns, 1, 8);
  rows = std::clamp(rows, 1, 5);
  SLayoutSteps::WaterSplitOff(splits_);
  const int F = 256 - settings.mapSize;
  const int a = std::max(0, F / 12), b = std::max(0, F / 25);
  const int w = std::min(kAreaWidth, 53 - a / 2 - DrawRange(rand, a * 3 / 4, a));
  const int h = std::min(kAreaHeight, 35 - b / 2 - DrawRange(rand, b * 3 / 4, b));
  if (!LaySectionGrid(columns, rows, w, h)) LayDefaultSectionGrid(columns, rows, w, h);
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c) Sec(c, r).kind = 2;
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

int CFloorGenerator::BuildLayout(SGameResource& game, int layout) {
  SDungeonFloorData& settings = game.dungeonData.floor;
  CRand& rand = game.rand;
  CMapControl& map = MapOf(game);
  auto common = [&](int next) {
    ChooseStairsRoom(rand);
    phase_ = next;
    return 0;
  };
  auto bigRoomIce = [&] {
    if (waterway_ == 0 && settings.iceFloorChance.Test(rand) && Draw(rand, 3) == 0)
      bigRoomFloor_ = true;
  };
  auto link = [&](int c, int r, int d) {
    const int nc = c + kWalk[d][0], nr = r + kWalk[d][1];
    Sec(c, r).links |= kWalkBit[d];
    Sec(nc, nr).links |= kWalkBit[(d + 2) % 4];
  };
  auto border = [&](int c, int r) {
    return c == 0 || r == 0 || c == columns_ - 1 || r == rows_ - 1;
  };
  auto centredRoom = [&](int w, int h) {
    const int x = (kAreaWidth - w) / 2 + Sec(0, 0).x, y = (kAreaHeight - h) / 2 + Sec(0, 0).y;
    FillArea(map, x, y, w, h, 0, 5, 0, true);
    Rm(0, 0).kind = 0;
    Rm(0, 0).x = x;
    Rm(0, 0).y = y;
    Rm(0, 0).width = w;
    Rm(0, 0).height = h;
  };
  auto innerTreasure = [&] {
    if (!roles_[kRoleTreasure].requested) return;
    const int c = Draw(rand, columns_ - 2) + 1;
    const int r = Draw(rand, rows_ - 2) + 1;
    roles_[kRoleTreasure].column = c;
    roles_[kRoleTreasure].row = r;
    Sec(c, r).kind = 4;
  };

  switch (layout) {
    case 1: {  // 大部屋
      darkFloor_ = settings.bigRoomSightLimitChance.Test(rand);
      for (int role : {0, 1, 5, 6}) roles_[role] = SRoleSlot{};
      SLayoutSteps::WaterSplitOff(splits_);
      LayDefaultSectionGrid(1, 1, kAreaWidth, kAreaHeight);
      Sec(0, 0).kind = 2;
      stairs_ = {0, 0};
      const int F = 256 - settings.mapSize;
      int w = 0, h = 0;
      if (Draw(rand, 2) == 0) {
        const int a = std::max(0, F / 12);
        w = 53 - DrawRange(rand, a * 3 / 4, a);
        const int b = std::max(0, F / 25);
        h = 35 - DrawRange(rand, b * 3 / 4, b);
      } else {
        const int b = std::max(0, F / 25);
        w = 32 - DrawRange(rand, b * 3 / 4, b);
        const int c = std::max(0, F / 50);
        h = 24 - DrawRange(rand, c * 3 / 4, c);
      }
      centredRoom(std::min(w, kAreaWidth), std::min(h, kAreaHeight));
      phase_ = 8;
      return 0;
    }
    case 2: {  // 大迷路
      for (SRoleSlot& role : roles_) role = SRoleSlot{};
      SLayoutSteps::WaterSplitOff(splits_);
      LayDefaultSectionGrid(1, 1, kAreaWidth, kAreaHeight);
      Sec(0, 0).kind = 2;
      stairs_ = {0, 0};
      mazeMaxArea_ = INT_MAX;
      roles_[kRoleMaze] = {true, 0, 0};
      const int a = settings.mapSize / 32;
      const int dw = Draw(rand, a);
      int w = dw + a + 15;
      if ((a + dw) % 2 == 1) ++w;
      const int dh = Draw(rand, a);
      int h = dh + a + 15;
      if ((a + dh) % 2 == 1) ++h;
      centredRoom(std::min(w, 53), std::min(h, 35));
      phase_ = 8;
      return 0;
    }
    case 3:  // 二分割
      return Draw(rand, 2) == 1 ? SplitFloorInto(game, 1, 2) : SplitFloorInto(game, 2, 1);
    case 4:  // 三分割
      return SplitFloorInto(game, 3, 1);
    case 7:  // 四分割
      return SplitFloorInto(game, 2, 2);
    case 5: {  // 螺旋大部屋
      darkFloor_ = settings.bigRoomSightLimitChance.Test(rand);
      SLayoutSteps::WaterSplitOff(splits_);
      bigRoomIce();
      if (!GridAttemptLoop(game, 3, 3, false)) return 1;
      for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) Sec(c, r).kind = 2;
      struct SStart {
        int corner, direction, turn;
      };
      constexpr SStart kStarts[8] = {{0, 2, 1}, {0, 3, -1}, {1, 1, 1}, {1, 2, -1},
                                     {2, 3, 1}, {2, 0, -1}, {3, 0, 1}, {3, 1, -1}};
      const SStart start = kStarts[Draw(rand, 8)];
      int c = (start.corner & 1) ? columns_ - 1 : 0;
      int r = (start.corner & 2) ? rows_ - 1 : 0;
      int d = start.direction;
      for (int i = 0; i < columns_ * rows_ - 2; ++i) {
        if (!InGrid(c + kWalk[d][0], r + kWalk[d][1])) break;
        link(c, r, d);
        c += kWalk[d][0];
        r += kWalk[d][1];
        const int nc = c + kWalk[d][0], nr = r + kWalk[d][1];
        if (!InGrid(nc, nr) || Sec(nc, nr).links != 0) d = (d + start.turn + 4) % 4;
      }
      c += kWalk[d][0];
      r += kWalk[d][1];
      if (InGrid(c, r)) {
        if (roles_[kRoleTreasure].requested) {
          roles_[kRoleTreasure].column = c;
          roles_[kRoleTreasure].row = r;
          Sec(c, r).kind = 4;
        } else {
          roles_[kRoleTreasure].column = roles_[kRoleTreasure].row = -1;
          Sec(c, r).kind = 0;
        }
      }
      for (int y = 0; y < rows_; ++y)
        for (int x = 0; x < columns_; ++x)
          if (Sec(x, y).kind != 4) Rm(x, y).kind = -1;
      phase_ = 6;
      return 0;
    }
    case 6:     // 周回大部屋
    case 16: {  // 周回部屋
      if (layout == 6) darkFloor_ = settings.bigRoomSightLimitChance.Test(rand);
      SLayoutSteps::WaterSplitOff(splits_);
      if (!GridAttemptLoop(game, 3, 3, false)) return 1;
      for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) {
          Sec(c, r).kind = border(c, r) ? 2 : 0;
          const bool edgeColumn = c == 0 || c == columns_ - 1;
          const bool edgeRow = r == 0 || r == rows_ - 1;
          if (layout == 6) {
            if (edgeColumn && r + 1 < rows_) link(c, r, 2);
            if (edgeRow && c + 1 < columns_) link(c, r, 3);
          } else {
            if (edgeColumn && r + 1 < rows_) Sec(c, r).corridors[0] = 4;
            if (edgeRow && c + 1 < columns_) Sec(c, r).corridors[1] = 8;
          }
        }
      innerTreasure();
      return layout == 6 ? (phase_ = 6, 0) : common(6);
    }
    case 8: {  // 分岐無し
      SLayoutSteps::WaterSplitOff(splits_);
      for (int grid = 0; grid < 10; ++grid) {
        BuildSectionGrid(game, false);
        AssignRooms(game);
        if (phase_ == 0) return 1;
        for (int r = 0; r < rows_; ++r)
          for (int c = 0; c < columns_; ++c) {
            Sec(c, r).links = 0;
            if (Sec(c, r).kind != 2 && Sec(c, r).kind != 4) Sec(c, r).kind = 3;
          }
        for (int t = 0; t < 640; ++t)
          if (WalkGrid(rand, true)) {
            ConvertWalkToCorridors();
            return common(6);
          }
        ClearRequests();
      }
      return 1;
    }
    case 9:     // 変形大部屋
    case 12: {  // 迷路状通路
      if (layout == 9) {
        darkFloor_ = settings.bigRoomSightLimitChance.Test(rand);
        SLayoutSteps::WaterSplitOff(splits_);
        bigRoomIce();
      } else {
        SLayoutSteps::WaterSplitOff(splits_);
      }
      BuildSectionGrid(game, false);
      AssignRooms(game);
      if (phase_ == 0) return 1;
      for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) {
          Sec(c, r).links = 0;
          if (layout == 9)
            Sec(c, r).kind = 2;
          else if (Sec(c, r).kind != 2 && Sec(c, r).kind != 4)
            Sec(c, r).kind = 3;
        }
      bool walked = false;
      for (int t = 0; t < 640 && !walked; ++t) walked = WalkGrid(rand, false);
      if (!walked) return 1;
      if (layout == 12) {
        ConvertWalkToCorridors();
        return common(6);
      }
      for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) Sec(c, r).links &= static_cast<uint8_t>(~kBlock);
      for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) {
          const uint8_t bits = Sec(c, r).links;
          if ((bits & kUp) && InGrid(c, r - 1)) Sec(c, r - 1).links |= kDown;
          if ((bits & kLeft) && InGrid(c - 1, r)) Sec(c - 1, r).links |= kRight;
          if ((bits & kDown) && InGrid(c, r + 1)) Sec(c, r + 1).links |= kUp;
          if ((bits & kRight) && InGrid(c + 1, r)) Sec(c + 1, r).links |= kLeft;
        }
      for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) Rm(c, r).kind = -1;
      return common(6);
    }
    case 10: {  // 中央大部屋
      SLayoutSteps::WaterSplitOff(splits_);
      if (!GridAttemptLoop(game, 4, 3, false)) return 1;
      const int C = columns_ - 1, R = rows_ - 1;
      for (const SPoint corner : {SPoint{0, 0}, SPoint{C, 0}, SPoint{0, R}, SPoint{C, R}})
        Sec(corner.x, corner.y) = SFloorSection{};
      for (int r = 1; r < R; ++r)
        for (int c = 1; c < C; ++c) {
          Sec(c, r).kind = 2;
          if (c + 1 < C) link(c, r, 3);
          if (r + 1 < R) link(c, r, 2);
          if (c + 1 < C && r + 1 < R) Sec(c, r).links |= kBlock;
        }
      std::vector<SPoint> edge;
      for (int c = 1; c < C; ++c) {
        edge.push_back({c, 0});
        edge.push_back({c, R});
      }
      for (int r = 1; r < R; ++r) {
        edge.push_back({0, r});
        edge.push_back({C, r});
      }
      const int f = static_cast<int>(edge.size());
      const int g = settings.roomCount * f;
      const int k = std::max(4, DrawRange(rand, g / 512, g / 256) + f / 2);
      std::vector<int> order(static_cast<size_t>(f));
      for (int i = 0; i < f; ++i) order[static_cast<size_t>(i)] = i;
      ShuffleInts(order, rand);
      for (int i = 0; i < std::min(k, f); ++i) {
        const SPoint p = edge[static_cast<size_t>(order[static_cast<size_t>(i)])];
        Sec(p.x, p.y).kind = 2;
        if (p.y == 0)
          Sec(p.x, p.y).corridors[0] = 4;
        else if (p.y == R)
          Sec(p.x, p.y - 1).corridors[0] = 4;
        else if (p.x == 0)
          Sec(p.x, p.y).corridors[1] = 8;
        else
          Sec(p.x - 1, p.y).corridors[1] = 8;
      }
      return common(6);
    }
    case 11: {  // 周回四部屋
      roles_[kRoleShop] = SRoleSlot{};
      SLayoutSteps::WaterSplitOff(splits_);
      columns_ = rows_ = 6;
      BuildSectionGrid(game, false);
      for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) Sec(c, r).kind = 3;
      for (const SPoint block : {SPoint{2, 0}, SPoint{0, 2}, SPoint{4, 2}, SPoint{2, 4}}) {
        const uint8_t links[4] = {28, 22, 25, 19};
        const SPoint cells[4] = {block, {block.x + 1, block.y}, {block.x, block.y + 1},
                                 {block.x + 1, block.y + 1}};
        for (int i = 0; i < 4; ++i) {
          Sec(cells[i].x, cells[i].y).kind = 2;
          Sec(cells[i].x, cells[i].y).links = links[i];
        }
      }
      for (int r = 2; r <= 3; ++r)
        for (int c = 2; c <= 3; ++c) Sec(c, r).kind = 0;
      struct SSlots {
        int c, r;
        uint8_t first, second;
      };
      constexpr SSlots kSlots[] = {{0, 0, 4, 8}, {0, 1, 4, 0}, {0, 3, 4, 0}, {0, 4, 4, 0},
                                   {0, 5, 8, 0}, {1, 0, 8, 0}, {1, 1, 4, 8}, {1, 3, 4, 0},
                                   {1, 4, 8, 0}, {1, 5, 8, 0}, {3, 0, 8, 0}, {3, 1, 8, 0},
                                   {3, 4, 8, 0}, {3, 5, 8, 0}, {4, 0, 8, 0}, {4, 1, 4, 0},
                                   {4, 3, 4, 0}, {4, 5, 8, 0}, {5, 0, 4, 0}, {5, 1, 4, 0},
                                   {5, 3, 4, 0}, {5, 4, 4, 0}};
      for (const SSlots& s : kSlots) {
        Sec(s.c, s.r).corridors[0] = s.first;
        Sec(s.c, s.r).corridors[1] = s.second;
      }
      ChooseStairsRoom(rand);
      if (roles_[kRoleTreasure].requested) {
        const int c = Draw(rand, 2) + 2;
        const int r = Draw(rand, 2) + 2;
        roles_[kRoleTreasure].column = c;
        roles_[kRoleTreasure].row = r;
        Sec(c, r).kind = 4;
      }
      phase_ = 6;
      return 0;
    }
    case 13: {  // 格子部屋
      SLayoutSteps::WaterSplitOff(splits_);
      if (!GridAttemptLoop(game, 3, 3, false)) return 1;
      for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) {
          Sec(c, r).kind = 2;
          if (c + 1 < columns_) Sec(c, r).corridors[0] = 8;
          if (r + 1 < rows_) Sec(c, r).corridors[1] = 4;
        }
      return common(6);
    }
    case 14: {  // 格子通路
      SLayoutSteps::WaterSplitOff(splits_);
      if (!GridAttemptLoop(game, 3, 3, false)) return 1;
      const int C = columns_ - 1, R = rows_ - 1;
      for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) {
          Sec(c, r).kind = border(c, r) ? 2 : 3;
          if (c >= 1 && c < C && r < R) Sec(c, r).corridors[0] = 4;
          if (r >= 1 && r < R && c < C) Sec(c, r).corridors[1] = 8;
        }
      // Each corner room joins one neighbour: the section holding the rightward corridor
      // (1) or the one holding the downward corridor (0), top-left, bottom-left,
      // top-right, bottom-right in turn.
      const SPoint corners[4][2] = {{{0, 0}, {0, 0}},
                                    {{0, R}, {0, R - 1}},
                                    {{C - 1, 0}, {C, 0}},
                                    {{C - 1, R}, {C, R - 1}}};
      for (const auto& corner : corners) {
        if (Draw(rand, 2) == 1)
          Sec(corner[0].x, corner[0].y).corridors[1] = 8;
        else
          Sec(corner[1].x, corner[1].y).corridors[0] = 4;
      }
      return common(6);
    }
    case 15: {  // 周回通路
      SLayoutSteps::WaterSplitOff(splits_);
      if (!GridAttemptLoop(game, 4, 4, true)) return 1;
      const int C = columns_ - 1, R = rows_ - 1;
      for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) {
          Sec(c, r).kind = border(c, r) ? 3 : 2;
          if ((c == 0 || c == C) && r < R) Sec(c, r).corridors[0] = 4;
          if ((r == 0 || r == R) && c < C) Sec(c, r).corridors[1] = 8;
          if (r == 0 || r == rows_ - 2) Sec(c, r).corridors[0] = 4;
        }
      return common(5);
    }
    case 17: {  // 通路無し
      SLayoutSteps::WaterSplitOff(splits_);
      settings.isolatedRoomsAllowed = true;
      settings.corridorAmount = 0;
      BuildSectionGrid(game, false);
      AssignRooms(game);
      if (phase_ == 0) return 1;
      LinkSections(game);
      phase_ = 1;
      for (SFloorSection& s : sections_) s.corridors[0] = 0;
      return common(6);
    }
    case 18:
    case 19:
    case 20: {  // フロア二分割, フロア三分割, フロア四分割
      SLayoutSteps::WaterSplitOff(splits_);
      settings.mapSize += layout == 20 ? 64 : 32;
      settings.isolatedRoomsAllowed = true;
      settings.roomSize /= layout == 20 ? 3 : 2;
      const bool splitRows = layout == 18 && Draw(rand, 2) == 1;
      auto halves = [](int n) { return n > 3 || n % 2 == 1; };
      const int tries = layout == 19 ? 128 : 32;
      for (int t = 0; t < tries; ++t) {
        BuildSectionGrid(game, false);
        bool good = false;
        if (layout == 18) good = halves(splitRows ? rows_ : columns_);
        if (layout == 19) good = columns_ % 3 == 0;
        if (layout == 20) good = halves(columns_) && halves(rows_);
        // The last grid drawn is kept when none fits.
        if (good || t == tries - 1) break;
        ClearRequests();
      }
      AssignRooms(game);
      if (phase_ == 0) return 1;
      for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) {
          SFloorSection& s = Sec(c, r);
          if (s.kind != 2 && s.kind != 4) s.kind = 3;
          if (c + 1 < columns_) s.corridors[0] = 8;
          if (r + 1 < rows_) s.corridors[1] = 4;
        }
      auto cutAfterColumn = [&](int c) {
        for (int r = 0; r < rows_; ++r) {
          if (InGrid(c, r)) {
            Sec(c, r).links &= static_cast<uint8_t>(~kRight);
            Sec(c, r).corridors[0] = 0;
          }
          if (c < 8 && InGrid(c + 1, r)) Sec(c + 1, r).links &= static_cast<uint8_t>(~kLeft);
        }
      };
      auto cutAfterRow = [&](int r) {
        for (int c = 0; c < columns_; ++c) {
          if (InGrid(c, r)) {
            Sec(c, r).links &= static_cast<uint8_t>(~kDown);
            Sec(c, r).corridors[1] = 0;
          }
          if (r < 5 && InGrid(c, r + 1)) Sec(c, r + 1).links &= static_cast<uint8_t>(~kUp);
        }
      };
      auto separate = [&](int c, int r) {
        Sec(c, r).kind = 0;
        Sec(c, r).links = 0;
        Sec(c, r).corridors.fill(0);
      };
      auto splitColumns = [&] {
        cutAfterColumn(columns_ / 2 - 1);
        for (int r = 0; r < rows_; ++r) separate(columns_ / 2, r);
      };
      auto splitRowsNow = [&] {
        cutAfterRow(rows_ / 2 - 1);
        for (int c = 0; c < columns_; ++c) separate(c, rows_ / 2);
      };
      if (layout == 18) {
        if (splitRows)
          splitRowsNow();
        else
          splitColumns();
      } else if (layout == 19) {
        const int third = std::max(1, columns_ / 3);
        for (int c = 0; c < columns_; ++c)
          if (c % third == third - 1) cutAfterColumn(c);
      } else {
        splitColumns();
        splitRowsNow();
      }
      if (settings.warpInIsolatedRoom) CollectIsolatedGroups(rand);
      return common(6);
    }
    default:
      return 0;
  }
}
