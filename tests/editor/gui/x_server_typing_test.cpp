// Typing into a cell on a real X server: the keys are made by the X server itself (its
// XTEST extension), so they reach Tessark the way a keyboard's do: through the X
// connection, the keyboard map and Qt's focus handling, Shift pressed and released as a
// key of its own. Runs only on the X server (see xvfb_run_test.cpp); elsewhere it skips.
#include <dlfcn.h>

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <string_view>

#include "editor/gui/cell_editor.h"
#include "tessark_test_window.h"

namespace {

// The few Xlib and XTEST calls needed, loaded at run time: the test programs are not
// linked with Xlib, and the development headers are not needed for five functions.
class CXTestKeyboard {
 public:
  CXTestKeyboard() {
    x11_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    xtst_ = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x11_ || !xtst_) return;
    openDisplay_ = reinterpret_cast<OpenDisplay>(dlsym(x11_, "XOpenDisplay"));
    closeDisplay_ = reinterpret_cast<CloseDisplay>(dlsym(x11_, "XCloseDisplay"));
    stringToKeysym_ = reinterpret_cast<StringToKeysym>(dlsym(x11_, "XStringToKeysym"));
    keysymToKeycode_ = reinterpret_cast<KeysymToKeycode>(dlsym(x11_, "XKeysymToKeycode"));
    sync_ = reinterpret_cast<Sync>(dlsym(x11_, "XSync"));
    fakeKey_ = reinterpret_cast<FakeKey>(dlsym(xtst_, "XTestFakeKeyEvent"));
    if (openDisplay_ && closeDisplay_ && stringToKeysym_ && keysymToKeycode_ && sync_ && fakeKey_)
      display_ = openDisplay_(nullptr);
  }
  ~CXTestKeyboard() {
    if (display_) closeDisplay_(display_);
    if (xtst_) dlclose(xtst_);
    if (x11_) dlclose(x11_);
  }

  bool Ready() const { return display_ != nullptr; }

  // Presses (or releases) the key that carries the named keysym ("h", "Shift_L", "exclam").
  bool Key(const char* keysym, bool press) {
    const unsigned long sym = stringToKeysym_(keysym);
    const unsigned char code = sym ? keysymToKeycode_(display_, sym) : 0;
    if (code == 0) return false;
    fakeKey_(display_, code, press ? 1 : 0, 0);
    sync_(display_, 0);
    return true;
  }

  // Types one character of the US keyboard the X server starts with; Shift goes down on
  // its own before a shifted character and comes up on its own after it.
  bool Type(char c) {
    static const struct {
      char c;
      const char* keysym;
      bool shift;
    } kSymbols[] = {{' ', "space", false},     {'=', "equal", false},
                    {'!', "exclam", true},     {'(', "parenleft", true},
                    {'?', "question", true},   {')', "parenright", true}};
    std::string keysym;
    bool shift = false;
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      keysym = std::string(1, c);
    } else if (c >= 'A' && c <= 'Z') {
      keysym = std::string(1, static_cast<char>(c - 'A' + 'a'));
      shift = true;
    } else {
      for (const auto& s : kSymbols)
        if (s.c == c) {
          keysym = s.keysym;
          shift = s.shift;
        }
    }
    if (keysym.empty()) return false;
    if (shift && !Key("Shift_L", true)) return false;
    const bool typed = Key(keysym.c_str(), true) && Key(keysym.c_str(), false);
    if (shift) Key("Shift_L", false);
    return typed;
  }

 private:
  struct Display;
  using OpenDisplay = Display* (*)(const char*);
  using CloseDisplay = int (*)(Display*);
  using StringToKeysym = unsigned long (*)(const char*);
  using KeysymToKeycode = unsigned char (*)(Display*, unsigned long);
  using Sync = int (*)(Display*, int);
  using FakeKey = int (*)(Display*, unsigned int, int, unsigned long);

  void* x11_ = nullptr;
  void* xtst_ = nullptr;
  OpenDisplay openDisplay_ = nullptr;
  CloseDisplay closeDisplay_ = nullptr;
  StringToKeysym stringToKeysym_ = nullptr;
  KeysymToKeycode keysymToKeycode_ = nullptr;
  Sync sync_ = nullptr;
  FakeKey fakeKey_ = nullptr;
  Display* display_ = nullptr;
};

class TessarkXServerTest : public TessarkWindowTest {
 protected:
  void SetUp() override {
    TessarkTestApplication();
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X server";
    TessarkWindowTest::SetUp();
  }
};

TEST_F(TessarkXServerTest, TextTypedOnTheKeyboardIsStoredWhole) {
  const std::string text = "helloWorld x=1!(?)";
  CXTestKeyboard keyboard;
  ASSERT_TRUE(keyboard.Ready()) << "no X display or XTEST";
  Key(Qt::Key_F3);
  const int column = 2, row = 9;
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(column, row));
  app_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(app_.get()));
  app_->Sheet()->setFocus(Qt::OtherFocusReason);

  for (char c : text) {
    ASSERT_TRUE(keyboard.Type(c)) << "no key for '" << c << "'";
    // Let Qt read each key before the next, as it would from a person typing.
    QTest::qWait(5);
    app_->Tick();
  }
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return app_->Editor() && app_->Editor()->toPlainText().toStdString() == text; }, 5000))
      << "editor holds \""
      << (app_->Editor() ? app_->Editor()->toPlainText().toStdString() : std::string("(closed)"))
      << "\", cell holds \"" << Table().GetCell(column, row) << "\"";
  ASSERT_TRUE(keyboard.Key("Return", true) && keyboard.Key("Return", false));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        app_->Tick();
        return app_->Editor() == nullptr;
      },
      5000));
  EXPECT_EQ(Table().GetCell(column, row), text);
  EXPECT_EQ(View().anchorColumn, column);
  EXPECT_EQ(View().anchorRow, row + 1);
  EXPECT_EQ(app_->History().GetHistorySize(2), 1) << "one edit: the whole text in one go";
}

// Typed as `xdotool type --delay 12` types: a key every 12 ms, faster than the loop's
// 60 Hz passes, so keys arrive between the Tab or Enter that leaves a cell and the pass
// that carries out the move.
TEST_F(TessarkXServerTest, KeysTypedTwelveMillisecondsApartLandInTheirOwnCells) {
  CXTestKeyboard keyboard;
  ASSERT_TRUE(keyboard.Ready()) << "no X display or XTEST";
  Key(Qt::Key_F3);
  const int column = 1, row = 14;
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(column, row));
  app_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(app_.get()));
  app_->Sheet()->setFocus(Qt::OtherFocusReason);
  // The loop runs as in the program, a pass every 16 ms.
  QTimer loop;
  QObject::connect(&loop, &QTimer::timeout, [this] { app_->Tick(); });
  loop.start(16);
  for (const char* key : {"x", "Tab", "y", "Tab", "z", "Return"}) {
    ASSERT_TRUE(keyboard.Key(key, true) && keyboard.Key(key, false)) << key;
    QTest::qWait(12);
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return app_->Editor() == nullptr && app_->PendingMoveValue() == 0; }, 5000));
  loop.stop();
  EXPECT_EQ(Table().GetCell(column, row), "x");
  EXPECT_EQ(Table().GetCell(column + 1, row), "y");
  EXPECT_EQ(Table().GetCell(column + 2, row), "z");
  EXPECT_EQ(View().anchorColumn, column + 2);
  EXPECT_EQ(View().anchorRow, row + 1);
}

// After the open dialog (Ctrl+O, then Escape) the function keys work without a click.
TEST_F(TessarkXServerTest, TheSheetHasTheKeyboardAgainAfterTheOpenDialog) {
  CXTestKeyboard keyboard;
  ASSERT_TRUE(keyboard.Ready()) << "no X display or XTEST";
  app_->SetFileDialogHook({});  // the real dialog
  Key(Qt::Key_F3);
  app_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(app_.get()));
  app_->Sheet()->setFocus(Qt::OtherFocusReason);
  bool dialogSeen = false;
  bool escaped = false;
  int polls = 0;
  // A timer that runs inside the dialog's own loop: once the dialog has the keyboard it
  // presses Escape there; after ten seconds it closes whatever is open, so nothing hangs.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    ++polls;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && !escaped && modal->isActiveWindow()) {
      dialogSeen = true;
      escaped = keyboard.Key("Escape", true) && keyboard.Key("Escape", false);
    } else if (modal && polls > 100) {
      modal->close();
    }
  });
  watch.start(100);
  ASSERT_TRUE(keyboard.Key("Control_L", true) && keyboard.Key("o", true) && keyboard.Key("o", false) &&
              keyboard.Key("Control_L", false));
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialogSeen && escaped; }, 10000));
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 5000));
  watch.stop();
  QTest::qWait(200);
  ASSERT_TRUE(keyboard.Key("F2", true) && keyboard.Key("F2", false));
  EXPECT_TRUE(QTest::qWaitFor([&] { return app_->Doc().currentPage == 1; }, 3000))
      << "F2 did not reach the sheet; the keyboard is with "
      << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nobody");
}

}  // namespace
