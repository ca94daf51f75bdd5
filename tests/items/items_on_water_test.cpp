// The end of every turn wets the scrolls and food lying on water. The map lists the items
// on water in one pass over its cells; the list must be the one the plain cell-by-cell
// scan finds after every change of the floor, and only those items get wet.
#include <gtest/gtest.h>

#include <vector>

#include "floor/map_control.h"
#include "item_fixture.h"
#include "game/item_flags.h"

namespace items_on_water_test {

using itemtest::ItemFixture;
using itemtest::kRice;
using itemtest::kScroll;

constexpr uint8_t kWater = 4;
constexpr uint8_t kPuddle = 14;
constexpr uint8_t kFloor = 7;

class ItemsOnWaterTest : public ItemFixture {
 protected:
  void Place(int x, int y, uint8_t terrain, uint16_t item) {
    SMapCell& cell = map().GetCell(x, y);
    cell.terrain = terrain;
    cell.object = IMapControl::kObjectItem;
    cell.objectValue = item;
  }
  std::vector<uint16_t> Listed() const {
    std::vector<uint16_t> out;
    game.map->CollectItemsOnWater(out);
    return out;
  }
  // Every cell asked one by one, in the map's order.
  std::vector<uint16_t> Scanned() const {
    std::vector<uint16_t> out;
    game.map->ForEachCellWithObject(IMapControl::kObjectItem, [&](int x, int y, const SMapCell& c) {
      if (game.map->IsWaterCell(x, y)) out.push_back(c.objectValue);
    });
    return out;
  }
  bool Wet(uint16_t item) { return (At(item).flags & item_flag::kWet) != 0; }
};

TEST_F(ItemsOnWaterTest, TheListFollowsTheFloorAndMatchesTheCellByCellScan) {
  const uint16_t a = Make(kScroll), b = Make(kScroll), c = Make(kRice), d = Make(kRice);
  Place(3, 40, kWater, a);   // a far row: the list is not cut at the first column
  Place(63, 2, kPuddle, b);  // the last column
  Place(10, 10, kFloor, c);
  Place(0, 0, kWater, 0xFFFF);  // a trap is no item
  map().GetCell(0, 0).object = IMapControl::kObjectTrap;
  EXPECT_EQ(Listed(), (std::vector<uint16_t>{a, b}));
  EXPECT_EQ(Listed(), Scanned());

  map().GetCell(10, 10).terrain = 16;  // the floor floods into a puddle
  Place(20, 5, 13, d);
  EXPECT_EQ(Listed(), (std::vector<uint16_t>{a, c, d, b}));
  EXPECT_EQ(Listed(), Scanned());

  map().GetCell(63, 2).terrain = kFloor;  // drained
  map().GetCell(3, 40).object = 0;        // picked up
  EXPECT_EQ(Listed(), (std::vector<uint16_t>{c, d}));
  EXPECT_EQ(Listed(), Scanned());

  map().Clear();
  EXPECT_TRUE(Listed().empty());
}

TEST_F(ItemsOnWaterTest, OnlyTheItemsOnWaterGetWetAtTheEndOfTheTurn) {
  const uint16_t onWater = Make(kScroll), onPuddle = Make(kRice), dry = Make(kScroll);
  Place(5, 5, kWater, onWater);
  Place(6, 5, kPuddle, onPuddle);
  Place(7, 5, kFloor, dry);
  game.WetItemsOnWater();
  EXPECT_TRUE(Wet(onWater));
  EXPECT_TRUE(Wet(onPuddle));
  EXPECT_FALSE(Wet(dry));
  // An item thrown into the water later gets wet at the next end of turn.
  map().GetCell(7, 5).terrain = kWater;
  game.WetItemsOnWater();
  EXPECT_TRUE(Wet(dry));
}

}  // namespace items_on_water_test
