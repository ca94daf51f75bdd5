#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <string>

#include "platform/game_window.h"
#include "platform/process.h"
#include "platform/qt_message_box.h"
#include "platform/scan_codes.h"
#include "app/app_fixture.h"
#include "shell/check_value.h"
#include "support/xvfb_run.h"

using testsupport::CHeadlessGame;

namespace {

TEST(CAppWindowTest, FirstStartIsCentredAt640F1HalvesItAndQuitSavesOnlyTheDrawingSettings) {
  CHeadlessGame game;
  const std::unique_ptr<CApp> started = game.StartShown();
  CApp& app = *started;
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
  std::vector<uint8_t> bytes;
  const std::string cfg = game.dir.Read("save/graphic.cfg");
  bytes.assign(cfg.begin(), cfg.end());
  EXPECT_TRUE(!bytes.empty() && VerifyAndStripCrc(bytes));
  EXPECT_TRUE(game.OnlyTheResumeSlotIsKept());
  SGraphicConfig saved;
  ASSERT_EQ(saved.Load(kGraphicConfigPath), 0);
  EXPECT_FALSE(saved.doubleSize);
  EXPECT_EQ(saved.windowWidth, 320);
  EXPECT_NE(saved.windowX, -1) << "the window position is stored";
}

}  // namespace

namespace {

TEST(CAppWindowTest, F1InFullScreenComesBackToFullScreenAtTheNewSize) {
  CHeadlessGame game;
  const std::unique_ptr<CApp> started = game.StartShown();
  CApp& app = *started;
  ASSERT_TRUE(game.Run(app, 1));
  app.ToggleFullScreen();
  ASSERT_TRUE(app.IsFullScreen());
  game.input->SetKey(platform::scan::kF1, true);
  ASSERT_TRUE(app.Frame());
  EXPECT_FALSE(app.IsFullScreen()) << "the size change leaves full screen";
  game.input->SetKey(platform::scan::kF1, false);
  ASSERT_TRUE(app.Frame());
  EXPECT_TRUE(app.IsFullScreen()) << "and the next frame goes back";
  EXPECT_TRUE(app.GetWindow()->IsFullScreen());
  EXPECT_EQ(app.GetBackSurface().Width(), 320);
}

TEST(CAppWindowTest, OtherWindowWidthsDrawAt640AndAreStretched) {
  CHeadlessGame game;
  const std::unique_ptr<CApp> started = game.StartShown();
  CApp& app = *started;
  app.SetWindowSize(800);
  ASSERT_TRUE(game.Run(app, 2));
  int w = 0, h = 0;
  app.GetWindow()->GetClientSize(w, h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  app.GetDrawSize(w, h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(app.GetBackSurface().Width(), 640);
  EXPECT_EQ(GetGraphicConfig().windowWidth, 800);
  app.SetWindowSize(320);
  app.GetDrawSize(w, h);
  EXPECT_EQ(w, 320);
  EXPECT_FALSE(app.IsDoubleSize());
}

TEST(CAppWindowTest, TerminationSignalClosesLikeTheCloseButtonAndSavesSettings) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    CHeadlessGame game;
    const std::unique_ptr<CApp> started = game.StartShown();
    CApp& app = *started;
    ASSERT_TRUE(game.Run(app, 2));
    platform::InstallCloseSignals();
    std::raise(signal);
    EXPECT_FALSE(app.Frame());
    app.Shutdown();
    platform::ForgetCloseSignals();
    EXPECT_TRUE(game.Exists("save/graphic.cfg"));
    // Saved as at any normal exit: a whole file with its check value.
    SGraphicConfig saved;
    EXPECT_EQ(saved.Load(kGraphicConfigPath), 0);
    EXPECT_TRUE(game.OnlyTheResumeSlotIsKept());
  }
}

TEST(CAppWindowTest, TerminationSignalWhileAnErrorBoxIsOpenClosesItAndTheNormalExitRuns) {
  CHeadlessGame game;
  // Real boxes: the game waits in them until they are closed.
  platform::SetMessageBox(std::make_shared<platform::CQtMessageBox>());
  const std::unique_ptr<CApp> started = game.StartShown();
  CApp& app = *started;
  platform::InstallCloseSignals();
  platform::CloseDialogsOnCloseSignal();
  platform::ClearCloseSignal();
  ASSERT_TRUE(game.Run(app, 2));
  // A failed export shows an error box in the middle of the next frame; the signal comes
  // while it is open.
  app.RequestExport(false);
  bool boxWasOpen = false;
  QTimer::singleShot(100, [&] {
    boxWasOpen = QApplication::activeModalWidget() != nullptr;
    std::raise(SIGTERM);
  });
  // Without the signal reaching the box the test would wait forever; this closes it late
  // and marks the failure instead.
  bool closedByTest = false;
  QTimer::singleShot(5000, [&] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      closedByTest = true;
      box->close();
    }
  });
  EXPECT_TRUE(app.Frame()) << "the box closed and the frame ended";
  EXPECT_TRUE(boxWasOpen);
  EXPECT_FALSE(closedByTest) << "the signal did not close the box";
  EXPECT_FALSE(app.Frame()) << "the next frame sees the signal like the close button";
  app.Shutdown();
  platform::ForgetCloseSignals();
  SGraphicConfig saved;
  EXPECT_EQ(saved.Load(kGraphicConfigPath), 0) << "saved as at any normal exit";
  EXPECT_TRUE(game.Exists("dictionary/monster.dat"));
}

}  // namespace

namespace {

// The window tests above and those of the menu bar and dialogs run on Qt's offscreen
// platform under CTest. Here they run once more on a real X server (Xvfb), where sizes,
// positions, focus and key events come from the X server and the window system integration
// rather than from Qt's own bookkeeping.
TEST(CAppWindowXvfbTest, WindowTestsPassOnAnXServer) {
  if (const char* why = testsupport::XvfbSkipReason()) GTEST_SKIP() << why;
  ASSERT_NO_FATAL_FAILURE(testsupport::RunSelfUnderXvfb("CAppWindowTest.*:CGameMenuWindowTest.*"));
}

}  // namespace
