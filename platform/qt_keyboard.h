// The keyboard as the game's window reports it: key events become a state table indexed
// by scan codes. The window's key and focus events are handed to OnKey and OnFocus.
#pragma once

#include "platform/input_devices.h"

namespace platform {

class CQtKeyboard : public IKeyboard {
 public:
  void ReadState(KeyStateTable& out) override { out = keys_; }
  // A key went down or up (scan code 1-255; others are ignored).
  void OnKey(int scanCode, bool down);
  // Losing the focus lets go of every key, so none stays held while another window
  // takes the key-up events.
  void OnFocus(bool focused);

 private:
  KeyStateTable keys_{};
};

}  // namespace platform
