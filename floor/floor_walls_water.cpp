// Phases 9 and 10 of the generator: lines of unbreakable wall through the wall mass, and
// water: channels across the water-split rooms, lakes and rivers on waterway floors.
#include <algorithm>
#include <cmath>

#include "floor/floor_generator.h"
#include "game/game_resource.h"
#include "game/rand.h"
#include "tables/dice_range.h"

// Lays terrain 1 and water (terrain 4) over a finished layout of sections and rooms. The direct
// writes change only cells of terrain 2, and the longer lines go through DrawCorridor with the
// upper or left end given first. Wall lines follow section borders, and some rooms get a ring of
// wall. For water, SplitRoomsWithWater digs the channels first, then PourLakes collects river
// starts, LeadChannelsAway uses up some of them, and RunRiversToBorder takes the rest. splits_ and
// the channelEnds arrays carry each channel between those steps.
void CFloorGenerator::AddUnbreakableWalls(SGameResource& game) {
  const SDungeonFloorData& settings = game.dungeonData.floor;
  if (settings.isolatedRoomsAllowed && settings.warpInIsolatedRoom) return;
  CRand& rand = game.rand;
  CMapControl& map = MapOf(game);
  const int u = settings.unbreakableWalls;
  // The u + 32 leaves some chance of passing even when the setting is 0; the marks and room rings
  // below are then drawn against u alone.
  if (Draw(rand, 256) > u + 32) return;
  std::vector<uint8_t> columnMarks(static_cast<size_t>(std::max(columns_ - 1, 0)));
  std::vector<uint8_t> rowMarks(static_cast<size_t>(std::max(rows_ - 1, 0)));
  for (auto& mark : columnMarks) mark = Draw(rand, 256) < u;
  for (auto& mark : rowMarks) mark = Draw(rand, 256) < u;
  for (int c = 0; c + 1 < columns_; ++c) {
    if (!columnMarks[static_cast<size_t>(c)]) continue;
    const int X = Sec(c + 1, 0).x;
    int d = Draw(rand, 9) - 4;
    int y = 0;
    for (int r = 0; r < rows_; ++r) {
      const int next = r == rows_ - 1 ? kAreaHeight : y + Sec(c, r).height;
      // A line is broken beside sections of kind 4. y still has to advance, or the next piece
      // would start too high.
      if (Sec(c, r).kind == 4 || Sec(c + 1, r).kind == 4) {
        y = next;
        continue;
      }
      const int x1 = std::clamp(X + d, 0, kAreaWidth);
      // The new offset ends this piece and starts the next one, so neighbouring pieces meet
      // although each border point is shifted at random.
      d = Draw(rand, 9) - 4;
      const int x2 = std::clamp(X + d, 0, kAreaWidth);
      DrawCorridor(map, x1, y, x2, next, kDirDown, 1, rand, 0, false, true);
      y = next;
    }
  }
  for (int r = 0; r + 1 < rows_; ++r) {
    if (!rowMarks[static_cast<size_t>(r)]) continue;
    const int Y = Sec(0, r + 1).y;
    int d = Draw(rand, 7) - 3;
    int x = 0;
    for (int c = 0; c < columns_; ++c) {
      const int next = c == columns_ - 1 ? kAreaWidth : x + Sec(c, r).width;
      if (Sec(c, r).kind == 4 || Sec(c, r + 1).kind == 4) {
        x = next;
        continue;
      }
      const int y1 = std::clamp(Y + d, 0, kAreaHeight);
      d = Draw(rand, 7) - 3;
      const int y2 = std::clamp(Y + d, 0, kAreaHeight);
      DrawCorridor(map, x, y1, next, y2, kDirRight, 1, rand, 0, false, true);
      x = next;
    }
  }
  auto wall = [&](int x, int y) {
    SMapCell& cell = map.GetAreaCell(x, y);
    if (cell.terrain != 2) return;
    cell.terrain = 1;
    cell.pendingTerrain = 0;
  };
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c) {
      if (Sec(c, r).kind != 2) continue;
      const SFloorSection& room = Rm(c, r);
      // Rooms of value 3 get the ring without a draw, because the test stops before calling Draw;
      // reordering it would change the random sequence for everything after.
      if (room.value != 3 && Draw(rand, 256) >= u) continue;
      const int left = room.x - 1, top = room.y - 1;
      const int right = room.x + room.width, bottom = room.y + room.height;
      const bool skipTop = room.y <= 0, skipLeft = room.x <= 0;
      const bool skipBottom = bottom >= kAreaHeight, skipRight = right >= kAreaWidth;
      for (int x = left; x <= right; ++x) {
        if (!skipTop) wall(x, top);
        if (!skipBottom) wall(x, bottom);
      }
      for (int y = top; y <= bottom; ++y) {
        if (!skipLeft) wall(left, y);
        if (!skipRight) wall(right, y);
      }
    }
}

// Looks for a channel end on one room edge that no door touches, trying the given point first and
// then moving outwards on alternating sides. Sides are 1 top, 2 left, 4 bottom and 8 right. If all
// 16 tries fail it returns {-1, -1}, which DigSplitChannels takes as a reason to drop the channel.
SPoint CFloorGenerator::FindChannelEnd(int c, int r, int x, int y, int side) const {
  const SFloorSection& room = rooms_[c * kRows + r];
  const bool alongRow = side == 1 || side == 4;  // top and bottom edges run along a row
  for (int i = 0; i < 16; ++i) {
    // Gives 0, -1, 1, -2, 2 and so on to -8 for i = 15.
    const int offset = (i + 1) / 2 * (i % 2 == 1 ? -1 : 1);
    const int cx = alongRow ? x + offset : x;
    const int cy = alongRow ? y : y + offset;
    // For the top and left sides the cell just outside the edge is compared.
    const int tx = side == 1 ? cx : (side == 2 ? cx - 1 : cx);
    const int ty = side == 1 ? cy - 1 : cy;
    bool beside = false;
    // Entries with a negative x are passed over as holding no door. A distance of 1 or less rules
    // out the door cell and its four direct neighbours.
    for (const SPoint& d : room.doors)
      if (d.x >= 0 && std::abs(d.x - tx) + std::abs(d.y - ty) <= 1) beside = true;
    if (!beside) return {cx, cy};
  }
  return {-1, -1};
}

namespace {

// Water only where there is wall.
void PourWaterOnWall(CMapControl& map, int x, int y) {
  SMapCell& cell = map.GetAreaCell(x, y);
  // Leaving all other terrain alone keeps rooms, corridors and terrain 1 intact where a lake or
  // straight run crosses them.
  if (cell.terrain != 2) return;
  cell.terrain = 4;
  cell.pendingTerrain = 0;
}

// A straight run of water from `from` to the area's edge.
void PourStraightWater(CMapControl& map, SPoint from, int dx, int dy) {
  // At least one of dx and dy must be nonzero, or a start inside the area would loop forever.
  for (int x = from.x, y = from.y;
       x >= 0 && y >= 0 && x < CFloorGenerator::kAreaWidth && y < CFloorGenerator::kAreaHeight;
       x += dx, y += dy)
    PourWaterOnWall(map, x, y);
}

}  // namespace

void CFloorGenerator::SplitRoomsWithWater(SGameResource& game) {
  const SDungeonFloorData& settings = game.dungeonData.floor;
  if (settings.isolatedRoomsAllowed && settings.warpInIsolatedRoom) return;
  CRand& rand = game.rand;
  CMapControl& map = MapOf(game);
  // The channels are dug on every floor that gets this far; lakes and rivers follow only when
  // waterway_ is 1.
  DigSplitChannels(map, rand);
  if (waterway_ != 1) return;
  std::vector<SPoint> rivers = PourLakes(map, rand);
  LeadChannelsAway(map, rand, rivers);
  RunRiversToBorder(map, rand, rivers);
}

// The channel across each water-split room, from wall to wall.
void CFloorGenerator::DigSplitChannels(CMapControl& map, CRand& rand) {
  for (int i = 1; i <= 2; ++i) {
    SWaterSplit& split = splits_[i];
    if (!split.requested || !InGrid(split.column, split.row)) continue;
    const SFloorSection& room = Rm(split.column, split.row);
    SPoint e1, e2;
    if (split.across) {
      const int x = room.x + room.width / 2;
      e1 = FindChannelEnd(split.column, split.row, x, room.y, 1);
      e2 = FindChannelEnd(split.column, split.row, x, room.y + room.height, 4);
    } else {
      const int y = room.y + room.height / 2;
      e1 = FindChannelEnd(split.column, split.row, room.x, y, 2);
      e2 = FindChannelEnd(split.column, split.row, room.x + room.width, y, 8);
    }
    if (e1.x < 0 || e2.x < 0) {
      // Clearing the request also makes LeadChannelsAway skip this split, whose channel ends were
      // not stored.
      split.requested = false;
      continue;
    }
    DrawCorridor(map, e1.x, e1.y, e2.x, e2.y, split.across ? kDirDown : kDirRight, 4, rand, 0,
                 true, false);
    channelEnds1_[i] = e1;
    channelEnds2_[i] = e2;
  }
}

// Lakes of water over the walls; returns the cells where rivers leave them.
std::vector<SPoint> CFloorGenerator::PourLakes(CMapControl& map, CRand& rand) {
  std::vector<SPoint> rivers;
  // Counts down over every scanned cell, in the lake or not, and carries over from one lake to the
  // next, which spreads the river starts out.
  int countdown = Draw(rand, 32);
  const int lakes = Draw(rand, 3) + 2;
  for (int lake = 0; lake < lakes; ++lake) {
    int halfWidth = SDiceRange(3, 15, 2).Roll(rand);
    int halfHeight = halfWidth + Draw(rand, 9) - 4;
    // Oversized lakes are cut down so that the box fits the area and the position draws below get
    // a positive range.
    if (2 * halfWidth >= kAreaWidth) halfWidth = 26;
    if (2 * halfHeight >= kAreaHeight) halfHeight = 17;
    const int radius = std::max(halfWidth, halfHeight);
    const int x0 = Draw(rand, kAreaWidth - 2 * halfWidth);
    const int y0 = Draw(rand, kAreaHeight - 2 * halfHeight);
    std::vector<int> arc(static_cast<size_t>(std::max(radius, 0)));
    for (int i = 0; i < radius; ++i)
      arc[static_cast<size_t>(i)] =
          static_cast<int>(std::sqrt(static_cast<double>(radius * radius - i * i)));
    auto depth = [&](int p) {
      // Gives how far the round outline is set in from the box at position p along the longer
      // axis. For radius 10, p = 0 gives 10 - arc[9] = 10 - 4 = 6 and p = 9 gives 0; the second
      // half mirrors this.
      if (p < radius) return radius - arc[static_cast<size_t>(radius - 1 - p)];
      if (p < 2 * radius) return radius - arc[static_cast<size_t>(p - radius)];
      return radius;
    };
    for (int y = 0; y < 2 * halfHeight; ++y)
      for (int x = 0; x < 2 * halfWidth; ++x) {
        bool inside = false;
        if (halfWidth == radius) {
          // Scaling the inset flattens the circle to an oval: with radius 10 and halfHeight 5, an
          // inset of 6 becomes 3, so column 0 holds water for y from 3 to 7.
          const int edge = radius == 0 ? 0 : depth(x) * halfHeight / radius;
          inside = edge <= y && y <= 2 * halfHeight - edge;
        } else {
          const int edge = radius == 0 ? 0 : depth(y) * halfWidth / radius;
          inside = edge <= x && x <= 2 * halfWidth - edge;
        }
        if (inside) {
          PourWaterOnWall(map, x0 + x, y0 + y);
          // A start is taken at the first lake cell after the count has run out, even if that cell
          // was not wall and stayed dry.
          if (countdown < 0) {
            rivers.push_back({x0 + x, y0 + y});
            countdown = Draw(rand, 32) + 32;
          }
        }
        --countdown;
      }
  }

  return rivers;
}

// Each split channel's ends: one runs to the nearer border, the other to a river start
// (taken from `rivers`) or straight away.
void CFloorGenerator::LeadChannelsAway(CMapControl& map, CRand& rand, std::vector<SPoint>& rivers) {
  for (int i = 1; i <= 2; ++i) {
    const SWaterSplit& split = splits_[i];
    if (!split.requested || !InGrid(split.column, split.row)) continue;
    const SPoint e1 = channelEnds1_[i], e2 = channelEnds2_[i];
    SPoint freeEnd;
    int awayX = 0, awayY = 0;
    if (split.across) {
      // Compares the upper end's distance to the top with the lower end's distance to the bottom;
      // a tie goes to the bottom. An end close to its border runs straight out, others wind to a
      // random point on it.
      if (e1.y < kAreaHeight - e2.y) {
        if (e1.y < 4)
          PourStraightWater(map, e1, 0, -1);
        else
          DrawCorridor(map, Draw(rand, kAreaWidth), 0, e1.x, e1.y, kDirDown, 4, rand, 0, false, true);
        freeEnd = e2;
        awayY = 1;
      } else {
        if (e2.y > 32)
          PourStraightWater(map, e2, 0, 1);
        else
          DrawCorridor(map, e2.x, e2.y, Draw(rand, kAreaWidth), kAreaHeight, kDirDown, 4, rand, 0,
                       false, true);
        freeEnd = e1;
        awayY = -1;
      }
    } else {
      if (e1.x < kAreaWidth - e2.x) {
        if (e1.x < 4)
          PourStraightWater(map, e1, -1, 0);
        else
          DrawCorridor(map, 0, Draw(rand, kAreaHeight), e1.x, e1.y, kDirRight, 4, rand, 0, false,
                       true);
        freeEnd = e2;
        awayX = 1;
      } else {
        if (e2.x > 50)
          PourStraightWater(map, e2, 1, 0);
        else
          DrawCorridor(map, e2.x, e2.y, kAreaWidth, Draw(rand, kAreaHeight), kDirRight, 4, rand, 0,
                       false, true);
        freeEnd = e1;
        awayX = -1;
      }
    }
    // Takes the first start at least 3 cells away on either axis; closer ones are passed over and
    // stay in the list.
    auto river = std::find_if(rivers.begin(), rivers.end(), [&](const SPoint& p) {
      return std::abs(p.x - freeEnd.x) >= 3 || std::abs(p.y - freeEnd.y) >= 3;
    });
    if (river != rivers.end()) {
      const SPoint target = *river;
      // The start is copied before erase invalidates the iterator. Removing it keeps the second
      // split and RunRiversToBorder from using it again.
      rivers.erase(river);
      if (split.across) {
        // DrawCorridor is given its ends from top to bottom here, so they swap when the target
        // lies higher.
        if (target.y >= freeEnd.y)
          DrawCorridor(map, freeEnd.x, freeEnd.y, target.x, target.y, kDirDown, 4, rand, 0, false,
                       true);
        else
          DrawCorridor(map, target.x, target.y, freeEnd.x, freeEnd.y, kDirDown, 4, rand, 0, false,
                       true);
      } else {
        if (target.x >= freeEnd.x)
          DrawCorridor(map, freeEnd.x, freeEnd.y, target.x, target.y, kDirRight, 4, rand, 0,
                       false, true);
        else
          DrawCorridor(map, target.x, target.y, freeEnd.x, freeEnd.y, kDirRight, 4, rand, 0,
                       false, true);
      }
    } else {
      PourStraightWater(map, freeEnd, awayX, awayY);
    }
  }
}

// Every river left runs to the border its start lies towards.
void CFloorGenerator::RunRiversToBorder(CMapControl& map, CRand& rand,
                                        const std::vector<SPoint>& rivers) {
  for (const SPoint& p : rivers) {
    int border = -1;  // 0 left, 1 top, 2 right, 3 bottom
    // Later tests override earlier ones: (10, 10) matches left and then top, so it runs to the
    // top, while (30, 20) ends as bottom. Left remains only for x in 5..26 with y outside 5..31. A
    // start such as (2, 2) matches nothing and gets no river.
    if (p.x >= 5 && p.x <= 26) border = 0;
    if (p.y >= 5 && p.y <= 17) border = 1;
    if (p.x >= 27 && p.x <= 49) border = 2;
    if (p.y >= 18 && p.y <= 31) border = 3;
    switch (border) {
      case 1:
        DrawCorridor(map, Draw(rand, 53), 0, p.x, p.y, kDirDown, 4, rand, 0, false, true);
        break;
      case 0:
        DrawCorridor(map, 0, Draw(rand, 35), p.x, p.y, kDirRight, 4, rand, 0, false, true);
        break;
      case 3:
        DrawCorridor(map, p.x, p.y, Draw(rand, kAreaWidth), kAreaHeight, kDirDown, 4, rand, 0,
                     false, true);
        break;
      case 2:
        DrawCorridor(map, p.x, p.y, kAreaWidth, Draw(rand, kAreaHeight), kDirRight, 4, rand, 0,
                     false, true);
        break;
      default:
        break;
    }
  }
}
