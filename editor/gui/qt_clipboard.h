// The system clipboard for the editor: CP932 text inside, Unicode text at the clipboard.
#pragma once

#include "editor/core/clipboard_text.h"

class CQtClipboard : public IClipboard {
 public:
  bool SetText(const std::string& text) override;
  bool GetText(std::string& text) override;
};
