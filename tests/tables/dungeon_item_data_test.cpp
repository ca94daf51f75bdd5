/*
 * Feeds item.txt rows to SDungeonItemData and checks the floor, shop, change and treasure tables
 * it fills. A row names an item, or a kind after `@`, followed by one switch for each of these
 * tables, a weight, a floor range and a sub-floor range. The fixture loads the floor table before
 * the item table, because its base item floor decides which floor the ranges are compared with.
 * Both tables belong to the host, so each Load replaces the results of the one before.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dungeon_tables_test_host.h"
#include "tables/dungeon_item_data.h"

namespace {

using dungeon_tables_test::Game;

class DungeonItemDataTest : public ::testing::Test {
 protected:
  // item.txt of a new dungeon, loaded after the floor table of the same dungeon.
  SDungeonItemData& Load(const std::string& text, int floor = 1, const std::string& floorText = "") {
    game.host.dungeon = "I" + std::to_string(++dungeons);
    game.Write("item.txt", text);
    game.Write("floor.txt", floorText);
    game.host.floor = floor;
    EXPECT_FALSE(game.host.tables.floor.Load(game.host, ""));
    EXPECT_FALSE(game.host.tables.item.Load(game.host, ""));
    return game.host.tables.item;
  }
  // Gives the item ids of one kind in the order of their rows, with duplicates, so tests can see
  // repeated entries. `at` throws if the kind has no list.
  static std::vector<uint16_t> Items(const SAppearItem& t, int kind) {
    std::vector<uint16_t> items;
    for (const SItemSpec& s : t.entries.at(kind)) items.push_back(s.item);
    return items;
  }

  Game game;
  int dungeons = 0;
};

TEST_F(DungeonItemDataTest, EntriesGoToTheSwitchedTablesWithTheirDefaultWeight) {
  SDungeonItemData& t = Load(
      "鉄の剣\ton\toff\t\ton\n"      // floor and treasure
      "薬草\t\ton\ton\t\t*=2\n"      // shop and change, default weight doubled
      "おにぎり\toff\t\t\toff\n");   // no switch: nothing
  EXPECT_EQ(Items(t.floorItems, 1), (std::vector<uint16_t>{1}));
  EXPECT_EQ(t.floorItems.entryWeights.at(1), (std::vector<int32_t>{10}));
  EXPECT_EQ(Items(t.treasureItems, 1), (std::vector<uint16_t>{1}));
  EXPECT_TRUE(t.shopItems.entries.at(1).empty());
  // The item's default weight is 40, and `*=2` works on that default, giving 80 in both tables
  // switched on.
  EXPECT_EQ(t.shopItems.entryWeights.at(5), (std::vector<int32_t>{80}));
  EXPECT_EQ(t.changeItems.kindTotals.at(5), 80);
  EXPECT_TRUE(t.floorItems.entries.at(4).empty());
  EXPECT_EQ(t.floorItems.ids, (std::set<int32_t>{1}));
  EXPECT_EQ(t.floorItems.kindWeights.at(0), -1);  // the pool weight is not set
  EXPECT_TRUE(game.Log().empty());
}

TEST_F(DungeonItemDataTest, FloorRangesAndTheBaseItemFloor) {
  const std::string text = "鉄の剣\ton\t\t\t\t\t3\t5\n薬草\ton\n";
  // Both ends of the range 3-5 are inclusive, so floors 2 and 6 fall outside. The row without a
  // range applies on each floor tried.
  for (int floor : {2, 3, 5, 6}) {
    SDungeonItemData& t = Load(text, floor);
    EXPECT_EQ(t.floorItems.entries.at(1).size(), floor >= 3 && floor <= 5 ? 1u : 0u) << floor;
    EXPECT_EQ(t.floorItems.entries.at(5).size(), 1u);
  }
  // The floor table makes every floor read the rows as floor 4.
  SDungeonItemData& t = Load(text, 9, "基本アイテム出現フロア\t\t\t4\n");
  // The load is for floor 9, outside 3-5, yet the entry is there because the floor table set the
  // base item floor to 4.
  EXPECT_EQ(t.floorItems.entries.at(1).size(), 1u);
  // The sub-floor range cell.
  game.host.subFloor = 2;
  SDungeonItemData& sub = Load("鉄の剣\ton\t\t\t\t\t\t\t1,1\n薬草\ton\t\t\t\t\t\t\t2,3\n", 1);
  EXPECT_TRUE(sub.floorItems.entries.at(1).empty());
  EXPECT_EQ(sub.floorItems.entries.at(5).size(), 1u);
}

// Kind rows set the weights of whole categories, 100 if no weight is given. `@無し` first sets them
// all to 0, so only the kind named afterwards can be drawn.
TEST_F(DungeonItemDataTest, KindRowsSetCategoryWeights) {
  SDungeonItemData& t = Load("@無し\ton\n@武器\ton\n");
  for (int k = 0; k < SAppearItem::kKinds; ++k) {
    EXPECT_EQ(t.floorItems.kindWeights.at(k), k == 1 ? 100 : 0) << k;
  }
  EXPECT_TRUE(t.floorItems.kindWeightSet);
  EXPECT_FALSE(t.shopItems.kindWeightSet);

  SDungeonItemData& all = Load("@全て\t\ton\t\t\t50\n@初期化\ton\t\t\t\t+=5\n@草\ton\n");
  EXPECT_EQ(all.shopItems.kindWeights.at(7), 50);
  // The modifier works on the default 100, so `+=5` gives 105 at index 0, while the other kinds
  // drop to 0 until a later row sets them.
  EXPECT_EQ(all.floorItems.kindWeights.at(0), 105);  // the pool weight of 初期化
  EXPECT_EQ(all.floorItems.kindWeights.at(1), 0);
  EXPECT_EQ(all.floorItems.kindWeights.at(5), 100);

  Load("@謎\ton\n");
  EXPECT_EQ(game.Log(), (std::vector<std::string>{game.At("item.txt") + "1:存在しない種類です(謎)"}));
}

TEST_F(DungeonItemDataTest, ANegativeWeightWithdrawsEarlierEntriesOfTheItem) {
  SDungeonItemData& t = Load(
      "鉄の剣\ton\ton\n"
      "銅の剣\ton\n"
      "鉄の剣\ton\t\t\t\t30\n"
      "鉄の剣\ton\t\t\t\t-1\n");
  // The row with -1 adds no entry of its own. The two earlier ones stay in place with weight 0, so
  // the positions in the list do not shift.
  EXPECT_EQ(Items(t.floorItems, 1), (std::vector<uint16_t>{1, 2, 1}));
  EXPECT_EQ(t.floorItems.entryWeights.at(1), (std::vector<int32_t>{0, 20, 0}));
  // The withdrawn weights of 10 and 30 also leave the total, so only the 20 of the other item
  // remains.
  EXPECT_EQ(t.floorItems.kindTotals.at(1), 20);
  EXPECT_EQ(t.shopItems.entryWeights.at(1), (std::vector<int32_t>{10}));  // not switched
}

TEST_F(DungeonItemDataTest, NoneEmptiesEverythingReadSoFar) {
  SDungeonItemData& t = Load("鉄の剣\ton\ton\ton\ton\n@武器\ton\n無し\ton\n薬草\ton\n");
  EXPECT_TRUE(t.floorItems.entries.at(1).empty());
  // The none row has only the floor switch on, yet the treasure table is emptied too. Rows after
  // it fill the tables again.
  EXPECT_TRUE(t.treasureItems.entries.at(1).empty());
  EXPECT_EQ(t.floorItems.kindWeights.at(1), 0);
  EXPECT_EQ(t.floorItems.entries.at(5).size(), 1u);
}

TEST_F(DungeonItemDataTest, ARestrictedShopTakesOnlyItsCategories) {
  // The restriction limits the shop table alone. The floor table still takes both items and the
  // kind weight of 7.
  game.host.shopCategories = {5};
  SDungeonItemData& t = Load("鉄の剣\ton\ton\n薬草\ton\ton\n@全て\ton\ton\t\t\t7\n");
  EXPECT_EQ(t.floorItems.entries.at(1).size(), 1u);
  EXPECT_TRUE(t.shopItems.entries.at(1).empty());
  EXPECT_EQ(t.shopItems.entries.at(5).size(), 1u);
  EXPECT_EQ(t.floorItems.kindWeights.at(3), 7);
  EXPECT_FALSE(t.shopItems.kindWeightSet);  // kind rows leave such a shop alone
}

TEST_F(DungeonItemDataTest, TypeAndRandomEntriesAreRefusedAsBareLines) {
  Load("@武器\ton\n鉄の剣\ton\n");  // a kind row is fine
  Load("フロア出現\ton\n");
  // The refusal appears without the file and line that other entries carry. It is also the only
  // entry, so the kind row loaded first was accepted.
  EXPECT_EQ(game.Log(), (std::vector<std::string>{"ランダム設定はできません"}));
}

}  // namespace
