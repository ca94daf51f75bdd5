// The window system both programs open their windows on. Without one they say so and end
// instead of running where no one can see them; the headless forms (tests, the driver,
// the tools) choose Qt's offscreen platform themselves through QT_QPA_PLATFORM.
#pragma once

#include <string>

namespace platform {

// 0 when a window system is named: QT_QPA_PLATFORM (the headless forms' switch), DISPLAY
// or WAYLAND_DISPLAY. Otherwise 1, and `why` says what is missing (UTF-8).
int CheckDisplay(std::string& why);

// While the Qt application object is made, a fatal error of Qt (a named display that
// cannot be reached, a platform that cannot start) ends the process with exit status 1
// and one line "<program>: ..." on the standard error, instead of Qt's abort. The
// previous message handler is back once the object exists.
class CDisplayGuard {
 public:
  explicit CDisplayGuard(const std::string& program);
  ~CDisplayGuard();
  CDisplayGuard(const CDisplayGuard&) = delete;
  CDisplayGuard& operator=(const CDisplayGuard&) = delete;
};

}  // namespace platform
