#include "floor/map_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rand.h"
#include "platform/sjis.h"
#include "support/map_control_probe.h"

namespace {

// A map with a room of floor 5 over columns left..right and rows top..bottom, everything
// else diggable wall.
class MapFixture : public ::testing::Test {
 protected:
  CMapControl map;

  void SetUp() override {
    for (int x = 0; x < CMapControl::kWidth; ++x)
      for (int y = 0; y < CMapControl::kHeight; ++y) map.GetCell(x, y).terrain = 2;
  }
  void Room(int left, int top, int right, int bottom, uint8_t room) {
    for (int x = left; x <= right; ++x)
      for (int y = top; y <= bottom; ++y) {
        map.GetCell(x, y).terrain = 5;
        map.GetCell(x, y).room = room;
      }
  }
  void Corridor(int x, int y) {
    map.GetCell(x, y).terrain = 6;
    map.GetCell(x, y).room = 255;
  }
  std::vector<SPoint> Exits(int room) {
    std::vector<SPoint> out;
    map.GetPointsOfKind(out, room);
    return out;
  }
};

std::vector<SPoint> Offsets(const std::vector<SPoint>& cells, int x, int y) {
  std::vector<SPoint> out;
  for (const SPoint& p : cells) out.push_back({p.x - x, p.y - y});
  return out;
}

TEST_F(MapFixture, CellsOutsideTheGridAreAFreshBlankCellEachTime) {
  for (const SPoint p : {SPoint{64, 0}, SPoint{0, 44}, SPoint{-1, 5}}) {
    SMapCell& outside = map.GetCell(p.x, p.y);
    EXPECT_EQ(outside.terrain, 0);
    EXPECT_EQ(outside.room, 255);
    EXPECT_EQ(outside.object, 0);
    EXPECT_EQ(outside.objectChanged, 1);
    outside.terrain = 9;
    outside.object = IMapControl::kObjectItem;
    outside.room = 3;
    const SMapCell& again = map.GetCell(p.x, p.y);
    EXPECT_EQ(again.terrain, 0);
    EXPECT_EQ(again.object, 0);
    EXPECT_EQ(again.room, 255);
  }
  // Writing outside never reaches a grid cell, and the grid is column-major.
  EXPECT_EQ(map.GetCell(0, 0).terrain, 2);
  EXPECT_EQ(&map.GetCell(7, 4) + 1, &map.GetCell(7, 5));
  EXPECT_EQ(&map.GetCell(7, 4) + 44, &map.GetCell(8, 4));
  // The generation area is offset by (5, 4) and blank outside its 54 x 36 cells.
  EXPECT_EQ(&map.GetAreaCell(0, 0), &map.GetCell(5, 4));
  EXPECT_EQ(&map.GetAreaCell(53, 35), &map.GetCell(58, 39));
  map.GetAreaCell(54, 0).terrain = 7;
  EXPECT_EQ(map.GetAreaCell(54, 0).terrain, 0);
  EXPECT_EQ(map.GetCell(59, 4).terrain, 2);
}

// The block test answers as reading the nine cells one by one: inside the grid, on each
// edge and corner (where cells off the grid read as blank, room 255), for a room touched
// only by a corner cell of the block, and for the blank room byte itself.
TEST_F(MapFixture, TheRoomAroundACellAnswersAsTheNineCellsReadOneByOne) {
  Room(10, 10, 14, 13, 3);
  Room(0, 0, 3, 2, 1);
  Room(CMapControl::kWidth - 3, CMapControl::kHeight - 2, CMapControl::kWidth - 1, CMapControl::kHeight - 1, 2);
  map.GetCell(20, 20).room = 7;  // a lone cell: only blocks holding it touch room 7
  auto oneByOne = [&](int x, int y, uint8_t room) {
    for (int oy = -1; oy <= 1; ++oy)
      for (int ox = -1; ox <= 1; ++ox)
        if (map.GetCell(x + ox, y + oy).room == room) return true;
    return false;
  };
  int touching = 0;
  for (int x = -2; x <= CMapControl::kWidth + 1; ++x)
    for (int y = -2; y <= CMapControl::kHeight + 1; ++y)
      for (uint8_t room : {uint8_t{0}, uint8_t{1}, uint8_t{2}, uint8_t{3}, uint8_t{7}, uint8_t{255}}) {
        const bool expected = oneByOne(x, y, room);
        touching += expected ? 1 : 0;
        ASSERT_EQ(map.IsRoomAround(x, y, room), expected) << x << "," << y << " room " << int{room};
      }
  EXPECT_GT(touching, 0);
  EXPECT_TRUE(map.IsRoomAround(21, 21, 7));   // the lone cell is the block's corner
  EXPECT_FALSE(map.IsRoomAround(22, 22, 7));
  EXPECT_TRUE(map.IsRoomAround(-1, -1, 1));   // only (0, 0) of this block is on the grid
  EXPECT_TRUE(map.IsRoomAround(-1, 5, 255));  // cells off the grid read as blank
}

TEST_F(MapFixture, ClearLeavesBlankCellsAndEmptyLists) {
  Room(10, 10, 14, 14, 0);
  Corridor(15, 12);
  map.RebuildRoomExits();
  map.UpdateExplored(12, 12);
  map.shopRoom = 3;
  map.specialRooms.insert(2);
  map.Clear();
  EXPECT_EQ(map.exploredBox.left, -1);
  EXPECT_EQ(map.GetCell(12, 12).terrain, 0);
  EXPECT_EQ(map.GetCell(12, 12).room, 255);
  EXPECT_EQ(map.GetCell(12, 12).explored, 0);
  EXPECT_EQ(SMapControlProbe::Glyph(map, 12, 12), 0);
  EXPECT_TRUE(map.GetRoomExits().empty());
  EXPECT_EQ(map.shopRoom, -1);
  EXPECT_FALSE(map.IsSpecialRoom(2));
}

TEST(CMapControlTest, BackgroundNamesAndAnimationCounters) {
  EXPECT_EQ(CMapControl::FindBackground(SJ("倉庫")), 0);
  EXPECT_EQ(CMapControl::FindBackground(SJ("廃坑茶")), 19);
  EXPECT_EQ(CMapControl::FindBackground(SJ("海底")), -1);
  CMapControl map;
  map.wave = 380;
  map.frameCounter = 255;
  map.counter64 = 63;
  map.Animate();
  EXPECT_EQ(map.wave, 384);
  EXPECT_EQ(map.frameCounter, 0);
  EXPECT_EQ(map.counter64, 0);
  map.Animate();
  EXPECT_EQ(map.wave, 128);
  EXPECT_EQ(map.redrawAll, 0);
  map.Animate(true);
  EXPECT_EQ(map.redrawAll, 1);
}

TEST(CMapControlTest, TheMembersOtherSubsystemsUse) {
  CMapControl map;
  map.GetCell(3, 4).touched = 1;
  EXPECT_EQ(map.GetCell(3, 4).touched, 1);
  EXPECT_FALSE(map.TakeSoundRequest());
  map.soundRequest = 1;
  EXPECT_TRUE(map.TakeSoundRequest());
  EXPECT_FALSE(map.TakeSoundRequest());  // one shot
  map.darknessOrder[2] = 1;
  EXPECT_EQ(map.darknessOrder[0] + map.darknessOrder[1] + map.darknessOrder[2], 1);
  map.lookCursorRect = {4, 3, 59, 40};
  EXPECT_TRUE(IsPointInRect(map.lookCursorRect, 59, 3));
  map.Clear();
  EXPECT_EQ(map.GetCell(3, 4).touched, 0);
}

TEST_F(MapFixture, PlacingObjectsDependsOnTerrainAndWhatLiesThere) {
  struct Case {
    uint8_t terrain, object, code;
    bool allowed;
  } cases[] = {
      {3, 0, 9, false},  {4, 0, 9, true},   {15, 0, 9, true},   {20, 0, 9, false},
      {5, 14, 9, true},  {5, 10, 9, false}, {4, 0, 10, false},  {19, 0, 10, true},
      {13, 0, 10, false}, {6, 9, 10, false}, {18, 0, 13, true}, {5, 0, 13, true},
      {5, 9, 13, false}, {12, 12, 14, true}, {12, 10, 14, false}, {5, 0, 15, false},
  };
  for (const Case& c : cases) {
    map.GetCell(20, 20).terrain = c.terrain;
    map.GetCell(20, 20).object = c.object;
    EXPECT_EQ(map.CanPlaceObject(20, 20, c.code), c.allowed)
        << int(c.terrain) << "/" << int(c.object) << "/" << int(c.code);
  }
}

TEST_F(MapFixture, FirePillarsKeepTheLongerCountdownAndExpire) {
  Room(10, 10, 14, 14, 0);
  EXPECT_EQ(map.PlaceFirePillar(10, 10, 7, 300), 0);
  EXPECT_EQ(map.GetCell(10, 10).objectCounter, 254);
  EXPECT_EQ(map.PlaceFirePillar(11, 10, 7, 7), 0);
  EXPECT_EQ(map.PlaceFirePillar(11, 10, 8, 3), 0);
  EXPECT_EQ(map.GetCell(11, 10).objectCounter, 7);
  EXPECT_EQ(map.GetCell(11, 10).objectValue, 8);
  map.SetObject(12, 10, IMapControl::kObjectItem, 5, true);
  EXPECT_EQ(map.PlaceFirePillar(12, 10, 1, 3), 2);
  EXPECT_EQ(map.PlaceFirePillar(20, 20, 1, 3), 1);  // wall
  map.PlaceFirePillar(13, 10, 1, 1);
  map.GetCell(14, 10).object = IMapControl::kObjectPillar;
  map.GetCell(14, 10).objectCounter = 255;
  map.CountDownFirePillars();
  EXPECT_EQ(map.GetCell(13, 10).object, 0);
  EXPECT_EQ(map.GetCell(14, 10).objectCounter, 255);
  EXPECT_EQ(map.GetCell(11, 10).objectCounter, 6);
}

TEST_F(MapFixture, DiggingResultsByTerrain) {
  Room(10, 10, 14, 14, 0);
  map.GetCell(20, 20).terrain = 1;
  map.GetCell(21, 20).terrain = 3;
  map.GetCell(22, 20).terrain = 4;
  map.GetCell(23, 20).pendingTerrain = 6;
  EXPECT_EQ(map.DigWall(64, 3), 1);
  EXPECT_EQ(map.DigWall(20, 20), -1);
  EXPECT_EQ(map.DigWall(21, 20), -1);
  EXPECT_EQ(map.DigWall(22, 20), -1);
  EXPECT_EQ(map.DigWall(12, 12), 2);
  EXPECT_EQ(map.DigWall(23, 20), 3);
  EXPECT_EQ(map.GetCell(23, 20).terrain, 2);
  map.SetObject(30, 30, IMapControl::kObjectStairs, 2, false);
  EXPECT_EQ(map.soundRequest, 0) << "no other wall raises the map's sound";
  EXPECT_EQ(map.DigWall(30, 30), 0);
  EXPECT_EQ(map.GetCell(30, 30).terrain, 9);
  EXPECT_EQ(map.bonusStairsExposed, 1);
  EXPECT_EQ(map.soundRequest, 1) << "the bonus stairs come to light with the map's sound";
}

TEST_F(MapFixture, DiggingTheLastWallOfARowBesideARoomJoinsTheRowToTheRoom) {
  Room(10, 10, 14, 14, 0);
  for (int x = 10; x <= 14; ++x)
    if (x != 12) Corridor(x, 9);
  map.RebuildRoomExits();
  // Digging in the middle of a side leaves the cell a corridor with exits of its own.
  EXPECT_EQ(map.DigWall(12, 15), 0);
  EXPECT_EQ(map.GetCell(12, 15).room, 255);
  EXPECT_EQ(map.GetCell(11, 15).room, 255);
  const std::vector<SPoint> exits = Exits(0);
  EXPECT_NE(std::find(exits.begin(), exits.end(), SPoint{12, 15}), exits.end());

  EXPECT_EQ(map.DigWall(12, 9), 0);
  for (int x = 10; x <= 14; ++x) EXPECT_EQ(map.GetCell(x, 9).room, 0) << x;
  EXPECT_EQ(map.GetCell(12, 8).room, 255);
  EXPECT_EQ(map.GetCell(9, 9).room, 255);
  // Row 9 is room now, so it holds no exits any more.
  for (const SPoint& p : Exits(0)) EXPECT_NE(p.y, 9);
}

TEST_F(MapFixture, AStripNarrowerThanTheRoomSideStaysACorridor) {
  Room(10, 10, 14, 14, 0);
  for (int x = 11; x <= 14; ++x) Corridor(x, 9);
  map.GetCell(11, 9).terrain = 2;
  EXPECT_EQ(map.DigWall(11, 9), 0);  // column 10 of row 9 is still wall
  for (int x = 11; x <= 14; ++x) EXPECT_EQ(map.GetCell(x, 9).room, 255) << x;
}

TEST_F(MapFixture, RoomsThatRunTogetherTakeTheNumberOfTheRoomFixedFirst) {
  Room(10, 10, 12, 12, 1);
  Room(13, 10, 15, 12, 0);
  map.shopRoom = 0;
  map.RenumberRooms();
  for (int x = 10; x <= 15; ++x) EXPECT_EQ(map.GetCell(x, 11).room, 0) << x;
  map.shopRoom = -1;
  Room(30, 10, 32, 12, 3);
  Room(33, 10, 35, 12, 2);
  map.RenumberRooms();  // without a shop the room met first in scan order wins
  for (int x = 30; x <= 35; ++x) EXPECT_EQ(map.GetCell(x, 11).room, 3) << x;
}

TEST_F(MapFixture, RoomExitsAreCorridorCellsTouchingARoom) {
  Room(10, 10, 14, 14, 0);
  Room(17, 10, 20, 14, 1);
  Room(30, 10, 32, 10, 2);
  Room(30, 12, 32, 12, 2);
  Room(40, 10, 42, 12, 3);
  Corridor(15, 12);
  Corridor(16, 12);
  Corridor(31, 11);  // between two parts of room 2
  map.RebuildRoomExits();
  EXPECT_EQ(Exits(0), (std::vector<SPoint>{{15, 12}}));
  EXPECT_EQ(Exits(1), (std::vector<SPoint>{{16, 12}}));
  EXPECT_EQ(Exits(2), (std::vector<SPoint>{{31, 11}, {31, 11}}));
  EXPECT_TRUE(Exits(3).empty());
  Corridor(16, 10);
  map.AddExitsOfCell(16, 10);
  EXPECT_EQ(Exits(1), (std::vector<SPoint>{{16, 12}, {16, 10}}));
}

TEST_F(MapFixture, UsableExitsLeaveOutTheOneBesideTheCharacterAndBlockedOnes) {
  Room(10, 10, 14, 14, 0);
  Corridor(15, 12);
  Corridor(12, 9);
  Corridor(9, 11);
  map.RebuildRoomExits();
  std::vector<SPoint> out;
  map.GetUsableExits(out, 0, 14, 12, nullptr);
  EXPECT_EQ(out, (std::vector<SPoint>{{12, 9}, {9, 11}}));
  // An obstacle in the room in front of a walled passage blocks it unless it is in line.
  auto obstacle = [](int x, int y) { return x == 10 && y == 11; };
  map.GetUsableExits(out, 0, 12, 13, obstacle);
  EXPECT_EQ(out, (std::vector<SPoint>{{12, 9}, {15, 12}}));
  map.GetUsableExits(out, 0, 13, 11, obstacle);  // the obstacle is in row 11
  EXPECT_EQ(out, (std::vector<SPoint>{{12, 9}, {9, 11}, {15, 12}}));

  CMapControl lone;
  lone.GetCell(10, 10).terrain = 5;
  lone.GetCell(10, 10).room = 0;
  lone.GetCell(11, 10).terrain = 6;
  lone.RebuildRoomExits();
  lone.GetUsableExits(out, 0, 10, 10, nullptr);
  EXPECT_TRUE(out.empty());
}

TEST_F(MapFixture, AreaCellsFollowTheFacingOrder) {
  Room(10, 10, 20, 20, 0);
  std::vector<SPoint> out;
  map.CollectAreaCells(out, 15, 15, 5, 1, 6);
  EXPECT_EQ(Offsets(out, 15, 15), (std::vector<SPoint>{{0, 0}, {1, 0}, {1, 1}, {1, -1}, {0, 1},
                                                        {0, -1}, {-1, 1}, {-1, -1}, {-1, 0}}));
  map.CollectAreaCells(out, 15, 15, 5, 1, -1);
  EXPECT_EQ(Offsets(out, 15, 15), (std::vector<SPoint>{{0, 0}, {0, -1}, {0, 1}, {-1, 0}, {1, 0},
                                                        {-1, -1}, {1, 1}, {-1, 1}, {1, -1}}));
  map.CollectAreaCells(out, 15, 15, 5, 1, 3);  // up-left: up-right with dx negated
  EXPECT_EQ(Offsets(out, 15, 15)[1], (SPoint{-1, -1}));
  map.CollectAreaCells(out, 15, 15, 5, 1, 0);  // down: up negated
  EXPECT_EQ(Offsets(out, 15, 15)[1], (SPoint{0, 1}));
  map.CollectAreaCells(out, 15, 15, 5, 2, 4);
  ASSERT_EQ(out.size(), 25u);
  EXPECT_EQ(Offsets(out, 15, 15)[9], (SPoint{0, -2}));
  EXPECT_EQ(Offsets(out, 15, 15)[24], (SPoint{0, 2}));
  map.CollectAreaCells(out, 15, 15, 5, 0, 4);
  EXPECT_EQ(out, (std::vector<SPoint>{{15, 15}}));
}

TEST_F(MapFixture, TheOuterRingBehindAWallIsDropped) {
  Room(10, 10, 20, 20, 0);
  map.GetCell(16, 15).terrain = 2;  // the cell right of (15, 15) is wall
  map.GetCell(13, 15).terrain = 4;  // water two to the left
  std::vector<SPoint> out;
  map.CollectAreaCells(out, 15, 15, 5, 2, -1);
  const std::vector<SPoint> offsets = Offsets(out, 15, 15);
  auto has = [&](int dx, int dy) {
    return std::find(offsets.begin(), offsets.end(), SPoint{dx, dy}) != offsets.end();
  };
  EXPECT_FALSE(has(1, 0));  // the wall itself fails the terrain test
  EXPECT_TRUE(has(1, 1));   // adjacent cells are never dropped as hidden
  EXPECT_TRUE(has(1, -1));
  EXPECT_FALSE(has(2, 0));  // behind the wall
  EXPECT_FALSE(has(2, -1));
  EXPECT_FALSE(has(2, 1));
  EXPECT_TRUE(has(2, 2));  // the corner is behind the diagonal neighbour, which is open
  EXPECT_TRUE(has(2, -2));
  EXPECT_FALSE(has(-2, 0));  // water fails terrain 5
  EXPECT_TRUE(has(-2, 1));
  EXPECT_EQ(offsets.size(), 25u - 5u);
  map.CollectAreaCells(out, 15, 15, 4, 2, -1);
  EXPECT_EQ(out.size(), 25u - 4u);  // with minimum terrain 4 the water is taken
}

TEST_F(MapFixture, PointsBesideTheRoomAndTheShuffle) {
  Room(10, 10, 14, 14, 0);
  Corridor(15, 12);
  std::vector<SPoint> points{{15, 12}, {16, 12}, {9, 10}, {12, 15}};
  std::vector<SPoint> fromCorridor = points;
  map.KeepPointsBesideRoom(fromCorridor, 15, 12, 1);
  EXPECT_EQ(fromCorridor, points);
  map.KeepPointsBesideRoom(points, 12, 12, 1);
  EXPECT_EQ(points, (std::vector<SPoint>{{15, 12}, {9, 10}, {12, 15}}));

  std::vector<SPoint> list{{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  CRand a(77), b(77);
  CMapControl::ShufflePoints(list, a);
  std::vector<SPoint> expected{{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  for (int i = 0; i < 4; ++i) std::swap(expected[i], expected[i + b.Get(4 - i)]);
  EXPECT_EQ(list, expected);
  EXPECT_EQ(a.GetRaw(), b.GetRaw());  // exactly four draws
  std::vector<SPoint> empty;
  CMapControl::ShufflePoints(empty, a);
  EXPECT_EQ(a.GetRaw(), b.GetRaw());  // none for an empty list
}

TEST_F(MapFixture, DrainingALakeFloodsEveryConnectedWaterCell) {
  // A winding lake far larger than a recursion would like: every cell of the play box.
  for (int x = 1; x < 63; ++x)
    for (int y = 1; y < 43; ++y) map.GetCell(x, y).terrain = (x % 4 == 0 && y != 1) ? 2 : 4;
  map.GetCell(60, 30).terrain = 2;
  map.DrainWater(2, 2);
  int water = 0, ground = 0;
  for (int x = 0; x < 64; ++x)
    for (int y = 0; y < 44; ++y) {
      water += map.GetCell(x, y).terrain == 4;
      ground += map.GetCell(x, y).terrain == 9;
    }
  EXPECT_EQ(water, 0);
  EXPECT_GT(ground, 1500);
  map.GetCell(5, 5).terrain = 6;
  map.DrainWater(5, 5);  // land: nothing happens
  EXPECT_EQ(map.GetCell(5, 5).terrain, 6);
  EXPECT_EQ(map.DrainCell(5, 5), 2);
  EXPECT_EQ(map.DrainCell(0, 0), -1);
  EXPECT_EQ(map.DrainCell(-1, 0), 1);
}

TEST_F(MapFixture, EvaporationNeverLeavesIceOrShopFloor) {
  const uint8_t before[] = {4, 10, 13, 14, 15, 16, 17, 11, 3};
  const uint8_t after[] = {9, 9, 7, 8, 9, 8, 9, 11, 3};
  for (int i = 0; i < 9; ++i) map.GetCell(10 + i, 10).terrain = before[i];
  map.iceFloor = 1;
  map.EvaporateWater();
  for (int i = 0; i < 9; ++i) EXPECT_EQ(map.GetCell(10 + i, 10).terrain, after[i]) << i;
  EXPECT_EQ(map.iceFloor, 0);
}

TEST_F(MapFixture, FreezingTurnsWaterToIceAndCoolsALavaFloor) {
  map.GetCell(10, 10).terrain = 4;
  map.GetCell(11, 10).terrain = 15;
  map.GetCell(12, 10).terrain = 3;
  map.FreezeWater();
  EXPECT_EQ(map.GetCell(10, 10).terrain, 10);
  EXPECT_EQ(map.GetCell(11, 10).terrain, 10);
  EXPECT_EQ(map.GetCell(12, 10).terrain, 3);
  EXPECT_EQ(map.iceFloor, 1);
  map.iceFloor = 0;
  map.lavaFloor = 1;
  map.FreezeWater();
  EXPECT_EQ(map.GetCell(12, 10).terrain, 9);
  EXPECT_EQ(map.lavaFloor, 0);
  EXPECT_EQ(map.iceFloor, 0);
}

TEST_F(MapFixture, CollapsingWallsMakesOneRoom) {
  Room(10, 10, 14, 14, 2);
  map.GetCell(20, 20).terrain = 11;
  map.SetObject(30, 30, IMapControl::kObjectStairs, 2, false);
  map.monsterHouseRoom = 2;
  map.darkFloor = 1;
  map.CollapseWalls();
  EXPECT_EQ(map.GetCell(30, 30).terrain, 5);
  EXPECT_EQ(map.GetCell(20, 20).terrain, 11);
  EXPECT_EQ(map.GetCell(3, 3).terrain, 5);
  EXPECT_EQ(map.GetCell(2, 3).terrain, 2);
  EXPECT_EQ(map.GetCell(40, 40).room, 0);
  EXPECT_EQ(map.bonusStairsExposed, 1);
  EXPECT_EQ(map.soundRequest, 1);
  EXPECT_EQ(map.monsterHouseRoom, 0);
  EXPECT_EQ(map.darkFloor, 0);
  EXPECT_EQ(map.GetCell(59, 40).explored, 1);
  EXPECT_EQ(map.GetCell(60, 40).explored, 0);
}

TEST_F(MapFixture, HiddenCorridorsOpenAlongTheDirectionAndHiddenRoomsWhole) {
  for (int x = 20; x <= 25; ++x) {
    map.GetCell(x, 20).pendingTerrain = 6;
  }
  Room(30, 10, 33, 12, 4);
  for (int x = 30; x <= 33; ++x)
    for (int y = 10; y <= 12; ++y) {
      map.GetCell(x, y).pendingTerrain = 5;
      map.GetCell(x, y).terrain = 2;
    }
  EXPECT_FALSE(map.Uncover(19, 20, 6));
  EXPECT_TRUE(map.Uncover(20, 20, 6));
  for (int x = 20; x <= 25; ++x) EXPECT_EQ(map.GetCell(x, 20).terrain, 6) << x;
  map.GetCell(40, 20).pendingTerrain = 6;
  map.GetCell(41, 20).pendingTerrain = 6;
  EXPECT_TRUE(map.Uncover(40, 20, -1));
  EXPECT_EQ(map.GetCell(41, 20).terrain, 2);
  EXPECT_TRUE(map.Uncover(31, 11, -1));
  for (int x = 30; x <= 33; ++x) EXPECT_EQ(map.GetCell(x, 10).terrain, 5) << x;
}

TEST_F(MapFixture, ExploringARoomMarksItAndItsWallsButBlindnessOnlyTheCell) {
  Room(10, 10, 14, 14, 0);
  Corridor(15, 12);
  map.blind = 1;
  map.UpdateExplored(12, 12);
  EXPECT_EQ(map.GetCell(12, 12).explored, 1);
  EXPECT_EQ(map.GetCell(13, 12).explored, 0);
  EXPECT_EQ(map.GetCell(17, 16).seen, 1);
  EXPECT_EQ(map.GetCell(18, 12).seen, 0);
  map.blind = 0;
  map.UpdateExplored(12, 12);
  EXPECT_EQ(map.GetCell(10, 10).explored, 1);
  EXPECT_EQ(map.GetCell(9, 9).explored, 1);  // the wall ring
  EXPECT_EQ(map.GetCell(15, 12).explored, 1);
  EXPECT_EQ(map.GetCell(16, 12).explored, 0);
  EXPECT_EQ(SMapControlProbe::Glyph(map, 12, 12) >> 12, 1);
  EXPECT_EQ(SMapControlProbe::Glyph(map, 9, 9) >> 12, 3);
  EXPECT_EQ(SMapControlProbe::Glyph(map, 9, 9) & 0x1C0, 4u << 6);  // bottom-right quarter sees the corner
  EXPECT_EQ(map.exploredBox, (SCellRect{9, 9, 15, 15}));
}

TEST_F(MapFixture, RevealingTheMapKeepsWhatTheHeroineHasSeen) {
  map.GetCell(20, 20).pendingTerrain = 6;
  map.SetObject(30, 30, IMapControl::kObjectTrap, 330, false);
  map.GetCell(5, 5).seen = 1;
  map.RevealMap();
  EXPECT_EQ(map.GetCell(20, 20).terrain, 6);
  EXPECT_EQ(map.GetCell(30, 30).explored, 1);
  EXPECT_EQ(map.GetCell(30, 30).seen, 0);
  EXPECT_EQ(map.GetCell(5, 5).seen, 1);
  EXPECT_EQ(map.floorRevealed, 1);
  EXPECT_EQ(map.anyPositionKnown, 1);
  EXPECT_EQ(map.GetCell(30, 30).objectKnown, 0);
  map.RevealAllTraps();
  EXPECT_EQ(map.GetCell(30, 30).objectKnown, 1);
}

TEST_F(MapFixture, MonsterHouseRoomAnswer) {
  Room(10, 10, 14, 14, 2);
  EXPECT_EQ(map.IsInMonsterHouseRoom(12, 12), -1);
  map.SetMonsterHouse(2, "x");
  EXPECT_EQ(map.IsInMonsterHouseRoom(12, 12), 0);
  EXPECT_EQ(map.IsInMonsterHouseRoom(20, 20), -1);
  EXPECT_EQ(map.monsterHouseName, "x");
}

}  // namespace

namespace {

// The kept stairs cells follow every way the stairs come and go: placed through the map,
// written into a cell and announced, slid off a cell, and wiped by the next floor.
TEST_F(MapFixture, KeptStairsCellsFollowTheStairs) {
  Room(10, 10, 30, 30, 0);
  using V = std::vector<SPoint>;
  EXPECT_EQ(map.StairsCells(), V{});
  map.SetObject(20, 12, IMapControl::kObjectStairs, 0, true);
  EXPECT_EQ(map.StairsCells(), (V{{20, 12}}));
  // A second stairs placed through the map is listed in storage (column) order.
  map.SetObject(15, 25, IMapControl::kObjectStairs, 2, true);
  EXPECT_EQ(map.StairsCells(), (V{{15, 25}, {20, 12}}));
  // Stairs moved by writing the cells straight: the emptied cell gives the list away.
  map.GetCell(20, 12).object = 0;
  map.GetCell(21, 12).object = IMapControl::kObjectStairs;
  EXPECT_EQ(map.StairsCells(), (V{{15, 25}, {21, 12}}));
  // Stairs written into a cell beside kept ones are announced by the writer.
  map.GetCell(11, 11).object = IMapControl::kObjectStairs;
  map.ForgetStairs();
  EXPECT_EQ(map.StairsCells(), (V{{11, 11}, {15, 25}, {21, 12}}));
  // Stairs overwritten through the map leave the list.
  map.SetObject(15, 25, IMapControl::kObjectItem, 1, true);
  EXPECT_EQ(map.StairsCells(), (V{{11, 11}, {21, 12}}));
  map.Clear();
  EXPECT_EQ(map.StairsCells(), V{});
}

}  // namespace
