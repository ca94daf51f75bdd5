#include "editor/core/text_match.h"

#include "platform/sjis.h"



size_t FindWholeChars(std::string_view hay, std::string_view needle, size_t from) {
  if (needle.empty()) return std::string_view::npos;
  // Walk character by character from `from` (a boundary), so each call costs one pass.
  for (size_t i = from; i + needle.size() <= hay.size(); i += sjis::CharLength(hay, i)) {
    if (hay[i] != needle[0] || hay.compare(i, needle.size(), needle) != 0) continue;
    // The match must also end on a boundary, otherwise a needle ending in a lead byte
    // would take half of the next character.
    size_t end = i + needle.size();
    size_t j = i;
    while (j < end) j += sjis::CharLength(hay, j);
    if (j == end) return i;
  }
  return std::string_view::npos;
}

int ReplaceAllInText(std::string& text, std::string_view search, std::string_view replacement) {
  if (search.empty()) return 0;
  size_t pos = FindWholeChars(text, search, 0);
  if (pos == std::string_view::npos) return 0;
  std::string out;
  out.reserve(text.size());
  size_t done = 0;
  int count = 0;
  while (pos != std::string_view::npos) {
    out.append(text, done, pos - done);
    out.append(replacement);
    done = pos + search.size();
    ++count;
    pos = FindWholeChars(text, search, done);
  }
  out.append(text, done, std::string::npos);
  text.swap(out);
  return count;
}


