// The game window's menu bar: every command with its text, check and enable states, and
// the accelerators Alt+? and Alt+/ for the version information. Choosing an item calls the
// handler with the command number; what a command does is the application's business.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;

namespace platform {
class CGameWindow;
}

enum : int {
  kCmdFullScreen = 32778,
  kCmdDoubleSize = 32780,
  kCmdSize320 = 32797,
  kCmdSize400 = 32800,
  kCmdSize512 = 32801,
  kCmdSize640 = 32802,
  kCmdSize800 = 32804,
  kCmdSize1024 = 32806,
  kCmdItemWindow = 32842,
  kCmdKeyWindow = 32841,
  kCmdInputSettings = 32820,
  kCmdJoypad = 32788,
  kCmdBasicSettings = 32815,
  kCmdGraphicSettings = 32816,
  kCmdSoundSettings = 32781,
  kCmdGameSettings = 32829,
  kCmdSpeedSettings = 32833,
  kCmdSpecialRules = 32835,
  kCmdNormalFont = 32824,
  kCmdFixedFont = 32826,
  kCmdStatusFont = 32827,
  kCmdExportCurrent = 32837,
  kCmdExportTotal = 32839,
  kCmdManual = 32783,
  kCmdInstallFolder = 32792,
  kCmdWebPage = 32784,
  kCmdAbout = 104,
  kCmdClose = 105,
};

class CMainMenu {
 public:
  struct SItem {
    int command;      // 0 for a separator
    const char* text; // UTF-8, "&" marks the mnemonic
  };
  struct SMenu {
    const char* title;  // UTF-8
    // Items of the menu; a sub-menu is listed as an item with command -1 and its title,
    // followed by its own items and an item with command -2 that ends it.
    std::vector<SItem> items;
  };
  // The menu bar's layout, in order.
  static const std::vector<SMenu>& Layout();
  // Text of a command (UTF-8); empty for an unknown number.
  static std::string CommandText(int command);

  // Fills the window's menu bar and adds the accelerators to it. The joypad item starts
  // checked, the two export items disabled.
  CMainMenu(platform::CGameWindow& window, std::function<void(int)> onCommand);
  ~CMainMenu();

  void SetChecked(int command, bool on);
  bool IsChecked(int command) const;
  void SetEnabled(int command, bool on);
  bool IsEnabled(int command) const;
  // The action of a command (tests trigger it); null for an unknown number.
  QAction* Action(int command) const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
  std::function<void(int)> onCommand_;
};
