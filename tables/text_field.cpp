#include "tables/text_field.h"

namespace {

// Where "//" first begins in cursor[from, end), or `end`: a "/" whose next character in
// the text (read past `end` as well) is a "/".
size_t CommentStart(std::string_view cursor, size_t from, size_t end) {
  for (size_t at = from; at < end; ++at)
    if (cursor[at] == '/' && at + 1 < cursor.size() && cursor[at + 1] == '/') return at;
  return end;
}

}  // namespace

// The cell's end is found first and its text taken in one piece: the tables read tens of
// thousands of cells at every start and floor.
std::string ReadTextField(std::string_view& cursor, bool keepQuotes) {
  const size_t n = cursor.size();
  if (n > 0 && cursor[0] == '"') {
    size_t end = 1;
    while (end < n && cursor[end] != '"' && cursor[end] != '\0') ++end;
    const size_t textEnd = CommentStart(cursor, 1, end);
    std::string out;
    if (keepQuotes) {
      // The closing quote is kept whether the cell has one or runs to a NUL or the end.
      out.reserve(textEnd + 1);
      out.push_back('"');
      out.append(cursor.data() + 1, textEnd - 1);
      out.push_back('"');
    } else {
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

  size_t end = 0;
  while (end < n && cursor[end] != '\t' && cursor[end] != '\n' && cursor[end] != '\0') ++end;
  std::string out(cursor.data(), CommentStart(cursor, 0, end));
  if (end == n || cursor[end] == '\0')
    cursor = std::string_view();
  else
    cursor.remove_prefix(end + 1);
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
