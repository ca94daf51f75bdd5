#include "tables/text_field.h"

#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The bytes a cell's scan stops at: its ends and the "/" that may start a comment.
constexpr std::array<bool, 256> StopsAt(std::initializer_list<unsigned char> bytes) {
  std::array<bool, 256> stops{};
  for (unsigned char b : bytes) stops[b] = true;
  return stops;
}
constexpr std::array<bool, 256> kPlainStops = StopsAt({'\t', '\n', '\0', '/'});
constexpr std::array<bool, 256> kQuotedStops = StopsAt({'"', '\0', '/'});

#if defined(__SSE2__)
// One bit per byte of the block that may stop a cell.
template <bool kQuoted>
inline unsigned StopMask(__m128i block) {
  __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(block, _mm_setzero_si128()),
                             _mm_cmpeq_epi8(block, _mm_set1_epi8('/')));
  if constexpr (kQuoted) {
    hit = _mm_or_si128(hit, _mm_cmpeq_epi8(block, _mm_set1_epi8('"')));
  } else {
    hit = _mm_or_si128(hit, _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\t')),
                                         _mm_cmpeq_epi8(block, _mm_set1_epi8('\n'))));
  }
  return static_cast<unsigned>(_mm_movemask_epi8(hit));
}
#endif

// Where the first byte at or after `at` that may stop the cell lies; `n` when none does.
template <bool kQuoted>
inline size_t FindStop(const char* text, size_t n, size_t at) {
#if defined(__SSE2__)
  // Sixteen bytes a step: most cells are passed over in one. The last bytes of a text of
  // sixteen or more are taken as its final sixteen, the ones already passed masked out.
  if (at < n && n >= 16) {
    while (at + 16 <= n) {
      const unsigned mask =
          StopMask<kQuoted>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at)));
      if (mask != 0) return at + static_cast<size_t>(__builtin_ctz(mask));
      at += 16;
    }
    if (at == n) return n;
    const unsigned mask =
        StopMask<kQuoted>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + n - 16))) >>
        (at - (n - 16));
    return mask != 0 ? at + static_cast<size_t>(__builtin_ctz(mask)) : n;
  }
#endif
  const std::array<bool, 256>& stops = kQuoted ? kQuotedStops : kPlainStops;
  while (at < n && !stops[static_cast<unsigned char>(text[at])]) ++at;
  return at;
}

// Scans text[from...] up to the first byte that ends the cell (or the end of the text):
// gives where it stopped, and in `textEnd` where the cell's text ends, at the first "//"
// before that stop or at the stop.
template <bool kQuoted>
inline size_t ScanCell(const char* text, size_t n, size_t from, size_t& textEnd) {
  size_t at = from;
  for (;;) {
    at = FindStop<kQuoted>(text, n, at);
    if (at == n || text[at] != '/') {
      textEnd = at;
      return at;
    }
    if (at + 1 < n && text[at + 1] == '/') {
      // The rest of the cell is comment: on to its end, over any further "/".
      textEnd = at;
      do {
        at = FindStop<kQuoted>(text, n, at + 1);
      } while (at != n && text[at] == '/');
      return at;
    }
    ++at;  // a lone "/" belongs to the text
  }
}

}  // namespace

// The cell's end and its comment are found in one scan and its text taken in one piece:
// the tables read tens of thousands of cells at every start and floor.
std::string_view ReadTextCell(std::string_view& cursor) {
  const size_t n = cursor.size();
  size_t textEnd = 0;
  const char* const text = cursor.data();
  if (n > 0 && text[0] == '"') {
    const size_t end = ScanCell<true>(text, n, 1, textEnd);
    const std::string_view out =
        textEnd > 1 ? std::string_view(text + 1, textEnd - 1) : std::string_view();
    if (end == n || text[end] == '\0') {
      cursor = std::string_view();
      return out;
    }
    size_t next = end + 1;  // past the closing quote
    if (next < n) {
      if (text[next] == '\0') {
        cursor = std::string_view();
        return out;
      }
      ++next;  // and past the separator, whatever it is
    }
    cursor.remove_prefix(next);
    return out;
  }

  const size_t end = ScanCell<false>(text, n, 0, textEnd);
  if (end == n || text[end] == '\0')
    cursor = std::string_view();
  else
    cursor.remove_prefix(end + 1);
  return std::string_view(text, textEnd);
}

std::string ReadTextField(std::string_view& cursor, bool keepQuotes) {
  if (!keepQuotes || cursor.empty() || cursor[0] != '"') return std::string(ReadTextCell(cursor));
  // A quoted cell read with its quotes: the closing quote is kept whether the cell has one
  // or runs to a NUL or the end.
  const std::string_view inner = ReadTextCell(cursor);
  std::string out;
  out.reserve(inner.size() + 2);
  out.push_back('"');
  out.append(inner);
  out.push_back('"');
  return out;
}

void SplitString(std::string_view text, char delimiter, std::vector<std::string>& out) {
  out.clear();
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t next = text.find(delimiter, pos);
    if (next == std::string_view::npos) {
      out.emplace_back(text.substr(pos));
      return;
    }
    out.emplace_back(text.substr(pos, next - pos));
    pos = next + 1;
  }
}

bool OnlyTabsLeft(std::string_view cursor) {
  for (char c : cursor) {
    if (c != '\t') return false;
  }
  return true;
}
