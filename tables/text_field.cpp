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

// Scans cursor[from...] up to the first byte that ends the cell (or the end of the text):
// gives where it stopped, and in `textEnd` where the cell's text ends, at the first "//"
// before that stop (whose second "/" may lie beyond it) or at the stop.
size_t ScanCell(std::string_view cursor, size_t from, const std::array<bool, 256>& stops,
                size_t& textEnd) {
  const size_t n = cursor.size();
  bool comment = false;
  size_t at = from;
#if defined(__SSE2__)
  // Sixteen bytes a step while they lie inside the text: a cell's plain bytes are passed
  // over together, and the byte loop below takes over at the first byte that may stop the
  // scan (the same bytes as its table; a "/" is judged there).
  {
    const char* const bytes = cursor.data();
    const bool plain = stops['\t'];
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i newline = _mm_set1_epi8('\n');
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i nul = _mm_setzero_si128();
    const __m128i slash = _mm_set1_epi8('/');
    while (at + 16 <= n) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
      __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(block, nul), _mm_cmpeq_epi8(block, slash));
      hit = plain ? _mm_or_si128(hit, _mm_or_si128(_mm_cmpeq_epi8(block, tab), _mm_cmpeq_epi8(block, newline)))
                  : _mm_or_si128(hit, _mm_cmpeq_epi8(block, quote));
      const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
      if (mask != 0) {
        at += static_cast<size_t>(__builtin_ctz(mask));
        break;
      }
      at += 16;
    }
  }
#endif
  for (; at < n; ++at) {
    const auto c = static_cast<unsigned char>(cursor[at]);
    if (!stops[c]) continue;
    if (c != '/') break;
    if (!comment && at + 1 < n && cursor[at + 1] == '/') {
      comment = true;
      textEnd = at;
    }
  }
  if (!comment) textEnd = at;
  return at;
}

}  // namespace

// The cell's end and its comment are found in one scan and its text taken in one piece:
// the tables read tens of thousands of cells at every start and floor.
std::string_view ReadTextCell(std::string_view& cursor) {
  const size_t n = cursor.size();
  size_t textEnd = 0;
  const char* const text = cursor.data();
  if (n > 0 && text[0] == '"') {
    const size_t end = ScanCell(cursor, 1, kQuotedStops, textEnd);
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

  const size_t end = ScanCell(cursor, 0, kPlainStops, textEnd);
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
