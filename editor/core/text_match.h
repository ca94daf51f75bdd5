// Substring search and replacement over CP932 cell texts. A match always starts and ends
// on a character boundary, so a search never lands inside or across a two-byte character.
#pragma once

#include <string>
#include <string_view>



// Position of the first whole-character match of `needle` in `hay` at or after `from`
// (which must be a character boundary), or npos. An empty needle never matches.
size_t FindWholeChars(std::string_view hay, std::string_view needle, size_t from = 0);

// True when `hay` holds `needle` as a whole-character match.
inline bool ContainsText(std::string_view hay, std::string_view needle) {
  return FindWholeChars(hay, needle) != std::string_view::npos;
}

// Replaces every non-overlapping match left to right; gives the number of replacements.
// An empty search text replaces nothing.
int ReplaceAllInText(std::string& text, std::string_view search, std::string_view replacement);


