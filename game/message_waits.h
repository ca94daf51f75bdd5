// The waits a posted message asks of the message window (CMessageWindow::AddMessage): none,
// the normal delay, or a key press.
#pragma once

inline constexpr int kNoWait = 0;
inline constexpr int kNormalDelay = 1;
inline constexpr int kKeyWait = -1;
