// The template made from the game's built-in first dungeon, as the build converts it, opens
// in the editor and exports to a pack the game's file access reads.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/core/document_files.h"
#include "editor/core/editor_file.h"
#include "editor/core/template_source.h"
#include "platform/sjis.h"
#include "shell/file.h"
#include "support/temp_dir.h"
#include "../fake_editor_host.h"

namespace {

TEST(BuiltinTemplateTest, TheFirstDungeonBecomesTheTemplateAndExports) {
  std::filesystem::path source = std::filesystem::path(VELMIRA_GAME_DIR) / "data" / "text" /
                                 "dungeon_traofajd" / "初心の迷宮";
  ASSERT_TRUE(std::filesystem::exists(source / "header.txt")) << "the game's data folder has not been built";
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir.path() / "data" / "text" / "dungeon_traofajd");
  // The dungeon is copied to the same place below a temporary folder, so the test works on a copy
  // and not on the built data.
  std::filesystem::copy(source, dir.path() / "data" / "text" / "dungeon_traofajd" / "初心の迷宮",
                        std::filesystem::copy_options::recursive);
  // The root stays set after the test body, so it is cleared again at the end, while the temporary
  // folder still exists.
  SetEditorRoot(dir.path());

  SDocument doc;
  SConfigData config;
  FakeEditorHost host;
  CDocumentFiles files(doc, config, host);
  files.SetBaseFolder("game\\");
  ASSERT_EQ(files.OpenTemplate(), 0);
  EXPECT_TRUE(host.errors.empty());
  EXPECT_GT(doc.document.tables[0].GetRowCount(), 0);
  // The marker line that heads a built-in table must not reach the template. An empty row has no
  // row[0], so it is passed over.
  for (int page = 0; page < kPageCount; ++page)
    for (const auto& row : doc.document.tables[page].rows)
      if (!row.empty()) { EXPECT_NE(row[0], "#velmira builtin table") << TableName[page]; }

  // The answer must be queued before the export runs. It also gives the first part of the names
  // read back below.
  host.dialogAnswers.push_back("first");
  ASSERT_EQ(files.ExportDungeon(), CDocumentFiles::kExportDone);
  EXPECT_TRUE(host.errors.empty());
  for (int page = 0; page < kPageCount; ++page) {
    CFile file;
    ASSERT_EQ(file.Read(std::string("first\\") + TableName[page] + ".txt"), 0) << TableName[page];
    std::string member(reinterpret_cast<const char*>(file.GetMemory()), file.GetSize());
    // The expected text comes from the tables in memory, in the form ToText(true) gives; the
    // tables in the data folder have the form of ToText(false).
    EXPECT_EQ(member, doc.document.tables[page].ToText(true)) << TableName[page];
  }
  SetEditorRoot({});
}

}  // namespace
