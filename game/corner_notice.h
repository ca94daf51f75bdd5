// The corner notice: a short text shown at the bottom-right corner of the screen while the
// game state's notice timer runs (four seconds). The rendered text is kept until the text
// or the display size changes.
#pragma once

#include <string>

#include "platform/plane.h"

class CCornerNotice {
 public:
  // Draws `text` while `timer` is above 0.
  void Draw(platform::CPlane& screen, const std::string& text, int timer);
  const platform::CPlane& Plane() const { return plane_; }

 private:
  platform::CPlane plane_;
  std::string text_;
  int doubleSize_ = -1;
};
