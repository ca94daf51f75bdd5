#include "editor/core/template_source.h"

#include <gtest/gtest.h>

#include "editor/core/document_files.h"
#include "editor_files_fixture.h"
#include "platform/sjis.h"

namespace {

using TemplateSourceTest = EditorFilesTestBase;

TEST_F(TemplateSourceTest, TheTemplateIsPackedFromTheBuiltInFirstDungeon) {
  std::string folder = "data/text/dungeon_traofajd/初心の迷宮/";
  for (int page = 0; page < kPageCount; ++page)
    dir_.Write(folder + TableName[page] + ".txt",
               "#velmira builtin table\r\n" + std::string(TableName[page]) + "\t" +
                   sjis::FromUtf8("値") + "\r\n//off");
  // The game's dictionaries name the items and monsters the player has met.
  dir_.Write("dictionary/item.txt", sjis::FromUtf8("薬草\r\n短剣\r\n"));
  doc_.filePath = "previous";
  files_.SetBaseFolder("game\\");  // no game folder: the editor's own dictionaries

  ASSERT_EQ(files_.OpenTemplate(), 0);
  EXPECT_TRUE(host_.errors.empty());
  EXPECT_TRUE(Exists("template.dat"));
  EXPECT_EQ(Read("template.dat").substr(0, 8), "Orldpack");
  EXPECT_TRUE(doc_.filePath.empty());  // unnamed
  EXPECT_TRUE(doc_.dungeonMode);
  EXPECT_EQ(doc_.document.tables[1].GetCell(0, 0), "base");
  EXPECT_EQ(doc_.document.tables[1].GetCell(0, 1), "//off");  // save form keeps comments
  EXPECT_EQ(doc_.document.tables[3].GetCell(0, 0), sjis::FromUtf8("薬草"));
  EXPECT_EQ(doc_.document.tables[3].GetCell(1, 0), sjis::FromUtf8("値"));
  EXPECT_EQ(doc_.document.tables[3].GetCell(0, 1), sjis::FromUtf8("短剣"));
  // Opening the template does not go into the recent lists or the recovery record.
  EXPECT_TRUE(config_.recentDungeons.empty());
  EXPECT_FALSE(Exists("backup.log"));
  // No build folder is left behind.
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 3u);  // data, dictionary, template.dat
}

TEST_F(TemplateSourceTest, WithoutTheBuiltInDungeonTheSmallTemplateIsUsed) {
  files_.SetBaseFolder("game\\");
  ASSERT_TRUE(EnsureTemplatePack("template.dat", "game\\"));
  ASSERT_EQ(files_.OpenTemplate(), 0);
  EXPECT_TRUE(host_.errors.empty());
  SPageSet expected = MinimalTemplateTables();
  for (int page = 0; page < kPageCount; ++page)
    EXPECT_EQ(doc_.document.tables[page], expected.tables[page]) << TableName[page];
  EXPECT_EQ(doc_.document.tables[0].GetCell(0, 0), sjis::FromUtf8("説明"));
}

TEST_F(TemplateSourceTest, AnExistingTemplateIsKept) {
  dir_.Write("template.dat", "mine");
  EXPECT_TRUE(EnsureTemplatePack("template.dat"));
  EXPECT_EQ(Read("template.dat"), "mine");
}

}  // namespace
