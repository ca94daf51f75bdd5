// The dungeon scene in the running game through the headless driver: a run suspended on
// its first floor is continued from the title menu, re-executed from its log and shown;
// the screenshot shows the floor with the heroine, the status line and the message window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>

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

// The "hash" lines of a run: frame number to hash.
std::map<int, std::string> Hashes(const std::string& out) {
  std::map<int, std::string> hashes;
  std::istringstream lines(out);
  std::string word, hash;
  int frame = 0;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    if (in >> word >> frame >> hash && word == "hash") hashes[frame] = hash;
  }
  return hashes;
}

TEST_F(DungeonDriverTest, HashEveryNFramesLocatesWhereTwoRunsPart) {
  SuspendARun();
  // Both continue the run from the title; one then walks from frame 300 on.
  std::ostringstream still, walking;
  for (int frame : {60, 100, 140}) still << frame << " key " << CKeyScript::kZ << " 1\n" << frame + 3 << " key " << CKeyScript::kZ << " 0\n";
  walking << still.str();
  int frame = 300;
  for (int key : {208, 205, 200, 203, 208, 205}) {
    walking << frame << " key " << key << " 1\n" << frame + 2 << " key " << key << " 0\n";
    frame += 20;
  }
  dir.Write("still.txt", still.str());
  dir.Write("walking.txt", walking.str());
  // Each run continues the same suspended run: the folder is put back between them.
  const fs::path kept = dir.path().parent_path() / (dir.path().filename().string() + "-kept");
  fs::remove_all(kept);
  fs::copy(dir.path(), kept, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  auto run = [&](const std::string& script) {
    fs::remove_all(dir.path());
    fs::copy(kept, dir.path(), fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    return testsupport::RunDriver(Game() + " --frames 440 --hash-every 20 --input '" + (dir.path() / script).string() +
                                  "'");
  };
  const testsupport::SDriverRun a = run("still.txt");
  const testsupport::SDriverRun b = run("still.txt");
  const testsupport::SDriverRun c = run("walking.txt");
  fs::remove_all(kept);
  ASSERT_EQ(a.code, 0) << a.out;
  const auto ha = Hashes(a.out), hb = Hashes(b.out), hc = Hashes(c.out);
  ASSERT_EQ(ha.size(), 22u) << a.out;
  EXPECT_EQ(ha, hb) << "the same input hashes alike at every step";
  ASSERT_EQ(hc.size(), 22u) << c.out;
  for (int f : {260, 300}) EXPECT_EQ(ha.at(f), hc.at(f)) << f;
  EXPECT_NE(ha.at(440), hc.at(440)) << "the walk changed the state";
  // The hash is of the game's logical state alone: frames in which nothing happens leave
  // it as it was.
  EXPECT_EQ(ha.at(300), ha.at(440));
}

// The lines "<word> <frame> <value...>" of a run: frame number to the rest of the line.
std::map<int, std::string> FrameLines(const std::string& out, const std::string& word) {
  std::map<int, std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string w, rest;
    int frame = 0;
    if (fields >> w >> frame && w == word && std::getline(fields, rest)) lines[frame] = rest;
  }
  return lines;
}

// A floor redrawn only where its picture changed shows at every frame what drawing every
// frame in full shows, on the back surface and in the window: the floor's idle sprites, a
// walk with the monsters moving and the messages it brings, the command menu opening and
// closing over the floor. Most of the changes on the floor redraw a small part of it.
TEST_F(DungeonDriverTest, AFloorRedrawnWhereItChangedShowsWhatDrawingItInFullShows) {
  SuspendARun();
  CKeyScript script;
  script.Continue();
  int frame = 300;
  for (int key : {CKeyScript::kDown, CKeyScript::kRight, CKeyScript::kUp, CKeyScript::kLeft, CKeyScript::kDown,
                  CKeyScript::kRight, CKeyScript::kRight}) {
    script.Press(frame, key, 3);
    frame += 24;
  }
  script.Press(500, CKeyScript::kV, 4).Press(540, CKeyScript::kDown, 3).Press(580, CKeyScript::kX, 4);
  constexpr int kFrames = 800;
  const fs::path kept = dir.path().parent_path() / (dir.path().filename().string() + "-partial");
  fs::remove_all(kept);
  fs::copy(dir.path(), kept, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  auto run = [&](const std::string& extra) {
    fs::remove_all(dir.path());
    fs::copy(kept, dir.path(), fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    return Drive(script, kFrames, "--screen-every 1" + extra);
  };
  const testsupport::SDriverRun partial = run("");
  const testsupport::SDriverRun full = run(" --draw-every-frame");
  fs::remove_all(kept);
  ASSERT_EQ(partial.code, 0) << partial.out;
  ASSERT_EQ(full.code, 0) << full.out;
  EXPECT_EQ(DriverLine(partial.out, "scene"), "3") << "the menu was closed again\n" << partial.out;
  const auto screens = FrameLines(partial.out, "screen"), fullScreens = FrameLines(full.out, "screen");
  const auto drawn = FrameLines(partial.out, "drawn"), fullDrawn = FrameLines(full.out, "drawn");
  ASSERT_EQ(screens.size(), static_cast<size_t>(kFrames));
  ASSERT_EQ(fullScreens.size(), screens.size());
  ASSERT_EQ(drawn.size(), screens.size());
  ASSERT_EQ(fullDrawn.size(), screens.size());
  std::vector<long long> areas;
  std::ostringstream changes;  // frame:pixels drawn, for the failure message
  for (int f = 1; f <= kFrames; ++f) {
    SCOPED_TRACE(f);
    ASSERT_EQ(screens.at(f), fullScreens.at(f)) << "the back surface parts from its full drawing";
    long long area = 0;
    std::string shown, fullShown;
    std::istringstream(drawn.at(f)) >> area >> shown;
    std::istringstream(fullDrawn.at(f)) >> fullShown >> fullShown;
    ASSERT_EQ(shown, fullShown) << "the window shows another picture than the full drawing's";
    if (f > 300 && screens.at(f) != screens.at(f - 1)) {
      areas.push_back(area);
      changes << " " << f << ":" << area;
    }
  }
  // The changes on the floor once it is shown: a redraw of the whole screen now and then
  // (a step scrolls the view), mostly a small part of it.
  const long long whole = *std::max_element(areas.begin(), areas.end());
  const auto small = std::count_if(areas.begin(), areas.end(), [&](long long a) { return a > 0 && a * 4 < whole; });
  EXPECT_GT(areas.size(), 30u);
  EXPECT_GT(small * 2, static_cast<long long>(areas.size())) << "most changes redraw a small part of the screen:" << changes.str();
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

namespace dungeon_driver_test {

// D opens the full map over the continued run: the explored floor in blue on black, the
// heroine's mark, the short guides through the cursor (Z, mode 1) and the cursor's cell
// in the status line; the right arrow moves the cursor; D again closes it.
TEST_F(DungeonDriverTest, TheFullMapKeyShowsTheMapWithItsGuidesAndStatusLine) {
  constexpr int kD = 32, kRight = 205;
  SuspendARun();
  std::ostringstream script;
  constexpr int kZ = CKeyScript::kZ;
  for (int frame : {60, 100, 140}) script << frame << " key " << kZ << " 1\n" << frame + 3 << " key " << kZ << " 0\n";
  const std::pair<int, int> presses[] = {{320, kD}, {340, kZ}, {360, kRight}, {420, kD}};
  for (const auto& [frame, key] : presses)
    script << frame << " key " << key << " 1\n" << frame + 4 << " key " << key << " 0\n";
  const fs::path input = dir.path() / "input.txt";
  dir.Write("input.txt", script.str());
  const fs::path folder = testsupport::GameScreenshotFolder();
  fs::create_directories(folder);
  const fs::path opened = folder / "full_map_opened.png", shot = folder / "full_map.png",
                 closed = folder / "full_map_closed.png";
  const testsupport::SDriverRun run = testsupport::RunDriver(
      Game() + " --frames 440 --input '" + input.string() + "' --shot 330:'" + opened.string() + "' --shot 400:'" +
      shot.string() + "' --shot 440:'" + closed.string() + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(DriverLine(run.out, "scene"), "3") << run.out;

  auto load = [](const fs::path& p) { return QImage(QString::fromStdString(p.string())).convertToFormat(QImage::Format_RGB32); };
  const QImage before = load(opened), picture = load(shot), after = load(closed);
  ASSERT_FALSE(picture.isNull());
  auto count = [](const QImage& image, auto test, QRect area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) n += test(image.pixel(x, y) & 0xFFFFFF) ? 1 : 0;
    return n;
  };
  const QRect whole(0, 32, 320, 160);  // below the game's status line, above the map's
  // Black round the map: most of the screen, and its left and right edges.
  EXPECT_GT(count(picture, [](uint32_t c) { return c == 0; }, whole), 320 * 160 / 2);
  EXPECT_EQ(count(picture, [](uint32_t c) { return c != 0; }, QRect(0, 32, 8, 160)), 0);
  // The explored floor in the full map's two blues, and the heroine's blinking mark.
  EXPECT_GT(count(picture, [](uint32_t c) { return c == 0x0000B0 || c == 0x3060B0; }, whole), 16);
  // The guides: bars of one grey through the cursor (mode 1), absent before Z.
  auto grey = [](uint32_t c) {
    const uint32_t r = c >> 16, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return r == g && g == b && r >= 60 && r < 128;
  };
  EXPECT_GT(count(picture, grey, whole), 60) << "the cursor's cross";
  EXPECT_EQ(count(before, grey, whole), 0) << "mode 0 has no guides";
  // The cursor's cell, white text at (256, 200), and it changed when the cursor moved.
  const QRect status(256, 200, 64, 16);
  EXPECT_GT(count(picture, [](uint32_t c) { return c == 0xFFFFFF; }, status), 10);
  int moved = 0;
  for (int y = status.top(); y <= status.bottom(); ++y)
    for (int x = status.left(); x <= status.right(); ++x) moved += picture.pixel(x, y) != before.pixel(x, y);
  EXPECT_GT(moved, 0) << "[x,y] follows the cursor";
  // D again: the floor view is back, to the screen's edges.
  EXPECT_GT(count(after, [](uint32_t c) { return c != 0; }, QRect(0, 32, 8, 160)), 8 * 160 / 2);
}

}  // namespace
