// The dungeon scene in the running game through the headless driver: a run suspended on
// its first floor is continued from the title menu, re-executed from its log and shown;
// the screenshot shows the floor with the heroine, the status line and the message window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "platform/sjis.h"
#include "platform/user_store.h"
#include "records/integration/run_folder_fixture.h"
#include "records/recorded_run.h"
#include "shell/file.h"
#include "shell/global_config.h"
#include "support/driver_run.h"
#include "support/game_folder_images.h"

// Qt last: its keyword macros must not reach the game's headers.
#include <QImage>

namespace fs = std::filesystem;

namespace dungeon_driver_test {

constexpr int kZ = 44;

std::string Line(const std::string& out, const std::string& key) {
  const size_t at = out.find(key + " ");
  if (at == std::string::npos) return {};
  const size_t end = out.find('\n', at);
  return out.substr(at + key.size() + 1, end - at - key.size() - 1);
}

class DungeonDriverTest : public testsupport::DriverFolderTest {
 protected:
  void TearDown() override {
    if (keptXdg_.empty()) unsetenv("XDG_CONFIG_HOME");
    else setenv("XDG_CONFIG_HOME", keptXdg_.c_str(), 1);
    platform::SetUserStore(platform::MakeMemoryUserStore());
    SetBaseFolder("");
  }

  // A run of the first dungeon in slot 1 played a few steps and suspended, written into
  // the game folder as the game writes it; the per-user store lies in the test's folder,
  // where the driver finds it too.
  void SuspendARun() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    keptXdg_ = xdg != nullptr ? xdg : "";
    setenv("XDG_CONFIG_HOME", (dir.path() / "config").string().c_str(), 1);
    platform::SetUserStore(platform::MakeFileUserStore());
    for (const char* sub : {"save", "temp", "ranking", "replay", "dictionary", "dungeon"})
      fs::create_directories(dir.path() / sub);
    SetBaseFolder(dir.path().string() + "/");
    SGlobalConfig& config = GetGlobalConfig();
    config = SGlobalConfig();
    config.FilePath = "save\\main.cfg";
    config.setupDone = true;
    config.lastRunNumber = 1;
    config.nextRunNumber = 2;

    runtest::CRunFolderTest::SGame g;
    runtest::CRunFolderTest::Boot(g);
    CRecordedRun run(*g.game);
    ASSERT_EQ(run.Start(1, "Aki", SJ("初心の迷宮"), 2024, 5), 0);
    for (int i = 0; i < 8; ++i) {
      SActionRecord step = runtest::CRunFolderTest::TowardStairs(*g.game);
      if (step.kind != 6) break;
      run.Play(step);
    }
    run.Suspend();
    ASSERT_EQ(config.Save(), 0);
  }

  std::string keptXdg_;
};

TEST_F(DungeonDriverTest, ASuspendedRunIsContinuedFromTheTitleAndItsFloorIsShown) {
  SuspendARun();
  // The title menu opens after the fade-in: 冒険の続きから, the slot, ダンジョンの続きから.
  std::ostringstream script;
  for (int frame : {60, 100, 140}) script << frame << " key " << kZ << " 1\n" << frame + 3 << " key " << kZ << " 0\n";
  const fs::path input = dir.path() / "input.txt";
  dir.Write("input.txt", script.str());
  const fs::path folder = testsupport::GameScreenshotFolder();
  fs::create_directories(folder);
  const fs::path shot = folder / "dungeon_continued.png";
  const testsupport::SDriverRun run = testsupport::RunDriver(
      Game() + " --frames 400 --input '" + input.string() + "' --shot 400:'" + shot.string() + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(Line(run.out, "scene"), "3") << run.out;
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
  const testsupport::SDriverRun again =
      testsupport::RunDriver(Game() + " --frames 400 --input '" + input.string() + "'");
  ASSERT_EQ(again.code, 0) << again.out;
  EXPECT_EQ(Line(again.out, "scene"), "3") << again.out;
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
  for (int frame : {60, 100, 140}) still << frame << " key " << kZ << " 1\n" << frame + 3 << " key " << kZ << " 0\n";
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

}  // namespace

namespace dungeon_driver_test {

// The command menu over the continued run, opened with the menu button (V by default),
// as the running game shows it at 320x240 and in the double-size display.
class CommandMenuDriverTest : public DungeonDriverTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CommandMenuDriverTest, TheMenuButtonOpensTheCommandMenuOverTheFloor) {
  constexpr int kV = 47;
  SuspendARun();
  std::ostringstream script;
  for (int frame : {60, 100, 140}) script << frame << " key " << kZ << " 1\n" << frame + 3 << " key " << kZ << " 0\n";
  script << 320 << " key " << kV << " 1\n" << 324 << " key " << kV << " 0\n";
  const fs::path input = dir.path() / "input.txt";
  dir.Write("input.txt", script.str());
  const fs::path folder = testsupport::GameScreenshotFolder();
  fs::create_directories(folder);
  const bool twice = GetParam();
  const fs::path shot = folder / (twice ? "driver_command_menu_2x.png" : "driver_command_menu.png");
  const testsupport::SDriverRun run =
      testsupport::RunDriver(Game() + " --frames 420 --double " + (twice ? "on" : "off") + " --input '" +
                             input.string() + "' --shot 420:'" + shot.string() + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(Line(run.out, "scene"), "5") << "the menu scene is open over the dungeon\n" << run.out;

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
