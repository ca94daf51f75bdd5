// A newcomer's first runs through the headless driver, as the window plays them: monsters
// in view are drawn on their cells, a run suspended after dashes continues in another
// process to the same state byte for byte, the saves of runs that once locked every key
// continue and take keys again, and a save that cannot continue is given up with a message
// and leads to the camp instead of a dark screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "platform/plane.h"
#include "platform/sjis.h"
#include "platform/user_store.h"
#include "records/integration/run_folder_fixture.h"
#include "records/recorded_run.h"
#include "shell/archive.h"
#include "shell/file.h"
#include "shell/global_config.h"
#include "shell/image_loader.h"
#include "shell/settings_file.h"
#include "support/driver_run.h"
#include "support/game_folder_images.h"

// Qt last: its keyword macros must not reach the game's headers.
#include <QImage>

namespace fs = std::filesystem;

namespace play_driver_test {

constexpr int kZ = 44, kX = 45, kV = 47, kUp = 200, kDown = 208, kLeft = 203, kRight = 205;

std::string Line(const std::string& out, const std::string& key) {
  const size_t at = out.find(key + " ");
  if (at == std::string::npos) return {};
  const size_t end = out.find('\n', at);
  return out.substr(at + key.size() + 1, end - at - key.size() - 1);
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A key script: presses (frame, key) held three frames, and holds (frame, key, frames).
struct SScript {
  std::ostringstream text;
  SScript& Press(int frame, int key, int frames = 3) {
    text << frame << " key " << key << " 1\n" << frame + frames << " key " << key << " 0\n";
    return *this;
  }
  // The dash: X held, the direction pressed with it.
  SScript& Dash(int frame, int direction) {
    text << frame << " key " << kX << " 1\n";
    Press(frame + 1, direction);
    text << frame + 5 << " key " << kX << " 0\n";
    return *this;
  }
  // 冒険の続きから, the slot, ダンジョンの続きから.
  SScript& Continue() { return Press(60, kZ).Press(100, kZ).Press(140, kZ); }
};

class PlayDriverTest : public testsupport::DriverFolderTest {
 protected:
  void SetUp() override {
    DriverFolderTest::SetUp();
    if (HasFailure() || IsSkipped()) return;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    keptXdg_ = xdg != nullptr ? xdg : "";
    // The per-user store of this test's folder, shared with the driver's processes.
    setenv("XDG_CONFIG_HOME", (dir.path() / "config").string().c_str(), 1);
    platform::SetUserStore(platform::MakeFileUserStore());
    for (const char* sub : {"save", "temp", "ranking", "replay", "dictionary", "dungeon"})
      fs::create_directories(dir.path() / sub);
  }
  void TearDown() override {
    if (keptXdg_.empty()) unsetenv("XDG_CONFIG_HOME");
    else setenv("XDG_CONFIG_HOME", keptXdg_.c_str(), 1);
    platform::SetUserStore(platform::MakeMemoryUserStore());
    SetBaseFolder("");
  }

  // A run of the first dungeon in slot 1, written into the game folder as the game writes
  // it and suspended once `stop` says so (or after `steps` steps toward the stairs).
  template <typename Stop>
  bool SuspendARun(uint32_t seed, int steps, Stop stop) {
    SetBaseFolder(dir.path().string() + "/");
    SGlobalConfig& config = GetGlobalConfig();
    config = SGlobalConfig();
    config.FilePath = "save\\main.cfg";
    config.setupDone = true;
    config.lastRunNumber = 1;
    config.nextRunNumber = 2;
    runtest::CRunFolderTest::Boot(g_);
    CRecordedRun run(*g_.game);
    if (run.Start(1, "Aki", SJ("初心の迷宮"), seed, 5) != 0) return false;
    bool stopped = false;
    for (int i = 0; i < steps && !stopped; ++i) {
      const SActionRecord step = runtest::CRunFolderTest::TowardStairs(*g_.game);
      if (step.kind != 6) break;
      run.Play(step);
      if (g_.game->floor != 1 || CharactersOf(*g_.game).GetPlayer().hp <= 0) return false;
      stopped = stop(*g_.game);
    }
    run.Suspend();
    config.Save();
    return stopped;
  }

  // The resume stamps of a save folder copied from another machine are taken as this
  // machine's own: the per-user mirror is written as the game writes it.
  void AdoptResumeStamps() {
    std::string bytes = ReadBytes(dir.path() / "save" / "main.cfg");
    ASSERT_GT(bytes.size(), 8u);
    CSerialize ar;
    ar.GetBuffer().assign(bytes.begin(), bytes.end() - 4);  // without the check value
    ar.SetStoring(false);
    uint32_t version = 0;
    ar.Serialize(version);
    SGlobalConfig config;
    ar.Serialize(static_cast<IArchive&>(config));
    uint32_t count = 0, total = 0;
    ar.Serialize(count);
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t key = 0;
      uint8_t pending = 0;
      int32_t stamp = 0;
      ar.Serialize(key);
      ar.Serialize(pending);
      ar.Serialize(stamp);
      total += static_cast<uint32_t>(stamp);
    }
    ASSERT_FALSE(ar.IsFailed());
    ASSERT_GT(count, 0u) << "the save holds a suspended run";
    platform::IUserStore& store = platform::GetUserStore();
    ASSERT_EQ(store.SetInt(ResumeMirrorKey(config.registrySlot), total), 0);
    ASSERT_EQ(store.Flush(), 0);
  }

  void CopyRepro(const std::string& name) {
    const fs::path from = fs::path(VELMIRA_SOURCE_DIR).parent_path() / "shared" / "repro" / name;
    fs::path repro = from;
    if (!fs::exists(repro)) repro = fs::path("/work/shared/repro") / name;
    if (!fs::exists(repro)) GTEST_SKIP() << "the saved runs are not here";
    for (const char* sub : {"save", "temp"}) {
      fs::remove_all(dir.path() / sub);
      fs::copy(repro / sub, dir.path() / sub, fs::copy_options::recursive);
    }
  }

  testsupport::SDriverRun Drive(SScript& script, int frames, const std::string& extra) {
    const fs::path input = dir.path() / ("input" + std::to_string(++runs_) + ".txt");
    std::ofstream(input) << script.text.str();
    return testsupport::RunDriver(Game() + " --frames " + std::to_string(frames) + " --input '" +
                                  input.string() + "' " + extra);
  }

  runtest::CRunFolderTest::SGame g_;
  std::string keptXdg_;
  int runs_ = 0;
};

// The share of a frame's opaque pixels that the screenshot shows unchanged at (x, y).
double FrameMatch(const QImage& shot, const platform::CPlane& sheet, const platform::Rect& frame, int x, int y,
                  int& opaque) {
  int same = 0;
  opaque = 0;
  for (int fy = frame.top; fy < frame.bottom; ++fy)
    for (int fx = frame.left; fx < frame.right; ++fx) {
      const uint32_t p = sheet.GetPixel(fx, fy) & 0xFFFFFF;
      if (p == (platform::kDefaultColorKey & 0xFFFFFF)) continue;
      const int sx = x + fx - frame.left, sy = y + fy - frame.top;
      if (sx < 0 || sy < 0 || sx >= shot.width() || sy >= shot.height()) continue;
      ++opaque;
      if ((shot.pixel(sx, sy) & 0xFFFFFF) == p) ++same;
    }
  return opaque > 0 ? static_cast<double>(same) / opaque : 0.0;
}

TEST_F(PlayDriverTest, AMonsterInViewIsDrawnOnItsCell) {
  // A run stopped where a monster stands in view, a few cells from the heroine.
  int slot = -1, mx = 0, my = 0, hx = 0, hy = 0, type = 0, size = 0;
  auto seen = [&](SGameResource& game) {
    CCharacterControl& roster = CharactersOf(game);
    const SPlayer& h = roster.GetPlayer();
    for (int s = 5; s < roster.GetUsedCount(); ++s) {
      const SMonster& m = roster.GetSlot(s);
      if (m.kind != 3 || m.visibleFlag == 0 || m.sleepDepth == 7) continue;
      if (std::abs(m.x - h.x) > 3 || std::abs(m.y - h.y) > 2) continue;
      slot = s, mx = m.x, my = m.y, hx = h.x, hy = h.y, type = m.monsterType, size = m.sizeClass;
      return true;
    }
    return false;
  };
  bool found = false;
  for (uint32_t seed : {2024u, 7u, 99u, 1234u, 4321u}) {
    fs::remove_all(dir.path() / "temp");
    fs::create_directories(dir.path() / "temp");
    if ((found = SuspendARun(seed, 60, seen))) break;
  }
  ASSERT_TRUE(found) << "no run met a monster";

  const fs::path shot = testsupport::GameScreenshotFolder() / "driver_monster_in_view.png";
  fs::create_directories(shot.parent_path());
  SScript script;
  script.Continue();
  const testsupport::SDriverRun run =
      Drive(script, 400, "--double off --shot 400:'" + shot.string() + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  ASSERT_EQ(Line(run.out, "scene"), "3") << run.out;
  ASSERT_EQ(run.out.find("box "), std::string::npos) << run.out;

  const QImage picture = QImage(QString::fromStdString(shot.string())).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(picture.width(), 320);
  ASSERT_FALSE(testsupport::InstallGameFolderImages().empty());
  const platform::CPlane& sheet = GetImage(480 + type);
  ASSERT_GT(sheet.Width(), 0);
  static constexpr int kSizes[6][2] = {{32, 32}, {24, 24}, {40, 40}, {48, 48}, {32, 40}, {32, 64}};
  const int fw = kSizes[size][0], fh = kSizes[size][1];
  // The cell on the screen: the heroine's cell is drawn at (144, 104).
  const int cx = (mx - hx) * 32 + 144, cy = (my - hy) * 32 + 104;
  double best = 0.0;
  for (int row = 0; row * fh < sheet.Height(); ++row)
    for (int col = 0; col * fw < sheet.Width(); ++col)
      for (int dy = -24; dy <= 8; ++dy)
        for (int dx = -12; dx <= 12; ++dx) {
          int opaque = 0;
          const platform::Rect frame{col * fw, row * fh, col * fw + fw, row * fh + fh};
          const double m = FrameMatch(picture, sheet, frame, cx + 16 - fw / 2 + dx, cy + 16 - fh / 4 - fh / 2 + dy, opaque);
          if (opaque >= 24 && m > best) best = m;
        }
  // The heroine, drawn in front, may cover a few of its pixels.
  EXPECT_GT(best, 0.75) << "the sprite of monster " << type << " at cell (" << mx << ", " << my
                       << "), heroine at (" << hx << ", " << hy << "), slot " << slot;
  GetImage(0, 1);
}

// Four dashes, then その他 → 中断; a second process continues from the title. The state it
// reaches is the state the first one suspended, byte for byte.
TEST_F(PlayDriverTest, ARunSuspendedAfterDashesContinuesToTheSameState) {
  // Three steps into the floor, then the run is suspended.
  SuspendARun(31337, 3, [](SGameResource&) { return false; });
  ASSERT_TRUE(fs::exists(dir.path() / "temp" / "0001" / "000100.act"));
  SScript a;
  a.Continue();
  a.Dash(330, kLeft).Dash(390, kUp).Dash(450, kRight).Dash(510, kDown);
  // その他 → 中断 from the command menu.
  a.Press(640, kV).Press(664, kRight).Press(688, kDown).Press(712, kDown).Press(736, kZ).Press(760, kUp).Press(784, kZ);
  // The two notes that follow.
  a.Press(828, kZ).Press(872, kZ);
  const fs::path before = dir.path() / "dashed.bin", start = dir.path() / "start.bin";
  const testsupport::SDriverRun first =
      Drive(a, 1200, "--state-file 320:'" + start.string() + "' --state-file 700:'" + before.string() + "'");
  ASSERT_EQ(first.code, 0) << first.out;
  // Back on the title, whose menu opens at once.
  const std::string title = Line(first.out, "scene");
  ASSERT_TRUE(title == "2" || title == "5") << "back on the title after the suspend\n" << first.out;
  ASSERT_EQ(first.out.find("box "), std::string::npos) << first.out;
  const std::string dashed = ReadBytes(before);
  ASSERT_FALSE(dashed.empty());
  EXPECT_NE(dashed, ReadBytes(start)) << "the dashes played turns";

  SScript b;
  b.Continue();
  const fs::path after = dir.path() / "continued.bin";
  const testsupport::SDriverRun second = Drive(b, 500, "--state-file 500:'" + after.string() + "'");
  ASSERT_EQ(second.code, 0) << second.out;
  EXPECT_EQ(Line(second.out, "scene"), "3") << second.out;
  EXPECT_EQ(second.out.find("box "), std::string::npos) << "the continue was refused\n" << second.out;
  EXPECT_TRUE(ReadBytes(after) == dashed) << "the continued run is another run";
}

// Saves of runs whose keys all went dead (an item action or a trap whose animation the
// turn waited for without end): each continues, and the keys play on.
class ReproSaveTest : public PlayDriverTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ReproSaveTest, TheSavedRunContinuesAndTakesKeysAgain) {
  CopyRepro(GetParam());
  if (IsSkipped()) return;
  AdoptResumeStamps();
  SScript script;
  script.Continue();
  // Rest (act and dash together), then steps about.
  for (int f = 420; f < 600; f += 30) script.text << f << " key " << kZ << " 1\n" << f << " key " << kX << " 1\n"
                                                  << f + 4 << " key " << kZ << " 0\n" << f + 4 << " key " << kX << " 0\n";
  int f = 620;
  for (int key : {kUp, kLeft, kDown, kRight, kUp, kLeft, kDown, kRight}) script.Press(f += 30, key, 4);
  const fs::path resumed = dir.path() / "resumed.bin", played = dir.path() / "played.bin";
  const testsupport::SDriverRun run = Drive(
      script, 900, "--state-file 400:'" + resumed.string() + "' --state-file 900:'" + played.string() + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(run.out.find("box "), std::string::npos) << "the continue was refused\n" << run.out;
  // Still in the dungeon, or in a menu over it (a step may have ended on the stairs).
  const std::string scene = Line(run.out, "scene");
  EXPECT_TRUE(scene == "3" || scene == "5") << run.out;
  const std::string a = ReadBytes(resumed), b = ReadBytes(played);
  ASSERT_FALSE(a.empty()) << "the run is in the dungeon after the continue";
  EXPECT_NE(a, b) << "the keys after the continue played turns";
}

// Without its resume stamp (a save copied from elsewhere) the run cannot continue: the
// player is told, the run is given up and the camp follows; the screen is not left dark.
TEST_P(ReproSaveTest, ASaveThatCannotContinueIsGivenUpAndTheCampFollows) {
  CopyRepro(GetParam());
  if (IsSkipped()) return;
  SScript script;
  script.Continue();
  const fs::path shot = dir.path() / "after.png";
  const testsupport::SDriverRun run = Drive(script, 600, "--double off --shot 600:'" + shot.string() + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_NE(run.out.find("box エラー|中断データのロードに失敗しました。"), std::string::npos) << run.out;
  EXPECT_EQ(Line(run.out, "scene"), "4") << "the camp\n" << run.out;
  const QImage picture = QImage(QString::fromStdString(shot.string())).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(picture.isNull());
  int lit = 0;
  for (int y = 0; y < picture.height(); y += 4)
    for (int x = 0; x < picture.width(); x += 4) lit += qGray(picture.pixel(x, y)) > 40 ? 1 : 0;
  EXPECT_GT(lit, 200) << "the camp is shown";
}

// Giving the run up from the title (冒険の続きから → 冒険を諦めて拠点に戻る → はい) always
// reaches the camp.
TEST_P(ReproSaveTest, GivingTheRunUpFromTheTitleReachesTheCamp) {
  CopyRepro(GetParam());
  if (IsSkipped()) return;
  AdoptResumeStamps();
  SScript script;
  // The yes/no window takes its cursor with the first press: はい is two presses up.
  script.Press(60, kZ).Press(100, kZ).Press(140, kDown).Press(170, kZ).Press(200, kUp).Press(220, kUp).Press(250, kZ);
  const fs::path shot = dir.path() / "after.png";
  const testsupport::SDriverRun run = Drive(script, 900, "--double off --shot 900:'" + shot.string() + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  // The camp, or the camp menu over it.
  const std::string scene = Line(run.out, "scene");
  EXPECT_TRUE(scene == "4" || scene == "5") << run.out;
  // The run ended as a given-up one: its ranking entry is written.
  bool ranked = false;
  for (const auto& entry : fs::directory_iterator(dir.path() / "ranking")) ranked |= entry.path().extension() == ".rnk";
  EXPECT_TRUE(ranked) << run.out;
  const QImage picture = QImage(QString::fromStdString(shot.string())).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(picture.isNull());
  int lit = 0;
  for (int y = 0; y < picture.height(); y += 4)
    for (int x = 0; x < picture.width(); x += 4) lit += qGray(picture.pixel(x, y)) > 40 ? 1 : 0;
  EXPECT_GT(lit, 200) << "not a dark screen";
}

INSTANTIATE_TEST_SUITE_P(Repro, ReproSaveTest,
                         ::testing::Values("stuck-run", "staff-lock", "trap-lock", "trip-lock", "throw-lock"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name) if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
