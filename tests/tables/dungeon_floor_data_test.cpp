/*
 * Drives SDungeonFloorData with small tab-separated floor.txt texts and checks the fields and log
 * lines that come out. The fixture's Load writes the text into a new dungeon folder, sets floor
 * and sub-floor on the host, and loads the one table that the host owns. LoadAgain repeats only
 * the last two steps. Each reference these helpers return is that same table, so a later load
 * changes what an earlier reference shows. A row holds a key, a first and last floor, then value
 * cells. The tests go from defaults and row selection to include sections, error reports, list
 * keys, fixed maps and copying of whole tables.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "dungeon_tables_test_host.h"
#include "shell/pack_writer.h"
#include "tables/dungeon_floor_data.h"
#include "tables/formula_evaluator.h"
#include "support/numbered_name.h"
#include "tables/no_id.h"

namespace {

using dungeon_tables_test::Game;

// Compares the two parts as stored, without reducing: 50/100 and 1/2 count as different, so a test
// must name the exact pair the row produces.
bool SameChance(const SChance& c, uint32_t numerator, int32_t denominator) {
  return c.numerator == numerator && c.denominator == denominator;
}

// The test framework builds a new fixture for each test, so the dungeon counter restarts and the
// first Load of a test uses F1, the second F2. Tests that place a map file in a dungeon folder
// beforehand rely on this.
class DungeonFloorDataTest : public ::testing::Test {
 protected:
  // Loads `text` as floor.txt for the floor and sub-floor.
  // A new dungeon each time: a table reads the same dungeon's files only once.
  SDungeonFloorData& Load(const std::string& text, int floor, int subFloor = 0) {
    // The name must change before Write, because Write puts the file into the folder of the host's
    // current dungeon.
    game.host.dungeon = testsupport::NumberedName("F", ++dungeons);
    game.Write("floor.txt", text);
    return LoadAgain(floor, subFloor);
  }
  // The same dungeon for another floor.
  SDungeonFloorData& LoadAgain(int floor, int subFloor = 0) {
    // Floor and sub-floor have to be on the host before the table loads, since they decide which
    // rows apply and what `floor` means inside a cell.
    game.host.floor = floor;
    game.host.subFloor = subFloor;
    // Load returns false on success. The empty second argument reads the dungeon's own folder; the
    // replay test passes the folder of a stored copy instead.
    EXPECT_FALSE(table().Load(game.host, ""));
    return table();
  }
  SDungeonFloorData& table() { return game.host.tables.floor; }

  Game game;
  int dungeons = 0;
};

// With no rows, some defaults still depend on the floor. The trap range rises from 2-4 on floor 1
// to 8-10 on floor 99 and is still that on floor 250, while trap damage doubles from floor 100.
TEST_F(DungeonFloorDataTest, AnEmptyFileGivesTheDefaultsOfTheFloor) {
  struct Case {
    int floor;
    int trapLow, trapHigh;
    double trapFactor;
  };
  for (const Case c : {Case{1, 2, 4, 1}, Case{40, 4, 6, 1}, Case{99, 8, 10, 1},
                       Case{100, 8, 10, 2}, Case{250, 8, 10, 2}}) {
    SCOPED_TRACE(c.floor);
    SDungeonFloorData& t = Load("", c.floor);
    EXPECT_EQ(t.trapCount.low, c.trapLow);
    EXPECT_EQ(t.trapCount.high, c.trapHigh);
    EXPECT_EQ(t.trapCount.count, 1u);
    ASSERT_EQ(t.trapDamageChange.items.size(), 1u);
    EXPECT_EQ(t.trapDamageChange.items[0].op, SValueModifier::kMultiply);
    EXPECT_EQ(t.trapDamageChange.items[0].operand, c.trapFactor);
    int32_t damage = 10;
    // ApplyToInt changes its argument in place: 10 stays 10 up to floor 99 and becomes 20 on
    // floors 100 and 250.
    t.trapDamageChange.ApplyToInt(damage);
    EXPECT_EQ(damage, static_cast<int32_t>(10 * c.trapFactor));
    // Without a row of their own, the three base floors equal the floor being loaded.
    EXPECT_EQ(t.baseMonsterFloor, c.floor);
    EXPECT_EQ(t.baseItemFloor, c.floor);
    EXPECT_EQ(t.baseMonsterHouseFloor, c.floor);
  }
  // The table still holds the last case, floor 250, so the checks from here on read that state and
  // not a new load.
  SDungeonFloorData& t = table();
  EXPECT_EQ(t.monsterCount.low, 7);
  EXPECT_EQ(t.monsterCount.high, 8);
  EXPECT_EQ(t.moneyCount.count, 2u);
  EXPECT_EQ(t.deadEndRoomChance.numerator, 1u);
  EXPECT_EQ(t.deadEndRoomChance.denominator, 2);
  EXPECT_TRUE(t.roundRoomChance.IsNever());
  EXPECT_EQ(t.allyHitChance.numerator, 15u);
  EXPECT_EQ(t.allyHitChance.denominator, 16);
  EXPECT_EQ(t.damageRangeDenominator, 100u);
  EXPECT_EQ(t.maxMonsters, 32);
  EXPECT_DOUBLE_EQ(t.fullnessDecrease, 0.1);
  EXPECT_EQ(t.storageBoxWeight, 6);
  EXPECT_EQ(t.changeBoxWeight, 3);
  EXPECT_EQ(t.strengthenBoxWeight, 1);
  // Experience for trapping is set to 0, the spawn interval grows by 5, fire pillars
  // are capped at 30.
  int32_t v = 77;
  t.trapCatchExperienceChange.ApplyToInt(v);
  EXPECT_EQ(v, 0);
  v = 50;
  t.spawnIntervalChange.ApplyToInt(v);
  EXPECT_EQ(v, 55);
  v = 45;
  t.firePillarDamage.ApplyToInt(v);
  EXPECT_EQ(v, 30);
  // Default item values: weapons five entries, potions two, pots none.
  EXPECT_EQ(t.itemValues.values.at(1), (std::vector<int32_t>{-1, 0, 1, 2, 3}));
  EXPECT_EQ(t.itemValues.weights.at(2), (std::vector<int32_t>{1, 5, 3, 2, 1}));
  EXPECT_EQ(t.itemValues.weights.at(4), (std::vector<int32_t>{9, 1}));
  EXPECT_EQ(t.itemValues.values.count(10), 0u);
  EXPECT_TRUE(game.Log().empty());
}

// A value outside its key's range is pulled to the nearest bound without a log entry. Here 40
// becomes 32, a difficulty of -3 becomes 0 and a maze area of 3 becomes 25.
TEST_F(DungeonFloorDataTest, ValuesAreClampedToTheirKeysBounds) {
  SDungeonFloorData& t = Load(
      "モンスターの最大数\t\t\t40\n"
      "限界まもり\t\t\t5\n"
      "モンスター配置数\t1\t10\t5,90,500\n"
      "難易度\t\t\t-3\n"
      "迷路の最大面積\t\t\t3\n",
      3);
  EXPECT_EQ(t.maxMonsters, 32);
  EXPECT_EQ(t.defenceLimit, 5);
  EXPECT_EQ(t.strengthLimit, 999);  // a key of its own
  // Each part of `5,90,500` has its own bound: 5 is kept, 90 drops to 37 and 500 drops to 100.
  EXPECT_EQ(t.monsterCount.low, 5);
  EXPECT_EQ(t.monsterCount.high, 37);
  EXPECT_EQ(t.monsterCount.count, 100u);
  EXPECT_EQ(t.difficulty, 0);
  EXPECT_EQ(t.mazeMaxArea, 25);
  EXPECT_TRUE(game.Log().empty());
}

// An empty first-floor cell means from the start, an empty last-floor cell means no end, and both
// limits are inclusive. When several rows of one key match, the last one decides: on floor 2 the
// corridor value is 40, not 30.
TEST_F(DungeonFloorDataTest, RowsSelectFloorsAndTheLaterRowWins) {
  const std::string text =
      "難易度\t5\t\t10\n"     // floor 5 and on
      "部屋の多さ\t\t3\t20\n"  // floors 1 to 3
      "通路の多さ\t2\t2\t30\n"
      "通路の多さ\t2\t2\t40\n"
      "幅広通路頻度\tfloor\tfloor\t7\n";  // the cells are formulas
  struct Case {
    int floor;
    int difficulty, rooms, corridors;
  };
  // 64, 160 and 128 are the defaults, expected wherever no row covers the floor. The last row of
  // the text uses `floor` for both limits, so it matches whichever floor is loaded and gives 7
  // each time.
  for (const Case c : {Case{1, 64, 20, 128}, Case{2, 64, 20, 40}, Case{3, 64, 20, 128},
                       Case{4, 64, 160, 128}, Case{5, 10, 160, 128}, Case{500, 10, 160, 128}}) {
    SCOPED_TRACE(c.floor);
    SDungeonFloorData& t = Load(text, c.floor);
    EXPECT_EQ(t.difficulty, c.difficulty);
    EXPECT_EQ(t.roomCount, c.rooms);
    EXPECT_EQ(t.corridorAmount, c.corridors);
    EXPECT_EQ(t.wideCorridorFrequency, 7);
  }
}

// The comparison is exact and case-sensitive. `0` and `OFF` are neither the word `off` nor empty,
// so they switch the flag on.
TEST_F(DungeonFloorDataTest, FlagsAreOffOnlyForOffOrAnEmptyCell) {
  struct Case {
    const char* cell;
    bool expected;
  };
  for (const Case c : {Case{"off", false}, Case{"", false}, Case{"0", true}, Case{"on", true},
                       Case{"OFF", true}}) {
    SCOPED_TRACE(c.cell);
    // The first row switches the flag on, so a false result can only come from the second row. The
    // trailing `x` keeps the row from ending at the empty cell under test.
    SDungeonFloorData& t = Load(std::string("迷路にも罠を配置\t\t\ton\n") +
                                    "迷路にも罠を配置\t\t\t" + c.cell + "\tx\n",
                                1);
    EXPECT_EQ(t.trapsInMazes, c.expected);
  }
}

// After the section line, rows apply only on the section's floors, and their range cells are
// compared with the sub-floor instead of the floor.
TEST_F(DungeonFloorDataTest, BonusSectionsSelectSubFloorsOfTheirFloors) {
  const std::string text =
      "難易度\t\t\t1\n"  // before any section: by floor number on every floor
      "@ボーナスフロア設定\t10\t10\n"
      "部屋の多さ\t1\t2\t99\n"
      "通路の多さ\t\t\t77\n";
  struct Case {
    int floor, subFloor;
    int rooms, corridors;
  };
  // On 10/0 neither section row applies, not even the one with empty limits, so sub-floor 0 is
  // outside the section. On 10/3 the 1-2 row drops out but the open row still gives 77.
  for (const Case c : {Case{10, 0, 160, 128}, Case{10, 1, 99, 77}, Case{10, 2, 99, 77},
                       Case{10, 3, 160, 77}, Case{11, 1, 160, 128}, Case{9, 1, 160, 128}}) {
    SCOPED_TRACE(std::to_string(c.floor) + "/" + std::to_string(c.subFloor));
    SDungeonFloorData& t = Load(text, c.floor, c.subFloor);
    // This row stands above the section line, so neither the section nor the sub-floor limits it.
    EXPECT_EQ(t.difficulty, 1);
    EXPECT_EQ(t.roomCount, c.rooms);
    EXPECT_EQ(t.corridorAmount, c.corridors);
    // The flag must be clear on floors 9 and 11. On floor 10 the condition is false whatever the
    // flag says, so nothing is demanded there.
    EXPECT_FALSE(t.bonusSectionActive && c.floor != 10);
  }
}

// An include has to put the caller's section state back when it ends. Otherwise the row after the
// first include would be bound to floor 50, and the last row would lose its tie to floor 10.
TEST_F(DungeonFloorDataTest, AnIncludedSectionDoesNotLeakAndTheOuterOneResumes) {
  // The included dungeon opens a section for floor 50 and leaves it open.
  game.folder.WriteTable("dungeon/Inc/floor.txt",
                         "@ボーナスフロア設定\t50\t50\n部屋の大きさ\t\t\t11\n");
  const std::string text =
      "include\tInc\n"
      "部屋の多さ\t\t\t21\n"  // outside any section again: applies on every floor
      "@ボーナスフロア設定\t10\t10\n"
      "include\tInc\n"
      "通路の多さ\t\t\t31\n";  // the outer section (floor 10's bonus floors) is back
  // Floor 5 is in neither section, so only the row between the two includes takes effect. Room
  // size and corridor amount stay at their defaults.
  SDungeonFloorData& onFloor5 = Load(text, 5);
  EXPECT_EQ(onFloor5.roomCount, 21);
  EXPECT_EQ(onFloor5.roomSize, 160);
  EXPECT_EQ(onFloor5.corridorAmount, 128);

  SDungeonFloorData& bonus = LoadAgain(10, 1);
  EXPECT_EQ(bonus.roomCount, 21);
  EXPECT_EQ(bonus.corridorAmount, 31);
  // Both saved lists must be empty once loading ends. An entry left over would mean that an
  // include stored its caller's state without taking it back.
  EXPECT_TRUE(bonus.savedActive.empty());
  EXPECT_TRUE(bonus.savedSkip.empty());

  SDungeonFloorData& other = LoadAgain(50, 1);
  EXPECT_EQ(other.roomSize, 11);        // the include's own section
  EXPECT_EQ(other.corridorAmount, 128);  // floor 50 is not in the outer section
  EXPECT_TRUE(game.Log().empty());
}

TEST_F(DungeonFloorDataTest, ErrorsAreLoggedOnlyForAppliedRows) {
  SDungeonFloorData& t = Load(
      "難易度の誤り\t50\t60\t1\n"     // never reached on floor 3
      "難易度の誤り\t\t\t1\n"
      "ダメージ範囲の分母\t\t\t-5\n"
      "マップ背景\t\t\t海\n"
      "特殊フロア\t\t\t9\t10\n"
      "箱出現率\t\t\t10\t保存=2\t謎=1\n"
      "罠出現\t\t\trank=x\n"
      "罠出現\t\t\tおにぎり\n"
      "専門店\t\t\t5\t未知\n",
      3);
  // A refused value leaves the field as it was: the denominator keeps its default 100 and the map
  // image stays -1.
  EXPECT_EQ(t.damageRangeDenominator, 100u);
  EXPECT_EQ(t.mapImage, -1);
  // An unknown name spoils only its own cell. The chance of 10 and the weight of 2 from the same
  // row are still stored, although the third cell is logged.
  EXPECT_EQ(t.storageBoxWeight, 2);
  EXPECT_EQ(t.boxChance.numerator, 10u);
  const std::string at = game.At("floor.txt");
  // The log is compared as a whole, so order matters as well as text. The evaluator's message is
  // converted to UTF-8 first, to match the other expected strings.
  EXPECT_EQ(game.Log(), (std::vector<std::string>{
                            at + "2:この項目はありません(難易度の誤り)",
                            at + "3:" + sjis::ToUtf8(CFormulaEvaluator::MessageOf(7)) + "(-5)",
                            at + "4:存在しないマップ画像です(マップ背景)",
                            at + "5:特殊フロアの指定が不正です(9)",
                            at + "6:存在しない箱です(謎)",
                            at + "7:罠のランク指定が不正です",
                            at + "8:存在しない罠です(おにぎり)",
                            at + "9:存在しないアイテムの種類です(未知)",
                        }));
}

// Adding 20000 to 100 gives 20100, which the list's own upper bound cuts to 9999. The loop loads
// three dungeons into the same table, so the bound has to survive each reload.
TEST_F(DungeonFloorDataTest, ModifierListsKeepTheirBoundsOnEveryFloor) {
  const std::string text = "プレイヤーのHP変化\t\t\t+=20000\n";
  for (int floor : {1, 2, 7}) {
    SDungeonFloorData& t = Load(text, floor);
    int32_t hp = 100;
    t.playerHpChange.ApplyToInt(hp);
    EXPECT_EQ(hp, 9999) << floor;
    EXPECT_EQ(t.playerHpChange.max, 9999);
  }
  // A reset does not lose them either.
  table().Reset(3, 0);
  EXPECT_EQ(table().playerHpChange.max, 9999);
  EXPECT_EQ(table().playerHpChange.min, 0);
}

// Trap rows build one list with a single entry per trap, in order of first appearance. Naming a
// trap again changes its weight and does not add a second entry.
TEST_F(DungeonFloorDataTest, TrapsByNameAndByRank) {
  SDungeonFloorData& t = Load(
      "罠出現\t\t\t地雷\t5\n"
      "罠出現\t\t\t地雷\t12\n"       // the same trap again: replaced weight
      "罠出現\t\t\trank=2\n"          // no weight cell: every rank-2 trap at 8
      "罠出現\t\t\t大きな転び石\t3\n"  // stands for 転び石
      "罠出現\t\t\t落とし穴\tx\n",     // not a number: 8
      1);
  // 326 is listed first because the first row named it. Its weight was 5, then 12, and the rank
  // row finally set it to 8 along with 327 and 340.
  EXPECT_EQ(t.traps.kinds, (std::vector<int32_t>{326, 327, 340, 348, 325}));
  EXPECT_EQ(t.traps.weights, (std::vector<int32_t>{8, 8, 8, 3, 8}));
  // The total follows the final weights, 8+8+8+3+8 = 35. The replaced 5 and 12 must not remain in
  // the sum.
  EXPECT_EQ(t.traps.total, 35);
  EXPECT_TRUE(game.Log().empty());
}

TEST_F(DungeonFloorDataTest, RankEntriesTakeOnlyTheTrapsTheTableMayLay) {
  // 348 and 349 share rank 3 in the fixture; 349 (the opened pitfall) is never laid.
  struct Case {
    const char* row;
    std::vector<int32_t> kinds, weights;
  };
  const Case cases[] = {
      {"罠出現\t\t\trank=3\n", {348}, {8}},
      {"罠出現\t\t\trank=3\t5\n", {348}, {5}},
      {"罠出現\t\t\trank=1\t2\n", {325}, {2}},
      {"罠出現\t\t\trank=9\n", {}, {}},  // no trap of that rank: nothing, and no complaint
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    SDungeonFloorData& t = Load(c.row, 1);
    EXPECT_EQ(t.traps.kinds, c.kinds);
    EXPECT_EQ(t.traps.weights, c.weights);
    int32_t sum = 0;
    for (int32_t w : c.weights) sum += w;
    // The stored total has to agree with the listed weights. For rank 9 both lists are empty and
    // the total is 0.
    EXPECT_EQ(t.traps.total, sum);
  }
  EXPECT_TRUE(game.Log().empty());
}

// Adding two weights of 2147483647 does not fit in an int32_t, so the total has to stop at
// INT32_MAX instead of wrapping to a negative number.
TEST_F(DungeonFloorDataTest, HugeTrapWeightsSaturateTheTotal) {
  SDungeonFloorData& t = Load(
      "罠出現\t\t\t地雷\t2147483647\n"
      "罠出現\t\t\t毒矢\t2147483647\n",
      1);
  EXPECT_EQ(t.traps.total, INT32_MAX);
}

// The target cell takes either a group number or a layout name. Rows work in order, so a group can
// be set first and one layout then changed or cleared.
TEST_F(DungeonFloorDataTest, SpecialFloorGroupsLayoutsAndRoomChances) {
  SDungeonFloorData& t = Load(
      "特殊フロア\t\t\t2\t10\n"
      "特殊フロア\t\t\t変形大部屋\t無し\n"               // layout 9 alone
      "特殊フロア\t\t\t大部屋\t5\tMH=50\t謎=3\t店=1,4\n",  // layout 1 with room chances
      1);
  for (int i : {7, 8, 10, 11}) {
    EXPECT_TRUE(SameChance(t.specialFloors[i].chance, 10, 100)) << i;
  }
  // Layout 9 is back to a default entry after the second row. Layout 12 is untouched, which shows
  // that group 2 ends before it.
  EXPECT_EQ(t.specialFloors[9], SDungeonFloorData::SpecialFloorEntry());
  EXPECT_EQ(t.specialFloors[12], SDungeonFloorData::SpecialFloorEntry());
  const auto& bigRoom = t.specialFloors[1];
  EXPECT_TRUE(SameChance(bigRoom.chance, 5, 100));
  EXPECT_TRUE(bigRoom.monsterHouseSet);
  // A single number is read as a percentage, so 50 gives 50/100, while a pair such as `1,4` gives
  // the fraction 1/4.
  EXPECT_TRUE(SameChance(bigRoom.monsterHouseChance, 50, 100));
  EXPECT_TRUE(bigRoom.shopSet);
  EXPECT_TRUE(SameChance(bigRoom.shopChance, 1, 4));
  // A room chance with no cell keeps its set flag false. The unknown name in the row is passed
  // over without a log entry, unlike in the box row.
  EXPECT_FALSE(bigRoom.treasureRoomSet);
  EXPECT_TRUE(game.Log().empty());

  // The none word in place of a layout clears the whole list, including what the row just before
  // it set for group 3.
  SDungeonFloorData& cleared = Load("特殊フロア\t\t\t3\t7\n特殊フロア\t\t\t無し\n", 1);
  for (const auto& e : cleared.specialFloors) {
    EXPECT_EQ(e, SDungeonFloorData::SpecialFloorEntry());
  }
}

// A row replaces the named category completely and leaves the others at their defaults. Each cell
// is a value and its weight, and both may be formulas.
TEST_F(DungeonFloorDataTest, ItemValuesReplaceOneCategory) {
  SDungeonFloorData& t = Load(
      "アイテム強化値\t\t\t武器\t0,1\t5,floor\n"
      "アイテム強化値\t\t\t盾\n"
      "アイテム強化値\t\t\t謎\t9,9\n",  // not a category: nothing happens
      4);
  EXPECT_EQ(t.itemValues.values.at(1), (std::vector<int32_t>{0, 5}));
  // The second weight comes from `5,floor`, which is 4 because the table is loaded for floor 4.
  EXPECT_EQ(t.itemValues.weights.at(1), (std::vector<int32_t>{1, 4}));
  // A category row without any pair removes the category, so the shield defaults disappear.
  EXPECT_EQ(t.itemValues.values.count(2), 0u);
  EXPECT_EQ(t.itemValues.weights.at(5), (std::vector<int32_t>{9, 1}));
  EXPECT_TRUE(game.Log().empty());

  // The none word removes the default categories as well, not just those set by rows.
  SDungeonFloorData& none = Load("アイテム強化値\t\t\tなし\n", 4);
  EXPECT_TRUE(none.itemValues.values.empty());
}

TEST_F(DungeonFloorDataTest, ListKeysAppendAndNoneEmpties) {
  SDungeonFloorData& t = Load(
      "固定アイテム\t\t\t鉄の剣\n"
      "固定アイテム\t\t\t空\n"
      "ご褒美アイテム\t\t\t薬草\n"
      "ご褒美アイテム\t\t\t無し\n"
      "店の固定アイテム\t\t\tおにぎり\n"
      "ボスモンスター\t\t\tドラゴン\n"
      "固定モンスター\t\t\tスライム\n"
      "固定モンスター\t\t\tなし\n"
      "専門店\t\t\t30\t武器\t盾\n"
      "専門店\t\t\t10\t基本\n",
      1);
  ASSERT_EQ(t.fixedItems.size(), 2u);
  EXPECT_EQ(t.fixedItems[0].item, 1);
  // The word for empty adds a real entry without an item, so it keeps its place in the list. The
  // none word instead removes the entries read so far.
  EXPECT_EQ(t.fixedItems[1].item, kNoId);
  EXPECT_TRUE(t.rewardItems.empty());
  ASSERT_EQ(t.shopFixedItems.size(), 1u);
  EXPECT_EQ(t.shopFixedItems[0].item, 106);
  ASSERT_EQ(t.bossMonsters.size(), 1u);
  EXPECT_EQ(t.bossMonsters[0].monster, 40);
  EXPECT_TRUE(t.fixedMonsters.empty());
  ASSERT_EQ(t.specialtyShops.size(), 2u);
  EXPECT_EQ(t.specialtyShops[0].weight, 30);
  EXPECT_EQ(t.specialtyShops[0].kinds, (std::set<int>{1, 2}));
  EXPECT_EQ(t.specialtyShops[1].weight, 10);
  // This shop row is kept with its weight but with an empty set of kinds, so code that reads the
  // list must expect an empty set here.
  EXPECT_TRUE(t.specialtyShops[1].kinds.empty());
  EXPECT_TRUE(game.Log().empty());
}

// Switching the key on writes a bundle of fields at once, and switching it off changes none of
// those checked here. The bundle is applied where its row stands, so the throw chance of 50 after
// it wins.
TEST_F(DungeonFloorDataTest, PuzzleRulesAndOff) {
  SDungeonFloorData& off = Load("パズルダンジョン\t\t\toff\n", 1);
  EXPECT_EQ(off.damageRangeDenominator, 100u);
  EXPECT_FALSE(off.mapShownFromStart);

  SDungeonFloorData& t =
      Load("パズルダンジョン\t\t\ton\n投擲命中率\t\t\t50\n", 1);  // a later row still counts
  EXPECT_EQ(t.damageRange.low, 1);
  EXPECT_EQ(t.damageRange.high, 1);
  EXPECT_EQ(t.damageRangeDenominator, 0u);
  EXPECT_TRUE(SameChance(t.allyHitChance, 1, 1));
  EXPECT_TRUE(SameChance(t.trapTriggerChance, 1, 1));
  EXPECT_TRUE(SameChance(t.throwHitChance, 50, 100));
  EXPECT_TRUE(t.mapShownFromStart);
  EXPECT_TRUE(t.pitfallKeepsFloor);
  EXPECT_EQ(t.spawnInterval, 0);
  int32_t v = 9;
  t.monsterDropFrequencyChange.ApplyToInt(v);
  EXPECT_EQ(v, 0);
}

// A formula is stored as text and checked while loading. One that fails the check is logged but
// still kept, as the last row's unclosed parenthesis shows.
TEST_F(DungeonFloorDataTest, MapImageFullnessAndFormulas) {
  SDungeonFloorData& t = Load(
      "マップ背景\t\t\t森\n"
      "満腹度減少速度\t\t\t500\n"
      "自動回復の計算式\t\t\tmaxHP/100+HP*0\n"
      "魂の壷の自動回復の計算式\t\t\t重さ*2\n"
      "モンスター撃破時の魔力獲得量計算式\t\t\tランク*(2\n",
      1);
  EXPECT_EQ(t.mapImage, 7);
  // 500 is above the key's upper bound and becomes 200.
  EXPECT_DOUBLE_EQ(t.fullnessDecrease, 200.0);
  EXPECT_EQ(t.recoveryFormula, "maxHP/100+HP*0");
  EXPECT_EQ(t.soulPotRecoveryFormula, SJ("重さ*2"));
  EXPECT_EQ(t.defeatMagicGainFormula, SJ("ランク*(2"));
  const auto log = game.Log();
  ASSERT_EQ(log.size(), 1u);  // only the unclosed parenthesis
  // A search anchored at position 0 tests only the start of the entry, so the file and line are
  // fixed while the wording of the message stays open.
  EXPECT_EQ(log[0].rfind(game.At("floor.txt") + "5:", 0), 0u) << log[0];

  SDungeonFloorData& none = Load("マップ背景\t\t\t森\nマップ背景\t\t\t無し\n", 1);
  EXPECT_EQ(none.mapImage, -1);
}

TEST_F(DungeonFloorDataTest, FixedMapsStayInsideTheDungeon) {
  // The folder can be named in advance because the first Load of a test always uses F1.
  game.folder.WriteTable("dungeon/F1/map1.txt", "x\n");
  SDungeonFloorData& t = Load("固定マップ\t\t\tmap1.txt\n", 1);
  EXPECT_EQ(t.fixedMap, "dungeon\\" + game.host.dungeon + "\\map1.txt");
  EXPECT_TRUE(game.Log().empty());

  SDungeonFloorData& missing = Load("固定マップ\t\t\tmap2.txt\n", 1);
  EXPECT_EQ(missing.fixedMap, "dungeon\\F2\\map2.txt");  // kept though it cannot be opened

  // This file exists where the first path of the next text leads, so that path is refused for
  // leaving the dungeon folder and not because nothing is there.
  game.folder.WriteTable("secret.txt", "x\n");
  SDungeonFloorData& outside = Load(
      "固定マップ\t\t\t..\\..\\secret.txt\n"
      "固定マップ\t\t\t/etc/passwd\n"
      "固定マップ\t\t\tC:map.txt\n",
      1);
  // Parent steps, an absolute path and a drive prefix are all refused and leave the field empty. A
  // plain name that cannot be opened is kept instead.
  EXPECT_TRUE(outside.fixedMap.empty());
  const std::string at = game.At("floor.txt");
  // The log gathers entries from all loads of the test. The first one belongs to F2 and is written
  // out in full, since At now gives the prefix for F3.
  EXPECT_EQ(game.Log(), (std::vector<std::string>{
                            "dungeon/F2/floor.txt line 1:固定マップのファイルが開けません(map2.txt)",
                            at + "1:固定マップのファイルが開けません(..\\..\\secret.txt)",
                            at + "2:固定マップのファイルが開けません(/etc/passwd)",
                            at + "3:固定マップのファイルが開けません(C:map.txt)",
                        }));
}

TEST_F(DungeonFloorDataTest, APackedDungeonFindsItsFixedMapInsideThePack) {
  game.host.dungeon = "P";
  game.Write("floor.txt", "固定マップ\t1\t1\tmap1.txt\n固定マップ\t2\t2\tmap2.txt\n");
  game.folder.WriteTable("dungeon/P/map1.txt", "x\n");
  ASSERT_EQ(WritePack("dungeon\\P", PackMagic::kOrldpack), 0);
  // The folder is removed once it is packed, so both floor.txt and the map can only be found
  // inside P.dat.
  std::filesystem::remove_all(game.folder.dir().path() / "dungeon" / "P");
  ASSERT_TRUE(std::filesystem::exists(game.folder.dir().path() / "dungeon" / "P.dat"));

  // LoadAgain is needed here: Load would move on to a new dungeon and write a loose floor.txt for
  // it.
  SDungeonFloorData& t = LoadAgain(1);
  EXPECT_EQ(t.fixedMap, "dungeon\\P\\map1.txt");
  EXPECT_TRUE(game.Log().empty());
  // A map the pack does not hold is the cannot-open error, even with the pack present.
  SDungeonFloorData& other = LoadAgain(2);
  EXPECT_EQ(other.fixedMap, "dungeon\\P\\map2.txt");
  EXPECT_EQ(game.Log(), (std::vector<std::string>{
                            game.At("floor.txt") + "2:固定マップのファイルが開けません(map2.txt)"}));
}

TEST_F(DungeonFloorDataTest, AReplaysStoredCopyFindsTheFixedMapInTheDungeonFolder) {
  game.folder.WriteTable("dungeon/F1/map1.txt", "x\n");
  SDungeonFloorData& t = Load("固定マップ\t\t\tmap1.txt\n", 1);
  // The target folder is created before the table is saved into it. A separate table then reads
  // the stored copy, so its values cannot be left over from the first load.
  std::filesystem::create_directories(game.folder.dir().path() / "replay" / "R");
  ASSERT_EQ(t.SaveScrambled("replay\\R"), 0);
  SDungeonFloorData replayed;
  ASSERT_FALSE(replayed.Load(game.host, "replay\\R"));
  EXPECT_EQ(replayed.fixedMap, "dungeon\\F1\\map1.txt");
  EXPECT_TRUE(game.Log().empty());
}

// The table binds keys to fields, so a copy must bind to its own members. If it kept the
// original's bindings, loading the copy would change the original.
TEST_F(DungeonFloorDataTest, ACopyParsesIntoItsOwnFields) {
  SDungeonFloorData& original = Load("難易度\t\t\t10\n", 1);
  SDungeonFloorData copy = original;
  EXPECT_EQ(copy.difficulty, 10);
  game.host.dungeon = "E";
  game.Write("floor.txt", "難易度\t\t\t20\n");
  ASSERT_FALSE(copy.Load(game.host, ""));
  EXPECT_EQ(copy.difficulty, 20);
  EXPECT_EQ(original.difficulty, 10);
  // And the original still parses into itself after the copy has been destroyed.
  {
    SDungeonFloorData another = original;
    another.Reset(1, 0);
  }
  // The host still points at dungeon E, so the original now reads 20 as well.
  ASSERT_FALSE(original.Load(game.host, ""));
  EXPECT_EQ(original.difficulty, 20);
}

TEST_F(DungeonFloorDataTest, AnAssignedTableKeepsParsingIntoItsOwnFields) {
  // Both tables have parsed a row, so both hold bindings when one is assigned to the other.
  SDungeonFloorData& source = Load("難易度\t\t\t10\n部屋の多さ\t\t\t11\n", 1);
  // A dungeon name not used before goes with each later step of this test, so that the table
  // really reads the new text.
  SDungeonFloorData target;
  game.host.dungeon = "T";
  game.Write("floor.txt", "難易度\t\t\t30\n");
  ASSERT_FALSE(target.Load(game.host, ""));
  ASSERT_EQ(target.difficulty, 30);

  // Assignment takes over the values, so 30 gives way to 10, but the target's bindings must go on
  // pointing at its own fields.
  target = source;
  EXPECT_EQ(target.difficulty, 10);
  EXPECT_EQ(target.roomCount, 11);
  game.host.dungeon = "U";
  game.Write("floor.txt", "難易度\t\t\t40\n部屋の多さ\t\t\t41\n");
  ASSERT_FALSE(target.Load(game.host, ""));
  EXPECT_EQ(target.difficulty, 40);
  EXPECT_EQ(target.roomCount, 41);
  EXPECT_EQ(source.difficulty, 10);
  EXPECT_EQ(source.roomCount, 11);

  // The other way round: the source, assigned from the target, still fills itself.
  source = target;
  game.host.dungeon = "V";
  game.Write("floor.txt", "難易度\t\t\t50\n");
  ASSERT_FALSE(source.Load(game.host, ""));
  EXPECT_EQ(source.difficulty, 50);
  // Only the source may change here. The target keeps the 40 it read from dungeon U.
  EXPECT_EQ(target.difficulty, 40);
}

// The getters take the current floor and return it only when the stored base is 0. A base of 10 is
// used as it is, and 5000 is cut to 1000.
TEST_F(DungeonFloorDataTest, BaseFloorsForTheCreatureTables) {
  SDungeonFloorData& t = Load(
      "基本アイテム出現フロア\t\t\t10\n"
      "基本モンスター出現フロア\t\t\t0\n"
      "基本モンスターハウス出現フロア\t\t\t5000\n",
      3);
  EXPECT_EQ(t.GetItemTableFloor(3), 10);
  EXPECT_EQ(t.GetMonsterTableFloor(3), 3);  // 0 means the current floor
  EXPECT_EQ(t.GetMonsterHouseTableFloor(3), 1000);
}

}  // namespace

namespace {

// The trap-damage formula is checked at load with the names play binds: each of these is
// accepted by play, so none is reported; a name play does not bind is.
TEST_F(DungeonFloorDataTest, TheTrapDamageFormulaIsCheckedWithTheNamesPlayBinds) {
  // The list mixes English, Japanese and full-width spellings, so that each form of a name is
  // known to the check at load.
  const char* accepted[] = {"damage+Lv", "power*2+hardness", "最大ＨＰ/4+MP", "ダメージ+魔力+レベル",
                            "maxHP-HP+ちから+まもり"};
  for (const char* formula : accepted) {
    SDungeonFloorData& t = Load(std::string("罠にかけたときのダメージ計算式\t\t\t") + formula + "\n", 1);
    EXPECT_EQ(t.trapDamageFormula, SJ(formula));
    EXPECT_TRUE(game.Log().empty()) << formula;
  }
  Load("罠にかけたときのダメージ計算式\t\t\tgold*2\n", 1);
  const std::vector<std::string> log = game.Log();
  const std::string undefined = game.At("floor.txt") + "1:定義されていない文字列です。(gold)";
  // The expected entry is searched for instead of comparing the whole log, so further messages
  // about the same formula would not fail the test.
  EXPECT_NE(std::find(log.begin(), log.end(), undefined), log.end());
}

}  // namespace
