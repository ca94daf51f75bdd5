/*
 * Decides which of two cells a sort puts first. CompareCells reads an integer from the start of
 * both texts, and differing values settle the order; when either has none, or the values are
 * equal, CompareCellText compares the whole texts. That makes one pass that ignores case and, only
 * on a tie, a second that looks at case. Both passes step by character, so a two-byte character
 * counts as one value.
 */
#include "editor/core/cell_compare.h"

#include <limits>

#include "platform/sjis.h"



bool ReadLeadingNumber(std::string_view text, long long& value) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
  constexpr long long kCap = 1000000000000000000LL;
  long long v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Keeps the multiplication below in range: 999999999999999999 with one more digit is above
    // kLast and becomes the maximum. Once v has reached kCap, further digits are skipped. The
    // maximum can also be negated without overflow.
    if (v >= kCap) continue;
    // Past the cap a number only needs to stay large; one more digit must not overflow.
    constexpr long long kLast = (std::numeric_limits<long long>::max() - 9) / 10;
    v = v > kLast ? std::numeric_limits<long long>::max() : v * 10 + (text[i] - '0');
  }
  value = negative ? -v : v;
  return true;
}

namespace {

// One comparison unit: a two-byte character or a single byte.
unsigned UnitAt(std::string_view s, size_t i, size_t& len) {
  len = sjis::CharLength(s, i);
  unsigned c = static_cast<unsigned char>(s[i]);
  if (len == 2) c = (c << 8) | static_cast<unsigned char>(s[i + 1]);
  return c;
}

// The two-byte character 0x8341 ends in the byte of 'A', but as a whole unit it lies above 'Z' and
// stays unfolded.
unsigned FoldCase(unsigned c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

// Compares unit by unit; with `fold` letters compare without case.
int ComparePass(std::string_view a, std::string_view b, bool fold) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    size_t la = 0, lb = 0;
    unsigned ca = UnitAt(a, i, la);
    unsigned cb = UnitAt(b, j, lb);
    if (fold) {
      ca = FoldCase(ca);
      cb = FoldCase(cb);
    }
    if (ca != cb) return ca < cb ? -1 : 1;
    i += la;
    j += lb;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

// Lower case sorts before upper case when the texts differ only in case.
int CaseTieBreak(std::string_view a, std::string_view b) {
  // Relies on the folded pass having found no difference: taken alone, this loop would call "a"
  // and "ab" equal.
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    size_t la = 0, lb = 0;
    unsigned ca = UnitAt(a, i, la);
    unsigned cb = UnitAt(b, j, lb);
    if (ca != cb) {
      bool lowerA = ca >= 'a' && ca <= 'z';
      bool lowerB = cb >= 'a' && cb <= 'z';
      if (lowerA != lowerB) return lowerA ? -1 : 1;
      return ca < cb ? -1 : 1;
    }
    i += la;
    j += lb;
  }
  return 0;
}

}  // namespace

int CompareCellText(std::string_view a, std::string_view b) {
  int r = ComparePass(a, b, true);
  if (r != 0) return r;
  return CaseTieBreak(a, b);
}

int CompareCells(std::string_view a, std::string_view b, bool ascending) {
  long long na = 0, nb = 0;
  // "12a" and "7b" compare as 12 and 7; "007" and "7" have equal values and go on to the text.
  if (ReadLeadingNumber(a, na) && ReadLeadingNumber(b, nb) && na != nb) {
    bool aFirst = ascending ? na < nb : na > nb;
    return aFirst ? kCompareFirst : kCompareSecond;
  }
  int r = CompareCellText(a, b);
  if (r == 0) return kCompareEqual;
  bool aFirst = ascending ? r < 0 : r > 0;
  return aFirst ? kCompareFirst : kCompareSecond;
}


