// How posted texts become window lines: the byte-limited split of event messages at
// spaces, and the rule at the first glyph that overflows a pixel-wrapped dialogue line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One window line of an event message: its text and whether its wait was decided by the
// split (a line followed by "\n", or the first part of a long line) and is therefore 0.
struct SSplitLine {
  std::string text;
  bool forcedNoWait = false;
};

// Event messages: lines up to each "\n" (an empty line ends the text), each longer than
// `limit` bytes split at spaces. Words are gathered with their spaces while the gathered
// length plus the next word stays within the limit; a single word stays whole however
// long. A long line's later part keeps the "\n" status of the line it came from.
std::vector<SSplitLine> SplitMessageText(const std::string& text, size_t limit = 45);

// The characters that may not begin a line (closing punctuation, small kana) and that
// may not end one (opening brackets), single-byte and two-byte.
class CLineBreakSets {
 public:
  CLineBreakSets();
  // `glyph` is one character (one byte, or a lead and trail byte).
  bool IsClosing(const std::string& glyph) const;
  bool IsOpening(const std::string& glyph) const;

 private:
  std::vector<std::string> closing_, opening_;
};

// What a wrapped line does at its first overflowing glyph.
enum class EOverflow {
  kBreakBefore,  // the glyph starts the next line
  kHang,         // the glyph stays on this line (at most one glyph past the limit)
  kCarryPrevious // the previous glyph moves to the next line with it
};

// Our rule, chosen once (replays depend on the lines it makes, as the reveal counts
// glyphs): closing punctuation and small kana never start a continuation line, so such a
// glyph hangs on the line it overflows; an opening bracket never ends a line, so when the
// glyph before the overflow is one it moves down together with the overflowing glyph;
// everything else breaks before the overflowing glyph. Only the first overflow of a line
// is decided here; any later overflow on the same line breaks before its glyph.
EOverflow DecideOverflow(const CLineBreakSets& sets, const std::string& glyph,
                         const std::string& previousGlyph);
