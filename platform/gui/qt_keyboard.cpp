/*
 * Keeps a down flag per scan code; losing focus clears them all, since later releases go
 * elsewhere.
 */
#include "platform/qt_keyboard.h"

namespace platform {

void CQtKeyboard::OnKey(int scanCode, bool down) {
  if (scanCode <= 0 || scanCode >= kKeyCodeCount) return;
  keys_[static_cast<size_t>(scanCode)] = down ? 1 : 0;
}

void CQtKeyboard::OnFocus(bool focused) {
  if (!focused) keys_.fill(0);
}

}  // namespace platform
