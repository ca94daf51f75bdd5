// Keeps the screen saver and the monitor's power saving from starting while the game
// window has the focus: the window holds them off when it is activated and lets them go
// when it is deactivated or destroyed. The desktop form goes through SDL, which suspends
// the X screen saver (and with it the display's power saving) and asks the desktop's
// screen-saver service to inhibit itself; tests install a recording form instead.
#pragma once

#include <memory>

namespace platform {

class IScreenSaverControl {
 public:
  virtual ~IScreenSaverControl() = default;
  // true: the screen saver and power saving stay off until Hold(false).
  virtual void Hold(bool on) = 0;
};

// The desktop form. Without a display (the offscreen platform) it does nothing.
std::shared_ptr<IScreenSaverControl> MakeDesktopScreenSaverControl();

// The control the game window uses; the desktop form unless one was set.
IScreenSaverControl& GetScreenSaverControl();
void SetScreenSaverControl(std::shared_ptr<IScreenSaverControl> control);

}  // namespace platform
