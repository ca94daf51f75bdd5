#include "turn/flight_path.h"

#include "flight_fixture.h"

namespace flighttest {
namespace {

class FlightPathTest : public FlightFixture {};

TEST_F(FlightPathTest, RangesOfOneAndTenInAnEmptyRoom) {
  struct Case {
    int range;
    int direction;
    SPoint end;
    int left;
  };
  const Case cases[] = {
      {1, 6, {11, 10}, 0},   // the adjacent cell
      {10, 6, {20, 10}, 0},  // ten cells along an empty row
      {3, 7, {13, 13}, 0},   // diagonally
      {0, 2, {9, 10}, -1},   // no range left: the first cell all the same
  };
  for (const Case& c : cases) {
    int range = c.range;
    const SPoint end = TraceFlightPath(game(), range, 10, 10, c.direction, false, false);
    EXPECT_EQ(end, c.end) << c.range << " " << c.direction;
    EXPECT_EQ(range, c.left) << c.range;
  }
}

TEST_F(FlightPathTest, RangeOneEndsOnTheAdjacentCellWhateverStandsThere) {
  map().GetCell(11, 10).terrain = 1;
  int range = 1;
  EXPECT_EQ(TraceFlightPath(game(), range, 10, 10, 6, false, true), (SPoint{11, 10}));
  // The last cell a range reaches is not tested: a wall right behind it is never reached.
  map().GetCell(11, 10).terrain = 6;
  map().GetCell(13, 10).terrain = 1;
  range = 2;
  EXPECT_EQ(TraceFlightPath(game(), range, 10, 10, 6, false, true), (SPoint{12, 10}));
}

TEST_F(FlightPathTest, WallsCharactersAndTheHeroineStopAFlightOnTheirCell) {
  map().GetCell(16, 10).terrain = 2;
  int range = 0xFFFF;
  EXPECT_EQ(TraceFlightPath(game(), range, 10, 10, 6, false, false), (SPoint{16, 10}));
  EXPECT_EQ(range, 0xFFFF - 7);  // the first step and six cells tested

  AddMonster(5, 13, 10);
  range = 10;
  EXPECT_EQ(TraceFlightPath(game(), range, 10, 10, 6, false, false), (SPoint{13, 10}));

  // Flying back toward the heroine stops on her.
  range = 10;
  EXPECT_EQ(TraceFlightPath(game(), range, 15, 10, 2, false, false), (SPoint{13, 10}));
  range = 10;
  EXPECT_EQ(TraceFlightPath(game(), range, 12, 10, 2, false, false), (SPoint{10, 10}));

  // Off the grid: the cell just outside is where it ends.
  range = 0xFFFF;
  EXPECT_EQ(TraceFlightPath(game(), range, 0, 3, 2, false, false), (SPoint{-1, 3}));
}

TEST_F(FlightPathTest, AMonsterThatLetsFlightsPassIsFlownOver) {
  SMonster& m = AddMonster(5, 13, 10);
  GiveAbility(m, 377);
  int range = 5;
  EXPECT_EQ(TraceFlightPath(game(), range, 10, 10, 6, false, false), (SPoint{15, 10}));
}

TEST_F(FlightPathTest, ObjectsAndFirePillarsStopOnlyWhenAsked) {
  const uint16_t scroll = Make(KindOf(item_category::kScroll));
  items().PutItemOnFloor(game(), scroll, 12, 10, false);
  map().GetCell(14, 10).object = IMapControl::kObjectPillar;
  int range = 10;
  EXPECT_EQ(TraceFlightPath(game(), range, 10, 10, 6, true, false), (SPoint{12, 10}));
  range = 10;
  EXPECT_EQ(TraceFlightPath(game(), range, 10, 10, 6, false, true), (SPoint{14, 10}));
  range = 10;
  EXPECT_EQ(TraceFlightPath(game(), range, 10, 10, 6, false, false), (SPoint{20, 10}));
  // Shop goods and hidden traps do not stop a bolt; visible traps and stairs do.
  items().GetItem(scroll).flags |= item_flag::kShopGoods;
  map().GetCell(14, 10).object = IMapControl::kObjectTrap;
  map().GetCell(14, 10).objectKnown = 0;
  map().GetCell(16, 10).object = IMapControl::kObjectStairs;
  range = 10;
  EXPECT_EQ(TraceFlightPath(game(), range, 10, 10, 6, true, false), (SPoint{16, 10}));
  map().GetCell(14, 10).objectKnown = 1;
  range = 10;
  EXPECT_EQ(TraceFlightPath(game(), range, 10, 10, 6, true, false), (SPoint{14, 10}));
}

}  // namespace
}  // namespace flighttest
