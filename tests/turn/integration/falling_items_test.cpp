/*
 * Drives items that fall or land through the two action queues and checks where they end up. Each
 * test shapes the fixture's floor, makes items, pushes a drop or a landing and calls RunStacks
 * before it reads anything, since the pushed work is carried out there. Drops go on the
 * consequence queue and landings on the turn queue. The outcome is read from the map cells, the
 * item records and the message history, which must agree: an item either lies on one cell or its
 * record is freed.
 */
#include "turn/falling_items.h"

#include <vector>

#include "flight_fixture.h"

namespace flighttest {
namespace {

class FallingItemsTest : public FlightFixture {
 protected:
  uint16_t Scroll() { return Make(KindOf(item_category::kScroll)); }
  uint16_t Pot() {
    const uint16_t pot = Make(268);
    // A room of 3 lets the water test see exactly one unit go, from 3 to 2.
    items().GetItem(pot).value = 3;
    return pot;
  }
  // No item lies in a wall or off the map, and no cell holds a freed record.
  void ExpectNoItemInWalls() {
    for (int y = 0; y < IMapControl::kHeight; ++y)
      for (int x = 0; x < IMapControl::kWidth; ++x) {
        const SMapCell& cell = map().GetCell(x, y);
        if (cell.object != IMapControl::kObjectItem) continue;
        // The fixture's walls are terrain 1, water is 4 and ground 6, so an item on water passes
        // and one in a wall fails.
        EXPECT_GT(cell.terrain, 3) << x << "," << y;
        EXPECT_FALSE(items().GetItem(cell.objectValue).IsFree()) << x << "," << y;
      }
  }
};

TEST_F(FallingItemsTest, ThreeItemsAroundAFreeCellTakeTheFirstThreeCandidateCells) {
  std::vector<SPoint> candidates;
  // Collected before the drop, while the cells are still empty; the order of this list is the
  // order the items must fill.
  map().CollectAreaCells(candidates, 15, 15, 3, 2, -1);
  ASSERT_GE(candidates.size(), 3u);
  const std::vector<uint16_t> dropped = {Scroll(), Scroll(), Scroll()};
  PushDropItems(consequences(), dropped, 15, 15, true);
  EXPECT_EQ(RunStacks(), 2);  // the flights, then the items are laid down
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(ItemAt(candidates[i].x, candidates[i].y), dropped[i]) << i;
  EXPECT_EQ(HistoryCount("は地面に落ちた。"), 3);
}

TEST_F(FallingItemsTest, ItemsThatFindNoCellVanishAndNeverLieInAWall) {
  // A pocket of one cell of ground inside the wall.
  Fill(5, 5, 30, 20, 1, 255);
  // With the room walled up, (40, 30) is the only ground left: the first scroll takes it and the
  // other two have nowhere to go.
  Fill(40, 30, 40, 30, 6, 2);
  const std::vector<uint16_t> dropped = {Scroll(), Scroll(), Scroll()};
  PushDropItems(consequences(), dropped, 40, 30, false);
  RunStacks();
  EXPECT_EQ(ItemAt(40, 30), dropped[0]);
  EXPECT_TRUE(items().GetItem(dropped[1]).IsFree());
  EXPECT_TRUE(items().GetItem(dropped[2]).IsFree());
  EXPECT_EQ(HistoryCount("どこかへ消えてしまった"), 2);
  ExpectNoItemInWalls();
}

TEST_F(FallingItemsTest, AFallCentredOffTheMapLeavesNothingOutsideIt) {
  const uint16_t scroll = Scroll();
  PushDropItem(consequences(), scroll, -1, 10, true, false);
  RunStacks();
  EXPECT_TRUE(items().GetItem(scroll).IsFree());
  ExpectNoItemInWalls();
}

TEST_F(FallingItemsTest, AnItemComingDownOnAWallFallsAgainBesideIt) {
  const uint16_t scroll = Scroll();
  // (4, 10) is wall; the nearest ground is the room's edge column.
  PushItemLanding(turnQueue(), scroll, 10, 10, 4, 10, false, true);
  RunStacks();
  EXPECT_EQ(CountCellsHolding(scroll), 1);
  EXPECT_FALSE(game().thrownItem.Holds());
  bool found = false;
  // The window covers the two ground columns nearest the wall cell, within two rows of it.
  for (int y = 8; y <= 12; ++y)
    for (int x = 5; x <= 6; ++x) found |= ItemAt(x, y) == scroll;
  EXPECT_TRUE(found);
  ExpectNoItemInWalls();
}

TEST_F(FallingItemsTest, AFirePillarBurnsWhatFallsOrLandsOnIt) {
  map().GetCell(12, 12).object = IMapControl::kObjectPillar;
  map().GetCell(12, 12).objectCounter = 5;
  const uint16_t landing = Scroll();
  PushItemLanding(turnQueue(), landing, 10, 10, 12, 12, false, true);
  RunStacks();
  EXPECT_TRUE(items().GetItem(landing).IsFree());
  EXPECT_EQ(map().GetCell(12, 12).object, IMapControl::kObjectPillar);
  // A fall whose only candidate is the pillar.
  Fill(5, 5, 30, 20, 1, 255);
  // Fill changes only terrain and room, so the pillar object set earlier still stands on this
  // cell.
  Fill(12, 12, 12, 12, 6, 2);
  const uint16_t falling = Scroll();
  PushDropItem(consequences(), falling, 12, 12, true, false);
  RunStacks();
  EXPECT_TRUE(items().GetItem(falling).IsFree());
  // The history runs on through both halves: one line from the landing, one from the fall.
  EXPECT_EQ(HistoryCount("は 燃え尽きた！"), 2);
}

TEST_F(FallingItemsTest, AFallingTrapBecomesAVisibleSetTrapWithoutALandingLine) {
  const uint16_t trap = Make(KindOf(item_category::kTrap));
  const uint16_t kind = items().GetItem(trap).kind;
  PushDropItem(consequences(), trap, 15, 15, true, false);
  RunStacks();
  const SMapCell& cell = map().GetCell(15, 15);
  EXPECT_EQ(cell.object, IMapControl::kObjectTrap);
  // The cell of a set trap stores the item kind, not the index of the item record.
  EXPECT_EQ(cell.objectValue, kind);
  EXPECT_EQ(cell.objectKnown, 1);
  EXPECT_EQ(HistoryCount("落ちた。"), 0);
}

TEST_F(FallingItemsTest, ACrackedPotBreaksWhereItLandsAsAThrownPot) {
  const uint16_t pot = Pot();
  items().GetItem(pot).extraC = 1;
  PushItemLanding(turnQueue(), pot, 10, 10, 15, 15, true, true);
  RunStacks();
  EXPECT_TRUE(items().GetItem(pot).IsFree());
  EXPECT_EQ(CountCellsHolding(pot), 0);
}

TEST_F(FallingItemsTest, ACrackedPotLandingAsNoThrownPotFallsAgainNearby) {
  const uint16_t pot = Pot();
  items().GetItem(pot).extraC = 1;
  // Only the flag before the last differs from the previous test: true breaks the cracked pot,
  // false keeps it whole.
  PushItemLanding(turnQueue(), pot, 10, 10, 15, 15, false, true);
  RunStacks();
  EXPECT_FALSE(items().GetItem(pot).IsFree());
  EXPECT_EQ(CountCellsHolding(pot), 1);
}

TEST_F(FallingItemsTest, ADryingPotFallingIntoWaterDrinksItAndLosesOneOfItsRoom) {
  Fill(14, 14, 16, 16, 4, 1);
  const uint16_t pot = Pot();
  PushDropItem(consequences(), pot, 15, 15, true, false);
  RunStacks();
  EXPECT_EQ(ItemAt(15, 15), pot);
  EXPECT_EQ(items().GetItem(pot).value, 2);
  EXPECT_NE(map().GetCell(15, 15).terrain, 4);
  // Any other item lies on the water as it is.
  Fill(20, 14, 20, 14, 4, 1);
  const uint16_t scroll = Scroll();
  PushDropItem(consequences(), scroll, 20, 14, true, false);
  RunStacks();
  EXPECT_EQ(ItemAt(20, 14), scroll);
  EXPECT_EQ(map().GetCell(20, 14).terrain, 4);
}

TEST_F(FallingItemsTest, ABoxOnTheCellKeepsAFallingItemOff) {
  SMonster& box = AddMonster(5, 15, 15);
  // Set after AddMonster, which registers the slot as an ordinary monster.
  box.kind = characters::kKindBox;
  const uint16_t scroll = Scroll();
  PushDropItem(consequences(), scroll, 15, 15, true, false);
  RunStacks();
  EXPECT_EQ(ItemAt(15, 15), 0xFFFF);
  EXPECT_EQ(CountCellsHolding(scroll), 1);
}

}  // namespace
}  // namespace flighttest
