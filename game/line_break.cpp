/*
 * Cuts event messages into window lines by byte count, and gives the verdict on the glyph that
 * first overflows a pixel-wrapped dialogue line. SplitMessageText cuts at "\n" and passes a line
 * over the limit to SplitLong, which appends its parts to the same list in reading order.
 * DecideOverflow works apart from them: it looks glyphs up in the two CP932 sets that the
 * CLineBreakSets constructor fills.
 */
#include "game/line_break.h"

#include <algorithm>

#include "platform/sjis.h"

namespace {

void AddGlyphs(std::vector<std::string>& out, const std::string& cp932) {
  for (size_t i = 0; i < cp932.size();) {
    const size_t n = sjis::CharLength(cp932, i);
    out.push_back(cp932.substr(i, n));
    i += n;
  }
}

// Splits one line (no "\n") that is longer than the limit.
void SplitLong(const std::string& line, bool followedByBreak, size_t limit, std::vector<SSplitLine>& out) {
  std::string rest = line;
  while (rest.size() > limit) {
    // Words are runs up to a space; each gathered word takes its space with it.
    size_t gathered = 0;
    size_t pos = 0;
    bool first = true;
    while (pos < rest.size()) {
      const size_t space = rest.find(' ', pos);
      const size_t wordEnd = space == std::string::npos ? rest.size() : space;
      const size_t word = wordEnd - pos;
      // The first word skips this test, so every pass takes at least one word. The space after a
      // word is not counted: with a limit of 10, "aaaaa bbbb cc" gives "aaaaa bbbb ", 11 bytes.
      if (!first && gathered + word > limit) break;
      first = false;
      gathered = space == std::string::npos ? rest.size() : space + 1;
      pos = gathered;
      if (word > limit) break;  // a long first word takes the line by itself
    }
    // Also reached when the last gathered word ends the text; the remainder then goes out whole
    // below, even if it is over the limit.
    if (gathered >= rest.size()) break;  // a single word, or nothing left to move
    out.push_back({rest.substr(0, gathered), true});
    rest.erase(0, gathered);
  }
  out.push_back({rest, followedByBreak});
}

}  // namespace

std::vector<SSplitLine> SplitMessageText(const std::string& text, size_t limit) {
  std::vector<SSplitLine> out;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = text.find('\n', pos);
    const bool followedByBreak = end != std::string::npos;
    const std::string line = text.substr(pos, (followedByBreak ? end : text.size()) - pos);
    if (line.empty()) break;
    if (line.size() > limit)
      SplitLong(line, followedByBreak, limit, out);
    else
      out.push_back({line, followedByBreak});
    if (!followedByBreak) break;
    pos = end + 1;
  }
  return out;
}

CLineBreakSets::CLineBreakSets() {
  for (char c : std::string(",.;:?!]})-'\"")) closing_.push_back(std::string(1, c));
  AddGlyphs(closing_, sjis::FromUtf8("’”、。・；：？！↑↓→←ーゝゞヽヾ々）」』】）｝〕〉》ぁぃぅぇぉっゃょゅゎヵんァィゥェォッャュョヮヶン"));
  for (char c : std::string("[{('\"")) opening_.push_back(std::string(1, c));
  AddGlyphs(opening_, sjis::FromUtf8("「『【（｛〔〈《‘“"));
}

bool CLineBreakSets::IsClosing(const std::string& glyph) const {
  return std::find(closing_.begin(), closing_.end(), glyph) != closing_.end();
}

bool CLineBreakSets::IsOpening(const std::string& glyph) const {
  return std::find(opening_.begin(), opening_.end(), glyph) != opening_.end();
}

EOverflow DecideOverflow(const CLineBreakSets& sets, const std::string& glyph,
                         const std::string& previousGlyph) {
  // Tested before the bracket rule, so a closing glyph right after an opening one hangs too. The
  // ASCII quotes are in both sets: they hang when they overflow, and are carried down when they
  // precede another overflowing glyph.
  if (sets.IsClosing(glyph)) return EOverflow::kHang;
  if (!previousGlyph.empty() && sets.IsOpening(previousGlyph)) return EOverflow::kCarryPrevious;
  return EOverflow::kBreakBefore;
}
