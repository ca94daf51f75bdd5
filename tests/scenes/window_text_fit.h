// Whether the texts of a window of the select window stack stay inside it: each item is
// drawn from the window's pen (8 pixels in, plus the indent; the inset list's fourth and
// later items from the bare 8), must end 8 pixels before the right edge, mirroring the
// left, and every item must lie in the first column, since a window whose items reach its
// bottom starts a column to the right of its frame. Widths are the game's own text width,
// in both display sizes (the double-size font is measured and halved).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "game/markup_text.h"
#include "game/select_window.h"
#include "platform/sjis.h"
#include "platform/text_plane.h"

namespace window_text_fit {

inline int TextWidth(const std::string& text, bool proportional) {
  platform::FontSpec font;
  font.face = proportional ? GetProportionalFace() : GetFixedFace();
  font.height = 14;
  const int single = platform::MeasureText(text, font);
  font.height = 28;
  const int doubled = (platform::MeasureText(text, font) + 1) / 2;
  return std::max(single, doubled);
}

// One line per item that runs past the right edge or below the last row; empty when
// everything fits. The lines name the item and its width in UTF-8.
inline std::vector<std::string> Overflows(const SWindowRecord& w) {
  std::vector<std::string> out;
  // Items fill the first column while their pen stays above the bottom edge less 4.
  const int rowsShown = (w.height - 12 + 17) / 18;
  if (static_cast<int>(w.items.size()) > rowsShown)
    out.push_back(std::to_string(w.items.size()) + " items in " + std::to_string(rowsShown) + " rows");
  for (size_t i = 0; i < w.items.size(); ++i) {
    const int offset = (w.type == kWindowInset && i >= 3) ? 8 : 8 + w.indent;
    const int room = w.width - offset - 8;
    // A markup text window draws its runs in the proportional face, without their codes.
    int width = 0;
    if (w.type == kWindowText) {
      for (const TextRun& run : SplitMarkupRuns(w.items[i].text, false)) width += TextWidth(run.text, true);
    } else {
      width = TextWidth(w.items[i].text, w.proportionalFont);
    }
    if (width > room)
      out.push_back("\"" + sjis::ToUtf8(w.items[i].text) + "\" is " + std::to_string(width) + " of " +
                    std::to_string(room) + " pixels");
  }
  return out;
}

}  // namespace window_text_fit
