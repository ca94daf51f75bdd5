/*
 * Exercises the editor's settings: saving and loading main.cfg, the limits put on loaded values,
 * the list of recent paths and the interval typed in the settings dialog. The file tests share a
 * fixture that points the editor root at a temporary folder, so a save and a load without a path
 * meet in the same main.cfg there. One fixed set of values is also compared byte for byte with a
 * stored golden file.
 */
#include "editor/core/config_data.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "editor/core/editor_file.h"
#include "fake_editor_host.h"
#include "platform/sjis.h"
#include "support/temp_dir.h"
#include "support/numbered_name.h"

namespace {

const std::string kFixtures = VELMIRA_FIXTURES "/editor";

// The font numbers all differ (italic 1, underline 2, strikeOut 3 and so on), so two fields
// written in swapped order would change the bytes. The face name stays at its default because it
// is not stored; otherwise the loaded settings could not equal these.
SConfigData GoldenConfig() {
  SConfigData c;
  c.maximized = true;
  c.windowLeft = 100;
  c.windowTop = 50;
  c.width = 800;
  c.height = 600;
  c.loadLastFile = false;
  c.lastPage = 4;
  c.lastFile = sjis::FromUtf8("dungeon\\サンプル.dat");
  c.backupInterval = 3;
  c.backupIntoOneName = true;
  c.backupAtExit = false;
  c.chartShowsRates = true;
  c.fontSize = 12;
  c.font.height = 16;
  c.font.width = 8;
  c.font.escapement = 9;
  c.font.orientation = 14;
  c.font.weight = 700;
  c.font.italic = 1;
  c.font.underline = 2;
  c.font.strikeOut = 3;
  c.font.outPrecision = 4;
  c.font.clipPrecision = 5;
  c.font.quality = 6;
  c.recentDungeons = {sjis::FromUtf8("dungeon\\サンプル"), "dungeon\\b"};
  c.recentFiles = {"table"};
  return c;
}

class ConfigDataTest : public ::testing::Test {
 protected:
  void SetUp() override { SetEditorRoot(dir_.path()); }
  // The root is set through a free function and outlives the fixture object, so it is cleared
  // before the folder goes away.
  void TearDown() override { SetEditorRoot({}); }
  testsupport::TempDir dir_;
};

TEST_F(ConfigDataTest, Defaults) {
  SConfigData c;
  EXPECT_EQ(c.width, 640);
  EXPECT_EQ(c.height, 480);
  EXPECT_EQ(c.windowLeft, 0xFFFFFF);
  EXPECT_EQ(c.fontSize, 11);
  EXPECT_EQ(c.font.height, 15);
  EXPECT_EQ(c.font.width, 0);
  EXPECT_EQ(c.font.faceName, sjis::FromUtf8("ＭＳ Ｐゴシック"));
  EXPECT_TRUE(c.loadLastFile);
  EXPECT_EQ(c.backupInterval, 10);
  EXPECT_EQ(c.spareCount, 10);
}

TEST_F(ConfigDataTest, SavesTheGoldenBytesAndLoadsThemBack) {
  std::string golden;
  ASSERT_EQ(EditorReadPlainFile(EditorPath(kFixtures + "/golden/main.cfg"), golden), 0);
  SConfigData c = GoldenConfig();
  ASSERT_EQ(SaveConfig(c), 0);
  EXPECT_EQ(dir_.Read("main.cfg"), golden);

  // Loading starts from the stored file and not from the one just saved: a mistake made alike in
  // writing and reading would pass a plain round trip.
  SConfigData loaded;
  ASSERT_EQ(LoadConfig(loaded, EditorPath(kFixtures + "/golden/main.cfg")), 0);
  EXPECT_EQ(loaded, GoldenConfig());
}

TEST_F(ConfigDataTest, SavingRenamesANewFileOverTheOldOne) {
  // A second name for the old file keeps its bytes only when the save writes a new file
  // and renames it over the target; a rewrite in place would change both names.
  SConfigData c;
  ASSERT_EQ(SaveConfig(c), 0);
  const std::string first = dir_.Read("main.cfg");
  std::filesystem::create_hard_link(dir_.path() / "main.cfg", dir_.path() / "main.old");
  // The second save must differ from the first, or main.old would match whether or not the old
  // bytes were kept.
  SConfigData golden = GoldenConfig();
  ASSERT_EQ(SaveConfig(golden), 0);
  EXPECT_EQ(dir_.Read("main.old"), first);
  std::string expected;
  ASSERT_EQ(EditorReadPlainFile(EditorPath(kFixtures + "/golden/main.cfg"), expected), 0);
  EXPECT_EQ(dir_.Read("main.cfg"), expected);
  size_t entries = 0;
  // Each regular file adds 1, so the expected two are main.cfg and its hard link main.old.
  for (const auto& e : std::filesystem::directory_iterator(dir_.path())) entries += e.is_regular_file();
  EXPECT_EQ(entries, 2u) << "no temporary file is left behind";
}

TEST_F(ConfigDataTest, TheFaceNameIsNotStored) {
  SConfigData c;
  c.font.faceName = "IPAGothic";
  c.fontSize = 20;
  ASSERT_EQ(SaveConfig(c), 0);
  SConfigData fresh;
  ASSERT_EQ(LoadConfig(fresh), 0);
  // The stored size shows that the file was really read, so the default face name below is not
  // just the result of a failed load.
  EXPECT_EQ(fresh.fontSize, 20);
  EXPECT_EQ(fresh.font.faceName, sjis::FromUtf8("ＭＳ Ｐゴシック"));
}

TEST_F(ConfigDataTest, MissingOrDamagedFilesKeepTheDefaults) {
  SConfigData c;
  EXPECT_EQ(LoadConfig(c), 1);
  EXPECT_EQ(c, SConfigData());

  std::string bytes = GoldenConfig().ToBytes();
  // One bit is flipped at the first byte, near the start, in the middle and at the last byte. Each
  // time the load must fail and leave the target wholly at its defaults, never half filled.
  for (size_t i : {size_t{0}, size_t{5}, bytes.size() / 2, bytes.size() - 1}) {
    std::string damaged = bytes;
    damaged[i] ^= 0x20;
    dir_.Write("main.cfg", damaged);
    SConfigData d;
    EXPECT_NE(LoadConfig(d), 0) << i;
    EXPECT_EQ(d, SConfigData()) << i;
  }
}

TEST_F(ConfigDataTest, ValuesFromTheFileAreChecked) {
  SConfigData w = GoldenConfig();
  w.lastPage = 42;
  w.fontSize = 0;
  // Together with the golden entry this makes 13 recent files, of which loading keeps 10. ToBytes
  // writes the values unchecked; the limits apply on loading, where page 42 becomes 8, page -5
  // becomes 0 and font size 0 falls back to 11.
  for (int i = 0; i < 12; ++i) w.recentFiles.push_back(testsupport::NumberedName("f", i));
  dir_.Write("main.cfg", w.ToBytes());
  SConfigData r;
  ASSERT_EQ(LoadConfig(r), 0);
  EXPECT_EQ(r.lastPage, 8);
  EXPECT_EQ(r.fontSize, 11);
  EXPECT_EQ(r.recentFiles.size(), 10u);

  w.lastPage = -5;
  dir_.Write("main.cfg", w.ToBytes());
  ASSERT_EQ(LoadConfig(r), 0);
  EXPECT_EQ(r.lastPage, 0);
}

TEST(RecentListTest, NewestFirstWithoutDuplicatesAndAtMostTen) {
  std::vector<std::string> list;
  AddRecentPath(list, "a");
  AddRecentPath(list, "b");
  // Adding a path already in the list moves it to the front instead of listing it twice.
  AddRecentPath(list, "a");
  EXPECT_EQ(list, (std::vector<std::string>{"a", "b"}));
  for (int i = 0; i < 10; ++i) AddRecentPath(list, testsupport::NumberedName("p", i));
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(list.front(), "p9");
  EXPECT_EQ(list.back(), "p0");  // "a" and "b" were pushed out
}

TEST(SettingsDialogModelTest, IntervalTextIsReadAsTheDialogReadsNumbers) {
  struct Case {
    const char* text;
    // The leading number counts: "12abc" gives 12, text without digits gives 0, and a number too
    // large for an int stops at the largest one. Negative values pass unchanged.
    int value;
  } cases[] = {{"15", 15}, {"-3", -3}, {"abc", 0}, {"", 0}, {"12abc", 12}, {"99999999999", 0x7FFFFFFF}};
  for (const auto& c : cases) {
    SConfigData config;
    SSettingsDialogModel m = SSettingsDialogModel::FromConfig(config);
    EXPECT_EQ(m.backupIntervalText, "10");
    m.backupIntervalText = c.text;
    m.backupAtExit = true;
    // The text becomes a number only here; until then the model holds whatever was typed.
    m.ApplyTo(config);
    EXPECT_EQ(config.backupInterval, c.value) << c.text;
    EXPECT_TRUE(config.backupAtExit);
  }
}

}  // namespace
