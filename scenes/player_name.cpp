/*
 * Decides which player names may go into a save file's name and reads the slot and name back out
 * of one. ParseSlotFileName checks the extension and hands on to ParseSaveFileName, which gives
 * the text after the digits to IsValidPlayerName, so entry and reading share one rule. Names and
 * paths are walked by CP932 character, so a trail byte is not taken for a separator.
 */
#include "scenes/player_name.h"

#include <cstring>

#include "platform/sjis.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsValidPlayerName(const std::string& name) {
  if (name.empty() || IsDigit(name[0])) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (sjis::IsLeadByte(c)) {
      if (i + 1 >= name.size()) return false;
      const auto t = static_cast<unsigned char>(name[i + 1]);
      if (t < 0x40 || t == 0x7F || t > 0xFC) return false;
      ++i;
      continue;
    }
    if (c < 0x20 || c == 0x7F) return false;
    // strchr would also match a zero byte, its terminator, but the control test above has already
    // refused that.
    if (std::strchr("\\/:*?\"<>|.#", static_cast<char>(c)) != nullptr) return false;
  }
  return true;
}

bool ParseSaveFileName(const std::string& fileName, int& slot, std::string& name) {
  if (fileName.size() < 4) return false;
  int number = 0;
  for (size_t i = 0; i < 4; ++i) {
    if (!IsDigit(fileName[i])) return false;
    number = number * 10 + (fileName[i] - '0');
  }
  // The name runs to the first "." that is a character of its own, not a trail byte.
  size_t end = 4;
  while (end < fileName.size() && fileName[end] != '.') end += sjis::IsLeadByte(static_cast<unsigned char>(fileName[end])) ? 2 : 1;
  // A lead byte as the last byte steps end to size + 1. With no dot, end stops at the size and the
  // whole rest is the name.
  if (end > fileName.size()) return false;
  const std::string rest = fileName.substr(4, end - 4);
  if (!IsValidPlayerName(rest)) return false;
  // The outputs are written only after the checks, so a failed parse leaves them unchanged.
  slot = number;
  name = rest;
  return true;
}

bool ParseSlotFileName(const std::string& fileName, int& slot, std::string& name) {
  const size_t dot = fileName.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string ext = fileName.substr(dot);
  return (ext == ".head" || ext == ".main") && ParseSaveFileName(fileName, slot, name);
}

std::string NameFileInMessage(const std::string& text, const std::string& path) {
  std::string shown = path;
  // Only a lone "\\" separates: a trail byte that happens to be 0x5C stays.
  for (size_t i = 0; i < shown.size(); i += sjis::IsLeadByte(static_cast<unsigned char>(shown[i])) ? 2 : 1)
    if (shown[i] == '\\') shown[i] = '/';
  return path.empty() ? text : text + "\n" + shown;
}
