#include "tables/text_field.h"

#include <array>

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
std::string ReadTextField(std::string_view& cursor, bool keepQuotes) {
  const size_t n = cursor.size();
  size_t textEnd = 0;
  if (n > 0 && cursor[0] == '"') {
    const size_t end = ScanCell(cursor, 1, kQuotedStops, textEnd);
    std::string out;
    if (keepQuotes) {
      // The closing quote is kept whether the cell has one or runs to a NUL or the end.
      out.reserve(textEnd + 1);
      out.push_back('"');
      out.append(cursor.data() + 1, textEnd - 1);
      out.push_back('"');
    } else if (textEnd > 1) {
      out.assign(cursor.data() + 1, textEnd - 1);
    }
    if (end == n || cursor[end] == '\0') {
      cursor = std::string_view();
      return out;
    }
    size_t next = end + 1;  // past the closing quote
    if (next < n) {
      if (cursor[next] == '\0') {
        cursor = std::string_view();
        return out;
      }
      ++next;  // and past the separator, whatever it is
    }
    cursor.remove_prefix(next);
    return out;
  }

  const size_t end = ScanCell(cursor, 0, kPlainStops, textEnd);
  const char* const text = cursor.data();
  if (end == n || cursor[end] == '\0')
    cursor = std::string_view();
  else
    cursor.remove_prefix(end + 1);
  return textEnd > 0 ? std::string(text, textEnd) : std::string();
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
