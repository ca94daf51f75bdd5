// The Qt application every program with Qt's fonts or windows runs on, and the screen it
// shows on; the game's window (platform/desktop) and the programs that only draw text with
// the system's fonts (the editor, the picture generator) share it.
#include <QApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>

#include "platform/display.h"
#include "platform/game_window.h"
#include "platform/gui/qt_text_engine.h"
#include "platform/user_store.h"

namespace platform {

void EnsureGuiApplication() {
  // Text is drawn with Qt's fonts and the settings live in the user's config folder
  // wherever the GUI application exists.
  SetTextEngine(&QtTextEngine());
  SetDefaultUserStoreMaker([] { return MakeFileUserStore(); });
  if (QCoreApplication::instance()) return;
  // No silent switch to the offscreen platform: a program without a display says so and
  // ends (platform/display.h); the headless forms name their platform themselves.
  const CDisplayGuard guard("velmira");
  static int argc = 1;
  static char name[] = "velmira";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // lives to the end of the process
  InstallQtTranslation();
}

bool InstallQtTranslation() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  static QTranslator* installed = nullptr;
  if (installed) return true;
  // The dialogs also format with the locale: dates and the kinds of files in the file
  // dialogs read in Japanese, whatever language the desktop was started in.
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  // A child of the application, so that it goes with it.
  auto* translator = new QTranslator(app);
  if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return false;
  }
  installed = translator;
  return true;
}

void GetScreenSize(int& width, int& height) {
  width = 640;
  height = 480;
  QScreen* s = QGuiApplication::primaryScreen();
  if (!s) return;
  width = s->geometry().width();
  height = s->geometry().height();
}

}  // namespace platform

// Fontconfig and D-Bus (on X11) keep caches for the life of the process that they never
// free; under the leak checker of the sanitizer builds they would fail every program that
// draws text or opens a window.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
