/*
 * Scans a CP932 path once, testing each component as its end is reached.
 */
#include "shell/safe_path.h"

#include "platform/sjis.h"

bool IsSafeRelativePath(std::string_view path) {
  if (path.empty()) return false;
  size_t start = 0;
  // The position i == size() counts as a separator, so the last component is tested too; "a\"
  // fails on the empty part after it.
  for (size_t i = 0; i <= path.size(); ++i) {
    bool separator = i == path.size();
    if (!separator) {
      const auto c = static_cast<unsigned char>(path[i]);
      if (sjis::IsLeadByte(c) && i + 1 < path.size()) {
        ++i;  // a trail byte 0x5C is no separator
        continue;
      }
      if (c == ':' || c == '\0') return false;
      separator = c == '\\' || c == '/';
    }
    if (separator) {
      const std::string_view part = path.substr(start, i - start);
      if (part.empty() || part == "." || part == "..") return false;
      start = i + 1;
    }
  }
  return true;
}
