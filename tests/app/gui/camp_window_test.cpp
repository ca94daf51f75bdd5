// The game in its window from a fresh install into the first dungeon: the walkthrough, new
// save data on beginner difficulty typed on the kana grid, the camp's first story, and the
// first floor of 初心の迷宮; pictures of the camp and the floor as the window shows them.
#include <gtest/gtest.h>

#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/app_fixture.h"
#include "platform/game_window.h"
#include "shell/scene_control.h"
#include "support/xvfb_run.h"

using testsupport::CHeadlessGame;

namespace {

constexpr int kZ = 44, kF = 33, kUp = 200, kDown = 208, kRight = 205;

// Holds the key three frames, then lets the game run until `gap` frames have passed.
bool Key(CHeadlessGame& game, CApp& app, int code, int gap) {
  game.input->SetKey(code, true);
  const bool held = game.Run(app, 3);
  game.input->SetKey(code, false);
  return held && game.Run(app, gap - 3);
}

int SceneOf(CApp& app) { return app.GetSceneControl()->GetCurrentId(); }

void SaveWindowPicture(CApp& app, const std::string& name) {
  const QPixmap shot = app.GetWindow()->Widget()->grab();
  ASSERT_FALSE(shot.isNull());
  const std::filesystem::path out = std::filesystem::path(VELMIRA_GAME_DIR).parent_path() / "screenshots";
  std::filesystem::create_directories(out);
  const std::string suffix = std::getenv("VELMIRA_UNDER_XVFB") != nullptr ? "_xvfb" : "";
  ASSERT_TRUE(shot.save(QString::fromStdString((out / (name + suffix + ".png")).string())));
}

TEST(CCampWindowTest, ANewBeginnerSaveGoesFromTheCampIntoTheFirstDungeon) {
  CHeadlessGame game;
  const std::unique_ptr<CApp> started = game.StartShown();
  CApp& app = *started;
  ASSERT_TRUE(game.Run(app, 40));
  // The walkthrough: its texts confirmed, "はい" to the version check.
  for (int i = 0; i < 27; ++i) ASSERT_TRUE(Key(game, app, kZ, 25));
  ASSERT_TRUE(Key(game, app, kDown, 20));
  ASSERT_TRUE(Key(game, app, kZ, 30));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Key(game, app, kZ, 25));
  ASSERT_TRUE(game.Run(app, 90));
  ASSERT_EQ(SceneOf(app), OrlendGameBase::kSceneMenu) << "the title menu";
  // 新しくデータを作る, ビギナー, the name あい.
  for (int code : {kZ, kUp, kZ, kZ, kDown, kZ, kRight, kZ, kF, kZ}) ASSERT_TRUE(Key(game, app, code, 30));
  ASSERT_TRUE(game.Run(app, 60));
  ASSERT_EQ(SceneOf(app), OrlendGameBase::kSceneCamp) << "the new save data is played in the camp";
  ASSERT_TRUE(game.Run(app, 40));
  SaveWindowPicture(app, "window_camp");
  for (int i = 0; i < 30 && SceneOf(app) == OrlendGameBase::kSceneCamp; ++i) ASSERT_TRUE(Key(game, app, kZ, 20));
  ASSERT_TRUE(game.Run(app, 60));
  EXPECT_EQ(SceneOf(app), OrlendGameBase::kSceneGameMain) << "the first story starts 初心の迷宮";
  EXPECT_TRUE(game.Exists("temp/0000"));
  SaveWindowPicture(app, "window_first_floor");
  EXPECT_TRUE(game.boxes->Shown().empty());
}

// The same on a real X server (Xvfb).
TEST(CCampWindowXvfbTest, TheCampWindowTestPassesOnAnXServer) {
  if (const char* why = testsupport::XvfbSkipReason()) GTEST_SKIP() << why;
  ASSERT_NO_FATAL_FAILURE(testsupport::RunSelfUnderXvfb("CCampWindowTest.*"));
}

}  // namespace
