// Runs the headless driver program end to end on a copy of the built game folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <QImage>

#include "platform/process.h"
#include "app/game_main.h"
#include "shell/file.h"
#include "shell/global_config.h"
#include "shell/pack_writer.h"
#include "support/driver_run.h"

namespace fs = std::filesystem;

namespace driver_test {

using SRun = testsupport::SDriverRun;
using testsupport::RunDriver;

using testsupport::DriverLine;

// Width and height from a PNG file's header.
bool PngSize(const fs::path& file, int& w, int& h) {
  std::ifstream in(file, std::ios::binary);
  unsigned char header[24] = {};
  if (!in.read(reinterpret_cast<char*>(header), 24)) return false;
  w = header[16] << 24 | header[17] << 16 | header[18] << 8 | header[19];
  h = header[20] << 24 | header[21] << 16 | header[22] << 8 | header[23];
  return header[1] == 'P' && header[2] == 'N' && header[3] == 'G';
}

// Pixels of the top `rows` rows of a screenshot that differ (in colour, alpha ignored) from
// the same rows of a reference picture; -1 when either cannot be read or the widths differ.
int TopRowsDiffering(const fs::path& shot, const fs::path& picture, int rows) {
  const QImage a = QImage(QString::fromStdString(shot.string())).convertToFormat(QImage::Format_RGB32);
  const QImage b = QImage(QString::fromStdString(picture.string())).convertToFormat(QImage::Format_RGB32);
  if (a.isNull() || b.isNull() || a.width() != b.width() || a.height() < rows || b.height() < rows) return -1;
  int differing = 0;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < a.width(); ++x)
      if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) ++differing;
  return differing;
}

class VelmiraDriverTest : public testsupport::DriverFolderTest {};

TEST_F(VelmiraDriverTest, SixHundredFramesOfTheTitleWithScreenshotsAtBothSizes) {
  const fs::path shot = dir.path() / "title.png";
  SRun run = RunDriver(Game() + " --frames 600 --double on --shot 600:'" + shot.string() + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(DriverLine(run.out, "frames"), "600");
  EXPECT_EQ(DriverLine(run.out, "scene"), "2");
  int w = 0, h = 0;
  ASSERT_TRUE(PngSize(shot, w, h));
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);

  const fs::path small = dir.path() / "small.png";
  run = RunDriver(Game() + " --frames 10 --double off --shot 10:'" + small.string() + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  ASSERT_TRUE(PngSize(small, w, h));
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
}

TEST_F(VelmiraDriverTest, TitlePictureIsDrawnByNumberFromThePackWhenTheImageFolderIsMissing) {
  // The image folder exists only as data/image.dat.
  SetBaseFolder(dir.path().string() + "/");
  ASSERT_EQ(WritePack("data\\image", PackMagic::kYanepkDx), 0);
  fs::remove_all(dir.path() / "data" / "image");
  ASSERT_TRUE(fs::exists(dir.path() / "data" / "image.dat"));
  const fs::path pictures = fs::path(VELMIRA_GAME_DIR) / "data" / "image" / "main";

  // Double size: the title's number draws its double-size twin over the whole 640x480
  // surface; the numbered images drawn over it start below row 300 (twice their place).
  const fs::path big = dir.path() / "big.png";
  SRun run = RunDriver(Game() + " --frames 600 --double on --shot 600:'" + big.string() + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(DriverLine(run.out, "frames"), "600");
  EXPECT_EQ(DriverLine(run.out, "scene"), "2");
  EXPECT_EQ(TopRowsDiffering(big, pictures / "title2x.bmp", 300), 0);

  // Normal size: the same number draws the normal picture at logical coordinates.
  const fs::path small = dir.path() / "small.png";
  run = RunDriver(Game() + " --frames 600 --double off --shot 600:'" + small.string() + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(TopRowsDiffering(small, pictures / "title.bmp", 150), 0);
  EXPECT_FALSE(fs::exists(dir.path() / "data" / "image")) << "nothing was unpacked";
}

TEST_F(VelmiraDriverTest, SameInputGivesTheSameStateAndScreen) {
  dir.Write("input.txt", "# Tab at frame 5 switches double speed\n5 key 15 1\n6 key 15 0\n");
  const std::string args = Game() + " --frames 30 --input '" + (dir.path() / "input.txt").string() + "'";
  const SRun a = RunDriver(args);
  const SRun b = RunDriver(args);
  ASSERT_EQ(a.code, 0);
  EXPECT_FALSE(DriverLine(a.out, "state").empty());
  EXPECT_EQ(DriverLine(a.out, "state"), DriverLine(b.out, "state"));
  EXPECT_EQ(DriverLine(a.out, "screen"), DriverLine(b.out, "screen"));
  // The state is the game's logical state: a setting switched on the title changes the
  // settings file, not the game.
  const SRun c = RunDriver(Game() + " --frames 30");
  EXPECT_EQ(DriverLine(a.out, "state"), DriverLine(c.out, "state")) << "the settings are not part of the logical state";
}

TEST_F(VelmiraDriverTest, DoubleOffTakesEffectOnAFreshGameFolder) {
  ASSERT_FALSE(fs::exists(dir.path() / "save"));
  const fs::path shot = dir.path() / "fresh.png";
  const SRun run = RunDriver(Game() + " --frames 5 --double off --shot 5:'" + shot.string() + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  int w = 0, h = 0;
  ASSERT_TRUE(PngSize(shot, w, h));
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
}

TEST_F(VelmiraDriverTest, TextInputIsAScriptedForm) {
  const SRun none = RunDriver(Game() + " --frames 3");
  ASSERT_EQ(none.code, 0) << none.out;
  EXPECT_EQ(DriverLine(none.out, "text-input"), "0 0");
  // The title asks for no text: both queued answers are left.
  const SRun two = RunDriver(Game() + " --frames 3 --text 'ヴェル' --text abc");
  ASSERT_EQ(two.code, 0) << two.out;
  EXPECT_EQ(DriverLine(two.out, "text-input"), "0 2");
}

TEST_F(VelmiraDriverTest, QuittingFromTheTitleMenuEndsTheGameBeforeTheFramesRunOut) {
  // The walkthrough is done, so the title menu opens after the fade-in; without save data
  // "アプリケーションを終了する" is its fifth item.
  SGlobalConfig config;
  config.setupDone = true;
  SetBaseFolder(dir.path().string() + "/");
  fs::create_directories(dir.path() / "save");
  config.FilePath = "save\\main.cfg";
  ASSERT_EQ(config.Save(), 0);
  std::string script;
  for (int f : {40, 50, 60, 70}) script += std::to_string(f) + " key 208 1\n" + std::to_string(f + 3) + " key 208 0\n";
  script += "80 key 44 1\n83 key 44 0\n";
  dir.Write("input.txt", script);
  const SRun run = RunDriver(Game() + " --frames 300 --input '" + (dir.path() / "input.txt").string() + "'");
  ASSERT_EQ(run.code, 0);
  EXPECT_EQ(DriverLine(run.out, "frames"), "82") << "the exit is carried out at the move step after the choice";
  EXPECT_TRUE(fs::exists(dir.path() / "save" / "graphic.cfg"));
}

TEST_F(VelmiraDriverTest, ASecondProgramOnTheSameFolderEndsAtOnceWithCodeZero) {
  // This process plays the first program: it holds the folder's single-instance lock.
  SGameStart first;
  first.gameFolder = dir.path().string();
  first.lockFolder = first.gameFolder;
  platform::CInstanceLock held;
  ASSERT_EQ(PrepareGameStart(first, held), -1);
  SRun run = RunDriver(Game() + " --frames 60");
  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(DriverLine(run.out, "frames"), "0") << run.out;
  EXPECT_EQ(run.out.find("box "), std::string::npos) << "no message box either";
  EXPECT_FALSE(fs::exists(dir.path() / "save")) << "the second program set nothing up";
  // Once the first program has ended, the next one runs.
  held.Release();
  run = RunDriver(Game() + " --frames 60");
  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(DriverLine(run.out, "frames"), "60");
}

TEST_F(VelmiraDriverTest, DeleteSaveAsksPerFolderAndRunsNoFrame) {
  dir.Write("save/a.main", "x");
  dir.Write("dungeon/d.dat", "y");
  const SRun run = RunDriver(Game() + " --answers no,yes -- deletesave");
  ASSERT_EQ(run.code, 0);
  EXPECT_EQ(DriverLine(run.out, "frames"), "0");
  EXPECT_NE(run.out.find("box 確認|セーブデータを削除しますか？"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("box 確認|エディットダンジョンデータを削除しますか？"), std::string::npos) << run.out;
  EXPECT_TRUE(fs::exists(dir.path() / "save" / "a.main"));
  EXPECT_FALSE(fs::exists(dir.path() / "dungeon"));
}

}  // namespace
