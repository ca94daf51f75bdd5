// Text inside both programs is CP932 (Shift-JIS) in std::string: byte counts are screen
// columns and limits count bytes. UTF-8 appears only at the edges (Qt, fonts, file names).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sjis {

// Lead byte of a two-byte character: 0x81-0x9F or 0xE0-0xFC.
inline bool IsLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Converts UTF-8 to CP932. Returns false (and leaves `out` with what converted) when the
// input holds a character CP932 cannot represent or is not valid UTF-8.
bool FromUtf8(std::string_view utf8, std::string& out);
// Converts CP932 to UTF-8. Invalid sequences become U+FFFD rather than failing.
std::string ToUtf8(std::string_view cp932);
// Convenience: FromUtf8, replacing unconvertible characters by '?'.
std::string FromUtf8(std::string_view utf8);

// Length of the character at `pos` (1 or 2); a lead byte at the very end counts as 1.
size_t CharLength(std::string_view s, size_t pos);
// Largest prefix length <= maxBytes that does not split a two-byte character.
size_t ClampToCharBoundary(std::string_view s, size_t maxBytes);
// True when `pos` is the start of a character (not the trail byte of a pair).
bool IsCharBoundary(std::string_view s, size_t pos);

// ASCII-only case folding that never touches the trail byte of a pair.
std::string ToUpperAscii(std::string_view s);
std::string ToLowerAscii(std::string_view s);
// Compares ignoring ASCII case; trail bytes compare exactly. Returns <0, 0, >0.
int CompareNoCase(std::string_view a, std::string_view b);
inline bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareNoCase(a, b) == 0;
}
// Finds `needle` in `hay` from `from`, only at character boundaries (never matching a
// trail byte as the start of a match). Returns npos when absent.
size_t Find(std::string_view hay, std::string_view needle, size_t from = 0);

}  // namespace sjis

// A UTF-8 literal converted once to CP932; the returned reference stays valid for the
// life of the program. Use for every text the program shows or compares.
const std::string& SJ(const char* utf8literal);
