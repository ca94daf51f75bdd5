// The end of the storage run: once the heroine leaves the storage floor, what lies in the
// storage room goes into the storage with its place on the floor, items elsewhere are
// lost, and the run goes back to the camp.
#include <gtest/gtest.h>

#include "items/item_control.h"
#include "support/run_folder_fixture.h"
#include "turn/floor_entry.h"

namespace {

class CStorageRunEndTest : public runtest::CRunFolderTest {};

TEST_F(CStorageRunEndTest, ItemsInTheStorageRoomAreStoredInPlaceAndTheCampFollows) {
  SGame g;
  Boot(g);
  SGameResource& game = *g.game;
  game.saveSlot = 1;
  game.SetupRun(GetBuiltinDungeonTableName(0), 77, 5);
  game.StartRun();
  ASSERT_TRUE(game.IsStorageRun());
  ASSERT_EQ(EnterFloor(game).outcome, EFloorEntry::kEntered);

  CItemControl& items = ItemsOf(game);
  CMapControl& map = MapOf(game);
  auto lay = [&](int x, int y) {
    map.GetCell(x, y).terrain = 6;
    map.GetCell(x, y).object = 0;
    const uint16_t item = items.CreateItem(game, 9, false);
    EXPECT_NE(item, 0xFFFF);
    items.PutItemOnFloor(game, item, x, y, true);
    return item;
  };
  lay(12, 13);  // room cell (2, 3)
  lay(18, 10);  // room cell (8, 0)
  const uint16_t outside = lay(20, 13);
  const int storedBefore = items.GetStorageCount();

  game.floor = 2;  // the heroine took the stairs
  EXPECT_EQ(EnterFloor(game).outcome, EFloorEntry::kStorageRunEnded);
  EXPECT_EQ(game.floor, 0);
  EXPECT_NE(game.goToCampRequest, 0);
  EXPECT_EQ(items.GetStorageCount(), storedBefore + 2);
  const uint16_t first = items.GetStorageFloor(2, 3);
  const uint16_t second = items.GetStorageFloor(8, 0);
  ASSERT_NE(first, 0xFFFF);
  ASSERT_NE(second, 0xFFFF);
  EXPECT_NE(first, second);
  EXPECT_EQ(items.GetStorage(first).kind, 9);
  EXPECT_EQ(items.GetStorage(second).kind, 9);
  EXPECT_EQ(items.GetStorageFloor(0, 0), 0xFFFF) << "an empty room cell";
  EXPECT_TRUE(items.IsFree(outside)) << "what lay outside the room is lost with the pool";
}

}  // namespace
