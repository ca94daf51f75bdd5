// The settings dialogs as Qt views over their models. Each dialog is modeless, owned by
// the game window and deleted when it closes; the controls carry their dialog control
// numbers as object names ("1015"), the buttons OK "1", cancel "2", "適用" "3" and
// "デフォルトに戻す" "1053".
#pragma once

#include <functional>

class INameLookup;
class ISettingsDialogHost;
class QDialog;
class QWidget;

enum : int {
  kDialogAbout = 103,
  kDialogSound = 134,
  kDialogBasic = 149,
  kDialogGraphic = 150,
  kDialogInput = 151,
  kDialogSpecialRule = 154,
  kDialogGameBehaviour = 32830,
  kDialogSpeed = 32834,
};

// Makes and shows the dialog; null for an unknown number. `onClosed` runs once when the
// dialog closes (OK, cancel or the window's close button). `host` and `names` must outlive
// the dialog.
QDialog* OpenSettingsDialog(int dialogId, QWidget* owner, ISettingsDialogHost& host,
                            const INameLookup& names, std::function<void()> onClosed,
                            bool show = true);

// The maker's page shown in the version dialog and opened from the help menu. It names no
// real server: this build has none.
const char* GetProductPageUrl();
