/*
 * Loads small header.txt texts into SDungeonHeaderData and checks the resulting fields and log
 * entries. Rows here have no floor columns: the value cells follow the key directly. The fixture
 * keeps one header object for the whole test, so a second load also shows that values from the
 * first are reset. The last test hands the header to the host, through which another table finds
 * the base dungeon to include.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "dungeon_test_host.h"
#include "tables/dungeon_base_data.h"
#include "tables/dungeon_header_data.h"

namespace {

using dungeon_test::GameFolder;
using dungeon_test::TestHost;

// Each Load uses a new folder, H1, H2 and so on, and the expected log lines contain these names.
// Adding a Load in the middle of a test therefore changes the later expectations.
class DungeonHeaderDataTest : public ::testing::Test {
 protected:
  // Loads `text` as the header of the user dungeon H.
  void Load(const std::string& text) {
    game.WriteTable("dungeon/H" + std::to_string(++loads) + "/header.txt", text);
    host.dungeon = "H" + std::to_string(loads);
    // A fatal assertion needs a function returning void and leaves only this helper, so the
    // calling test goes on after a failed load.
    ASSERT_FALSE(header.Load(host, ""));
  }
  GameFolder game;
  TestHost host;
  SDungeonHeaderData header;
  int loads = 0;
};

TEST_F(DungeonHeaderDataTest, AnEmptyHeaderKeepsTheDefaults) {
  // These values are planted before loading, to show that a load resets old contents and does not
  // merely fill new ones in.
  header.difficulty = 5;
  header.forcedCompanions.insert(1);
  Load("");
  EXPECT_EQ(header.difficulty, -1);
  EXPECT_TRUE(header.description.empty());
  EXPECT_EQ(header.carryInCount, 0);
  EXPECT_EQ(header.carryInMoney, 0);
  EXPECT_TRUE(header.carryInKinds.empty());
  // 255 stands for no chosen player; the none word gives the same value.
  EXPECT_EQ(header.player, 255);
  EXPECT_EQ(header.companionCount, 0);
  EXPECT_EQ(header.minCompanionCount, 0);
  EXPECT_TRUE(header.forcedCompanions.empty());
  EXPECT_TRUE(header.forbiddenCompanions.empty());
  EXPECT_TRUE(header.baseDungeon.empty());
}

TEST_F(DungeonHeaderDataTest, FixtureValuesIncludingTheForcedCompanionCells) {
  game.InstallFixture("header_values.txt", "dungeon/H/header.txt");
  host.dungeon = "H";
  host.floor = 1;
  ASSERT_FALSE(header.Load(host, ""));
  EXPECT_EQ(header.description, (std::vector<std::string>{SJ("一行目"), SJ("二行目")}));
  EXPECT_EQ(header.difficulty, -3);
  EXPECT_EQ(header.carryInCount, 3);
  EXPECT_EQ(header.player, 1);
  // "zid,voz" in the value cell and "vaz" in the next cell.
  EXPECT_EQ(header.forcedCompanions, (std::set<uint8_t>{1, 2, 3}));
  // "vaz,無し,voz" in one cell: the none word empties what came before it.
  EXPECT_EQ(header.forbiddenCompanions, (std::set<uint8_t>{3}));
  EXPECT_EQ(header.carryInKinds, (std::set<int>{1, 2}));
  EXPECT_EQ(header.baseDungeon, "basis");
  EXPECT_TRUE(game.LogEntries().empty());
}

TEST_F(DungeonHeaderDataTest, DescriptionLinesAndTheNoneWord) {
  Load("説明\ta\n説明\tb\n説明\tc\n");
  EXPECT_EQ(header.description, (std::vector<std::string>{"a", "b", "c"}));
  // The none word discards the lines gathered so far and reading continues, so `a` is dropped and
  // `c` starts the list again.
  Load("説明\ta\n説明\tなし\n説明\tc\n");
  EXPECT_EQ(header.description, (std::vector<std::string>{"c"}));
}

TEST_F(DungeonHeaderDataTest, PlayerCharacter) {
  Load("プレイヤー\tzid\nプレイヤー\t誰か\n");
  EXPECT_EQ(header.player, 2);  // the unknown name keeps the previous code
  EXPECT_EQ(game.LogEntries(), (std::vector<std::string>{
                                   "dungeon/H1/header.txt line 2:存在しないキャラ名です(誰か)"}));
  Load("プレイヤー\tzid\nプレイヤー\t無し\n");
  EXPECT_EQ(header.player, 255);
}

// A companion cell may hold one name or several separated by commas. An unknown name is logged and
// skipped, and the names after it still count.
TEST_F(DungeonHeaderDataTest, CompanionCellsEndAtTheFirstEmptyCellAndSkipUnknownNames) {
  Load("強制仲間\tvaz\tzid\t\tvoz\n禁止仲間\tvaz,誰か,ヴェルミラ\n");
  // `voz` stands behind an empty cell and is never reached, so only codes 1 and 2 are collected.
  EXPECT_EQ(header.forcedCompanions, (std::set<uint8_t>{1, 2}));
  // Code 0 is an ordinary companion here, so 0 must not be treated as no companion.
  EXPECT_EQ(header.forbiddenCompanions, (std::set<uint8_t>{0, 1}));
  EXPECT_EQ(game.LogEntries(), (std::vector<std::string>{
                                   "dungeon/H1/header.txt line 2:存在しないキャラ名です(誰か)"}));
}

TEST_F(DungeonHeaderDataTest, CarryInKinds) {
  Load("持ち込み種類\t全て\n");
  std::set<int> all;
  for (int k = 0; k < 20; ++k) all.insert(k);
  EXPECT_EQ(header.carryInKinds, all);
  Load("持ち込み種類\t武器\n持ち込み種類\tなし\t盾\t不明\n");
  // The cells of a row work from left to right: the none word removes the weapon kind of the row
  // above, then the shield adds 2. The unknown word only causes a log entry.
  EXPECT_EQ(header.carryInKinds, (std::set<int>{2}));
  EXPECT_EQ(game.LogEntries(), (std::vector<std::string>{
                                   "dungeon/H2/header.txt line 2:存在しないアイテムの種類です(不明)"}));
}

TEST_F(DungeonHeaderDataTest, IntegerFormulasAndUnknownKeys) {
  host.floor = 4;
  Load("難易度\t-7\n持ち込み金額\tfloor*100\n仲間人数\t2\n仲間人数\tbase+1\n仲間人数最小\t1\n謎\t1\n");
  EXPECT_EQ(header.difficulty, -7);
  EXPECT_EQ(header.carryInMoney, 400);
  // `base` is the value the field already has: the first row sets 2, so `base+1` gives 3.
  EXPECT_EQ(header.companionCount, 3);
  EXPECT_EQ(header.minCompanionCount, 1);
  EXPECT_EQ(game.LogEntries(),
            (std::vector<std::string>{"dungeon/H1/header.txt line 6:この項目はありません(謎)"}));
}

TEST_F(DungeonHeaderDataTest, TheBaseDungeonIsIncludedByTheOtherTablesOnly) {
  // Other tables find the base dungeon through this pointer, so it has to be set before the base
  // table is loaded.
  host.header = &header;
  game.WriteTable("dungeon/Other/header.txt", "難易度\t9\n");
  game.WriteTable("dungeon/Other/base.txt", "初期ＨＰ\t70\n初期レベル\t5\n");
  game.WriteTable("dungeon/H/header.txt", "基本ダンジョン\tOther\n");
  game.WriteTable("dungeon/H/base.txt", "初期レベル\t3\n");
  host.dungeon = "H";
  ASSERT_FALSE(header.Load(host, ""));
  EXPECT_EQ(header.baseDungeon, "Other");
  // The header takes just the name. The difficulty of 9 in Other's header must not come through.
  EXPECT_EQ(header.difficulty, -1);
  // The base table reads Other's base.txt first, then its own rows.
  SDungeonBaseData base;
  ASSERT_FALSE(base.Load(host, ""));
  EXPECT_EQ(base.initialHp, 70);
  // Other's level of 5 is read first and the dungeon's own 3 replaces it, while the HP of 70 has
  // no own row and remains.
  EXPECT_EQ(base.initialLevel, 3);
  // Reloading the header empties the name before its own text is read.
  ASSERT_FALSE(header.Load(host, ""));
  EXPECT_EQ(header.difficulty, -1);
}

}  // namespace
