#include "editor/core/editor_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/core/editor_file.h"
#include "platform/sjis.h"
#include "support/temp_dir.h"

namespace {

TEST(EditorPathTest, NormalizeAndLastComponent) {
  EXPECT_EQ(NormalizePath("C:\\game\\tessark"), "C:\\game\\");
  EXPECT_EQ(NormalizePath("/home/u/game/tessark"), "/home/u/game/");
  EXPECT_EQ(NormalizePath("a\\b/c"), "a\\");  // "\" is looked for first
  EXPECT_EQ(NormalizePath("plain"), "plain");
  EXPECT_EQ(GetLastPathComponent("dungeon\\abc"), "abc");
  EXPECT_EQ(GetLastPathComponent("x/y"), "y");
  EXPECT_EQ(GetLastPathComponent("name"), "name");
  // 表 is 95 5C: its trail byte is not a separator.
  std::string hyou = sjis::FromUtf8("表");
  EXPECT_EQ(GetLastPathComponent("d\\" + hyou), hyou);
  EXPECT_EQ(NormalizePath(hyou + "x"), hyou + "x");
}

TEST(EditorPathTest, ExtensionIsSplitAtTheLastDotOfTheLastComponent) {
  struct Case {
    std::string path, base, ext;
  } cases[] = {
      {"d.dat", "d", "dat"},
      {"a.b.dat", "a.b", "dat"},
      {"my.dir\\dungeon.dat", "my.dir\\dungeon", "dat"},
      {"my.dir\\dungeon", "my.dir\\dungeon", ""},
      {"x/y.z/t.txt", "x/y.z/t", "txt"},
      {"noext", "noext", ""},
      {"trailing.", "trailing", ""},
  };
  for (const auto& c : cases) {
    std::string base;
    EXPECT_EQ(SplitPathExtension(c.path, base), c.ext) << c.path;
    EXPECT_EQ(base, c.base) << c.path;
  }
}

}  // namespace

namespace {

// The editor finds the game's folder from where it lies: beside the game's program (as the
// build and ./run.sh have it) the folder is its own, in a subfolder of the game the one
// above. Either way the save dialog's "dungeon" is the game's.
TEST(EditorPathTest, TheGameFolderIsFoundFromWhereTheEditorLies) {
  testsupport::TempDir dir;
  const std::filesystem::path game = dir.path() / "game";
  std::filesystem::create_directories(game / "tessark");
  std::ofstream(game / "velmira") << "program";
  std::ofstream(game / "Tessark") << "program";
  const struct {
    std::filesystem::path programFolder;
    const char* folder;
  } cases[] = {{game, ".\\"}, {game / "tessark", "..\\"}};
  for (const auto& c : cases) {
    const std::string found = GameFolderFrom(c.programFolder);
    EXPECT_EQ(found, c.folder) << c.programFolder;
    SetEditorRoot(c.programFolder);
    EXPECT_EQ(std::filesystem::weakly_canonical(ToOsPath(found + "dungeon")), game / "dungeon") << c.programFolder;
  }
  SetEditorRoot({});
}

}  // namespace
