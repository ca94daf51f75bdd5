// The game program: everything happens in the application object's frame loop.
#include <QMainWindow>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/game_window.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/real_devices.h"
#include "app/game_main.h"

namespace {

const char kUsage[] =
    "usage: velmira [deletesave | REPLAY-FILE]\n"
    "  without an argument   starts the game\n"
    "  deletesave            deletes the resume records and, asking for each, the folders\n"
    "                        save, replay, ranking and dungeon; nothing while the game\n"
    "                        runs in this folder\n"
    "  REPLAY-FILE           starts the game playing that replay (.rpl)\n"
    "  --help                shows this text\n"
    "  --                    ends the options (a replay file whose name begins with -)\n";

}  // namespace

int main(int argc, char** argv) {
  // A close signal during the start-up (the window system and the sound can take seconds on
  // a busy machine) ends the game through its normal exit, like one that comes later.
  platform::InstallCloseSignals();
  SGameStart start;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (options && word == "--") {
      options = false;
      continue;
    }
    if (options && (word == "--help" || word == "-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (options && word.size() > 1 && word[0] == '-') {
      std::fprintf(stderr, "velmira: unknown option %s\n%s", word.c_str(), kUsage);
      return 2;
    }
    // The command line itself ("deletesave", a replay file) follows; its words are the
    // game's, a file name with blanks included.
    options = false;
    start.args.push_back(word);
  }
  std::string why;
  if (platform::CheckDisplay(why) != 0) {
    std::fprintf(stderr, "velmira: %s\n", why.c_str());
    return 1;
  }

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
