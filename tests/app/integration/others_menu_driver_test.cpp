// The dungeon menu's その他 window and its suspend entry in the running game, through the
// headless driver: a run suspended on its first floor is continued, the window opens over
// the floor with every line's text starting in one column, and 中断 tells the player the
// game goes back to the title, which it then does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/driver_save_folder.h"
#include "support/game_folder_images.h"

// Qt last: its keyword macros must not reach the game's headers.
#include <QImage>

namespace fs = std::filesystem;

namespace others_menu_driver_test {

using testsupport::CKeyScript;

// The "at <frame> <scene> <menu state>" lines of --scene-log as (scene, state) pairs.
std::vector<std::pair<int, int>> SceneSteps(const std::string& out) {
  std::vector<std::pair<int, int>> steps;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    std::string word;
    int frame = 0, scene = 0, state = 0;
    if (in >> word >> frame >> scene >> state && word == "at") steps.emplace_back(scene, state);
  }
  return steps;
}

class OthersMenuDriverTest : public testsupport::DriverSaveFolderTest {
 protected:
  void SetUp() override {
    DriverSaveFolderTest::SetUp();
    if (HasFailure() || IsSkipped()) return;
    ASSERT_TRUE(SuspendARun(2024, 8));
  }
  // The continued run's command menu, then その他 (down, down, right in its three rows).
  static CKeyScript OpenOthers() {
    CKeyScript script;
    script.Continue()
        .Press(320, CKeyScript::kV)
        .Press(345, CKeyScript::kDown)
        .Press(360, CKeyScript::kDown)
        .Press(375, CKeyScript::kRight)
        .Press(390, CKeyScript::kZ);
    return script;
  }
  static fs::path Shot(const char* name) {
    const fs::path folder = testsupport::GameScreenshotFolder();
    fs::create_directories(folder);
    return folder / name;
  }
};

// The leftmost column of a text row of the picture (320x240 coordinates, scaled by `s`)
// between x0 and x1 where a lit pixel of the text lies; -1 when there is none.
int FirstTextColumn(const QImage& picture, int s, int x0, int x1, int top, int bottom) {
  for (int x = x0 * s; x < x1 * s; ++x)
    for (int y = top * s; y < bottom * s; ++y) {
      const QRgb c = picture.pixel(x, y);
      if (std::max({qRed(c), qGreen(c), qBlue(c)}) >= 140) return x / s;
    }
  return -1;
}

TEST_F(OthersMenuDriverTest, TheOthersMenuOpensOverTheFloorWithEveryLineStartingInOneColumn) {
  const CKeyScript script = OpenOthers();
  const fs::path shot = Shot("others_menu.png");
  const testsupport::SDriverRun run = Drive(script, 430, " --scene-log --shot 430:'" + shot.string() + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  const auto steps = SceneSteps(run.out);
  ASSERT_FALSE(steps.empty()) << run.out;
  EXPECT_EQ(steps.back(), std::make_pair(5, 58)) << "the others menu is open\n" << run.out;

  const QImage picture = QImage(QString::fromStdString(shot.string())).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(picture.isNull());
  const int s = picture.width() / 320;
  ASSERT_GE(s, 1);
  // Nine lines, 18 pixels apart, right of the cursor's arrow; the names start where the
  // first one does, give or take a glyph's own side bearing (a line indented by a
  // full-width blank in the proportional face starts several pixels further right).
  std::vector<int> starts;
  for (int row = 0; row < 9; ++row) starts.push_back(FirstTextColumn(picture, s, 76, 130, 41 + 18 * row, 55 + 18 * row));
  for (int row = 0; row < 9; ++row) {
    ASSERT_GE(starts[static_cast<size_t>(row)], 0) << "no text on line " << row;
    EXPECT_LE(std::abs(starts[static_cast<size_t>(row)] - starts[0]), 3) << "line " << row << " starts at x "
                                                                          << starts[static_cast<size_t>(row)]
                                                                          << ", the first at " << starts[0];
  }
}

TEST_F(OthersMenuDriverTest, SuspendingTellsThePlayerTheGameGoesBackToTheTitleAndItDoes) {
  CKeyScript script = OpenOthers();
  // Up from the first line wraps to 中断. Its message and the advice after it (the heroine
  // has walked on this floor) each wait for a key; then the title.
  script.Press(440, CKeyScript::kUp).Press(460, CKeyScript::kZ).Press(540, CKeyScript::kZ).Press(580, CKeyScript::kZ);
  const fs::path shot = Shot("others_menu_suspend.png");
  const testsupport::SDriverRun run = Drive(script, 760, " --scene-log --shot 500:'" + shot.string() + "'");
  ASSERT_EQ(run.code, 0) << run.out;
  EXPECT_EQ(run.out.find("box "), std::string::npos) << run.out;
  const auto steps = SceneSteps(run.out);
  const auto menu = std::find(steps.begin(), steps.end(), std::make_pair(5, 58));
  ASSERT_NE(menu, steps.end()) << run.out;
  const auto back = std::find(menu, steps.end(), std::make_pair(3, -1));
  ASSERT_NE(back, steps.end()) << "the menu returns to the dungeon, which shows the message\n" << run.out;
  EXPECT_NE(std::find(back, steps.end(), std::make_pair(2, -1)), steps.end()) << "then the title\n" << run.out;
  EXPECT_EQ(steps.back(), std::make_pair(5, 149)) << "its menu\n" << run.out;

  // The message window at the bottom shows the two lines of the message.
  const QImage picture = QImage(QString::fromStdString(shot.string())).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(picture.isNull());
  const int s = picture.width() / 320;
  for (int line = 0; line < 2; ++line)
    EXPECT_GE(FirstTextColumn(picture, s, 20, 200, 187 + 18 * line, 201 + 18 * line), 20) << "message line " << line;
}

}  // namespace others_menu_driver_test
