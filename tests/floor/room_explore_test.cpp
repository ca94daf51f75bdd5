// Entering or walking in a room explores it: every room cell and its eight neighbours are
// marked explored and get their automap glyph, room cells row by row from the top left, a
// glyph reading the explored marks around it at the moment it is made. The map leaves out
// glyphs that a later step of the same pass makes again; what it leaves behind must be
// what the plain cell-by-cell pass leaves, glyph for glyph and mark for mark.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "floor/map_control.h"
#include "support/map_control_probe.h"

namespace room_explore_test {

constexpr int kRingOffsets[8][2] = {{0, -1}, {-1, -1}, {-1, 0}, {-1, 1},
                                    {0, 1},  {1, 1},   {1, 0},  {1, -1}};

// The plain pass, written from the rule with the map's public cell operations.
void ExploreByTheRule(CMapControl& map, int x, int y) {
  map.GetCell(x, y).explored = 1;
  map.UpdateGlyph(x, y, true);
  for (int cx = x - 5; cx <= x + 5; ++cx)
    for (int cy = y - 4; cy <= y + 4; ++cy)
      if (CMapControl::IsInGrid(cx, cy)) map.GetCell(cx, cy).seen = 1;
  auto exploreAround = [&](int cx, int cy) {
    for (const auto& d : kRingOffsets) map.GetCell(cx + d[0], cy + d[1]).explored = 1;
    for (const auto& d : kRingOffsets) map.UpdateGlyph(cx + d[0], cy + d[1], true);
  };
  const SMapCell& here = map.GetCell(x, y);
  if (!here.IsInRoom()) {
    exploreAround(x, y);
    return;
  }
  const uint8_t room = here.room;
  for (int cy = 1; cy <= 42; ++cy)
    for (int cx = 1; cx <= 62; ++cx)
      if (map.GetCell(cx, cy).room == room) {
        map.GetCell(cx, cy).explored = 1;
        map.UpdateGlyph(cx, cy, true);
        exploreAround(cx, cy);
      }
}

// Two rooms of uneven shape with wall pillars, water and lava inside, a corridor between
// them, objects of every kind and a few cells explored before.
void BuildFloor(CMapControl& map) {
  map.Clear();
  for (int x = 0; x < CMapControl::kWidth; ++x)
    for (int y = 0; y < CMapControl::kHeight; ++y) {
      SMapCell& c = map.GetCell(x, y);
      c = SMapCell{};
      c.terrain = 2;
    }
  uint32_t hash = 12345;
  auto next = [&hash] {
    hash = hash * 1103515245u + 12345u;
    return (hash >> 16) & 0x7FFF;
  };
  auto room = [&](int left, int top, int right, int bottom, uint8_t id) {
    for (int x = left; x <= right; ++x)
      for (int y = top; y <= bottom; ++y) {
        // Cut corners and scattered pillars make the room's edge ragged.
        if ((x == left || x == right) && (y == top || y == bottom)) continue;
        const int roll = static_cast<int>(next() % 20);
        SMapCell& c = map.GetCell(x, y);
        if (roll == 0) continue;  // a wall pillar inside
        c.terrain = roll == 1 ? 4 : roll == 2 ? 3 : roll == 3 ? 10 : 5;
        c.room = id;
        if (roll == 4) c.object = IMapControl::kObjectItem;
        if (roll == 5) c.object = IMapControl::kObjectTrap;
        if (roll == 6) c.object = IMapControl::kObjectStairs;
        if (roll == 7) c.object = IMapControl::kObjectPillar;
      }
  };
  room(4, 3, 20, 14, 1);
  room(30, 20, 45, 40, 2);
  for (int x = 21; x <= 29; ++x) {
    map.GetCell(x, 9).terrain = 6;
    map.GetCell(x, 9).room = 255;
  }
  for (int y = 9; y <= 19; ++y) {
    map.GetCell(29, y).terrain = 6;
    map.GetCell(29, y).room = 255;
  }
  for (int x = 22; x <= 26; ++x) map.GetCell(x, 9).explored = 1;
  map.GetCell(30, 25).explored = 1;
}

void ExpectSameMaps(const CMapControl& a, const CMapControl& b, const char* where) {
  int differences = 0;
  for (int x = 0; x < CMapControl::kWidth; ++x)
    for (int y = 0; y < CMapControl::kHeight; ++y) {
      const SMapCell& ca = a.GetCell(x, y);
      const SMapCell& cb = b.GetCell(x, y);
      const bool same = SMapControlProbe::Glyph(a, x, y) == SMapControlProbe::Glyph(b, x, y) && ca.explored == cb.explored &&
                        ca.seen == cb.seen && ca.objectKnown == cb.objectKnown &&
                        ca.objectChanged == cb.objectChanged;
      if (!same && ++differences <= 5)
        ADD_FAILURE() << where << ": cell " << x << "," << y << " glyph " << SMapControlProbe::Glyph(a, x, y)
                      << " against " << SMapControlProbe::Glyph(b, x, y);
    }
  EXPECT_EQ(a.stairsKnown, b.stairsKnown) << where;
  EXPECT_EQ(a.exploredBox.left, b.exploredBox.left) << where;
  EXPECT_EQ(a.exploredBox.top, b.exploredBox.top) << where;
  EXPECT_EQ(a.exploredBox.right, b.exploredBox.right) << where;
  EXPECT_EQ(a.exploredBox.bottom, b.exploredBox.bottom) << where;
}

TEST(RoomExploreTest, AWalkThroughTwoRoomsLeavesWhatThePlainPassLeaves) {
  CMapControl walked;
  CMapControl byRule;
  BuildFloor(walked);
  BuildFloor(byRule);
  // Into the first room, across it, out along the corridor and into the second room.
  const int path[][2] = {{12, 8}, {13, 8}, {20, 9}, {22, 9}, {26, 9}, {29, 12},
                         {29, 19}, {31, 21}, {38, 30}, {44, 39}, {6, 5}};
  for (const auto& p : path) {
    walked.UpdateExplored(p[0], p[1]);
    ExploreByTheRule(byRule, p[0], p[1]);
    ExpectSameMaps(walked, byRule, (std::to_string(p[0]) + "," + std::to_string(p[1])).c_str());
  }
  // The pass did explore: the second room's far corner has a glyph.
  EXPECT_NE(SMapControlProbe::Glyph(walked, 44, 39), 0);
}

// Walking on in a room explored before keeps nothing stale: between the steps the cells
// change as play changes them (the view clearing an object's changed mark, an item put
// down unseen, a trap found, a neighbour of the walls opened and explored, a room grown
// over a dug wall, room bytes written straight and the map told), and after each step the
// map is what the plain pass leaves.
TEST(RoomExploreTest, WalkingOnAfterChangesLeavesWhatThePlainPassLeaves) {
  CMapControl walked;
  CMapControl byRule;
  BuildFloor(walked);
  BuildFloor(byRule);
  struct SStep {
    const char* what;
    void (*change)(CMapControl&);
    int x, y;
  };
  const SStep steps[] = {
      {"first walk", [](CMapControl&) {}, 12, 8},
      {"the same step again", [](CMapControl&) {}, 13, 8},
      {"the view drew the objects",
       [](CMapControl& m) {
         for (int x = 0; x < CMapControl::kWidth; ++x)
           for (int y = 0; y < CMapControl::kHeight; ++y) m.GetCell(x, y).objectChanged = 0;
       },
       14, 8},
      {"an item put down unseen", [](CMapControl& m) { m.SetObject(10, 10, IMapControl::kObjectItem, 7, false); }, 14, 9},
      {"a trap found",
       [](CMapControl& m) {
         m.SetObject(8, 6, IMapControl::kObjectTrap, 3, false);
         m.GetCell(8, 6).objectChanged = 0;
       },
       14, 9},
      {"a trap shown", [](CMapControl& m) { m.RevealObject(8, 6); }, 14, 10},
      {"a cell beside the walls opened and explored",
       [](CMapControl& m) {
         m.GetCell(22, 10).terrain = 6;
         m.GetCell(22, 10).explored = 1;
       },
       15, 10},
      {"a wall dug beside the room", [](CMapControl& m) { m.DigWall(21, 4); }, 15, 9},
      {"room bytes written and the map told",
       [](CMapControl& m) {
         for (int y = 4; y <= 6; ++y) {
           m.GetCell(22, y).terrain = 5;
           m.GetCell(22, y).room = 1;
         }
         m.ForgetKeptAnswers();
       },
       15, 8},
      {"and walked on", [](CMapControl&) {}, 16, 8},
  };
  for (const SStep& step : steps) {
    step.change(walked);
    step.change(byRule);
    walked.UpdateExplored(step.x, step.y);
    ExploreByTheRule(byRule, step.x, step.y);
    ExpectSameMaps(walked, byRule, step.what);
  }
  // The steps did reach the changed cells: the item and the trap are shown, the dug cell
  // and the written strip belong to the room and are explored.
  EXPECT_EQ(walked.GetCell(10, 10).objectKnown, 1);
  EXPECT_EQ(walked.GetCell(22, 5).explored, 1);
  EXPECT_EQ(walked.GetCell(23, 5).explored, 1);
}

}  // namespace room_explore_test

namespace room_explore_test {

// A map known from the start draws every glyph of the box at once; it must leave what
// drawing the box's cells one by one and then marking every cell seen leaves, whether
// objects are shown or not, with cells left unexplored here and there.
TEST(RoomExploreTest, AKnownMapDrawnAtOnceLeavesWhatTheCellByCellPassLeaves) {
  for (const bool showObjects : {true, false}) {
    CMapControl atOnce;
    CMapControl byCell;
    for (CMapControl* map : {&atOnce, &byCell}) {
      BuildFloor(*map);
      uint32_t hash = 777;
      for (int x = 0; x < CMapControl::kWidth; ++x)
        for (int y = 0; y < CMapControl::kHeight; ++y) {
          hash = hash * 1103515245u + 12345u;
          if ((hash >> 16) % 7 != 0) map->GetCell(x, y).explored = 1;
        }
    }
    atOnce.RefreshAutomap(showObjects);
    for (int y = 3; y <= 40; ++y)
      for (int x = 4; x <= 59; ++x) byCell.UpdateGlyph(x, y, showObjects);
    for (int x = 0; x < CMapControl::kWidth; ++x)
      for (int y = 0; y < CMapControl::kHeight; ++y) byCell.GetCell(x, y).seen = 1;
    ExpectSameMaps(atOnce, byCell, showObjects ? "objects shown" : "objects hidden");
    // Walls beside open cells got their corner shapes.
    int shapedWalls = 0;
    for (int x = 4; x <= 59; ++x)
      for (int y = 3; y <= 40; ++y) {
        const uint16_t glyph = SMapControlProbe::Glyph(atOnce, x, y);
        shapedWalls += (glyph & 0xF000) == 0x3000 && (glyph & 0x0FFF) != 0 ? 1 : 0;
      }
    EXPECT_GT(shapedWalls, 20) << showObjects;
  }
}

}  // namespace room_explore_test
