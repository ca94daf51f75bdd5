/*
 * Looks for a named display in the environment, then, while a guard lives, turns Qt's fatal
 * messages into exit status 1. The check opens no connection, so an unreachable display is left to
 * the handler. Handler and guard share globals, so guards must not overlap: a second would save
 * ExitOnFatal as its own predecessor and recurse on ordinary messages.
 */
#include "platform/display.h"

#include <QtGlobal>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

bool IsNamed(const char* variable) {
  const char* value = std::getenv(variable);
  // A variable set to an empty string counts as unset, so DISPLAY= alone still makes CheckDisplay
  // return 1.
  return value != nullptr && *value != '\0';
}

std::string g_guardedProgram;
QtMessageHandler g_previousHandler = nullptr;

void ExitOnFatal(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    if (g_previousHandler != nullptr) g_previousHandler(type, context, message);
    else std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    return;
  }
  const char* display = std::getenv("DISPLAY");
  std::fprintf(stderr, "%s: the window system cannot be reached (DISPLAY=%s): %s\n",
               g_guardedProgram.c_str(), display != nullptr ? display : "",
               message.toLocal8Bit().constData());
  std::fflush(stderr);
  // Inside Qt's start-up nothing is left to close: end here, not through Qt's abort.
  std::_Exit(1);
}

}  // namespace

int CheckDisplay(std::string& why) {
  if (IsNamed("QT_QPA_PLATFORM") || IsNamed("DISPLAY") || IsNamed("WAYLAND_DISPLAY")) return 0;
  why = "no display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY is set";
  return 1;
}

CDisplayGuard::CDisplayGuard(const std::string& program) {
  g_guardedProgram = program;
  g_previousHandler = qInstallMessageHandler(&ExitOnFatal);
}

CDisplayGuard::~CDisplayGuard() {
  qInstallMessageHandler(g_previousHandler);
  g_previousHandler = nullptr;
}

}  // namespace platform
