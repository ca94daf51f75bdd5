#include "platform/screen_saver.h"

#include <SDL.h>

#include <QGuiApplication>
#include <QString>

#include <cstdlib>

namespace platform {

namespace {

class CSdlScreenSaverControl : public IScreenSaverControl {
 public:
  ~CSdlScreenSaverControl() override {
    if (!videoUp_) return;
    SDL_EnableScreenSaver();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void Hold(bool on) override {
    if (on == held_) return;
    if (!StartVideo()) return;
    held_ = on;
    if (on)
      SDL_DisableScreenSaver();
    else
      SDL_EnableScreenSaver();
  }

 private:
  // SDL's video part talks to the same display as the window, on its own connection. It
  // is started on the first hold, and only when the window is on a real display.
  bool StartVideo() {
    if (videoUp_) return true;
    if (triedVideo_) return false;
    triedVideo_ = true;
    const QString qpa = QGuiApplication::platformName();
    if (qpa.isEmpty() || qpa == QStringLiteral("offscreen") || qpa == QStringLiteral("minimal")) return false;
    // The game handles the close signals itself; SDL must not take them over.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    videoUp_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    return videoUp_;
  }

  bool triedVideo_ = false;
  bool videoUp_ = false;
  bool held_ = false;
};

std::shared_ptr<IScreenSaverControl>& Installed() {
  static std::shared_ptr<IScreenSaverControl> control;
  return control;
}

}  // namespace

std::shared_ptr<IScreenSaverControl> MakeDesktopScreenSaverControl() {
  return std::make_shared<CSdlScreenSaverControl>();
}

IScreenSaverControl& GetScreenSaverControl() {
  std::shared_ptr<IScreenSaverControl>& control = Installed();
  if (!control) control = MakeDesktopScreenSaverControl();
  return *control;
}

void SetScreenSaverControl(std::shared_ptr<IScreenSaverControl> control) { Installed() = std::move(control); }

}  // namespace platform
