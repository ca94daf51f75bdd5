// Message boxes shown with Qt, behind the message-box service.
#pragma once

#include <functional>

#include "platform/message_box.h"

class QWidget;

namespace platform {

class CQtMessageBox : public IMessageBox {
 public:
  // `owner` returns the window that owns the boxes (null: no owner); asked at each box
  // so the box follows the game window when it is made later.
  explicit CQtMessageBox(std::function<QWidget*()> owner = {});
  MessageBoxAnswer Show(const std::string& text, const std::string& caption,
                        MessageBoxButtons buttons, MessageBoxIcon icon) override;
  // A box that blocks nothing; it deletes itself once answered or closed.
  void ShowModeless(const std::string& text, const std::string& caption, MessageBoxButtons buttons,
                    MessageBoxIcon icon, std::function<void(MessageBoxAnswer)> done) override;

 private:
  std::function<QWidget*()> owner_;
};

// Makes a close signal (InstallCloseSignals) reach a program that waits in a message box or
// a modal dialog: every message box and modal dialog open when the signal arrives is
// closed as with its escape button, so the code that opened it goes on and the program's
// own close handling sees the signal and runs its normal exit. No message box opens after
// the signal (CQtMessageBox answers with its refusing button at once), and a modal dialog
// opened on the way out is closed as well. Needs the Qt application object; safe to call
// more than once.
void CloseDialogsOnCloseSignal();

}  // namespace platform
