/*
 * Checks how the monster table maps a dungeon floor onto its appearance loop and which rows then
 * apply. One plain test calls the loop arithmetic directly. The fixture tests write small tables
 * into a temporary game folder, load the whole table set and read the entries, weights and ids
 * left in the host's monster table. That table is a single object which each load refills, so
 * results must be checked before the next load.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dungeon_tables_test_host.h"
#include "tables/dungeon_monster_data.h"

namespace {

using dungeon_tables_test::Game;

TEST(DungeonMonsterDataLoopTest, FloorsPastTheLoopStartWrapRoundTheLoop) {
  struct Case {
    int floor, start, first, last;
    int effective, loops;
  };
  // Past the start, the effective floor is first + (floor - start - 1) % length and the loop count
  // is (floor - start - 1) / length + 1. For 16 with start 10 and loop 1..5 that is 1 + 5 % 5 = 1
  // and 5 / 5 + 1 = 2.
  for (const Case c : {Case{1, 100, 1, 100, 1, 0}, Case{100, 100, 1, 100, 100, 0},
                       Case{101, 100, 1, 100, 1, 1}, Case{150, 100, 1, 100, 50, 1},
                       Case{201, 100, 1, 100, 1, 2}, Case{13, 10, 1, 5, 3, 1},
                       Case{16, 10, 1, 5, 1, 2},
                       // a loop whose last floor lies below its first does not wrap
                       Case{13, 10, 5, 4, 7, 0},
                       // extreme values neither overflow nor wrap negative
                       Case{INT32_MAX, -5, INT32_MIN, INT32_MAX, 3, 1}}) {
    // No case expects -1, so a call that leaves the count unwritten fails.
    int32_t loops = -1;
    EXPECT_EQ(SDungeonMonsterData::ApplyLoop(c.floor, c.start, c.first, c.last, loops),
              c.effective)
        << c.floor << " " << c.start << " " << c.first << " " << c.last;
    EXPECT_EQ(loops, c.loops);
  }
}

class DungeonMonsterDataTest : public ::testing::Test {
 protected:
  // base.txt, floor.txt and monster.txt of a new dungeon, loaded for the floor.
  SDungeonMonsterData& Load(const std::string& text, int floor, const std::string& baseText = "",
                            const std::string& floorText = "") {
    // A new dungeon name for each load keeps the table set from reusing text it holds for the
    // previous one.
    game.host.dungeon = "M" + std::to_string(++dungeons);
    game.Write("base.txt", baseText);
    game.Write("floor.txt", floorText);
    game.Write("monster.txt", text);
    game.host.floor = floor;
    // The result has one bit per table that failed. Six files are not written and must fail, while
    // base, floor and monster must load even when their text is empty.
    EXPECT_EQ(game.host.tables.LoadAll(game.host, ""),
              (1 << SDungeonTables::kHeader) | (1 << SDungeonTables::kItem) |
                  (1 << SDungeonTables::kMonsterHouse) | (1 << SDungeonTables::kItemConfig) |
                  (1 << SDungeonTables::kAbilityConfig) | (1 << SDungeonTables::kMonsterConfig));
    return game.host.tables.monster;
  }
  static std::vector<int> Monsters(const SDungeonMonsterData& t) {
    std::vector<int> ids;
    for (const SMonsterSpec& s : t.monsters.entries) ids.push_back(s.monster);
    return ids;
  }

  Game game;
  int dungeons = 0;
};

TEST_F(DungeonMonsterDataTest, TheBaseTablesLoopChoosesTheRows) {
  const std::string text = "スライム\t\t1\t2\nドラゴン\t50\t3\t3\n";
  const std::string loop = "モンスター出現ループ\t10,1,5,1\n";
  SDungeonMonsterData& t = Load(text, 13, loop);
  EXPECT_EQ(t.effectiveFloor, 3);
  EXPECT_EQ(t.loopCount, 1);
  EXPECT_EQ(Monsters(t), (std::vector<int>{40}));
  EXPECT_EQ(t.monsters.weights, (std::vector<int32_t>{50}));

  // The same object as `t`, now refilled. The slime row has an empty weight, which counts as 100.
  SDungeonMonsterData& deep = Load(text, 101);  // default loop: floor 101 is floor 1
  EXPECT_EQ(deep.effectiveFloor, 1);
  EXPECT_EQ(deep.loopCount, 1);
  EXPECT_EQ(Monsters(deep), (std::vector<int>{28}));
  EXPECT_EQ(deep.monsters.weights, (std::vector<int32_t>{100}));

  // The floor table's base monster floor is looped in turn.
  SDungeonMonsterData& based = Load(text, 7, "", "基本モンスター出現フロア\t\t\t102\n");
  // 102 is two past the default start 100, giving 1 + (102 - 100 - 1) % 100 = 2. The real floor 7
  // would match neither row.
  EXPECT_EQ(based.effectiveFloor, 2);
  EXPECT_EQ(Monsters(based), (std::vector<int>{28}));
  EXPECT_TRUE(game.Log().empty());
}

TEST_F(DungeonMonsterDataTest, IdsCoverEveryPlainNameWhateverItsFloors) {
  SDungeonMonsterData& t = Load(
      "スライム\t100\n"
      "ドラゴン\t\t50\t60\n"
      "@大スライム\t100\n"  // family form: no id of its own
      "獣,1\t100\n",        // attribute form
      1);
  // The dragon's row covers floors 50 to 60 only, so it gives no entry on floor 1, yet its id 40
  // is listed.
  EXPECT_EQ(t.monsters.ids, (std::set<int32_t>{28, 40}));
  EXPECT_EQ(t.monsters.entries.size(), 3u);
  // Stops the test before the indexing below could run past the end.
  ASSERT_EQ(t.monsters.entries.size(), 3u);
  EXPECT_TRUE(t.monsters.entries[1].familyFlag);
  EXPECT_TRUE(t.monsters.entries[2].attributeFlag);
}

TEST_F(DungeonMonsterDataTest, WeightsZeroAndNegative) {
  SDungeonMonsterData& t = Load(
      "スライム\t0\n"
      "ドラゴン\t30\n"
      "ドラゴン\tbase*2\n"
      "ドラゴン\t-1\n",
      1);
  EXPECT_EQ(Monsters(t), (std::vector<int>{28, 40, 40}));
  // Entries and weights stay parallel: the slime keeps its entry at weight 0, and the dragon's 30
  // has become 0 by the last row.
  EXPECT_EQ(t.monsters.weights, (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(t.monsters.total, 0);
}

TEST_F(DungeonMonsterDataTest, FloorEntriesAreRefused) {
  SDungeonMonsterData& t = Load("フロア出現\t100\nスライム\t100\n", 1);
  EXPECT_EQ(Monsters(t), (std::vector<int>{28}));
  EXPECT_EQ(game.Log(), (std::vector<std::string>{"ランダム設定はできません"}));
}

TEST_F(DungeonMonsterDataTest, WithoutTheOtherTablesTheDefaultLoopApplies) {
  game.host.offerTables = false;
  game.host.floor = 150;
  SDungeonMonsterData t;
  // No file is read here: clearing alone works out the effective floor, 150 - 100 = 50.
  t.ClearGameData(game.host);
  EXPECT_EQ(t.effectiveFloor, 50);
  EXPECT_EQ(t.loopCount, 1);
}

}  // namespace
