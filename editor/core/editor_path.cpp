/*
 * Splits CP932 path strings into folder, last component and extension with forward scans that step
 * over double-byte characters, looking at the text alone and not at the disk.
 */
#include "editor/core/editor_path.h"

#include "platform/sjis.h"

namespace {
// Position of the last separator byte `sep` that is not a trail byte, or npos.
size_t LastSeparator(const std::string& path, bool slashToo, char only = 0) {
  size_t last = std::string::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    // Trail bytes can only be recognised from the front, so this scan cannot be turned into a
    // search from the end.
    if (sjis::IsLeadByte(c)) {
      ++i;
      continue;
    }
    if (only ? c == static_cast<unsigned char>(only) : (c == '\\' || (slashToo && c == '/'))) last = i;
  }
  return last;
}
}  // namespace

std::string NormalizePath(const std::string& path) {
  // A "\" wins over a later "/": "a\b/c" gives "a\" here.
  size_t p = LastSeparator(path, false, '\\');
  if (p == std::string::npos) p = LastSeparator(path, false, '/');
  if (p == std::string::npos) return path;
  return path.substr(0, p + 1);
}

std::string GetLastPathComponent(const std::string& path) {
  size_t p = LastSeparator(path, true);
  return p == std::string::npos ? path : path.substr(p + 1);
}

std::string SplitPathExtension(const std::string& path, std::string& base) {
  size_t sep = LastSeparator(path, true);
  // Starting behind the separator keeps folder dots out: "a.b\c" has no extension.
  size_t start = sep == std::string::npos ? 0 : sep + 1;
  size_t dot = std::string::npos;
  for (size_t i = start; i < path.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    if (sjis::IsLeadByte(c)) {
      ++i;
      continue;
    }
    if (c == '.') dot = i;
  }
  if (dot == std::string::npos) {
    base = path;
    return std::string();
  }
  // path is read again after this assignment, so base must be a different string.
  base = path.substr(0, dot);
  return path.substr(dot + 1);
}
