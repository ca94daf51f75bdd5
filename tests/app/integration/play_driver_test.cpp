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
#include "records/recorded_run.h"
#include "shell/archive.h"
#include "shell/file.h"
#include "shell/global_config.h"
#include "shell/image_loader.h"
#include "shell/settings_file.h"
#include "support/driver_save_folder.h"
#include "support/game_folder_images.h"

// Qt last: its keyword macros must not reach the game's headers.
#include <QImage>

namespace fs = std::filesystem;

namespace play_driver_test {

using testsupport::CKeyScript;
using testsupport::DriverLine;
constexpr int kZ = CKeyScript::kZ, kX = CKeyScript::kX, kV = CKeyScript::kV, kUp = CKeyScript::kUp,
              kDown = CKeyScript::kDown, kLeft = CKeyScript::kLeft, kRight = CKeyScript::kRight;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class PlayDriverTest : public testsupport::DriverSaveFolderTest {
 protected:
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

  // The save and temp folders of a run that once went wrong (tests/fixtures/repro) in place
  // of the game folder's own.
  void CopyRepro(const std::string& name) {
    const fs::path repro = fs::path(VELMIRA_FIXTURES) / "repro" / name;
    ASSERT_TRUE(fs::is_directory(repro / "save") && fs::is_directory(repro / "temp"))
        << "the saved run " << repro << " is missing";
    for (const char* sub : {"save", "temp"}) {
      fs::remove_all(dir.path() / sub);
      fs::copy(repro / sub, dir.path() / sub, fs::copy_options::recursive);
    }
  }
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
    if ((found = SuspendARunWhen(seed, 60, seen))) break;
  }
  ASSERT_TRUE(found) << "no run met a monster";

  const fs::path shot = testsupport::GameScreenshotFolder() / "driver_monster_in_view.png";
  fs::create_directories(shot.parent_path());
  CKeyScript script;
  script.Continue();
  const testsupport::SDriverRun run =
      Drive(script, 400, "--double off --shot 400:'" + shot.string() + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  ASSERT_EQ(DriverLine(run.out, "scene"), "3") << run.out;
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

// A blow that hits shows its damage over the monster in the running game, as the setting
// "ダメージをポップアップ表示する" (on by default) asks: the digits of the number effect,
// drawn from the digit sheet, stand beside the heroine where the struck monster is.
TEST_F(PlayDriverTest, ABlowThatHitsPopsItsDamageUpInTheRunningGame) {
  int key = -1, mx = 0, my = 0, hx = 0, hy = 0;
  auto beside = [&](SGameResource& game) {
    CCharacterControl& roster = CharactersOf(game);
    const SPlayer& h = roster.GetPlayer();
    for (int s = 5; s < roster.GetUsedCount(); ++s) {
      const SMonster& m = roster.GetSlot(s);
      if (m.kind != 3 || m.visibleFlag == 0 || m.hp <= 0) continue;
      const int dx = m.x - h.x, dy = m.y - h.y;
      if (std::abs(dx) + std::abs(dy) != 1) continue;
      key = dx < 0 ? kLeft : dx > 0 ? kRight : dy < 0 ? kUp : kDown;
      mx = m.x, my = m.y, hx = h.x, hy = h.y;
      return true;
    }
    return false;
  };
  bool found = false;
  for (uint32_t seed : {2024u, 7u, 99u, 1234u, 4321u, 555u, 8080u, 31337u}) {
    fs::remove_all(dir.path() / "temp");
    fs::create_directories(dir.path() / "temp");
    if ((found = SuspendARunWhen(seed, 80, beside))) break;
  }
  ASSERT_TRUE(found) << "no run stood beside a monster";

  // She turns to the monster (a step into it only turns her), then five blows with the act
  // button, each looked at while its number is in full view.
  CKeyScript script;
  script.Continue();
  script.Press(330, key, 4);
  std::string shots = "--double off";
  std::vector<fs::path> pictures;
  for (int blow = 0; blow < 5; ++blow) {
    const int at = 360 + 60 * blow;
    script.Press(at, kZ, 4);
    pictures.push_back(testsupport::GameScreenshotFolder() / ("driver_damage_number_" + std::to_string(blow) + ".png"));
    shots += " --shot " + std::to_string(at + 34) + ":'" + pictures.back().string() + "'";
  }
  fs::create_directories(pictures.front().parent_path());
  const testsupport::SDriverRun run = Drive(script, 680, shots);
  ASSERT_EQ(run.code, 0) << run.out;
  ASSERT_EQ(run.out.find("box "), std::string::npos) << run.out;

  // Any digit of the large damage row (colour row 0) found whole near the monster's cell.
  ASSERT_FALSE(testsupport::InstallGameFolderImages().empty());
  const platform::CPlane& sheet = GetImage(11010);
  ASSERT_GT(sheet.Width(), 0);
  // The large digits (8 x 16) and the small ones (6 x 12), whichever the settings pick.
  struct SDigits {
    int w, h, rowTop;
  };
  constexpr SDigits kLayouts[2] = {{8, 16, 256}, {6, 12, 208}};
  const int cx = (mx - hx) * 32 + 144, cy = (my - hy) * 32 + 104;
  int digitsFound = 0;
  for (const fs::path& path : pictures) {
    const QImage picture = QImage(QString::fromStdString(path.string())).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.width(), 320) << path;
    bool inThisShot = false;
    for (const SDigits& g : kLayouts)
    for (int d = 0; d < 10 && !inThisShot; ++d)
      for (int y = cy - 48; y < cy + 16 && !inThisShot; ++y)
        for (int x = cx - 24; x < cx + 40 && !inThisShot; ++x) {
          int opaque = 0, same = 0;
          for (int sy = 0; sy < g.h; ++sy)
            for (int sx = 0; sx < g.w; ++sx) {
              const uint32_t c = sheet.GetPixel(d * g.w + sx, g.rowTop + sy) & 0xFFFFFF;
              if (c == 0xFF00FF) continue;
              ++opaque;
              const int px = x + sx, py = y + sy;
              if (px < 0 || py < 0 || px >= 320 || py >= 240) continue;
              same += (picture.pixel(px, py) & 0xFFFFFF) == c ? 1 : 0;
            }
          inThisShot = opaque > 10 && same == opaque;
        }
    digitsFound += inThisShot ? 1 : 0;
  }
  EXPECT_GE(digitsFound, 1) << "no damage number over the monster at (" << mx << ", " << my << ") in five blows";
  GetImage(0, 1);
}

// Four dashes, then その他 → 中断; a second process continues from the title. The state it
// reaches is the state the first one suspended, byte for byte.
TEST_F(PlayDriverTest, ARunSuspendedAfterDashesContinuesToTheSameState) {
  // Three steps into the floor, then the run is suspended.
  ASSERT_TRUE(SuspendARun(31337, 3));
  ASSERT_TRUE(fs::exists(dir.path() / "temp" / "0001" / "000100.act"));
  CKeyScript a;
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
  const std::string title = DriverLine(first.out, "scene");
  ASSERT_TRUE(title == "2" || title == "5") << "back on the title after the suspend\n" << first.out;
  ASSERT_EQ(first.out.find("box "), std::string::npos) << first.out;
  const std::string dashed = ReadBytes(before);
  ASSERT_FALSE(dashed.empty());
  EXPECT_NE(dashed, ReadBytes(start)) << "the dashes played turns";

  CKeyScript b;
  b.Continue();
  const fs::path after = dir.path() / "continued.bin";
  const testsupport::SDriverRun second = Drive(b, 500, "--state-file 500:'" + after.string() + "'");
  ASSERT_EQ(second.code, 0) << second.out;
  EXPECT_EQ(DriverLine(second.out, "scene"), "3") << second.out;
  EXPECT_EQ(second.out.find("box "), std::string::npos) << "the continue was refused\n" << second.out;
  EXPECT_TRUE(ReadBytes(after) == dashed) << "the continued run is another run";
}

// Saves of runs whose keys all went dead (an item action or a trap whose animation the
// turn waited for without end): each continues, and the keys play on.
class ReproSaveTest : public PlayDriverTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ReproSaveTest, TheSavedRunContinuesAndTakesKeysAgain) {
  ASSERT_NO_FATAL_FAILURE(CopyRepro(GetParam()));
  AdoptResumeStamps();
  CKeyScript script;
  script.Continue();
  // Rest (act and dash together), then steps about.
  for (int f = 420; f < 600; f += 30)
    script.Key(f, kZ, true).Key(f, kX, true).Key(f + 4, kZ, false).Key(f + 4, kX, false);
  int f = 620;
  for (int key : {kUp, kLeft, kDown, kRight, kUp, kLeft, kDown, kRight}) script.Press(f += 30, key, 4);
  const fs::path resumed = dir.path() / "resumed.bin", played = dir.path() / "played.bin";
  const testsupport::SDriverRun run = Drive(
      script, 900, "--state-file 400:'" + resumed.string() + "' --state-file 900:'" + played.string() + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(run.out.find("box "), std::string::npos) << "the continue was refused\n" << run.out;
  // Still in the dungeon, or in a menu over it (a step may have ended on the stairs).
  const std::string scene = DriverLine(run.out, "scene");
  EXPECT_TRUE(scene == "3" || scene == "5") << run.out;
  const std::string a = ReadBytes(resumed), b = ReadBytes(played);
  ASSERT_FALSE(a.empty()) << "the run is in the dungeon after the continue";
  EXPECT_NE(a, b) << "the keys after the continue played turns";
}

// Without its resume stamp (a save copied from elsewhere) the run cannot continue: the
// player is told, the run is given up and the camp follows; the screen is not left dark.
TEST_P(ReproSaveTest, ASaveThatCannotContinueIsGivenUpAndTheCampFollows) {
  ASSERT_NO_FATAL_FAILURE(CopyRepro(GetParam()));
  CKeyScript script;
  script.Continue();
  const fs::path shot = dir.path() / "after.png";
  const testsupport::SDriverRun run = Drive(script, 600, "--double off --shot 600:'" + shot.string() + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_NE(run.out.find("box エラー|中断データのロードに失敗しました。"), std::string::npos) << run.out;
  EXPECT_EQ(DriverLine(run.out, "scene"), "4") << "the camp\n" << run.out;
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
  ASSERT_NO_FATAL_FAILURE(CopyRepro(GetParam()));
  AdoptResumeStamps();
  CKeyScript script;
  // The yes/no window takes its cursor with the first press: はい is two presses up.
  script.Press(60, kZ).Press(100, kZ).Press(140, kDown).Press(170, kZ).Press(200, kUp).Press(220, kUp).Press(250, kZ);
  const fs::path shot = dir.path() / "after.png";
  const testsupport::SDriverRun run = Drive(script, 900, "--double off --shot 900:'" + shot.string() + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  // The camp, or the camp menu over it.
  const std::string scene = DriverLine(run.out, "scene");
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

}  // namespace play_driver_test
