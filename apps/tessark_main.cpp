// Tessark, the table editor of the game's dungeons.
#include <QApplication>
#include <QDir>
#include <clocale>
#include <cstdio>
#include <memory>
#include <string>
#include <filesystem>

#include "editor/core/editor_file.h"
#include "editor/gui/app.h"
#include "platform/display.h"
#include "platform/game_window.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/qt_message_box.h"

#if defined(__SANITIZE_ADDRESS__)
#define VELMIRA_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMIRA_LEAK_CHECKED 1
#endif
#endif
#ifdef VELMIRA_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace {

const char kUsage[] =
    "usage: Tessark\n"
    "  starts the editor of the game's dungeon tables\n"
    "  --help   shows this text\n";

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "");
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--help" || word == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    std::fprintf(stderr, "Tessark: %s %s\n%s",
                 word.size() > 1 && word[0] == '-' ? "unknown option" : "unexpected argument",
                 word.c_str(), kUsage);
    return 2;
  }
  std::string why;
  if (platform::CheckDisplay(why) != 0) {
    std::fprintf(stderr, "Tessark: %s\n", why.c_str());
    return 1;
  }
  // The editor takes no arguments of its own, nor Qt's: the headless form names its
  // platform through QT_QPA_PLATFORM.
  int qtArgc = 1;
  QApplication* made = nullptr;
  {
    const platform::CDisplayGuard guard("Tessark");
    made = new QApplication(qtArgc, argv);
  }
  std::unique_ptr<QApplication> owned(made);
  QApplication& application = *owned;
  // The file, font and message dialogs speak Japanese like the rest of the editor.
  platform::InstallQtTranslation();
  // Every relative path of the editor is relative to its own folder.
  const std::string folder = platform::GetProgramFolderUtf8();
  QDir::setCurrent(QString::fromStdString(folder));
  SetEditorRoot(std::filesystem::path(folder));

  // A second start while one editor runs ends silently.
  platform::CInstanceLock lock;
  if (lock.Acquire(folder + "/Tessark") == 1) return 0;

  SEditorOptions options;
  options.baseFolder = GameFolderFrom(std::filesystem::path(folder));
  CEditorApp* app = new CEditorApp(options);
  platform::SetMessageBox(
      std::make_shared<platform::CQtMessageBox>([app]() -> QWidget* { return app; }));
  // The window is up before the start-up runs, so a recovery message has its owner.
  if (app->Config().maximized)
    app->showMaximized();
  else
    app->show();
  // SIGTERM and SIGINT end the editor through its normal exit, also while a box or a modal
  // dialog is open (the recovery message of the start-up included): that is closed first.
  platform::InstallCloseSignals();
  platform::CloseDialogsOnCloseSignal();
  app->Start();
  QObject::connect(&application, &QGuiApplication::lastWindowClosed, &application,
                   &QApplication::quit);
  const int result = application.exec();
  platform::SetMessageBox(nullptr);
  delete app;
#ifdef VELMIRA_LEAK_CHECKED
  // The sanitized builds look for leaks here, while Qt's pooled threads are idle: checked at
  // exit, a pool thread still ending under the static destructors left its thread data
  // unreferenced for a moment, and a leak was reported now and then that was none.
  __lsan_do_leak_check();
#endif
  return result;
}
