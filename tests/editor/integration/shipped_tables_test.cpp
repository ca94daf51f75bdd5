// Every table the game ships, read by the editor and written again, comes back byte for byte;
// and a built-in dungeon opened as one document and saved leaves its nine tables as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "editor/core/document_files.h"
#include "editor/core/editor_file.h"
#include "editor/core/monster_chart.h"
#include "editor/core/page_switch.h"
#include "platform/sjis.h"
#include "support/temp_dir.h"
#include "../fake_editor_host.h"

namespace shipped_tables_test {

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::filesystem::path ShippedText() { return std::filesystem::path(VELMIRA_GAME_DIR) / "data" / "text"; }

// The system tables and every page of every built-in dungeon: the cells the editor reads,
// written in its file form, are the file.
TEST(ShippedTablesTest, EveryShippedTableWritesBackByteForByte) {
  ASSERT_TRUE(std::filesystem::exists(ShippedText() / "dungeon_traofajd")) << "the game's data folder has not been built";
  int tables = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(ShippedText())) {
    if (!entry.is_regular_file() || entry.path().extension() != ".txt") continue;
    const std::string bytes = ReadBytes(entry.path());
    STableData table;
    ASSERT_EQ(table.ReadTextBytes(bytes), 0) << entry.path();
    EXPECT_EQ(table.ToText(false), bytes) << entry.path();
    ++tables;
  }
  EXPECT_GE(tables, 9 * 9);
}

// The first dungeon through the editor's document: opened, saved in place, every table the same.
TEST(ShippedTablesTest, ADungeonOpenedAndSavedKeepsItsTables) {
  const std::filesystem::path source = ShippedText() / "dungeon_traofajd" / "初心の迷宮";
  ASSERT_TRUE(std::filesystem::exists(source / "header.txt")) << "the game's data folder has not been built";
  testsupport::TempDir dir;
  std::filesystem::copy(source, dir.path() / "first", std::filesystem::copy_options::recursive);
  SetEditorRoot(dir.path());
  SDocument doc;
  SConfigData config;
  FakeEditorHost host;
  CDocumentFiles files(doc, config, host);
  ASSERT_EQ(files.Open("first.dat", false), CDocumentFiles::kOpenDone);
  ASSERT_TRUE(host.errors.empty());
  ASSERT_EQ(files.Save(false), CDocumentFiles::kSaveDone);
  int pages = 0;
  for (const char* page : TableName) {
    const std::filesystem::path original = source / (std::string(page) + ".txt");
    if (!std::filesystem::exists(original)) continue;
    EXPECT_EQ(ReadBytes(dir.path() / "first" / (std::string(page) + ".txt")), ReadBytes(original)) << page;
    ++pages;
  }
  EXPECT_EQ(pages, kPageCount);
  SetEditorRoot({});
}

// The comments an author reads in the shipped tables (rows switched off with "//", which the
// editor shows and the template copies) are written in Japanese, as the tables are: each
// holds Japanese text and no English phrase. Names and file names ("vaz", "map3.txt") may
// stand in them.
TEST(ShippedTablesTest, EveryCommentOfTheShippedTablesIsJapanese) {
  ASSERT_TRUE(std::filesystem::exists(ShippedText() / "dungeon_traofajd")) << "the game's data folder has not been built";
  const std::regex englishPhrase("[A-Za-z]{2,}[ ,;:'()]+[A-Za-z]{2,}");
  int comments = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(ShippedText())) {
    if (!entry.is_regular_file() || entry.path().extension() != ".txt") continue;
    STableData table;
    ASSERT_EQ(table.ReadTextBytes(ReadBytes(entry.path())), 0) << entry.path();
    for (const auto& row : table.rows) {
      if (row.empty() || !row[0].starts_with("//")) continue;
      std::string text;
      for (const auto& cell : row) text += sjis::ToUtf8(cell) + " ";
      // A bare "//" holds a place (an empty item kind) and says nothing.
      if (text.find_first_not_of("/ ") == std::string::npos) continue;
      const bool japanese = std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; });
      EXPECT_TRUE(japanese && !std::regex_search(text, englishPhrase))
          << entry.path().lexically_relative(ShippedText()).string() << ": " << text;
      ++comments;
    }
  }
  EXPECT_GT(comments, 400);
}

// The monster chart writes each floor's monster count across its first two lanes (the
// first two rows of the monster table when they name no lane); a built-in dungeon, and so
// the template made from the first one, keeps them free of monsters, so that no name lies
// under the counts.
TEST(ShippedTablesTest, NoBuiltinMonsterLiesUnderTheChartsFloorCounts) {
  const std::filesystem::path dungeons = ShippedText() / "dungeon_traofajd";
  ASSERT_TRUE(std::filesystem::exists(dungeons)) << "the game's data folder has not been built";
  int tables = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dungeons)) {
    const std::filesystem::path file = entry.path() / "monster.txt";
    if (!std::filesystem::exists(file)) continue;
    std::string bytes = ReadBytes(file);
    // The template leaves out the built-in marker line, so its rows start one higher.
    const std::string marker = "#velmira builtin table\r\n";
    ASSERT_TRUE(bytes.starts_with(marker)) << file;
    bytes.erase(0, marker.size());
    STableData table;
    ASSERT_EQ(table.ReadTextBytes(bytes), 0) << file;
    const SDrawData view;
    for (int row = 0; row < table.GetRowCount(); ++row) {
      SCellRect rect;
      if (GetMonsterChartRect(table, view, row, rect, -1, true) != kChartEntry) continue;
      EXPECT_GE(rect.top, 2) << entry.path().filename().string() << " row " << row + 1 << " "
                             << sjis::ToUtf8(table.GetCell(0, row));
    }
    ++tables;
  }
  EXPECT_GE(tables, 58);
}

}  // namespace shipped_tables_test
