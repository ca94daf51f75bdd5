// The game program: everything happens in the application object's frame loop.
#include <QMainWindow>
#include <string>
#include <vector>

#include "platform/game_window.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/real_devices.h"
#include "app/game_main.h"

int main(int argc, char** argv) {
  // A close signal during the start-up (the window system and the sound can take seconds on
  // a busy machine) ends the game through its normal exit, like one that comes later.
  platform::InstallCloseSignals();
  SGameStart start;
  for (int i = 1; i < argc; ++i) start.args.emplace_back(argv[i]);

  // Message boxes need the GUI application even when no window opens ("deletesave").
  platform::EnsureGuiApplication();
  platform::SRealDevices real = platform::MakeRealDevices([]() -> QWidget* {
    CApp* app = GetApp();
    return app && app->GetWindow() ? static_cast<QWidget*>(app->GetWindow()->Widget()) : nullptr;
  });
  platform::SetMessageBox(real.messageBox);

  SAppDevices devices;
  devices.keyboard = real.keyboard;
  devices.pads = real.pads;
  devices.sound = real.sound;
  return VelmiraMain(start, devices);
}
