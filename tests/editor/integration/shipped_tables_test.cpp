// Every table the game ships, read by the editor and written again, comes back byte for byte;
// and a built-in dungeon opened as one document and saved leaves its nine tables as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "editor/core/document_files.h"
#include "editor/core/editor_file.h"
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

}  // namespace shipped_tables_test
