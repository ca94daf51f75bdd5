/*
 * The test takes an application object with a visible window through one life: creation, setup,
 * three frames, a key press that halves the client area, a close request and shutdown. It then
 * reads the saved settings back from the game's folder, so the file checks have to come after
 * Shutdown.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/game_window.h"
#include "platform/scan_codes.h"
#include "shell/app/app_fixture.h"
#include "shell/check_value.h"

using testsupport::CHeadlessGame;

namespace {

TEST(CAppWindowTest, FirstStartIsCentredAt640F1HalvesItAndQuitSavesOnlyTheDrawingSettings) {
  CHeadlessGame game;
  SAppDevices devices = game.Devices();
  devices.showWindow = true;
  CApp app(devices);
  app.CreateMainWindow();
  app.Setup();
  ASSERT_TRUE(game.Run(app, 3));
  platform::CGameWindow& window = *app.GetWindow();

  int w = 0, h = 0;
  window.GetClientSize(w, h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  int sw = 0, sh = 0, x = 0, y = 0;
  platform::GetScreenSize(sw, sh);
  window.GetPosition(x, y);
  // The frame around the client area (menu bar, decorations) is small next to the screen.
  EXPECT_NEAR(x, (sw - w) / 2, 24) << "screen " << sw << "x" << sh;
  // On a screen 1080 high the expected top is (1080 - 480) / 2 = 300, and 260 to 340 passes.
  EXPECT_NEAR(y, (sh - h) / 2, 40);
  EXPECT_TRUE(app.WasCentred());

  ASSERT_TRUE(game.Press(app, platform::scan::kF1));
  window.ProcessEvents();
  window.GetClientSize(w, h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
  // What the window shows is the drawn back surface, scaled to the client area.
  const platform::CPlane& shown = window.LastPresented();
  EXPECT_EQ(shown.Width(), 320);

  window.RequestClose();
  EXPECT_FALSE(app.Frame());
  app.Shutdown();
  // VerifyAndStripCrc shortens the vector it is given, so it works on a copy of the file's bytes.
  std::vector<uint8_t> bytes;
  const std::string cfg = game.dir.Read("save/graphic.cfg");
  bytes.assign(cfg.begin(), cfg.end());
  EXPECT_TRUE(!bytes.empty() && VerifyAndStripCrc(bytes));
  EXPECT_FALSE(game.Exists("save/main.cfg"));
  SGraphicConfig saved;
  ASSERT_EQ(saved.Load(kGraphicConfigPath), 0);
  EXPECT_FALSE(saved.doubleSize);
  EXPECT_EQ(saved.windowWidth, 320);
  EXPECT_NE(saved.windowX, -1) << "the window position is stored";
}

}  // namespace
