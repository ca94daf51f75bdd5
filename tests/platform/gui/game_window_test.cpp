#include "platform/game_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <signal.h>

#include <algorithm>
#include <filesystem>

#include "platform/process.h"
#include "platform/qt_message_box.h"
#include "platform/scan_codes.h"
#include "platform/screen_saver.h"
#include "platform/sjis.h"
#include "platform/text_plane.h"

namespace platform {
namespace game_window_test {

class GameWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureGuiApplication(); }
  // A signal raised by one test must not keep the boxes of the next one closed.
  void TearDown() override { ForgetCloseSignals(); }

  static CGameWindow::Options Opts(int width) {
    CGameWindow::Options o;
    o.caption = SJ("ヴェルミラ ver2.00");
    o.clientWidth = width;
    return o;
  }
  static void Pump(CGameWindow& w) {
    for (int i = 0; i < 5; ++i) w.ProcessEvents();
  }
};

TEST_F(GameWindowTest, ClientAreaTakesTheGameSizes) {
  CGameWindow w(Opts(640));
  Pump(w);
  int cw = 0, ch = 0;
  w.GetClientSize(cw, ch);
  EXPECT_EQ(cw, 640);
  EXPECT_EQ(ch, 480);
  EXPECT_NE(w.MenuBar(), nullptr);
  EXPECT_EQ(w.SetClientWidth(320), 0);
  Pump(w);
  w.GetClientSize(cw, ch);
  EXPECT_EQ(cw, 320);
  EXPECT_EQ(ch, 240);
  for (int width : {400, 512, 800, 1024}) {
    EXPECT_EQ(w.SetClientWidth(width), 0);
    Pump(w);
    w.GetClientSize(cw, ch);
    EXPECT_EQ(cw, width);
    EXPECT_EQ(ch, width * 3 / 4);
  }
  EXPECT_EQ(w.SetClientWidth(333), 1);
  Pump(w);
  w.GetClientSize(cw, ch);
  EXPECT_EQ(cw, 1024);
  // The frame holds the menu bar above the client area, which keeps its size.
  w.MenuBar()->addMenu(QStringLiteral("ファイル"));
  Pump(w);
  w.GetClientSize(cw, ch);
  EXPECT_EQ(cw, 1024);
  EXPECT_EQ(ch, 768);
  EXPECT_GT(w.Widget()->height(), ch);
}

TEST_F(GameWindowTest, FullScreenAndBackRestoresTheClientSize) {
  CGameWindow w(Opts(320));
  Pump(w);
  EXPECT_EQ(w.SetFullScreen(true), 0);
  Pump(w);
  EXPECT_TRUE(w.IsFullScreen());
  EXPECT_TRUE(w.Widget()->isFullScreen());
  EXPECT_EQ(w.SetClientWidth(640), 0);  // a size change leaves full screen
  Pump(w);
  EXPECT_FALSE(w.IsFullScreen());
  int cw = 0, ch = 0;
  w.GetClientSize(cw, ch);
  EXPECT_EQ(cw, 640);
  EXPECT_EQ(ch, 480);
}

TEST_F(GameWindowTest, CaptionPositionAndCursorCount) {
  CGameWindow w(Opts(320));
  Pump(w);
  EXPECT_EQ(w.GetCaption(), SJ("ヴェルミラ ver2.00"));
  w.SetCaption(SJ("ヴェルミラ ver2.00 [テスト]"));
  EXPECT_EQ(w.GetCaption(), SJ("ヴェルミラ ver2.00 [テスト]"));
  w.SetPosition(30, 40);
  Pump(w);
  int x = 0, y = 0;
  w.GetPosition(x, y);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);
  EXPECT_TRUE(w.IsCursorVisible());
  EXPECT_EQ(w.ShowCursor(false), -1);
  EXPECT_FALSE(w.IsCursorVisible());
  EXPECT_EQ(w.ShowCursor(true), 0);
  EXPECT_TRUE(w.IsCursorVisible());
}

TEST_F(GameWindowTest, PresentScalesTheBackSurfaceWithoutSmoothing) {
  CGameWindow w(Opts(640));
  CPlane back(320, 240, 0x000000);
  back.SetPixel(0, 0, 0xFF0000);
  back.SetPixel(1, 0, 0x00FF00);
  back.SetPixel(319, 239, 0x0000FF);
  w.Present(back);
  Pump(w);
  const CPlane& shown = w.LastPresented();
  ASSERT_EQ(shown.Width(), 640);
  ASSERT_EQ(shown.Height(), 480);
  // Each source pixel becomes a clean 2 x 2 block, no blended edge.
  EXPECT_EQ(shown.GetPixel(0, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(shown.GetPixel(1, 1) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(shown.GetPixel(2, 0) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(shown.GetPixel(3, 1) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(shown.GetPixel(4, 0) & 0xFFFFFF, 0u);
  EXPECT_EQ(shown.GetPixel(639, 479) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(shown.GetPixel(637, 479) & 0xFFFFFF, 0u);
  // The widget paints the same: grab it and compare a few pixels.
  const QImage grabbed = w.Widget()->centralWidget()->grab().toImage();
  ASSERT_EQ(grabbed.width(), 640);
  EXPECT_EQ(grabbed.pixel(1, 1) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(grabbed.pixel(3, 0) & 0xFFFFFF, 0x00FF00u);
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

TEST_F(GameWindowTest, TheSamePictureIsNotPaintedAgainButAChangedOneIs) {
  CGameWindow w(Opts(320));
  Pump(w);
  PaintCounter counter;
  w.Widget()->centralWidget()->installEventFilter(&counter);
  CPlane back(320, 240, 0x102030);
  w.Present(back);
  Pump(w);
  ASSERT_GT(counter.paints, 0) << "the first picture is painted";
  const int first = counter.paints;
  for (int frame = 0; frame < 3; ++frame) {
    CPlane same(320, 240, 0x102030);
    w.Present(same);
    Pump(w);
  }
  EXPECT_EQ(counter.paints, first);
  back.SetPixel(319, 239, 0xFFFFFF);  // one pixel, the last one
  w.Present(back);
  Pump(w);
  EXPECT_GT(counter.paints, first);
  EXPECT_EQ(w.LastPresented().GetPixel(319, 239) & 0xFFFFFF, 0xFFFFFFu);
  // A picture of another size is never taken for the last one.
  w.Present(CPlane(640, 480, 0x102030));
  Pump(w);
  EXPECT_EQ(w.LastPresented().GetPixel(319, 239) & 0xFFFFFF, 0x102030u);
  w.Widget()->centralWidget()->removeEventFilter(&counter);
}

TEST_F(GameWindowTest, ReportsKeysDropsFocusAndCloseRequests) {
  CGameWindow w(Opts(320));
  std::vector<std::pair<int, bool>> keys;
  std::vector<std::string> dropped;
  int closes = 0;
  CGameWindow::Events ev;
  ev.onKey = [&](int code, bool down) { keys.emplace_back(code, down); };
  ev.onDrop = [&](const std::vector<std::string>& p) { dropped = p; };
  ev.onCloseRequest = [&] { ++closes; };
  w.SetEvents(ev);
  Pump(w);

  QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier);
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QString(), true);
  QCoreApplication::sendEvent(w.Widget(), &press);
  QCoreApplication::sendEvent(w.Widget(), &repeat);
  QCoreApplication::sendEvent(w.Widget(), &release);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0], std::make_pair(scan::kZ, true));
  EXPECT_EQ(keys[1], std::make_pair(scan::kZ, false));
  // Keys reach the client area first; Tab is a game key there, not focus navigation.
  keys.clear();
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QKeyEvent pad8(QEvent::KeyPress, Qt::Key_8, Qt::KeypadModifier);
  QCoreApplication::sendEvent(w.Widget()->centralWidget(), &tab);
  QCoreApplication::sendEvent(w.Widget()->centralWidget(), &pad8);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0], std::make_pair(scan::kTab, true));
  EXPECT_EQ(keys[1], std::make_pair(scan::kNumpad8, true));

  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile("/tmp/リプレイ 1.rpl"), QUrl("https://example.invalid/x")});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w.Widget(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  const bool delivered = QCoreApplication::sendEvent(w.Widget(), &drop);
  Pump(w);
  EXPECT_TRUE(delivered);
  EXPECT_TRUE(drop.isAccepted());
  ASSERT_EQ(dropped.size(), 1u);  // only local files count
  EXPECT_EQ(dropped[0], sjis::FromUtf8("/tmp/リプレイ 1.rpl"));
  const auto taken = w.TakeDroppedFiles();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_TRUE(w.TakeDroppedFiles().empty());

  // The close button only asks; the window stays until the program ends.
  QCloseEvent close;
  QCoreApplication::sendEvent(w.Widget(), &close);
  EXPECT_TRUE(w.IsCloseRequested());
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(w.Widget()->isVisible());
}

TEST_F(GameWindowTest, FocusFollowsTheActiveWindow) {
  CGameWindow w(Opts(320));
  std::vector<bool> changes;
  CGameWindow::Events ev;
  ev.onFocus = [&](bool f) { changes.push_back(f); };
  w.SetEvents(ev);
  Pump(w);
  EXPECT_TRUE(w.HasFocus());
  EXPECT_EQ(changes, std::vector<bool>{true});
  {
    CGameWindow other(Opts(320));  // another window takes the focus
    Pump(other);
    Pump(w);
    EXPECT_FALSE(w.HasFocus());
    EXPECT_TRUE(other.HasFocus());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  }
}

// Counts the holds on the screen saver: +1 for each hold, -1 for each release.
class CRecordingScreenSaver : public IScreenSaverControl {
 public:
  void Hold(bool on) override { calls.push_back(on); }
  int Balance() const {
    int n = 0;
    for (bool on : calls) n += on ? 1 : -1;
    return n;
  }
  std::vector<bool> calls;
};

TEST_F(GameWindowTest, TheScreenSaverIsHeldOffWhileTheWindowHasTheFocus) {
  auto saver = std::make_shared<CRecordingScreenSaver>();
  SetScreenSaverControl(saver);
  {
    CGameWindow w(Opts(320));
    Pump(w);
    ASSERT_TRUE(w.HasFocus());
    EXPECT_EQ(saver->calls, std::vector<bool>{true});
    {
      CGameWindow other(Opts(320));  // another game window takes the focus
      Pump(other);
      Pump(w);
      ASSERT_FALSE(w.HasFocus());
      // The first let go when it lost the focus, the second holds.
      EXPECT_EQ(std::count(saver->calls.begin(), saver->calls.end(), false), 1);
      EXPECT_EQ(saver->Balance(), 1);
    }
    Pump(w);
  }
  // A window closed while it had the focus lets go too.
  EXPECT_EQ(saver->Balance(), 0);
  SetScreenSaverControl(nullptr);
}

// Without a window manager nobody hands the keyboard back when a dialog closes: the game
// window takes it back itself, after a modeless dialog and after a modal one.
TEST_F(GameWindowTest, TheWindowTakesTheKeyboardBackWhenItsDialogCloses) {
  CGameWindow w(Opts(320));
  std::vector<int> keys;
  CGameWindow::Events ev;
  ev.onKey = [&](int code, bool down) {
    if (down) keys.push_back(code);
  };
  w.SetEvents(ev);
  Pump(w);
  ASSERT_TRUE(w.HasFocus());

  auto* dialog = new QDialog(w.Widget());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->show();
  dialog->activateWindow();
  Pump(w);
  ASSERT_FALSE(w.HasFocus());
  dialog->close();
  Pump(w);
  EXPECT_TRUE(w.HasFocus());
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  EXPECT_EQ(QApplication::focusWidget()->window(), w.Widget());
  // The key goes where the keyboard is: the game.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, 44, 0, 0);
  QApplication::sendEvent(QApplication::focusWidget(), &press);
  EXPECT_EQ(keys, std::vector<int>{44});

  QDialog modal(w.Widget());
  QTimer::singleShot(50, &modal, [&] { modal.accept(); });
  modal.exec();
  Pump(w);
  EXPECT_TRUE(w.HasFocus());
}

TEST_F(GameWindowTest, TerminationSignalActsLikeTheCloseButton) {
  CGameWindow w(Opts(320));
  InstallCloseSignals();
  int closes = 0;
  CGameWindow::Events ev;
  ev.onCloseRequest = [&] { ++closes; };
  w.SetEvents(ev);
  Pump(w);
  EXPECT_FALSE(w.IsCloseRequested());
  raise(SIGTERM);
  w.ProcessEvents();
  EXPECT_TRUE(w.IsCloseRequested());
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(CloseSignalReceived());  // taken by the window
}

TEST_F(GameWindowTest, QtMessageBoxShowsCaptionAndReturnsTheChosenButton) {
  CQtMessageBox boxes;
  QString seenTitle, seenText;
  auto clickLater = [&](QMessageBox::StandardButton which) {
    QTimer::singleShot(0, [&, which] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      seenTitle = box->windowTitle();
      seenText = box->text();
      box->button(which)->click();
    });
  };
  clickLater(QMessageBox::No);
  EXPECT_EQ(boxes.Show(SJ("削除しますか？"), SJ("確認"), MessageBoxButtons::kYesNo,
                       MessageBoxIcon::kQuestion),
            MessageBoxAnswer::kNo);
  EXPECT_EQ(seenTitle, QString::fromUtf8("確認"));
  EXPECT_EQ(seenText, QString::fromUtf8("削除しますか？"));
  clickLater(QMessageBox::Ok);
  EXPECT_EQ(boxes.Show(SJ("ファイルが出力できませんでした"), SJ("エラー"),
                       MessageBoxButtons::kOk, MessageBoxIcon::kError),
            MessageBoxAnswer::kOk);
  EXPECT_EQ(seenTitle, QString::fromUtf8("エラー"));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the cursor override is undone
}

TEST_F(GameWindowTest, ModelessQtMessageBoxReturnsAtOnceAndAnswersWhenClicked) {
  CQtMessageBox boxes;
  std::vector<MessageBoxAnswer> answers;
  boxes.ShowModeless(SJ("最新バージョンが見つかりました。"), SJ("アップデート確認"), MessageBoxButtons::kOkCancel,
                     MessageBoxIcon::kInformation, [&](MessageBoxAnswer a) { answers.push_back(a); });
  EXPECT_TRUE(answers.empty()) << "nothing waited for the answer";
  QMessageBox* box = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->windowTitle(), QString::fromUtf8("アップデート確認"));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the box blocks no other window";
  box->button(QMessageBox::Ok)->click();
  EXPECT_EQ(answers, std::vector<MessageBoxAnswer>{MessageBoxAnswer::kOk});
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(GameWindowTest, CloseSignalClosesTheOpenBoxesAndLeavesTheSignalToTheProgram) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    InstallCloseSignals();
    CloseDialogsOnCloseSignal();
    ClearCloseSignal();
    CQtMessageBox boxes;
    std::vector<MessageBoxAnswer> modeless;
    boxes.ShowModeless(SJ("開いたまま"), SJ("確認"), MessageBoxButtons::kOkCancel, MessageBoxIcon::kNone,
                       [&](MessageBoxAnswer a) { modeless.push_back(a); });
    QTimer::singleShot(20, [signal] { raise(signal); });
    // The modal box waits for nobody but the signal; it comes back with the refusing button.
    EXPECT_EQ(boxes.Show(SJ("削除しますか？"), SJ("確認"), MessageBoxButtons::kYesNo, MessageBoxIcon::kQuestion),
              MessageBoxAnswer::kNo);
    EXPECT_EQ(modeless, std::vector<MessageBoxAnswer>{MessageBoxAnswer::kCancel});
    EXPECT_TRUE(CloseSignalReceived()) << "the window still sees the signal and runs the normal exit";

    // A box asked for after the signal (the next error of the way out) never opens: it
    // answers with its refusing button at once, also after the window took the signal.
    ClearCloseSignal();
    bool opened = false;
    QTimer::singleShot(300, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      opened = box != nullptr;
      if (box) box->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(boxes.Show(SJ("保存しますか？"), SJ("確認"), MessageBoxButtons::kYesNo, MessageBoxIcon::kQuestion),
              MessageBoxAnswer::kNo);
    EXPECT_EQ(boxes.Show(SJ("セーブデータが読み込めませんでした。"), SJ("エラー"), MessageBoxButtons::kOk,
                         MessageBoxIcon::kError),
              MessageBoxAnswer::kOk);
    std::vector<MessageBoxAnswer> late;
    boxes.ShowModeless(SJ("開かない"), SJ("確認"), MessageBoxButtons::kOkCancel, MessageBoxIcon::kNone,
                       [&](MessageBoxAnswer a) { late.push_back(a); });
    EXPECT_EQ(late, std::vector<MessageBoxAnswer>{MessageBoxAnswer::kCancel});
    {
      QEventLoop wait;  // past the moment the box would have been looked for
      QTimer::singleShot(400, &wait, &QEventLoop::quit);
      wait.exec();
    }
    EXPECT_FALSE(opened);
    ForgetCloseSignals();
    // Once the signals are forgotten (a test going on), boxes open again.
    bool shown = false;
    QTimer::singleShot(50, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      shown = box != nullptr;
      if (box) box->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(boxes.Show(SJ("保存しますか？"), SJ("確認"), MessageBoxButtons::kYesNo, MessageBoxIcon::kQuestion),
              MessageBoxAnswer::kYes);
    EXPECT_TRUE(shown);
    ClearCloseSignal();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Draws text and blits into a back surface, saves it as PNG beside the build's game
// folder, and checks what the picture holds.
TEST_F(GameWindowTest, ScreenshotOfADrawnPlane) {
  CPlane back(320, 240, 0x202840);
  CPlane tile(32, 32, 0xC04030);
  const Rect inner{4, 4, 28, 28};
  Fill(tile, 0xFF00FF, &inner);  // keyed hole
  for (int i = 0; i < 8; ++i) BltKeyed(back, tile, 8 + i * 36, 8);
  CPlane glow(64, 32, 0x4080FF);
  Blt(back, glow, BltOp::kAdd, 8, 48, 128);
  BlendBlt(back, glow, 80, 48, 128);
  BltScaled(back, tile, BltOp::kColorKey, 160, 48, 64, 64);
  Darken(back, nullptr);
  const Rect bright{0, 120, 320, 240};
  Fill(back, 0x102010, &bright);
  FontSpec font{SJ("ＭＳ ゴシック"), 16};
  TextStyle style;
  style.shadow = true;
  ASSERT_EQ(DrawText(back, 8, 128, SJ("ヴェルミラ　地下１階\nHP 15/15  Lv 1"), font, style), 0);
  style.color = 0xFFE060;
  ASSERT_EQ(DrawText(back, 8, 176, SJ("ＭＳ ゴシック: ABC abc あいう"), font, style), 0);
  const std::string path =
      (std::filesystem::path(VELMIRA_GAME_DIR).parent_path() / "platform_screenshot.png").string();
  ASSERT_EQ(SavePlanePng(back, path), 0);
  QImage png(QString::fromStdString(path));
  ASSERT_EQ(png.width(), 320);
  EXPECT_EQ(png.pixel(10, 10) & 0xFFFFFF, 0x602018u);   // darkened tile edge
  EXPECT_EQ(png.pixel(20, 20) & 0xFFFFFF, 0x101420u);   // background through the key hole
  int textPixels = 0;
  for (int y = 128; y < 160; ++y)
    for (int x = 8; x < 200; ++x)
      if ((png.pixel(x, y) & 0xFFFFFF) == 0xFFFFFFu) ++textPixels;
  EXPECT_GT(textPixels, 100);
}

}  // namespace
}  // namespace platform
