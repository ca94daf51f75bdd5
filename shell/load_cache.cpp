/*
 * Turns a text list into a map from number to file path. ReadListFile takes the file line by line
 * through a fixed buffer and hands the lines it does not skip to TakeLine, which cuts out the
 * name, settles the number and stores the pair. The member overload fills the cache's own map,
 * which FindEntry searches.
 */
#include "shell/load_cache.h"

#include <climits>
#include <cstring>

#include "shell/file.h"

namespace {

bool IsListBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// Handles one line; false when it gives no number (the list ends there).
bool TakeLine(std::string_view line, bool numbered, int index, std::string_view folder,
              std::map<int, std::string>& entries) {
  size_t nameEnd = line.find_first_of(",/");
  if (nameEnd == std::string_view::npos) nameEnd = line.size();
  std::string file(folder);
  file.append(line.substr(0, nameEnd));
  int number = index;
  if (numbered) {
    size_t p = nameEnd;
    while (p < line.size() && (IsListBlank(line[p]) || line[p] == ',')) ++p;
    bool negative = false;
    if (p < line.size() && (line[p] == '+' || line[p] == '-')) {
      negative = line[p] == '-';
      ++p;
    }
    if (p >= line.size() || line[p] < '0' || line[p] > '9') return false;
    long long value = 0;
    while (p < line.size() && line[p] >= '0' && line[p] <= '9') {
      // Once the value reaches INT_MAX further digits are consumed but not added, so a long run
      // cannot overflow: 99999999999 stops growing at 9999999999 and is then cut to 2147483647.
      if (value < INT_MAX) value = value * 10 + (line[p] - '0');
      ++p;
    }
    if (value > INT_MAX) value = INT_MAX;
    number = static_cast<int>(negative ? -value : value);
  }
  entries[number] = std::move(file);
  return true;
}

}  // namespace

int CLoadCache::ReadListFile(std::string_view path, bool numbered, std::string_view folder,
                             std::map<int, std::string>& entries) {
  CFile file;
  if (file.Read(path) != 0) return 1;
  char buffer[256];
  int index = 0;
  for (;;) {
    int r = file.ReadLineInto(buffer, sizeof buffer);
    if (r != 0 && r != 2) break;
    std::string_view line(buffer, std::strlen(buffer));
    if (line.empty() || line.substr(0, 2) == "//") continue;
    if (!TakeLine(line, numbered, index, folder, entries)) return 2;
    // Skipped lines do not advance the index: a name, a "//" line and another name get 0 and 1.
    ++index;
  }
  return 0;
}

int CLoadCache::ReadListFile(std::string_view path, bool numbered) {
  return ReadListFile(path, numbered, folder_, entries_);
}

const std::string* CLoadCache::FindEntry(int number) const {
  auto it = entries_.find(number);
  return it == entries_.end() ? nullptr : &it->second;
}
