#include "editor/core/dictionaries.h"

#include <vector>

#include "editor/core/editor_file.h"
#include "editor/core/page_set.h"
#include "platform/sjis.h"

namespace {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  size_t pos = 0;
  for (;;) {
    size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) {
      if (pos < text.size()) lines.push_back(text.substr(pos));
      break;
    }
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

int MonsterAttributeCode(const std::string& mark) {
  static const char* const kMarks[] = {"獣", "人", "死", "飛", "吸", "水", "火", "氷", "雷"};
  for (int i = 0; i < 9; ++i)
    if (mark == SJ(kMarks[i])) return i + 1;
  return 0;
}

bool ReadGameDictionary(const std::string& baseFolder, const std::string& name, std::string& text) {
  if (EditorReadPlainFile(baseFolder + "\\dictionary\\" + name, text) == 0) return true;
  return EditorReadPlainFile("dictionary\\" + name, text) == 0;
}

void ParseMonsterAttributes(const std::string& text, MonsterAttributeMap& map) {
  map.clear();
  for (const std::string& line : SplitLines(text)) {
    size_t i = 0;
    while (i < line.size() && !IsBlank(line[i])) i += sjis::CharLength(line, i);
    std::string name = line.substr(0, i);
    int codes[2] = {0, 0};
    if (i < line.size()) {
      ++i;  // the separator
      for (int k = 0; k < 2 && i < line.size(); ++k) {
        size_t n = sjis::CharLength(line, i);
        codes[k] = MonsterAttributeCode(line.substr(i, n));
        i += n;
      }
    }
    if (codes[0] != 0) map.emplace(name, std::make_pair(codes[0], codes[1]));  // first wins
  }
}

void LoadMonsterAttributes(const std::string& baseFolder, MonsterAttributeMap& map) {
  std::string text;
  map.clear();
  if (ReadGameDictionary(baseFolder, "monster.txt", text)) ParseMonsterAttributes(text, map);
}

void ParseFlagDictionary(const std::string& text, FlagDictionary& flags) {
  flags.clear();
  for (const std::string& line : SplitLines(text)) {
    size_t comma = line.find(',');
    std::string name = line.substr(0, comma);
    int column = 1;
    if (comma != std::string::npos) {
      size_t i = comma + 1;
      bool negative = false;
      if (i < line.size() && line[i] == '-') {
        negative = true;
        ++i;
      }
      long long v = 0;
      bool digit = false;
      for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        digit = true;
        v = std::min(v * 10 + (line[i] - '0'), 0x7FFFFFFFLL);
      }
      if (digit) column = static_cast<int>(negative ? -v : v);
    }
    flags.emplace(name, column);
  }
}

void LoadFlagDictionary(FlagDictionary& flags) {
  std::string text;
  flags.clear();
  if (EditorReadPlainFile(kFlagDictionaryName, text) == 0) ParseFlagDictionary(text, flags);
}

void LoadNameDictionaries(const std::string& baseFolder, SPageSet& pages) {
  std::string text;
  if (ReadGameDictionary(baseFolder, "item.txt", text)) {
    std::vector<std::string> lines = SplitLines(text);
    for (size_t k = 0; k < lines.size(); ++k) pages.tables[3].SetCell(0, static_cast<int>(k), lines[k]);
  }
  if (ReadGameDictionary(baseFolder, "monster.txt", text)) {
    std::vector<std::string> lines = SplitLines(text);
    for (size_t k = 0; k < lines.size(); ++k) {
      const std::string& line = lines[k];
      size_t i = 0;
      while (i < line.size() && IsBlank(line[i])) ++i;
      std::string word;
      if (i < line.size() && line[i] == '"') {
        size_t close = line.find('"', i + 1);
        word = line.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
      } else {
        size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) i += sjis::CharLength(line, i);
        word = line.substr(start, i - start);
      }
      pages.tables[4].SetCell(0, static_cast<int>(k), word);
    }
  }
}

std::pair<int, int> GetMonsterAttribute(const MonsterAttributeMap& map, const std::string& name) {
  auto it = map.find(name);
  return it == map.end() ? std::make_pair(0, 0) : it->second;
}

bool IsFlagColumn(const FlagDictionary& flags, const std::string& rowName, int column) {
  auto [first, last] = flags.equal_range(rowName);
  for (auto it = first; it != last; ++it)
    if (it->second == column) return true;
  return false;
}
