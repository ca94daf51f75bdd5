// Common set-up of the Tessark window tests: a Qt application on the offscreen platform,
// a temp game folder with the editor in its "editor" subfolder and the sample dungeon in
// its "dungeon" folder, and the editor window opened on that dungeon.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

#include "editor/core/editor_file.h"
#include "editor/core/grid_geometry.h"
#include "editor/gui/app.h"
#include "editor/gui/sheet_view.h"
#include "platform/sjis.h"
#include "support/temp_dir.h"

inline QApplication& TessarkTestApplication() {
  // The window tests never need a display, also when run by hand.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "test_editor_gui";
  static char* argv[] = {name, nullptr};
  static QApplication* application = new QApplication(argc, argv);
  return *application;
}

// Folder where the tests leave their screenshots for review. The run on the X server
// (see xvfb_run_test.cpp) keeps its own, since CTest may run it beside the offscreen one.
inline std::filesystem::path ScreenshotFolder() {
  std::filesystem::path folder =
      std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "screenshots";
  if (qEnvironmentVariableIsSet("VELMIRA_UNDER_XVFB")) folder /= "xvfb";
  std::filesystem::create_directories(folder);
  return folder;
}

class TessarkWindowTest : public ::testing::Test {
 protected:
  static constexpr const char* kSampleUtf8 = "サンプル";

  void SetUp() override {
    TessarkTestApplication();
    namespace fs = std::filesystem;
    fs::create_directories(dir_.path() / "editor");
    fs::create_directories(dir_.path() / "dungeon");
    fs::copy(fs::path(VELMIRA_FIXTURES) / "editor" / "dungeon" / kSampleUtf8,
             dir_.path() / "dungeon" / kSampleUtf8, fs::copy_options::recursive);
    SetEditorRoot(dir_.path() / "editor");
    SEditorOptions options;
    options.openAtStart = false;
    options.runTimer = false;
    app_ = std::make_unique<CEditorApp>(options);
    app_->resize(800, 600);
    app_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app_.get()));
    app_->Start();
    ASSERT_EQ(app_->Files().Open(SamplePath(), true), 0);
  }

  void TearDown() override {
    app_.reset();
    SetEditorRoot({});
  }

  // The sample dungeon as the editor names it, relative to its program folder.
  static std::string SamplePath() { return sjis::FromUtf8("..\\dungeon\\サンプル.dat"); }

  QWidget* Viewport() const { return app_->Sheet()->viewport(); }
  SClientArea Client() const { return SClientArea{Viewport()->width(), Viewport()->height()}; }
  SDrawData& View() { return app_->Doc().CurrentView(); }
  STableData& Table() { return app_->Doc().CurrentTable(); }

  // Centre of a visible cell in viewport coordinates.
  QPoint CellCentre(int column, int row) {
    const SDrawData& view = View();
    int x = GetCellLeft(view, Client(), column) + view.GetColumnWidth(column, view.chartMode) / 2;
    int y = GetCellTop(view, row) + view.GetRowHeight(row, view.chartMode) / 2;
    return QPoint(x, y);
  }

  // Moves the mouse over the sheet with no button held. On a real X server QTest does it by
  // moving the pointer, and the server's motion event reaches the window some time later; on
  // a loaded machine a press made at once could see that motion in the middle of its drag,
  // with no button down, which ends the drag where the pointer was. So the move waits for
  // its motion to arrive (Qt's offscreen platform delivers it at once).
  void Hover(QPoint at) {
    struct SMotionWatch : QObject {
      QPoint at;
      bool seen = false;
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseMove && static_cast<QMouseEvent*>(e)->position().toPoint() == at) seen = true;
        return false;
      }
    } watch;
    watch.at = at;
    // A pointer already there makes no motion.
    const bool moves = QCursor::pos() != Viewport()->mapToGlobal(at);
    Viewport()->installEventFilter(&watch);
    QTest::mouseMove(Viewport(), at);
    // A motion that never comes leaves the press to show it.
    if (moves && QGuiApplication::platformName() != "offscreen")
      static_cast<void>(QTest::qWaitFor([&] { return watch.seen; }, 5000));
    Viewport()->removeEventFilter(&watch);
  }

  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(app_->Sheet(), static_cast<Qt::Key>(key), modifiers);
  }

  std::string Title() const { return sjis::ToUtf8(app_->TitleText()); }
  std::string WindowTitle() const { return app_->windowTitle().toStdString(); }

  testsupport::TempDir dir_;
  std::unique_ptr<CEditorApp> app_;
};
