/*
 * Cuts and rewrites Shift-JIS cell text. Searches move by whole characters, because the second
 * byte of a two-byte character can have the value of an ASCII character or a lead byte.
 */
#include "tables/spec_text.h"

#include "platform/sjis.h"
#include "tables/text_field.h"

namespace spectext {

std::string TextBeforeLastNo(std::string_view text) {
  const std::string& no = SJ("の");
  size_t last = std::string_view::npos;
  for (size_t pos = 0; pos < text.size(); pos += sjis::CharLength(text, pos)) {
    if (text.substr(pos, no.size()) == no) last = pos;
  }
  // A match at offset 0 would leave an empty name, so the whole text is returned.
  if (last == std::string_view::npos || last == 0) return std::string(text);
  return std::string(text.substr(0, last));
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(text);
  std::string out;
  size_t pos = 0;
  while (true) {
    const size_t hit = sjis::Find(text, from, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    out.append(to);
    // The search resumes behind the hit in the source, so inserted text is not searched again:
    // "aa" with "a" replaced by "aa" gives "aaaa" and ends.
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

std::vector<std::string> OptionParts(std::string_view options) {
  std::vector<std::string> parts;
  std::string_view cursor = options;
  while (!cursor.empty()) {
    std::vector<std::string> split;
    SplitString(ReadTextField(cursor), ';', split);
    for (std::string& part : split)
      if (!part.empty()) parts.push_back(std::move(part));
  }
  return parts;
}

}  // namespace spectext
