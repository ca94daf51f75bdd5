// The dungeon scene in the running game through the headless driver: a run suspended on
// its first floor is continued from the title menu, re-executed from its log and shown;
// the screenshot shows the floor with the heroine, the status line and the message window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "platform/sjis.h"
#include "platform/user_store.h"
#include "records/recorded_run.h"
#include "shell/file.h"
#include "shell/global_config.h"
#include "support/driver_save_folder.h"
#include "support/game_folder_images.h"

// Qt last: its keyword macros must not reach the game's headers.
#include <QImage>

namespace fs = std::filesystem;

namespace dungeon_driver_test {

using testsupport::CKeyScript;
using testsupport::DriverLine;

// A run of the first dungeon in slot 1 played a few steps and suspended, written into the
// game folder as the game writes it; the per-user store lies in the test's folder, where
// the driver finds it too.
class DungeonDriverTest : public testsupport::DriverSaveFolderTest {
 protected:
  void SuspendARun() { ASSERT_TRUE(DriverSaveFolderTest::SuspendARun(2024, 8)); }
};

TEST_F(DungeonDriverTest, ASuspendedRunIsContinuedFromTheTitleAndItsFloorIsShown) {
  SuspendARun();
  // The title menu opens after the fade-in: 冒険の続きから, the slot, ダンジョンの続きから.
  CKeyScript script;
  script.Continue();
  const fs::path folder = testsupport::GameScreenshotFolder();
  fs::create_directories(folder);
  const fs::path shot = folder / "dungeon_continued.png";
  const testsupport::SDriverRun run = Drive(script, 400, "--shot 400:'" + shot.string() + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(DriverLine(run.out, "scene"), "3") << run.out;
  EXPECT_EQ(run.out.find("box "), std::string::npos) << "the resume was refused:\n" << run.out;

  const QImage picture = QImage(QString::fromStdString(shot.string())).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(picture.isNull());
  std::set<uint32_t> colours;
  for (int y = 0; y < picture.height(); y += 4)
    for (int x = 0; x < picture.width(); x += 4) colours.insert(picture.pixel(x, y) & 0xFFFFFF);
  EXPECT_GT(colours.size(), 20u) << "the floor is drawn";
  // The stamp matched, and closing the window in the middle of the run suspended it again:
  // the stamp survives this process's check of its mirror and waits, pending, for the
  // next start.
  SGlobalConfig config;
  ASSERT_EQ(config.Load("save\\main.cfg"), 0);
  ASSERT_EQ(config.ResumeStamps.count(1), 1u);
  EXPECT_TRUE(config.ResumeStamps.at(1).Pending);

  // A second start resumes the run the first one left at its shutdown.
  const testsupport::SDriverRun again = Drive(script, 400);
  ASSERT_EQ(again.code, 0) << again.out;
  EXPECT_EQ(DriverLine(again.out, "scene"), "3") << again.out;
  EXPECT_EQ(again.out.find("box "), std::string::npos) << "the second resume was refused:\n" << again.out;
}

}  // namespace

namespace dungeon_driver_test {

// The command menu over the continued run, opened with the menu button (V by default),
// as the running game shows it at 320x240 and in the double-size display.
class CommandMenuDriverTest : public DungeonDriverTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CommandMenuDriverTest, TheMenuButtonOpensTheCommandMenuOverTheFloor) {
  SuspendARun();
  CKeyScript script;
  script.Continue().Press(320, CKeyScript::kV, 4);
  const fs::path folder = testsupport::GameScreenshotFolder();
  fs::create_directories(folder);
  const bool twice = GetParam();
  const fs::path shot = folder / (twice ? "driver_command_menu_2x.png" : "driver_command_menu.png");
  const testsupport::SDriverRun run =
      Drive(script, 420, std::string("--double ") + (twice ? "on" : "off") + " --shot 420:'" + shot.string() + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(DriverLine(run.out, "scene"), "5") << "the menu scene is open over the dungeon\n" << run.out;

  const QImage picture = QImage(QString::fromStdString(shot.string())).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(picture.isNull());
  const int s = picture.width() / 320;
  ASSERT_EQ(s, twice ? 2 : 1);
  // The command window's frame at (16, 32) and its text, the floor around it.
  std::set<uint32_t> window;
  for (int y = 32 * s; y < 98 * s; y += 2)
    for (int x = 16 * s; x < 152 * s; x += 2) window.insert(picture.pixel(x, y) & 0xFFFFFF);
  EXPECT_GT(window.size(), 3u);
  std::set<uint32_t> colours;
  for (int y = 0; y < picture.height(); y += 4)
    for (int x = 0; x < picture.width(); x += 4) colours.insert(picture.pixel(x, y) & 0xFFFFFF);
  EXPECT_GT(colours.size(), 20u) << "the floor under the menu";
}

INSTANTIATE_TEST_SUITE_P(Sizes, CommandMenuDriverTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "DoubleSize" : "NormalSize"; });

}  // namespace
