#include "tables/text_field.h"

std::string ReadTextField(std::string_view& cursor, bool keepQuotes) {
  std::string out;
  size_t i = 0;
  const size_t n = cursor.size();
  bool comment = false;
  auto take = [&](char c) {
    if (!comment) out.push_back(c);
  };
  auto startsComment = [&](size_t at) {
    return cursor[at] == '/' && at + 1 < n && cursor[at + 1] == '/';
  };

  if (n > 0 && cursor[0] == '"') {
    if (keepQuotes) out.push_back('"');
    i = 1;
    for (; i < n; ++i) {
      const char c = cursor[i];
      if (c == '\0') {
        if (keepQuotes) out.push_back('"');
        cursor = std::string_view();
        return out;
      }
      if (c == '"') {
        if (keepQuotes) out.push_back('"');
        ++i;                    // past the closing quote
        if (i < n) {
          if (cursor[i] == '\0') {
            cursor = std::string_view();
            return out;
          }
          ++i;                  // and past the separator, whatever it is
        }
        cursor.remove_prefix(i);
        return out;
      }
      if (!comment && startsComment(i)) comment = true;
      take(c);
    }
    // No closing quote: the cell runs to the end of the text.
    if (keepQuotes) out.push_back('"');
    cursor = std::string_view();
    return out;
  }

  for (; i < n; ++i) {
    const char c = cursor[i];
    if (c == '\0') {
      cursor = std::string_view();
      return out;
    }
    if (c == '\t' || c == '\n') {
      cursor.remove_prefix(i + 1);
      return out;
    }
    if (!comment && startsComment(i)) comment = true;
    take(c);
  }
  cursor = std::string_view();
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
