#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "dungeon_tables_test_host.h"
#include "platform/sjis.h"
#include "tables/dungeon_tables.h"
#include "tables/formula_evaluator.h"

namespace {

using dungeon_tables_test::Game;

const char* const kTableFiles[] = {"header.txt",       "base.txt",         "floor.txt",
                                   "item.txt",         "monster.txt",      "monster_house.txt",
                                   "config_item.txt",  "config_ability.txt",
                                   "config_monster.txt"};

class DungeonTablesTest : public ::testing::Test {
 protected:
  void Install(const std::string& fixture) {
    for (const char* file : kTableFiles) {
      game.folder.InstallFixture("dungeon_tables/" + fixture + "/" + file,
                                 "dungeon/" + game.host.dungeon + "/" + file);
    }
  }
  SDungeonTables& tables() { return game.host.tables; }

  Game game;
};

// A host that implements the table services too is handed out as them; one that does not
// gets the one neutral instance, the same on every call.
TEST(TableServicesTest, AHostOffersItsOwnServicesOrTheNeutralOnes) {
  dungeon_tables_test::Host both;
  EXPECT_EQ(&GetTableServices(both), static_cast<IDungeonTableServices*>(&both));
  dungeon_test::TestHost plain;
  IDungeonTableServices& neutral = GetTableServices(plain);
  EXPECT_EQ(&GetTableServices(plain), &neutral);
  EXPECT_NE(static_cast<void*>(&neutral), static_cast<void*>(&plain));
  EXPECT_EQ(neutral.GetFloorTable(), nullptr);
}

TEST_F(DungeonTablesTest, OneErrorInEachTableGivesNineLinesAndLoadingGoesOn) {
  Install("faulty");
  game.host.floor = 2;
  EXPECT_EQ(tables().LoadAll(game.host, ""), 0);

  CFormulaEvaluator eval;
  int32_t weight = 100;
  eval.EvaluateInt("1/0", weight);
  const std::vector<std::string> division = eval.TakeErrorMessages();
  ASSERT_EQ(division.size(), 1u);

  const auto at = [this](const char* file) { return game.At(file); };
  // The header is read first: the tables after it include the base dungeon it names.
  EXPECT_EQ(game.Log(), (std::vector<std::string>{
                            at("header.txt") + "4:この項目はありません(未知の項目)",
                            at("config_item.txt") + "3:存在しないアイテム名です(謎の剣)",
                            at("config_ability.txt") + "3:武器、盾、魂の壺しか指定できません(草)",
                            at("config_monster.txt") + "3:存在しないモンスター名です(ゴブリン)",
                            at("base.txt") + "3:この項目はありません(知らない設定)",
                            at("floor.txt") + "4:この項目はありません(存在しない鍵)",
                            at("item.txt") + "2:存在しない種類です(謎の種類)",
                            at("monster.txt") + "4:" + sjis::ToUtf8(division[0]),
                            at("monster_house.txt") +
                                "1:特殊モンスターハウスの名称が指定されていません",
                        }));
  // The good rows around the bad ones took effect.
  EXPECT_EQ(tables().header.difficulty, 1);
  EXPECT_EQ(tables().base.initialHp, 40);
  EXPECT_EQ(tables().floor.difficulty, 10);
  EXPECT_EQ(tables().item.floorItems.entries.at(1).size(), 1u);
  EXPECT_EQ(tables().monster.monsters.entries.size(), 2u);
  EXPECT_EQ(game.host.itemOverrides.at(1).rank, 3);
  EXPECT_EQ(game.host.monsterOverrides.size(), 2u);
}

// A run reads its tables at its set-up, again at its start and the floor's tables at every
// floor: a fault of a row is still one line of the log, and the next fault is logged.
TEST_F(DungeonTablesTest, TablesReadAgainLogEachFaultOnce) {
  Install("faulty");
  game.host.floor = 2;
  ASSERT_EQ(tables().LoadAll(game.host, ""), 0);
  const std::vector<std::string> once = game.Log();
  ASSERT_EQ(once.size(), 9u);
  EXPECT_EQ(tables().LoadAll(game.host, ""), 0);
  EXPECT_EQ(tables().LoadFloor(game.host, ""), 0);
  EXPECT_EQ(game.Log(), once);
  // A new fault of a table read again still reaches the log.
  game.Write("item.txt", "鉄の剣\ton\n@謎の種類\ton\n@別の種類\ton\n");
  tables() = SDungeonTables();  // the text is read afresh
  EXPECT_EQ(tables().LoadFloor(game.host, ""), 0);
  std::vector<std::string> grown = once;
  grown.push_back(game.At("item.txt") + "3:存在しない種類です(別の種類)");
  EXPECT_EQ(game.Log(), grown);
}

TEST_F(DungeonTablesTest, TheTablesOfAFloorWorkTogether) {
  Install("sample");
  game.host.floor = 3;
  ASSERT_EQ(tables().LoadAll(game.host, ""), 0);
  EXPECT_EQ(game.Log(), std::vector<std::string>());

  const SDungeonFloorData& floor = tables().floor;
  EXPECT_EQ(floor.mapImage, 3);
  EXPECT_EQ(floor.mapSize, 120);
  EXPECT_EQ(floor.traps.kinds, (std::vector<int32_t>{325, 326, 327, 340}));
  EXPECT_EQ(floor.traps.total, 32);
  ASSERT_EQ(floor.specialtyShops.size(), 2u);

  // The item configuration changed the definitions the item table reads.
  EXPECT_EQ(game.host.itemOverrides.at(1).name, SJ("鋼の剣"));
  EXPECT_EQ(game.host.itemOverrides.at(1).rank, 3);
  EXPECT_EQ(game.host.itemOverrides.at(50).rank, 2);
  const SDungeonItemData& items = tables().item;
  EXPECT_EQ(items.floorItems.entries.at(1).size(), 2u);
  EXPECT_EQ(items.floorItems.entryWeights.at(1), (std::vector<int32_t>{10, 40}));
  EXPECT_EQ(items.changeItems.entries.at(2).size(), 1u);
  EXPECT_EQ(items.floorItems.kindWeights.at(4), 100);

  const SDungeonMonsterData& monsters = tables().monster;
  EXPECT_EQ(monsters.effectiveFloor, 3);
  EXPECT_EQ(monsters.loopCount, 0);
  EXPECT_EQ(monsters.monsters.entries.size(), 2u);
  EXPECT_EQ(monsters.monsters.ids, (std::set<int32_t>{28, 29, 40}));

  EXPECT_EQ(tables().monsterHouse.names, (std::vector<std::string>{SJ("スライムの巣")}));
  EXPECT_EQ(tables().monsterHouse.houses.at(SJ("スライムの巣")).layout, 1);

  const auto& fire =
      game.host.abilityOverrides.at({static_cast<int>(EAbilityKind::kWeapon), 400});
  EXPECT_EQ(fire.cost, 2);
  const auto& heal =
      game.host.abilityOverrides.at({static_cast<int>(EAbilityKind::kCharacter), 401});
  EXPECT_EQ(heal.extraValue, 10u);
  EXPECT_EQ(heal.texts, (std::vector<std::string>{SJ("回復の文")}));
  EXPECT_EQ(game.host.monsterOverrides.at(28).baseLevel, 2);
  EXPECT_EQ(game.host.monsterOverrides.at(40).heldItem, 200);
}

TEST_F(DungeonTablesTest, AFloorChangeReloadsTheFloorAndCreatureTables) {
  Install("sample");
  game.host.floor = 1;
  ASSERT_EQ(tables().LoadAll(game.host, ""), 0);

  game.host.floor = 11;
  ASSERT_EQ(tables().LoadFloor(game.host, ""), 0);
  const SDungeonFloorData& floor = tables().floor;
  EXPECT_EQ(floor.mapImage, 7);
  EXPECT_EQ(floor.maxMonsters, 24);
  int32_t damage = 10;
  floor.trapDamageChange.ApplyToInt(damage);
  EXPECT_EQ(damage, 15);
  // Past the loop start 8, floor 11 counts as floor 5 of the loop 3..8.
  EXPECT_EQ(tables().monster.effectiveFloor, 5);
  EXPECT_EQ(tables().monster.loopCount, 1);
  ASSERT_EQ(tables().monster.monsters.entries.size(), 1u);
  EXPECT_EQ(tables().monster.monsters.entries[0].monster, 29);
  // The item rows are read as floor 8: the withdrawal from floor 9 on does not apply.
  EXPECT_EQ(tables().item.floorItems.kindWeights.at(1), 50);
  EXPECT_EQ(tables().item.floorItems.entryWeights.at(1), (std::vector<int32_t>{10, 40}));

  // The first bonus floor behind floor 6 takes the bonus section's rows.
  game.host.floor = 6;
  game.host.subFloor = 1;
  ASSERT_EQ(tables().LoadFloor(game.host, ""), 0);
  EXPECT_EQ(tables().floor.itemCount.low, 8);
  EXPECT_EQ(tables().floor.itemCount.high, 10);
  game.host.subFloor = 0;
  ASSERT_EQ(tables().LoadFloor(game.host, ""), 0);
  EXPECT_EQ(tables().floor.itemCount.low, 4);

  // The creature tables alone follow the floor; the floor table stays as it was.
  game.host.floor = 12;
  ASSERT_EQ(tables().ReloadCreatureTables(game.host, ""), 0);
  EXPECT_EQ(tables().floor.mapImage, 7);
  EXPECT_EQ(tables().floor.fixedItems.size(), 0u);
  EXPECT_EQ(tables().monster.effectiveFloor, 6);
  EXPECT_TRUE(game.Log().empty());
}

// What the creature tables hold, as one text: two loads that agree on it agree on every
// entry the floor build draws from.
std::string CreatureTablesText(const SDungeonTables& t) {
  std::string out;
  const auto ints = [&out](const auto& values) {
    for (const auto v : values) out += std::to_string(v) + ",";
    out += ";";
  };
  const auto monsters = [&](const SAppearMonster& m) {
    for (const SMonsterSpec& spec : m.entries)
      out += std::to_string(spec.monster) + "/" + std::to_string(spec.level) + "/" +
             std::to_string(spec.sleep) + "/" + spec.abilities + ",";
    ints(m.weights);
    ints(m.ids);
    out += std::to_string(m.total) + "|";
  };
  for (const SAppearItem* items : {&t.item.floorItems, &t.item.shopItems, &t.item.changeItems,
                                   &t.item.treasureItems}) {
    ints(items->kindWeights);
    ints(items->poolWeights);
    ints(items->ids);
    for (size_t k = 0; k < items->entries.size(); ++k) {
      for (const SItemSpec& spec : items->entries[k]) out += std::to_string(spec.item) + ",";
      ints(items->entryWeights[k]);
    }
    out += "|";
  }
  monsters(t.monster.monsters);
  out += std::to_string(t.monster.effectiveFloor) + "/" + std::to_string(t.monster.loopCount) + "|";
  for (const std::string& name : t.monsterHouse.names) out += name + ",";
  ints(t.monsterHouse.weights);
  for (const auto& [name, house] : t.monsterHouse.houses) {
    out += name + ":" + std::to_string(house.layout) + (house.waterway ? "w" : "") + ":";
    monsters(house.monsters);
  }
  return out;
}

// A floor that is built next may leave the creature tables to the build's reload: the
// tables that reload makes, the log and the log's source are the same as after the full
// floor load, for a dungeon whose errors are not logged and for a logged one alike.
TEST_F(DungeonTablesTest, AFloorBuiltNextGetsTheSameTablesLogAndSourceAsAFullFloorLoad) {
  for (const char* fixture : {"sample", "faulty"}) {
    for (const bool builtin : {false, true}) {
      SCOPED_TRACE(std::string(fixture) + (builtin ? " built-in" : " user"));
      tables() = SDungeonTables();  // no text of the other fixture held
      Install(fixture);
      game.host.builtins.clear();
      if (builtin) game.host.builtins.insert(game.host.dungeon);
      struct SOutcome {
        std::string tables;
        std::vector<std::string> log;
        int sourceLine = 0;
        std::string sourceFile;
      };
      // The run's start, the floor's table, the build's reload; for floors 2 and 11.
      const auto play = [&](bool beforeBuild) {
        std::vector<SOutcome> outcomes;
        game.folder.WriteTable("ErrorLog.txt", "");  // no entries of an earlier play
        game.host.log.SetLogFile("ErrorLog.txt");
        game.host.floor = 1;
        game.host.subFloor = 0;
        EXPECT_EQ(tables().LoadAll(game.host, ""), 0);
        for (int floor : {2, 11}) {
          game.host.floor = floor;
          SOutcome outcome;
          if (beforeBuild) {
            bool creaturesLoaded = false;
            EXPECT_EQ(tables().LoadFloorBeforeBuild(game.host, "", creaturesLoaded), 0);
            // Left out only where the log cannot show their errors.
            EXPECT_EQ(creaturesLoaded, !builtin);
          } else {
            EXPECT_EQ(tables().LoadFloor(game.host, ""), 0);
          }
          outcome.sourceLine = game.host.log.GetLine();
          outcome.sourceFile = game.host.log.GetSourceFile();
          EXPECT_EQ(tables().ReloadCreatureTables(game.host, ""), 0);
          outcome.tables = CreatureTablesText(tables());
          outcome.log = game.Log();
          outcomes.push_back(outcome);
        }
        return outcomes;
      };
      const std::vector<SOutcome> full = play(false);
      const std::vector<SOutcome> deferred = play(true);
      ASSERT_EQ(full.size(), deferred.size());
      for (size_t i = 0; i < full.size(); ++i) {
        EXPECT_EQ(deferred[i].tables, full[i].tables) << i;
        EXPECT_EQ(deferred[i].log, full[i].log) << i;
        EXPECT_EQ(deferred[i].sourceLine, full[i].sourceLine) << i;
        EXPECT_EQ(deferred[i].sourceFile, full[i].sourceFile) << i;
      }
      // The floors differ, so the comparison is not of two empty tables.
      EXPECT_NE(full[0].tables, full[1].tables);
      // The broken rows of a user dungeon are logged by both loads of each floor, as ever.
      if (std::string(fixture) == "faulty" && !builtin) {
        EXPECT_FALSE(full[0].log.empty());
      }
      if (builtin) {
        EXPECT_TRUE(full[1].log.empty());
      }
    }
  }
}

// The comparisons a kept parse's check hands over: the table's name and whether the kept
// parse equals the one made anew.
std::vector<std::pair<std::string, bool>> g_keptChecks;
void RecordKeptCheck(const char* table, bool same) { g_keptChecks.emplace_back(table, same); }

// A reload of the creature tables for a floor already parsed takes the kept parse, which
// equals a parse made anew; another floor or another text is parsed anew, never taken for
// a kept one.
TEST_F(DungeonTablesTest, AReloadForAFloorAlreadyParsedTakesTheKeptParseOfTheSameText) {
  const std::string first = game.host.dungeon;
  Install("sample");
  game.host.dungeon = first + "2";
  Install("faulty");
  game.host.dungeon = first;
  game.host.builtins = {first, first + "2"};
  game.host.floor = 2;
  ASSERT_EQ(tables().LoadAll(game.host, ""), 0);

  // Checked: the reload parses anew as well and finds the kept parse equal.
  g_keptChecks.clear();
  SDungeonTables::SetKeptParseCheck(&RecordKeptCheck);
  ASSERT_EQ(tables().ReloadCreatureTables(game.host, ""), 0);
  SDungeonTables::SetKeptParseCheck(nullptr);
  const std::vector<std::pair<std::string, bool>> all = {{"item_table_parse", true},
                                                         {"monster_table_parse", true},
                                                         {"monster_house_table_parse", true}};
  EXPECT_EQ(g_keptChecks, all);
  const std::string floor2 = CreatureTablesText(tables());

  // Unchecked, the kept parse is what the tables hold, also after the tables were used.
  tables().item.floorItems.NormaliseWeights();
  ASSERT_EQ(tables().ReloadCreatureTables(game.host, ""), 0);
  EXPECT_EQ(CreatureTablesText(tables()), floor2);
  EXPECT_FALSE(tables().item.floorItems.normalised);

  // Another floor (its floor table and creature tables): nothing kept to compare, and the
  // tables differ.
  g_keptChecks.clear();
  SDungeonTables::SetKeptParseCheck(&RecordKeptCheck);
  game.host.floor = 11;
  ASSERT_EQ(tables().LoadFloor(game.host, ""), 0);
  EXPECT_TRUE(g_keptChecks.empty());
  EXPECT_NE(CreatureTablesText(tables()), floor2);

  // Back on floor 2 the kept parse is taken again.
  game.host.floor = 2;
  ASSERT_EQ(tables().LoadFloor(game.host, ""), 0);
  EXPECT_EQ(g_keptChecks, all);
  EXPECT_EQ(CreatureTablesText(tables()), floor2);

  // Another text on the same floor is parsed anew: no kept parse is found for it.
  g_keptChecks.clear();
  game.host.dungeon = first + "2";
  const uint64_t before = tables().item.GetTextRevision();
  ASSERT_EQ(tables().ReloadCreatureTables(game.host, ""), 0);
  EXPECT_NE(tables().item.GetTextRevision(), before);
  EXPECT_TRUE(g_keptChecks.empty());
  SDungeonTables::SetKeptParseCheck(nullptr);
}

// The creature tables as a table that parses its text on every load: what the rows read
// once from the text must give on every floor.
template <class Table>
struct SParsedEveryLoad : Table {
  bool ReadsRowsOnce() const override { return false; }
};

std::vector<std::pair<std::string, bool>> g_rowChecks;
void RecordRowCheck(const char* table, bool same) { g_rowChecks.emplace_back(table, same); }

// The item, monster and monster-house rows are read from their text once and then used for
// each floor: every floor gets what a parse of the text gives it (formulas of the floor,
// defined and set variables, floor ranges, an included dungeon's rows), and the same log
// entries under the same sources, for a logged user dungeon and a built-in one alike.
TEST_F(DungeonTablesTest, RowsReadOnceGiveEveryFloorWhatParsingTheTextGives) {
  for (const bool builtin : {false, true}) {
    SCOPED_TRACE(builtin ? "built-in" : "user");
    tables() = SDungeonTables();
    Install("formulas");
    game.folder.WriteTable("dungeon/other/item.txt", "薬草\ton\t\t\t\t7\n謎の石\ton\t\t\t\t\t3\n");
    game.host.builtins.clear();
    if (builtin) game.host.builtins.insert(game.host.dungeon);
    game.host.floor = 1;
    ASSERT_EQ(tables().LoadAll(game.host, ""), 0);

    SDungeonItemData item;
    SDungeonMonsterData monster;
    SSpecialMonsterHouse house;
    SParsedEveryLoad<SDungeonItemData> itemText;
    SParsedEveryLoad<SDungeonMonsterData> monsterText;
    SParsedEveryLoad<SSpecialMonsterHouse> houseText;
    // Loads one table for the host's floor into a log of its own; its entries and the
    // source it leaves.
    const auto load = [this](SDungeonData& table) {
      std::string text;
      game.host.log.SetLogFile("ErrorLog.txt");
      game.host.log.KeepInMemory(&text);
      EXPECT_FALSE(table.Load(game.host, ""));
      game.host.log.KeepInMemory(nullptr);
      // The date line differs by the second; the entries follow it.
      const size_t first = text.find("\r\n");
      return (first == std::string::npos ? std::string() : text.substr(first + 2)) + "@" +
             std::to_string(game.host.log.GetLine()) + ":" + game.host.log.GetSourceFile();
    };
    g_rowChecks.clear();
    SDungeonData::SetKeptRowsCheck(&RecordRowCheck);
    std::set<std::string> seen;
    std::string logs;
    for (const auto& [floor, sub] : std::vector<std::pair<int, int>>{
             {2, 0}, {5, 0}, {11, 0}, {2, 0}, {7, 0}, {8, 1}, {10, 0}}) {
      SCOPED_TRACE(floor);
      game.host.floor = floor;
      game.host.subFloor = sub;
      ASSERT_EQ(tables().floor.Load(game.host, ""), false);
      for (auto [kept, parsed] : std::vector<std::pair<SDungeonData*, SDungeonData*>>{
               {&item, &itemText}, {&monster, &monsterText}, {&house, &houseText}}) {
        const std::string keptLog = load(*kept);
        EXPECT_EQ(keptLog, load(*parsed));
        logs += keptLog;
      }
      EXPECT_EQ(item.floorItems, itemText.floorItems);
      EXPECT_EQ(item.shopItems, itemText.shopItems);
      EXPECT_EQ(item.changeItems, itemText.changeItems);
      EXPECT_EQ(item.treasureItems, itemText.treasureItems);
      EXPECT_EQ(monster.monsters, monsterText.monsters);
      EXPECT_EQ(monster.effectiveFloor, monsterText.effectiveFloor);
      EXPECT_EQ(house.names, houseText.names);
      EXPECT_EQ(house.weights, houseText.weights);
      EXPECT_EQ(house.houses, houseText.houses);
      EXPECT_EQ(house.currentHouse, houseText.currentHouse);
      SDungeonTables both;
      both.item = item;
      both.monster = monster;
      both.monsterHouse = house;
      seen.insert(CreatureTablesText(both));
    }
    SDungeonData::SetKeptRowsCheck(nullptr);
    // The floors differ from one another, so no comparison was of two empty tables; the
    // user dungeon's faults were logged, the included dungeon's under its own file.
    EXPECT_GE(seen.size(), 5u);
    for (const char* fault : {"存在しないアイテム名です(謎の草)", "存在しないアイテム名です(謎の石)",
                              "存在しない種類です(謎の種類)", "0による除算",
                              "存在しない初期眠りです(眠い)", "存在しないモンスター属性です(謎の獣)",
                              "存在しないアイテム名です(謎の剣)", "ランダム設定はできません",
                              "特殊モンスターハウスの名称が指定されていません",
                              "other/item.txt line 3:存在しないアイテム名です(謎の石)"})
      EXPECT_EQ(logs.find(fault) != std::string::npos, !builtin) << fault;  // the log is UTF-8
    // Past the first floor each table took the rows it had read, equal to rows read anew.
    ASSERT_EQ(g_rowChecks.size(), 3u * 6u);
    for (const auto& [name, same] : g_rowChecks) EXPECT_TRUE(same) << name;
    EXPECT_EQ(g_rowChecks[0].first, "item_table_rows");
    EXPECT_EQ(g_rowChecks[1].first, "monster_table_rows");
    EXPECT_EQ(g_rowChecks[2].first, "monster_house_table_rows");
  }
}

// Rows read with one set of names are read anew when other names are installed.
TEST_F(DungeonTablesTest, RowsReadOnceAreReadAgainUnderOtherNames) {
  Install("sample");
  game.host.floor = 3;
  ASSERT_EQ(tables().LoadAll(game.host, ""), 0);
  ASSERT_EQ(tables().item.floorItems.entries.at(2).size(), 1u);  // the shield
  dungeon_tables_test::Names fewer;  // knows no item
  const INameLookup* before = SetNameLookup(&fewer);
  g_rowChecks.clear();
  SDungeonData::SetKeptRowsCheck(&RecordRowCheck);
  ASSERT_EQ(tables().item.Load(game.host, ""), false);
  SDungeonData::SetKeptRowsCheck(nullptr);
  SetNameLookup(before);
  EXPECT_TRUE(g_rowChecks.empty());
  EXPECT_TRUE(tables().item.floorItems.entries.at(2).empty());
}

// Without the creature tables' texts in hand (nothing loaded yet) they are loaded at once.
TEST_F(DungeonTablesTest, AFloorBuiltNextLoadsTheCreatureTablesWhoseTextIsNotHeld) {
  Install("sample");
  game.host.builtins.insert(game.host.dungeon);
  game.host.floor = 3;
  ASSERT_EQ(tables().header.Load(game.host, ""), false);
  bool creaturesLoaded = false;
  EXPECT_EQ(tables().LoadFloorBeforeBuild(game.host, "", creaturesLoaded), 0);
  EXPECT_TRUE(creaturesLoaded);
  EXPECT_EQ(tables().monster.monsters.entries.size(), 2u);
}

TEST_F(DungeonTablesTest, AMissingDungeonFailsEveryTableAndLeavesDefaults) {
  game.host.dungeon = "Nowhere";
  EXPECT_EQ(tables().LoadAll(game.host, ""), (1 << SDungeonTables::kCount) - 1);
  EXPECT_EQ(tables().floor.difficulty, 64);
  EXPECT_EQ(game.host.itemOverrideClears, 1);
  for (int i = 0; i < SDungeonTables::kCount; ++i) {
    EXPECT_FALSE(tables().Table(i).IsLoaded()) << i;
    EXPECT_EQ(tables().Table(i).GetFileName(), kTableFiles[i]);
  }
}

// Each run's configuration tables start with the base dungeon its own header names, even
// right after a dungeon with another base, and a dungeon whose header changed its base
// reads its text again.
TEST_F(DungeonTablesTest, TheConfigurationTablesIncludeTheBaseOfTheRunsOwnHeader) {
  game.host.header = &tables().header;
  auto write = [this](const std::string& dungeon, const std::string& file,
                      const std::string& text) {
    game.host.dungeon = dungeon;
    game.Write(file, text);
  };
  write("BaseA", "config_item.txt", "銅の剣\t\t\t\t\t\t甲の剣\n");
  write("BaseC", "config_item.txt", "木の盾\t\t\t\t\t\t丙の盾\n");
  write("A", "header.txt", "基本ダンジョン\tBaseA\n");
  write("A", "config_item.txt", "// nothing of its own\n");
  write("C", "header.txt", "基本ダンジョン\tBaseC\n");
  write("C", "config_item.txt", "// nothing of its own\n");
  constexpr int kConfigItem = 1 << SDungeonTables::kItemConfig;

  game.host.dungeon = "A";
  EXPECT_EQ(tables().LoadAll(game.host, "") & kConfigItem, 0);
  EXPECT_EQ(game.host.itemOverrides.count(2), 1u);
  EXPECT_EQ(game.host.itemOverrides.count(50), 0u);

  game.host.dungeon = "C";
  EXPECT_EQ(tables().LoadAll(game.host, "") & kConfigItem, 0);
  EXPECT_EQ(tables().header.baseDungeon, "BaseC");
  EXPECT_EQ(game.host.itemOverrides.count(2), 0u);
  ASSERT_EQ(game.host.itemOverrides.count(50), 1u);
  EXPECT_EQ(game.host.itemOverrides.at(50).name, SJ("丙の盾"));

  // The same dungeon with another base name in its header: the kept text is dropped.
  tables().header.baseDungeon = "BaseA";
  EXPECT_FALSE(tables().itemConfig.Load(game.host, ""));
  EXPECT_EQ(game.host.itemOverrides.count(2), 1u);
  EXPECT_EQ(game.host.itemOverrides.count(50), 0u);
}

// A dungeon whose file was saved again since it was read (an author's edit in the table
// editor while the game runs) is read again at the next run start, also when the new text
// has the same size; an unchanged one keeps the text it holds.
TEST_F(DungeonTablesTest, ADungeonSavedAgainSinceItWasReadIsReadAgain) {
  namespace fs = std::filesystem;
  game.host.header = &tables().header;
  game.host.dungeon = "A";
  const fs::path file = game.folder.dir().path() / "dungeon" / "A" / "config_item.txt";
  struct SCase {
    const char* name;
    const char* text;
    const char* expected;
    bool sameSize;
  };
  const SCase cases[] = {
      {"another size", "銅の剣\t\t\t\t\t\t乙乙の剣\n", "乙乙の剣", false},
      {"the same size", "銅の剣\t\t\t\t\t\t丙丙の剣\n", "丙丙の剣", true},
  };
  game.Write("config_item.txt", "銅の剣\t\t\t\t\t\t甲の剣\n");
  ASSERT_FALSE(tables().itemConfig.Load(game.host, ""));
  ASSERT_EQ(game.host.itemOverrides.count(2), 1u);
  EXPECT_EQ(game.host.itemOverrides.at(2).name, SJ("甲の剣"));
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = fs::last_write_time(file);
    const auto size = fs::file_size(file);
    game.Write("config_item.txt", c.text);
    ASSERT_EQ(fs::file_size(file) == size, c.sameSize);
    // A save within the file system's clock step keeps the time: the edit is a second later.
    fs::last_write_time(file, before + std::chrono::seconds(1));
    tables().ForgetChangedTexts();
    ASSERT_FALSE(tables().itemConfig.Load(game.host, ""));
    ASSERT_EQ(game.host.itemOverrides.count(2), 1u);
    EXPECT_EQ(game.host.itemOverrides.at(2).name, SJ(c.expected));
  }
  // Unchanged since: the held text serves, and no file is read (a text put aside in the
  // file's place without touching its stamp would show otherwise).
  const auto stamp = fs::last_write_time(file);
  game.Write("config_item.txt", "銅の剣\t\t\t\t\t\t丁丁の剣\n");
  fs::last_write_time(file, stamp);
  tables().ForgetChangedTexts();
  EXPECT_TRUE(tables().itemConfig.HoldsTextFor(game.host, ""));
  ASSERT_FALSE(tables().itemConfig.Load(game.host, ""));
  EXPECT_EQ(game.host.itemOverrides.at(2).name, SJ("丙丙の剣"));
}

}  // namespace
