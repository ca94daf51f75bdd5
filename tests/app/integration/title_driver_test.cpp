// The title scene and the title menu through the headless driver: a fresh install runs the
// walkthrough once, then new save data is made with a difficulty and a name typed on the
// kana grid, and the title menu lists it.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sjis.h"
#include "shell/file.h"
#include "shell/global_config.h"
#include "support/driver_run.h"
#include "support/game_folder_images.h"

namespace fs = std::filesystem;

namespace title_driver_test {

constexpr int kZ = 44, kF = 33, kDown = 208, kRight = 205;

using testsupport::DriverLine;
using testsupport::WalkthroughPresses;

std::string Script(const std::vector<std::pair<int, int>>& presses) { return testsupport::CKeyScript(presses).Text(); }


// Pixels that differ in colour between two screenshots in rows [from, to); -1 when either
// cannot be read or their sizes differ.
int RowsDiffering(const fs::path& a, const fs::path& b, int from, int to) {
  const QImage x = QImage(QString::fromStdString(a.string())).convertToFormat(QImage::Format_RGB32);
  const QImage y = QImage(QString::fromStdString(b.string())).convertToFormat(QImage::Format_RGB32);
  if (x.isNull() || y.isNull() || x.size() != y.size() || x.height() < to) return -1;
  int differing = 0;
  for (int r = from; r < to; ++r)
    for (int c = 100; c < x.width(); ++c)  // the cursors bob and are left out
      if ((x.pixel(c, r) & 0xFFFFFF) != (y.pixel(c, r) & 0xFFFFFF)) ++differing;
  return differing;
}

class TitleDriverTest : public testsupport::DriverFolderTest {
 protected:
  fs::path Shot(const std::string& name) {
    const fs::path folder = testsupport::GameScreenshotFolder();
    fs::create_directories(folder);
    return folder / name;
  }
  SGlobalConfig ReadMainConfig() {
    SGlobalConfig config;
    SetBaseFolder(dir.path().string() + "/");
    config.Load("save\\main.cfg");
    return config;
  }
};

TEST_F(TitleDriverTest, FreshInstallRunsTheWalkthroughOnceThenMakesNewSaveDataTypedOnTheKanaGrid) {
  auto presses = WalkthroughPresses();
  const std::vector<std::pair<int, int>> make = {
      {900, kZ},      // 新しくデータを作る (the first item without save data)
      {930, kZ},      // ノーマル, where the difficulty list opens
      {960, kZ},      // closes "ファイル名を入力してください"
      {990, kDown},   // from the command row to あ
      {1020, kZ},     // あ
      {1050, kRight}, // い
      {1080, kZ},
      {1110, kF},     // the cursor jumps to 決定
      {1140, kZ},     // the save data is written; the title fades and loads it into the camp
  };
  presses.insert(presses.end(), make.begin(), make.end());
  dir.Write("input.txt", Script(presses));
  const fs::path walkthrough = Shot("title_walkthrough.png");
  const fs::path menu = Shot("title_menu_new_data.png");
  const fs::path grid = Shot("title_kana_grid.png");
  const testsupport::SDriverRun run =
      testsupport::RunDriver(Game() + " --frames 1250 --double on --input '" + (dir.path() / "input.txt").string() +
                             "' --shot 120:'" + walkthrough.string() + "' --shot 890:'" + menu.string() + "' --shot 1100:'" + grid.string() + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(DriverLine(run.out, "scene"), "4") << "the new save data was loaded into the camp";
  EXPECT_EQ(run.out.find("box "), std::string::npos) << run.out;

  // "main.cfg" records the walkthrough and the slot numbers.
  const SGlobalConfig config = ReadMainConfig();
  EXPECT_TRUE(config.setupDone);
  EXPECT_TRUE(config.checkVersion) << "はい to the version check";
  EXPECT_EQ(config.lastRunNumber, 0);
  EXPECT_EQ(config.nextRunNumber, 1);

  // The slot's files, named by slot number and the typed name.
  const std::string name = sjis::ToUtf8(SJ("あい"));
  EXPECT_TRUE(fs::exists(dir.path() / "save" / ("0000" + name + ".main")));
  EXPECT_TRUE(fs::exists(dir.path() / "save" / ("0000" + name + ".head")));
  for (const fs::path& p : {walkthrough, menu, grid}) EXPECT_TRUE(fs::exists(p)) << p;

  // A second start: no walkthrough, the title menu (now with the four save-data items)
  // opens after the fade-in, and its "データを削除する" list shows the slot: the same
  // start with the slot's files renamed shows another name on the list's line.
  const fs::path list = Shot("title_save_list.png");
  dir.Write("input2.txt", Script({{60, kDown}, {90, kDown}, {120, kDown}, {150, kZ}}));
  const std::string input2 = " --frames 200 --double on --input '" + (dir.path() / "input2.txt").string() + "'";
  const testsupport::SDriverRun again = testsupport::RunDriver(Game() + input2 + " --shot 200:'" + list.string() + "'");
  ASSERT_EQ(again.code, 0) << again.out;
  EXPECT_EQ(DriverLine(again.out, "scene"), "5");
  const std::string other = sjis::ToUtf8(SJ("かき"));
  for (const char* ext : {".main", ".head"})
    fs::rename(dir.path() / "save" / ("0000" + name + ext), dir.path() / "save" / ("0000" + other + ext));
  const fs::path renamed = Shot("title_save_list_renamed.png");
  const testsupport::SDriverRun third = testsupport::RunDriver(Game() + input2 + " --shot 200:'" + renamed.string() + "'");
  ASSERT_EQ(third.code, 0) << third.out;
  EXPECT_EQ(DriverLine(third.out, "scene"), "5");
  // Within 200 frames (the walkthrough alone takes four times as long) the list is shown,
  // and only the slot's name tells the two pictures apart.
  EXPECT_GT(RowsDiffering(list, renamed, 0, 240), 0);
}

}  // namespace

namespace title_driver_test {

// One press of the confirm key during the title's fade-in only cuts the fade short: the
// title menu opens and takes no item with that press.
TEST_F(TitleDriverTest, AKeyThatEndsTheFadeInIsUsedUpByIt) {
  const fs::path walk = dir.path() / "walk.txt";
  dir.Write("walk.txt", Script(WalkthroughPresses()));
  ASSERT_EQ(testsupport::RunDriver(Game() + " --frames 900 --input '" + walk.string() + "'").code, 0);

  const fs::path still = dir.path() / "still.png", pressed = dir.path() / "pressed.png";
  const testsupport::SDriverRun quiet = testsupport::RunDriver(Game() + " --frames 200 --double off --shot 200:'" + still.string() + "'");
  ASSERT_EQ(quiet.code, 0) << quiet.out;
  dir.Write("press.txt", Script({{10, kZ}}));
  const testsupport::SDriverRun run = testsupport::RunDriver(
      Game() + " --frames 200 --double off --input '" + (dir.path() / "press.txt").string() + "' --shot 200:'" +
      pressed.string() + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(run.out.find("sound "), std::string::npos) << "no menu sound: nothing was confirmed\n" << run.out;
  EXPECT_EQ(RowsDiffering(still, pressed, 0, 240), 0) << "the same title menu as without the press";
}

}  // namespace
