// Path text operations of the editor on CP932 paths ("\" or "/" separators; a trail byte
// 0x5C of a double-byte character is never a separator).
#pragma once

#include <string>

// The part of the path up to and including its last "\"; without "\" the same with "/";
// with neither, the path itself.
std::string NormalizePath(const std::string& path);
// The text after the last separator ("\" or "/").
std::string GetLastPathComponent(const std::string& path);
// Splits at the last "." of the last path component: base gets the part before it, the
// result is the extension (empty, and base the whole path, when that component has none).
std::string SplitPathExtension(const std::string& path, std::string& base);
