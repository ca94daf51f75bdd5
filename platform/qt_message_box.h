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

 private:
  std::function<QWidget*()> owner_;
};

}  // namespace platform
