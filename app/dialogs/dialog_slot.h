// The one settings dialog the game window may have open at a time, and the other small
// Qt services the menu commands need (the font choice, the window's visibility), so the
// application object itself stays free of Qt.
#pragma once

#include <memory>
#include <string>

class INameLookup;
class ISettingsDialogHost;
class QDialog;

namespace platform {
class CGameWindow;
}

class CDialogSlot {
 public:
  CDialogSlot();
  // Closes a dialog still open (its own closing runs).
  ~CDialogSlot();
  CDialogSlot(const CDialogSlot&) = delete;
  CDialogSlot& operator=(const CDialogSlot&) = delete;

  // Opens the dialog modeless, owned by the window (hidden when the window is). False
  // when a dialog is open already or the number names none.
  bool Open(int dialogId, platform::CGameWindow* window, ISettingsDialogHost& host, const INameLookup& names);
  bool IsOpen() const;
  // Closes the open dialog as its close button does.
  void Close();
  QDialog* Dialog() const;
  // The open dialog's caption (UTF-8); empty when none is open.
  std::string Title() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

// True while one of the program's windows (the game window, a dialog, a tool window) is
// the active window of the desktop.
bool IsApplicationActive();

// True when the window exists and is shown (headless runs keep it hidden).
bool IsGameWindowShown(platform::CGameWindow* window);

// The font dialog for one face name (CP932, the first 31 bytes are offered), at the given
// pixel height; fixed-pitch faces only when asked. True when the user chose a face, which
// then replaces `face`.
bool ChooseFontFace(platform::CGameWindow* window, std::string& face, int pixelHeight, bool fixedPitch);
