// Model of the input settings dialog: thirty key boxes (fifteen commands on the keyboard,
// then the same fifteen on the pad). The box with the focus is in key-configuration mode;
// a key pressed there binds its command and the focus moves on to the next box. Escape,
// Tab, Alt and the keys of the numeric keypad are refused. Unsaved
// changes are dropped when the dialog closes.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "shell/key_thread.h"

class CKeyConfigDialogModel {
 public:
  static constexpr int kBoxCount = 30;
  // Control numbers of the key boxes in position order (position p is index p - 1).
  static const std::array<int, kBoxCount>& BoxIds();
  // Command shown beside each row (UTF-8).
  static const char* CommandLabel(int command);
  // Position p (1..30) stands for this command and device; false for other positions.
  static bool PositionCommand(int position, int& command, bool& pad);

  // Without key input (null) every operation does nothing.
  explicit CKeyConfigDialogModel(CKeyThread* keys) : keys_(keys) {}

  void Open();
  // One tick of the dialog's timer. `focusedPosition` is the position of the box that has
  // the focus, 0 when the focus is elsewhere.
  void Tick(int focusedPosition);
  // OK and "適用": writes "save\key.cfg". 0, or the key input's save result.
  int Apply();
  // "デフォルトに戻す": the default bindings, shown but not saved.
  void Defaults();
  // OK, cancel or closing the window: configuration ends, the saved bindings return.
  void Close();

  bool IsApplyEnabled() const { return applyEnabled_; }
  const std::array<std::string, kBoxCount>& BoxTexts() const { return texts_; }  // CP932
  // Where the view must put the focus after the last call: a position 1..30, 0 for the OK
  // button, -1 to leave it. Reading it clears it.
  int TakeFocusRequest() {
    const int f = focusRequest_;
    focusRequest_ = -1;
    return f;
  }

 private:
  void Refill();
  void Begin(int position);

  CKeyThread* keys_;
  // The bindings as they were when the box's configuration began.
  std::vector<CKeyThread::SConfigData> beforeConfig_;
  std::array<std::string, kBoxCount> texts_;
  int lastPosition_ = 0;
  int focusRequest_ = -1;
  bool applyEnabled_ = false;
};
