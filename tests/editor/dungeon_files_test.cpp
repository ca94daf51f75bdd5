// The files a dungeon's floor table names (its fixed maps) travel with its tables: into the
// template, into a dungeon saved from the template or under another name, and into the
// exported pack the game plays.
#include "editor/core/dungeon_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/core/document_files.h"
#include "editor/core/packer.h"
#include "editor/core/template_source.h"
#include "editor_files_fixture.h"
#include "platform/sjis.h"
#include "shell/file.h"

namespace dungeon_files_test {

std::string U(const char* utf8) { return sjis::FromUtf8(utf8); }

TEST(NamedDungeonFilesTest, TheFixedMapRowsNameTheFilesAsTheGameReadsThem) {
  STableData floor;
  const std::vector<std::vector<std::string>> rows = {
      {U("マップの広さ"), "1", "", "96"},
      {U("固定マップ"), "3", "3", "map3.txt"},
      {U("//固定マップ"), "4", "4", "off.txt"},
      {U("固定マップ"), "5", "5", "map3.txt"},
      {U("固定マップ"), "6", "6", "maps\\deep.txt"},
      {U("固定マップ"), "7", "7", "\"quoted.txt\""},
      {U("固定マップ"), "8", "8", "note.txt//the boss floor"},
      {U("固定マップ"), "9", "9", "..\\outside.txt"},
      {U("固定マップ"), "10", "10", "/etc/passwd"},
      {U("固定マップ"), "11", "11", "c:map.txt"},
      {U("固定マップ"), "12", "12", ""},
      {U("\"固定マップ\""), "13", "13", U("表.txt")},
  };
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) floor.SetCell(static_cast<int>(c), static_cast<int>(r), rows[r][c]);
  EXPECT_EQ(NamedDungeonFiles(floor),
            (std::vector<std::string>{"map3.txt", "maps\\deep.txt", "quoted.txt", "note.txt", U("表.txt")}));
}

class DungeonFilesTest : public EditorFilesTestBase {
 protected:
  // The game's first dungeon as the build converts it: nine tables, the floor table
  // naming the hand-drawn third floor, and that map.
  void WriteBuiltinDungeon() {
    const std::string folder = "data/text/dungeon_traofajd/初心の迷宮/";
    for (int page = 0; page < kPageCount; ++page) {
      std::string text = "#velmira builtin table\r\n";
      if (page == kFloorPage)
        text += U("マップの広さ\t1\t\t96\r\n固定マップ\t3\t3\tmap3.txt\r\n");
      else
        text += std::string(TableName[page]) + "\t1\r\n";
      dir_.Write(folder + TableName[page] + ".txt", text);
    }
    dir_.Write(folder + "map3.txt", kMap);
  }
  // The member of a pack, read the way the game reads it (the folder beside it missing).
  std::string PackMember(const std::string& cp932Path) {
    CFile file;
    if (file.Read(cp932Path) != 0) return "(missing)";
    return std::string(reinterpret_cast<const char*>(file.GetMemory()), file.GetSize());
  }
  void SetUp() override {
    EditorFilesTestBase::SetUp();
    // The editor beside the game: the game's folders are its own.
    files_.SetBaseFolder(".\\");
  }

  const std::string kMap = "[ [ [ \r\n[ .a[ \r\n[ [ [ \r\n#" + U("床") + "\r\n1,1\t" + U("階段") + "\r\n";
};

TEST_F(DungeonFilesTest, ADungeonSavedFromTheTemplateKeepsTheTemplatesFixedMap) {
  WriteBuiltinDungeon();
  ASSERT_EQ(files_.OpenTemplate(), 0);
  ASSERT_TRUE(host_.errors.empty());
  EXPECT_EQ(PackMember("template\\map3.txt"), kMap) << "the template pack carries the map";

  host_.dialogAnswers.push_back(U("dungeon\\わたしの迷宮.dat"));
  ASSERT_EQ(files_.SaveAs(true), CDocumentFiles::kSaveDone);
  EXPECT_TRUE(host_.errors.empty());
  EXPECT_EQ(Read("dungeon/わたしの迷宮/map3.txt"), kMap);
  EXPECT_EQ(Read("dungeon/わたしの迷宮/floor.txt"), doc_.document.tables[kFloorPage].ToText(false));

  // The exported pack carries it too, so the pack alone plays the hand-drawn floor.
  ASSERT_EQ(files_.ExportDungeon(), CDocumentFiles::kExportDone);
  EXPECT_TRUE(host_.errors.empty());
  std::filesystem::remove_all(dir_.path() / "dungeon" / "わたしの迷宮");
  EXPECT_EQ(PackMember(U("dungeon\\わたしの迷宮\\map3.txt")), kMap);
  EXPECT_EQ(PackMember(U("dungeon\\わたしの迷宮\\floor.txt")), doc_.document.tables[kFloorPage].ToText(true));
}

TEST_F(DungeonFilesTest, AnUnnamedTemplateExportedAtOnceCarriesTheMap) {
  WriteBuiltinDungeon();
  std::filesystem::create_directories(dir_.path() / "dungeon");  // the game folder's
  ASSERT_EQ(files_.OpenTemplate(), 0);
  host_.dialogAnswers.push_back("dungeon\\Quick.dat");
  ASSERT_EQ(files_.ExportDungeon(), CDocumentFiles::kExportDone);
  EXPECT_TRUE(host_.errors.empty());
  EXPECT_FALSE(Exists("dungeon/Quick")) << "exporting does not save the tables";
  EXPECT_EQ(PackMember("dungeon\\Quick\\map3.txt"), kMap);
}

TEST_F(DungeonFilesTest, ATemplatePackedBeforeItCarriedMapsStillBringsTheMapAlong) {
  WriteBuiltinDungeon();
  // The nine tables alone, as an earlier template pack held them.
  for (int page = 0; page < kPageCount; ++page)
    dir_.Write(std::string("old/") + TableName[page] + ".txt",
               Read(std::string("data/text/dungeon_traofajd/初心の迷宮/") + TableName[page] + ".txt")
                   .substr(std::string("#velmira builtin table\r\n").size()));
  ASSERT_EQ(PackFolder("old", 0), 0);
  std::filesystem::rename(dir_.path() / "old.dat", dir_.path() / "template.dat");
  std::filesystem::remove_all(dir_.path() / "old");
  ASSERT_EQ(PackMember("template\\map3.txt"), "(missing)");

  ASSERT_EQ(files_.OpenTemplate(), 0);
  host_.dialogAnswers.push_back("dungeon\\Mine.dat");
  ASSERT_EQ(files_.SaveAs(true), CDocumentFiles::kSaveDone);
  EXPECT_EQ(Read("dungeon/Mine/map3.txt"), kMap);
}

TEST_F(DungeonFilesTest, SavingUnderANewNameCarriesTheMapsAndNeverOverwritesTheAuthors) {
  WriteBuiltinDungeon();
  ASSERT_EQ(files_.OpenTemplate(), 0);
  host_.dialogAnswers.push_back("dungeon\\A.dat");
  ASSERT_EQ(files_.SaveAs(true), CDocumentFiles::kSaveDone);
  // The author redraws the map in the dungeon's folder; saving again keeps it.
  dir_.Write("dungeon/A/map3.txt", "mine");
  doc_.changeCount.fill(1);
  ASSERT_EQ(files_.Save(false), CDocumentFiles::kSaveDone);
  EXPECT_EQ(Read("dungeon/A/map3.txt"), "mine");

  // Opened again later and saved as another dungeon: the redrawn map comes along.
  ASSERT_EQ(files_.Open("dungeon\\A.dat", true), CDocumentFiles::kOpenDone);
  host_.dialogAnswers.push_back("dungeon\\B.dat");
  ASSERT_EQ(files_.SaveAs(true), CDocumentFiles::kSaveDone);
  EXPECT_EQ(Read("dungeon/B/map3.txt"), "mine");

  // A map the table names but no source holds is no failure of the save.
  doc_.document.tables[kFloorPage].SetCell(0, 5, U("固定マップ"));
  doc_.document.tables[kFloorPage].SetCell(3, 5, "later.txt");
  doc_.changeCount.fill(1);
  EXPECT_EQ(files_.Save(false), CDocumentFiles::kSaveDone);
  EXPECT_TRUE(host_.errors.empty());
  EXPECT_FALSE(Exists("dungeon/B/later.txt"));

  // A new document has no sources left over from the one before.
  ASSERT_EQ(files_.New(true), 0);
  EXPECT_TRUE(doc_.fileSources.empty());
}

TEST_F(DungeonFilesTest, AMapInASubfolderGetsItsFolderAndANameLeavingTheDungeonIsNeverWritten) {
  dir_.Write("src/inner/maps/deep.txt", "deep");
  dir_.Write("src/outside.txt", "secret");
  const std::vector<std::string> names = {"maps\\deep.txt", "..\\outside.txt"};
  EXPECT_EQ(CopyNamedDungeonFiles(names, {"src\\inner"}, "dst\\sub", false), 0);
  EXPECT_EQ(Read("dst/sub/maps/deep.txt"), "deep");
  EXPECT_FALSE(Exists("dst/outside.txt")) << "a name leading out of the dungeon is not followed";
}

}  // namespace dungeon_files_test
