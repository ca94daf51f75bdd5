// The game's top-level window: a menu bar over a client area that shows the finished back
// surface scaled with nearest-neighbour filtering. Client sizes are 320, 400, 512, 640, 800
// or 1024 wide (height = width * 3 / 4), or full screen. The window reports key presses as
// scan codes, dropped files, focus changes and close requests; it never closes itself: the
// frame loop sees the close request and ends, as with the close button.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/plane.h"

class QMainWindow;
class QMenuBar;

namespace platform {

// Makes the Qt application object when none exists yet (the programs' main may have made
// one already). Safe to call repeatedly; the object lives to the end of the process.
void EnsureGuiApplication();
// Puts Qt's own texts (the buttons of message boxes, the file and font dialogs) into
// Japanese, as the programs' own texts are: Qt's translation "qtbase_ja" from the folder
// Qt was installed with, and the Japanese locale as the default for what Qt formats. False when there is no application object yet or the
// translation is not installed (Qt's texts then stay English). Once per process is enough.
bool InstallQtTranslation();
// Size of the screen the window is on (or the primary screen), in pixels.
void GetScreenSize(int& width, int& height);

class CGameWindow {
 public:
  struct Options {
    std::string caption;     // CP932
    int clientWidth = 640;   // client height is width * 3 / 4
    bool centre = true;      // centre on the screen when shown
    bool fullScreen = false;
    bool show = true;        // false keeps it hidden (tests)
  };

  // Called from ProcessEvents on the GUI thread.
  struct Events {
    std::function<void(int scanCode, bool down)> onKey;
    std::function<void(bool focused)> onFocus;
    std::function<void(const std::vector<std::string>& cp932Paths)> onDrop;
    std::function<void()> onCloseRequest;
  };

  // Needs the Qt application object (EnsureGuiApplication).
  explicit CGameWindow(const Options& options);
  ~CGameWindow();
  CGameWindow(const CGameWindow&) = delete;
  CGameWindow& operator=(const CGameWindow&) = delete;

  void SetEvents(Events events);

  // Runs pending window-system events (input, resize, paint, close requests, the close
  // signals of InstallCloseSignals). Call once per frame.
  void ProcessEvents();
  // Runs window-system events as they come for up to `micros` microseconds, asleep in
  // between. Returns true as soon as an input came (a key, a mouse button or wheel, a
  // window of the program activated, shown, hidden or closed, a drop, a close request),
  // false when the time ran out without one.
  bool WaitForInput(int64_t micros);

  // Shows the back surface (copied; scaled to the client area). A plane of another size
  // than the client is stretched with nearest-neighbour filtering. The same picture as the
  // last one is not painted again.
  void Present(const CPlane& back);
  // The pixels last presented, as they appear in the client area (tests, screenshots).
  const CPlane& LastPresented() const;

  void SetCaption(const std::string& cp932);
  std::string GetCaption() const;  // CP932

  // Client size; only the game's widths are accepted. Returns 0, or 1 for another width.
  // Leaves full screen when it is on.
  int SetClientWidth(int width);
  void GetClientSize(int& width, int& height) const;
  // Enters or leaves full screen. Returns 0.
  int SetFullScreen(bool on);
  bool IsFullScreen() const;

  // Position of the window frame's top-left corner on the screen.
  void GetPosition(int& x, int& y) const;
  void SetPosition(int x, int y);
  void Centre();

  bool HasFocus() const;
  // Minimised (iconified) by the user or the window system.
  bool IsMinimized() const;
  void SetMinimized(bool minimized);
  // Counted like the system's cursor display count: the cursor shows while the count
  // is >= 0. Returns the new count.
  int ShowCursor(bool show);
  bool IsCursorVisible() const;

  // Set once the user (or a close signal) asked to close; stays set.
  bool IsCloseRequested() const;
  void RequestClose();

  // Files dropped since the last call (CP932 full paths), oldest drop first.
  std::vector<std::string> TakeDroppedFiles();

  // For the menu and dialog code (app/dialogs): the Qt window and its menu bar.
  QMainWindow* Widget();
  QMenuBar* MenuBar();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

// Writes a plane as PNG (UTF-8 path). Returns 0, or 1 on failure. Needs no window.
[[nodiscard]] int SavePlanePng(const CPlane& plane, const std::string& pathUtf8);

}  // namespace platform
