/*
 * Provides the header test, line count, number scan and path building for system tables, and reads
 * the camp shop list with them. Failures come back as return codes and are not logged here. The
 * shop list needs a name lookup installed beforehand; without one each name is unknown and the
 * list ends up empty.
 */
#include "tables/system_data.h"

#include <climits>
#include <cstring>

#include "shell/file.h"
#include "tables/name_lookup.h"
#include "tables/no_id.h"
#include "tables/text_field.h"

int CheckDataHeader(CFile& file) {
  const std::string name = file.GetName();
  if (name.find("dungeon\\") != std::string::npos ||
      name.find("dungeon/") != std::string::npos) {
    return 0;
  }
  std::string_view line;
  if (file.ReadLineView(line) != 0) return -1;
  size_t end = 0;
  while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\n') {
    ++end;
  }
  return std::string_view(line).substr(0, end) == kDataHeaderToken ? 0 : -1;
}

size_t CountLines(const CFile& file) {
  const auto* text = reinterpret_cast<const char*>(file.GetMemory());
  if (text == nullptr) return 0;
  const char* const end = text + file.GetSize();
  // Starting at 1 counts a last line that has no line feed: "a\nb" gives 2. A closing line feed
  // adds one, so "a\nb\n" gives 3, which only reserves a spare place.
  size_t lines = 1;
  for (const char* at = text; at < end; ++at, ++lines) {
    at = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
    if (at == nullptr) break;
  }
  return lines;
}

int ScanDecimal(std::string_view text, bool* hasDigits) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  long long value = 0;
  bool digits = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    digits = true;
    // Once the value passes the int range, further digits are consumed but not added, so the long
    // long cannot overflow: "99999999999" stops at 9999999999 and is returned as INT_MAX.
    if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (text[i] - '0');
  }
  if (hasDigits != nullptr) *hasDigits = digits;
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

std::string SystemTextPath(std::string_view fileName) {
  std::string path = "data\\text\\";
  path.append(fileName);
  return path;
}

namespace {
int g_baseShopEntryCount = 0;

int ReadNumberCell(std::string_view& cursor, int fallback) {
  const std::string cell = ReadTextField(cursor);
  bool digits = false;
  const int value = ScanDecimal(cell, &digits);
  // The fallback depends on digits, not on the value: a stock mark cell of "0" gives 0, while an
  // empty one gives -1.
  return digits ? value : fallback;
}
}  // namespace

int ReadBaseShopList(std::string_view path, std::vector<SBaseShopEntry>& list) {
  CFile file;
  if (file.Read(path) != 0) return 1;
  list.clear();
  std::string line;
  while (file.ReadLine(line) == 0) {
    // With position 0, rfind tests only the start of the line, so "//" further along does not make
    // it a comment.
    if (line.empty() || line.rfind("//", 0) == 0) continue;
    std::string_view cursor(line);
    const std::string name = ReadTextField(cursor);
    const uint16_t kind = GetNameLookup().GetItemKindByName(name);
    if (kind == kNoId) continue;
    SBaseShopEntry entry;
    entry.item = kind;
    entry.count = ReadNumberCell(cursor, 1);
    entry.cost = ReadNumberCell(cursor, 100);
    entry.stockMark = ReadNumberCell(cursor, -1);
    if (entry.count < 1) entry.count = 1;
    if (entry.cost < 1) entry.cost = 100;
    list.push_back(entry);
  }
  // Set only after a completed read, so a failed one leaves the earlier count standing along with
  // the caller's list.
  g_baseShopEntryCount = static_cast<int>(list.size());
  return 0;
}

int GetBaseShopEntryCount() { return g_baseShopEntryCount; }
