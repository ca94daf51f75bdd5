// Message boxes of a fuzzing process: answered at once with the default button and not
// kept, so memory does not grow over the runs.
#pragma once

#include <string>

#include "platform/message_box.h"

namespace fuzzsupport {

class CSilentBox : public platform::IMessageBox {
 public:
  platform::MessageBoxAnswer Show(const std::string&, const std::string&,
                                  platform::MessageBoxButtons buttons,
                                  platform::MessageBoxIcon) override {
    return platform::DefaultAnswer(buttons);
  }
};

}  // namespace fuzzsupport
