/*
 * Checks the machinery that dungeon tables share: finding the file for a dungeon name, expanding
 * includes, filtering rows, running define and set, and saving and replaying the text. A recording
 * table notes what reaches its hooks, so the tests can compare the rows, their order and their
 * reported positions. A load resets the table and passes the expanded lines to it; those lines
 * stay stored, and later loads, copies and saved replays work from them. The tests at the end use
 * the real base table to check what is logged for user, built-in and packed dungeons.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "dungeon_test_host.h"
#include "shell/pack_writer.h"
#include "tables/dungeon_base_data.h"
#include "tables/dungeon_data.h"
#include "tables/formula_evaluator.h"
#include "tables/text_field.h"

namespace {

using dungeon_test::GameFolder;
using dungeon_test::TestHost;

// A table that records every row the preprocessor hands it, with the error log's source
// at that moment, and evaluates the cell after the key "eval".
struct RecordingTable : SDungeonData {
  struct Row {
    std::string source;
    int line;
    std::string key;
    // The text after the key and its tab, with quotes and later tabs still in it.
    std::string rest;
    // Stays 0.0 unless the key is eval.
    double value;
  };
  std::vector<Row> rows;
  std::vector<std::string> events;
  // Reset raises this and does not clear it, so it counts loads over the life of the object.
  int resets = 0;

  std::string GetFileName() const override { return "rows.txt"; }
  void ParseLine(IDungeonTableHost& host, CFormulaEvaluator& eval, const std::string& key,
                 std::string_view cursor) override {
    Row row{host.GetErrorLog().GetSourceFile(), host.GetErrorLog().GetLine(), key,
            std::string(cursor), 0.0};
    if (key == "eval") {
      std::string_view c = cursor;
      row.value = eval.Evaluate(ReadTextField(c));
    }
    if (key == "bad") host.GetErrorLog().ReportDetail("bad", key);
    rows.push_back(row);
  }
  // Drops what the previous load recorded, so rows and events describe the latest load only.
  void Reset(int, int) override {
    rows.clear();
    events.clear();
    ++resets;
  }
  void OnIncludeBegin() override { events.push_back("begin"); }
  void OnIncludeEnd() override { events.push_back("end"); }

  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (const auto& r : rows) keys.push_back(r.key);
    return keys;
  }
};

class DungeonDataTest : public ::testing::Test {
 protected:
  // GCC 12 false positive (bugs 105329, 105651): an impossible size in the inlined string copy.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
  void SetUp() override { host.dungeon = "A"; }
#pragma GCC diagnostic pop
  GameFolder game;
  TestHost host;
  RecordingTable table;
};

TEST_F(DungeonDataTest, DungeonsThatIncludeEachOtherReadEachFileOnce) {
  game.WriteTable("dungeon/A/rows.txt", "a1\tx\ninclude\tB\na2\tx\n");
  game.WriteTable("dungeon/B/rows.txt", "b1\tx\ninclude\tA\nb2\tx\n");
  ASSERT_FALSE(table.Load(host, ""));
  // The rows of B stand where the include row was, and a2 follows once B has ended.
  EXPECT_EQ(table.Keys(), (std::vector<std::string>{"a1", "b1", "b2", "a2"}));
  // The repeated include of A contributes only its own include and closing entries.
  const std::vector<std::string> expected = {
      "", "a1\tx", "include\tB", "", "b1\tx", "include\tA", "include_end\t ", "b2\tx",
      "include_end\t ", "a2\tx"};
  // The empty strings are the leading entries of A and B. Include rows stay in the list, and an
  // include_end entry marks where the outer file resumes: B opens at index 2 and closes at index
  // 8, with the repeated A nested at 5 and 6.
  EXPECT_EQ(table.GetStoredLines(), expected);
  // The repeated include of A still opens and closes, so there are two pairs. A table that tracks
  // nesting through these hooks stays balanced.
  EXPECT_EQ(table.events, (std::vector<std::string>{"begin", "begin", "end", "end"}));
  EXPECT_TRUE(game.LogEntries().empty());
}

TEST_F(DungeonDataTest, ATableThatIncludesItselfEnds) {
  game.WriteTable("dungeon/A/rows.txt", "include\tA\nk\tv\n");
  ASSERT_FALSE(table.Load(host, ""));
  // A counts as read when its own include row is met, so that row adds nothing and the expansion
  // ends.
  EXPECT_EQ(table.Keys(), (std::vector<std::string>{"k"}));
}

TEST_F(DungeonDataTest, ADungeonIncludedTwiceOrThroughAnotherGivesItsLinesOnce) {
  game.WriteTable("dungeon/A/rows.txt", "include\tB\ninclude\tC\ninclude\tB\n");
  game.WriteTable("dungeon/B/rows.txt", "b\tx\n");
  game.WriteTable("dungeon/C/rows.txt", "include\tB\nc\tx\n");
  ASSERT_FALSE(table.Load(host, ""));
  // B is complete by the time C includes it, yet it is not read again. The rule covers the whole
  // load, not just the includes still open.
  EXPECT_EQ(table.Keys(), (std::vector<std::string>{"b", "c"}));
}

TEST_F(DungeonDataTest, OnlyRowsWithSomethingAfterTheKeyReachTheParser) {
  game.WriteTable("dungeon/A/rows.txt",
                  "keyonly\n"
                  "tabs\t\t\t\n"
                  "/slash\tv\n"
                  "//comment\tv\n"
                  "\t//x\tv\n"
                  "two\t\tvalue\n"
                  "quoted\t\"a\tb\"\tnext\n"
                  "cut\tv//comment\n");
  ASSERT_FALSE(table.Load(host, ""));
  // Five of the eight rows are dropped. Two have nothing after the key, two begin with a slash,
  // where a single one is enough, and one has an empty first cell followed by a comment.
  ASSERT_EQ(table.Keys(), (std::vector<std::string>{"two", "quoted", "cut"}));
  // Only the tab after the key is consumed. The empty cell is left for the table to read, so the
  // rest begins with the next tab.
  EXPECT_EQ(table.rows[0].rest, "\tvalue");
  // Quotes are still in place, and the tab inside them has not split the cell.
  EXPECT_EQ(table.rows[1].rest, "\"a\tb\"\tnext");
  // A comment may begin in the middle of a cell; the text before it is kept.
  EXPECT_EQ(table.rows[2].rest, "v");
}

TEST_F(DungeonDataTest, DefineSetAndFloorVariablesReachTheRows) {
  host.floor = 7;
  host.subFloor = 3;
  game.WriteTable("dungeon/A/rows.txt",
                  "define\tx\t5\n"
                  "define\tx\t100\n"  // an existing name keeps its value
                  "set\tx\tx+1\n"
                  "set\tnever\t3\n"   // a name never defined is left alone
                  "eval\tx*2\n"
                  "eval\tfloor*10+bfloor\n"
                  "eval\tnever\n");
  ASSERT_FALSE(table.Load(host, ""));
  // Seven rows are written but three arrive: define and set are carried out by the preprocessor
  // and do not reach ParseLine.
  ASSERT_EQ(table.rows.size(), 3u);
  // x is defined as 5, the second define changes nothing, and set makes it 5+1=6, so x*2 is 12.
  // Had the second define counted, the result would be 202.
  EXPECT_EQ(table.rows[0].value, 12.0);
  // 7*10+3, with bfloor taken from the host's subFloor.
  EXPECT_EQ(table.rows[1].value, 73.0);
  // An unknown name counts as 0 and the row still reaches the table. The earlier set did not
  // create the variable, or this would be 3.
  EXPECT_EQ(table.rows[2].value, 0.0);
  const auto log = game.LogEntries();
  // The unknown name in the last row is reported under that row's own line.
  ASSERT_FALSE(log.empty());
  for (const auto& entry : log) EXPECT_EQ(entry.rfind("dungeon/A/rows.txt line 7:", 0), 0u) << entry;
}

TEST_F(DungeonDataTest, LineNumbersOfTheFileAndOfIncludedFiles) {
  game.WriteTable("dungeon/A/rows.txt", "\nk1\tv\ninclude\tB\nk2\tv\n");
  game.WriteTable("dungeon/B/rows.txt", "kb\tv\n");
  ASSERT_FALSE(table.Load(host, ""));
  ASSERT_EQ(table.rows.size(), 3u);
  // The source of a user dungeon's own file includes its folder, while an included file below is
  // named by dungeon and file only.
  EXPECT_EQ(table.rows[0].source, "dungeon\\A\\rows.txt");
  EXPECT_EQ(table.rows[0].line, 2);
  // An included user file counts its leading entry as 1: each line is one more.
  EXPECT_EQ(table.rows[1].source, "B\\rows.txt");
  EXPECT_EQ(table.rows[1].line, 2);
  EXPECT_EQ(table.rows[2].source, "dungeon\\A\\rows.txt");
  EXPECT_EQ(table.rows[2].line, 4);
}

TEST_F(DungeonDataTest, MissingAndUnsafeIncludesAreLoggedAtTheirLineAndReadNothing) {
  game.WriteTable("dungeon/A/rows.txt", "k\tv\ninclude\tNone\ninclude\t..\\A\ninclude\tx/y\n");
  game.WriteTable("x/y/rows.txt", "escaped\tv\n");
  ASSERT_FALSE(table.Load(host, ""));
  EXPECT_EQ(table.Keys(), (std::vector<std::string>{"k"}));
  const std::string prefix = "dungeon/A/rows.txt line ";
  const std::string message = ":include:ダンジョンが見つかりません";
  // The load carries on after each refused include. The name in brackets is printed as the row
  // wrote it, backslash included.
  EXPECT_EQ(game.LogEntries(), (std::vector<std::string>{prefix + "2" + message + "(None)",
                                                         prefix + "3" + message + "(..\\A)",
                                                         prefix + "4" + message + "(x/y)"}));
}

TEST_F(DungeonDataTest, NamesOfMoreThanOnePathComponentNeverReachTheFilesTheyName) {
  // Each name would reach a table that exists if it were joined to the dungeon folders as
  // it is; only one plain path component is accepted as a dungeon or include name.
  struct SCase {
    const char* name;
    const char* reachable;  // where the joined path would lead
  };
  const SCase cases[] = {
      {"..\\outside", "outside/rows.txt"},
      {"../outside", "outside/rows.txt"},
      {"..", "rows.txt"},
      {"sub\\inner", "dungeon/sub/inner/rows.txt"},
      {"sub/inner", "dungeon/sub/inner/rows.txt"},
      {"C:inner", "dungeon/C:inner/rows.txt"},
  };
  game.WriteTable("dungeon/A/rows.txt", "k\tv\n");
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A table is placed where the joined path would lead, so a refusal cannot be confused with a
    // file that is simply absent.
    game.WriteTable(c.reachable, "escaped\tv\n");
    game.WriteTable(std::string("dungeon/A/rows.txt"), std::string("k\tv\ninclude\t") + c.name + "\n");
    host.dungeon = "A";
    // Each case needs a new object. One that already held A would reuse its stored text and miss
    // the include row just written.
    RecordingTable including;
    ASSERT_FALSE(including.Load(host, ""));
    EXPECT_EQ(including.Keys(), (std::vector<std::string>{"k"}));
    const auto log = game.LogEntries();
    ASSERT_FALSE(log.empty());
    // The log still holds the entries of earlier cases, so only the newest is compared.
    EXPECT_EQ(log.back(), std::string("dungeon/A/rows.txt line 2:include:ダンジョンが見つかりません(") + c.name + ")");

    host.dungeon = c.name;
    RecordingTable named;
    // The same name given as the dungeon itself makes the whole load fail, which is reported as
    // true. As an include it costs no more than its own row.
    EXPECT_TRUE(named.Load(host, ""));
    EXPECT_TRUE(named.rows.empty());
    EXPECT_FALSE(named.IsLoaded());
  }
  // The check is on the name, not on what exists: a plain name loads.
  game.WriteTable("dungeon/inner/rows.txt", "plain\tv\n");
  host.dungeon = "inner";
  RecordingTable plain;
  ASSERT_FALSE(plain.Load(host, ""));
  EXPECT_EQ(plain.Keys(), (std::vector<std::string>{"plain"}));
}

TEST_F(DungeonDataTest, BaseDungeonIsIncludedFirst) {
  host.baseDungeon = "Base";
  game.WriteTable("dungeon/A/rows.txt", "a\tv\n");
  game.WriteTable("dungeon/Base/rows.txt", "base\tv\n");
  ASSERT_FALSE(table.Load(host, ""));
  EXPECT_EQ(table.Keys(), (std::vector<std::string>{"base", "a"}));
  // The base dungeon comes in as an ordinary include row ahead of the dungeon's own, so its rows
  // reach the table first and those of A can build on them.
  EXPECT_EQ(table.GetStoredLines().front(), "include\tBase");
  EXPECT_EQ(table.rows[1].line, 1);  // the file's own lines keep their numbers
}

TEST_F(DungeonDataTest, BuiltinFolderWinsAndNeedsTheMarker) {
  game.WriteTable("dungeon/A/rows.txt", "user\tv\n");
  game.WriteTable("data/text/dungeon_traofajd/A/rows.txt",
                  std::string(SDungeonData::kBuiltinMarker) + "\nbuiltin\tv\n");
  ASSERT_FALSE(table.Load(host, ""));
  // Both folders have a dungeon A; the built-in one is chosen and the user's row does not appear.
  EXPECT_EQ(table.Keys(), (std::vector<std::string>{"builtin"}));
  EXPECT_EQ(table.GetResolvedPath(), "data\\text\\dungeon_traofajd\\A\\rows.txt");

  RecordingTable other;
  host.dungeon = "B";
  game.WriteTable("data/text/dungeon_traofajd/B/rows.txt", "builtin\tv\n");
  // This file lies in the built-in folder but lacks the marker line, so the load fails and the
  // host is given a message box.
  EXPECT_TRUE(other.Load(host, ""));
  EXPECT_EQ(host.boxes, (std::vector<std::string>{SJ("ダンジョンファイルが読み込めませんでした。")}));
  EXPECT_FALSE(other.IsLoaded());
}

TEST_F(DungeonDataTest, AFailedLoadLeavesDefaultsAndNoText) {
  game.WriteTable("dungeon/A/rows.txt", "k\tv\n");
  ASSERT_FALSE(table.Load(host, ""));
  ASSERT_TRUE(table.IsLoaded());
  host.dungeon = "Missing";
  // The failure also wipes what the table held from A, so no rows of an earlier dungeon stay in
  // use.
  EXPECT_TRUE(table.Load(host, ""));
  EXPECT_FALSE(table.IsLoaded());
  EXPECT_TRUE(table.rows.empty());
  EXPECT_TRUE(table.GetStoredLines().empty());
  EXPECT_TRUE(table.GetSourceKey().empty());
  EXPECT_TRUE(table.GetResolvedPath().empty());
  // An empty name and a name that is not a plain folder fail in the same way as a missing dungeon.
  host.dungeon = "";
  EXPECT_TRUE(table.Load(host, ""));
  host.dungeon = "..";
  EXPECT_TRUE(table.Load(host, ""));
}

TEST_F(DungeonDataTest, ASecondLoadOfTheSameDungeonReadsNoFile) {
  game.WriteTable("dungeon/A/rows.txt", "k\tv\n");
  ASSERT_FALSE(table.Load(host, ""));
  // With the folder gone, the next load can succeed only from the text already held.
  std::filesystem::remove_all(game.dir().path() / "dungeon");
  host.floor = 2;
  ASSERT_FALSE(table.Load(host, ""));
  // The rows are parsed again from a reset state even though no file is read, which lets formulas
  // that use the floor follow its change to 2.
  EXPECT_EQ(table.resets, 2);
  EXPECT_EQ(table.Keys(), (std::vector<std::string>{"k"}));
}

TEST_F(DungeonDataTest, StoredCopyRoundTripsAndReplacesTheFiles) {
  game.WriteTable("dungeon/A/rows.txt", "k\t\"q\tq\"\ninclude\tB\n");
  game.WriteTable("dungeon/B/rows.txt", "eval\tfloor\n");
  ASSERT_FALSE(table.Load(host, ""));
  const auto lines = table.GetStoredLines();
  const std::string replay = game.dir() / "replay";
  std::filesystem::create_directories(replay);
  // Zero means success. The folder has to exist already, which is why it is created just above.
  ASSERT_EQ(table.SaveScrambled(replay), 0);

  // The replay rebuilds the table from the copy even when the dungeon is gone.
  std::filesystem::remove_all(game.dir().path() / "dungeon");
  RecordingTable replayed;
  host.floor = 4;
  ASSERT_FALSE(replayed.Load(host, replay));
  // The copy holds the expanded text, so the rows of B are in it and no dungeon folder is needed.
  EXPECT_EQ(replayed.GetStoredLines(), lines);
  EXPECT_EQ(replayed.Keys(), (std::vector<std::string>{"k", "eval"}));
  // The saved text keeps the formula and not its result: floor is evaluated during the replay,
  // where it is 4.
  EXPECT_EQ(replayed.rows[1].value, 4.0);
  EXPECT_EQ(replayed.rows[1].source, "B\\rows.txt");

  // After the replay a normal load reads the dungeon's files again: they are gone now.
  EXPECT_TRUE(replayed.Load(host, ""));

  table.DeleteFile(replay);
  EXPECT_FALSE(std::filesystem::exists(game.dir().path() / "replay" / "rows.txt"));
  RecordingTable missing;
  EXPECT_TRUE(missing.Load(host, replay));
}

TEST_F(DungeonDataTest, StoredCopyIsReadFromAReplayPackage) {
  game.WriteTable("dungeon/A/rows.txt", "k\tv\ninclude\tB\n");
  game.WriteTable("dungeon/B/rows.txt", "b\tv\n");
  ASSERT_FALSE(table.Load(host, ""));
  std::filesystem::create_directories(game.dir().path() / "replay" / "R");
  ASSERT_EQ(table.SaveScrambled("replay\\R"), 0);
  ASSERT_EQ(WritePack("replay\\R", PackMagic::kPackOrld), 0);
  // The loose folder is removed so that the copy can come only from the package.
  std::filesystem::remove_all(game.dir().path() / "replay" / "R");
  // The pack writer leaves R.dat; the load below finds the package under the name R.rpl.
  std::filesystem::rename(game.dir().path() / "replay" / "R.dat",
                          game.dir().path() / "replay" / "R.rpl");
  RecordingTable replayed;
  ASSERT_FALSE(replayed.Load(host, "replay\\R"));
  EXPECT_EQ(replayed.GetStoredLines(), table.GetStoredLines());
  EXPECT_EQ(replayed.Keys(), (std::vector<std::string>{"k", "b"}));
  // After a replay the key is the replay folder, and after an ordinary load it is the dungeon's
  // name. That keeps replayed text from being taken for the dungeon's own on a later load.
  EXPECT_EQ(replayed.GetSourceKey(), "replay\\R");
  // The item ids of a loaded replay come from its copy too.
  host.replayFolder = "replay\\R";
  std::filesystem::remove_all(game.dir().path() / "dungeon");
  RecordingTable items;
  std::set<uint16_t> ids;
  items.CollectItemIds(ids, host);
  // Load was not called on this object. CollectItemIds fetched the text itself, and with the
  // dungeon folder gone it can only have come from the replay package.
  EXPECT_EQ(items.GetStoredLines(), table.GetStoredLines());
}

TEST_F(DungeonDataTest, NothingStoredWritesNoCopy) {
  const std::string replay = game.dir() / "replay";
  std::filesystem::create_directories(replay);
  // Having nothing to save counts as success, and no empty file is made.
  EXPECT_EQ(table.SaveScrambled(replay), 0);
  EXPECT_FALSE(std::filesystem::exists(game.dir().path() / "replay" / "rows.txt"));
  game.WriteTable("dungeon/A/rows.txt", "k\tv\n");
  ASSERT_FALSE(table.Load(host, ""));
  // A target folder that does not exist gives 1.
  EXPECT_EQ(table.SaveScrambled(game.dir() / "no/such/folder"), 1);
}

TEST_F(DungeonDataTest, ACopySharesTheText) {
  game.WriteTable("dungeon/A/rows.txt", "k\tv\n");
  ASSERT_FALSE(table.Load(host, ""));
  RecordingTable copy = table;
  // Both tables hold the same text object, so copying a table does not duplicate its lines.
  EXPECT_EQ(table.GetTextShareCount(), 2);
  EXPECT_EQ(copy.GetSourceKey(), "A");
  EXPECT_TRUE(copy.IsLoaded());
  // Reading another dungeon into the copy leaves the original's text alone.
  game.WriteTable("dungeon/B/rows.txt", "other\tv\n");
  host.dungeon = "B";
  // The copy must receive a new text here. Changing the shared one in place would replace the
  // lines of the original as well.
  ASSERT_FALSE(copy.Load(host, ""));
  EXPECT_EQ(table.GetStoredLines()[1], "k\tv");
}

TEST_F(DungeonDataTest, CollectItemIdsNamesTheFirstCells) {
  game.WriteTable("dungeon/A/rows.txt",
                  "おにぎり\tx\n鉄の剣\n不明\tx\ninclude\tB\ndefine\tx\t1\n");
  game.WriteTable("dungeon/B/rows.txt", "金の壺\tx\n");
  std::set<uint16_t> ids;
  table.CollectItemIds(ids, host);
  // The sword counts although its row has only a key and would not reach ParseLine. The unknown
  // name is left out, and 200 comes from the included B.
  EXPECT_EQ(ids, (std::set<uint16_t>{1, 106, 200}));
  EXPECT_TRUE(table.rows.empty());  // read only, not preprocessed
}

// Errors of user dungeons are logged with file and line; of built-in ones never.
class DungeonDataLogTest : public ::testing::Test {
 protected:
  GameFolder game;
  TestHost host;
};

TEST_F(DungeonDataLogTest, BadKeyOfAUserDungeonIsLoggedWithFileAndLine) {
  game.InstallFixture("base_bad_key.txt", "dungeon/D/base.txt");
  host.dungeon = "D";
  SDungeonBaseData base;
  ASSERT_FALSE(base.Load(host, ""));
  // The value is taken in spite of the unknown key elsewhere in the same file.
  EXPECT_EQ(base.initialHp, 45);
  EXPECT_EQ(game.LogEntries(),
            (std::vector<std::string>{"dungeon/D/base.txt line 4:この項目はありません(存在しない項目)"}));
}

TEST_F(DungeonDataLogTest, TheSameRowInABuiltinDungeonLogsNothing) {
  game.WriteTable("data/text/dungeon_traofajd/E/base.txt",
                  std::string(SDungeonData::kBuiltinMarker) + "\n" +
                      [] {
                        // The fixture's text is placed behind the marker line, so both tests use
                        // the same bad row and any difference in logging comes from the kind of
                        // dungeon.
                        std::ifstream in(std::string(VELMIRA_FIXTURES) + "/tables/base_bad_key.txt");
                        std::stringstream ss;
                        ss << in.rdbuf();
                        return ss.str();
                      }());
  host.dungeon = "E";
  host.builtins = {"E"};
  SDungeonBaseData base;
  ASSERT_FALSE(base.Load(host, ""));
  EXPECT_EQ(base.initialHp, 45);
  // No log file is created at all, so built-in errors do not even leave an empty one.
  EXPECT_FALSE(std::filesystem::exists(game.dir().path() / "ErrorLog.txt"));
  EXPECT_TRUE(host.log.enabled);  // switched on again after the load
}

TEST_F(DungeonDataLogTest, ABuiltinDungeonIncludedByAUserDungeonIsLoggedUnderItsName) {
  game.WriteTable("data/text/dungeon_traofajd/E/base.txt",
                  std::string(SDungeonData::kBuiltinMarker) + "\n初期ＨＰ\t40\n間違い\t1\n");
  game.WriteTable("dungeon/D/base.txt", "include\tE\ninclude\tMissing\n");
  host.dungeon = "D";
  SDungeonBaseData base;
  ASSERT_FALSE(base.Load(host, ""));
  EXPECT_EQ(base.initialHp, 40);
  EXPECT_EQ(game.LogEntries(),
            (std::vector<std::string>{
                "dungeon/D/base.txt line 2:include:ダンジョンが見つかりません(Missing)",
                "E/base.txt line 3:この項目はありません(間違い)"}));
}

TEST_F(DungeonDataLogTest, APackedUserDungeonGivesTheSameRecordsAsItsFolder) {
  game.InstallFixture("base_bad_key.txt", "dungeon/D/base.txt");
  // A second table goes into the pack, so the load has to pick base.txt out of several files.
  game.InstallFixture("header_values.txt", "dungeon/D/header.txt");
  host.dungeon = "D";
  SDungeonBaseData fromFolder;
  ASSERT_FALSE(fromFolder.Load(host, ""));
  const auto folderLog = game.LogEntries();
  host.log.SetLogFile("ErrorLog.txt");  // a new log: an entry it already holds is not repeated

  ASSERT_EQ(WritePack("dungeon\\D", PackMagic::kOrldpack), 0);
  // With the folder removed, only D.dat can supply the table.
  std::filesystem::remove_all(game.dir().path() / "dungeon" / "D");
  ASSERT_TRUE(std::filesystem::exists(game.dir().path() / "dungeon" / "D.dat"));
  SDungeonBaseData fromPack;
  ASSERT_FALSE(fromPack.Load(host, ""));
  EXPECT_EQ(fromPack.GetStoredLines(), fromFolder.GetStoredLines());
  // A packed file is named by the path it would have in the folder, and log entries can therefore
  // match as well.
  EXPECT_EQ(fromPack.GetResolvedPath(), "dungeon\\D\\base.txt");
  EXPECT_EQ(fromPack.initialHp, fromFolder.initialHp);
  EXPECT_EQ(fromPack.goalFloors, fromFolder.goalFloors);
  // The bad row is reported from the pack as from the folder.
  ASSERT_EQ(folderLog.size(), 1u);
  // The size check above matters here: without it two empty logs would also compare as equal.
  EXPECT_EQ(game.LogEntries(), folderLog);
}

}  // namespace
