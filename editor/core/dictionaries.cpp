/*
 * Reads the text dictionaries and answers lookups on them. The Load functions fetch a file,
 * SplitLines cuts it at CR LF, and the parsers fill a map of monster attributes or a multimap of
 * flag columns; LoadNameDictionaries writes names straight into two tables of the page set
 * instead. Lookups compare names byte for byte, in the encoding of the files. EnsureFlagDictionary
 * has to run before LoadFlagDictionary if a missing flag file is to be replaced by the default
 * text.
 */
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
  // Empty lines in the middle are kept, because LoadNameDictionaries uses the line index as the
  // row: "a", CR LF, CR LF, "b" gives three lines. A CR LF at the very end adds no further line,
  // and an LF alone doesn't split.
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
  // The position in this list plus one is the code, so reordering it changes every result. SJ
  // brings the marks into the encoding of the dictionary text before they are compared.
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
      // Exactly one separator is skipped. With two blanks the second would be read as the first
      // mark, give code 0, and the line would be left out.
      ++i;  // the separator
      for (int k = 0; k < 2 && i < line.size(); ++k) {
        size_t n = sjis::CharLength(line, i);
        codes[k] = MonsterAttributeCode(line.substr(i, n));
        i += n;
      }
    }
    // A name followed by 獣飛 is stored as (1, 4), and by 獣 alone as (1, 0). Without a known first
    // mark nothing is stored, so a first code of 0 from GetMonsterAttribute means the monster has
    // no entry.
    if (codes[0] != 0) map.emplace(name, std::make_pair(codes[0], codes[1]));  // first wins
  }
}

void LoadMonsterAttributes(const std::string& baseFolder, MonsterAttributeMap& map) {
  std::string text;
  // Cleared before reading, so a file that can't be read leaves an empty map and not the entries
  // of an earlier load.
  map.clear();
  if (ReadGameDictionary(baseFolder, "monster.txt", text)) ParseMonsterAttributes(text, map);
}

void ParseFlagDictionary(const std::string& text, FlagDictionary& flags) {
  flags.clear();
  for (const std::string& line : SplitLines(text)) {
    size_t comma = line.find(',');
    std::string name = line.substr(0, comma);
    // Column 1 holds when the comma or the digits are missing: "name" and "name,x" both give 1,
    // while "name,3x" gives 3.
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
    // A multimap, so a row name listed on several lines keeps all its columns.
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
    // The whole line is the item name, blanks included, and line k goes to row k. When the file
    // can't be read, the page's cells stay as they are.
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
        // A quoted name may contain blanks: "ab cd" in quotes gives ab cd. If the closing quote is
        // missing, the rest of the line is taken.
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

const std::string& DefaultFlagDictionaryText() {
  // Rows whose value cell is an on/off switch: the flag keys of the base table (value in
  // column 1) and of the floor table (value in column 3). The item page's flag columns are
  // fixed in the editor and need no entry.
  static const std::string text = [] {
    // Some rows are listed with both full-width ＭＨ and plain MH because IsFlagColumn matches the
    // name exactly; a spelling not listed here isn't treated as a flag.
    std::string utf8 =
    // base: key, value
    "アイテムの性能が識別済み,1\n"
    "アイテムのランクが識別済み,1\n"
    "レベル差で獲得経験値が変動,1\n"
    "泥棒失敗しても生き残る,1\n"
    "レベルが上がるとＨＰが全回復,1\n"
    "仲間が倒れると終了,1\n"
    "モンスターがレベルアップで状態異常を回復,1\n"
    "モンスターが同士討ちでランクアップ,1\n"
    "魂モンスターが憑依できる,1\n"
    "ダメージで所持金が減る,1\n"
    "最後のフロアに店を出さない,1\n"
    "店のあるフロアに落とし穴を出さない,1\n"
    "最後のフロアに落とし穴を出さない,1\n"
    "デバッグモード,1\n"
    // floor: key, from floor, to floor, value
    "部屋連結は長方形のみ,3\n"
    "強化値が負の装備品は呪われている,3\n"
    "MHがあるときは通常モンスターを減らす,3\n"
    "ＭＨがあるときは通常モンスターを減らす,3\n"
    "孤立部屋があれば柔らかい壁にする,3\n"
    "迷路にも罠を配置,3\n"
    "部屋の入り口にも罠を配置,3\n"
    "部屋の孤立を許可,3\n"
    "孤立した部屋にワープを設置,3\n"
    "配置アイテムの呪い状態を隠す,3\n"
    "配置アイテムの封印状態を隠す,3\n"
    "階段をＭＨに配置する,3\n"
    "階段をMHに配置する,3\n"
    "階段をモンスターハウスに配置する,3\n"
    "必ずＭＨから開始する,3\n"
    "必ずMHから開始する,3\n"
    "必ずモンスターハウスから開始する,3\n"
    "ＭＨから開始しない,3\n"
    "MHから開始しない,3\n"
    "モンスターハウスから開始しない,3\n"
    "階段部屋から開始しない,3\n"
    "開始部屋にモンスターがいない,3\n"
    "ボーナス階段を壁の中に配置する,3\n"
    "プレイヤーが倒した敵の経験値を仲間も得られる,3\n"
    "仲間が倒した敵の経験値をプレイヤーも得られる,3\n"
    "罠が壊れる,3\n"
    "魔力使用,3\n"
    "マップが初めから全表示,3\n"
    "アイテム位置が初めから全表示,3\n"
    "通路の状態が見える,3\n"
    "モンスターの位置がわかる,3\n"
    "アイテムの位置がわかる,3\n"
    "モンスターの固有アイテム,3\n"
    "モンスターの姿が見えない,3\n"
    "モンスターが撃った矢は拾えない,3\n"
    "すべての罠が見える,3\n"
    "敵が罠にかかる,3\n"
    "罠を拾える,3\n"
    "投げた罠が足元で起動する,3\n"
    "仕掛けた罠を起動できる,3\n"
    "落とし穴で次のフロアに移動しない,3\n"
    "同じ部屋にモンスターが発生する,3\n"
    "強さをすべて初期化,3\n"
    "見渡すことができる,3\n"
    "特殊フロアに特殊モンスターハウスを配置しない,3\n"
    "特殊フロアに特殊MHを配置しない,3\n"
    "特殊フロアに特殊ＭＨを配置しない,3\n"
    "パズルダンジョン,3\n";
    std::string out;
    for (char c : sjis::FromUtf8(utf8)) {
      // SplitLines recognises only CR LF, so with bare LF the whole text would parse as a single
      // line.
      if (c == '\n') out += "\r\n";
      else out.push_back(c);
    }
    return out;
  }();
  return text;
}

bool EnsureFlagDictionary() {
  if (EditorFileExists(kFlagDictionaryName)) return true;
  // The folder has to exist before the file can be written into it.
  if (!EditorIsFolder("dictionary") && !EditorCreateFolder("dictionary")) return false;
  return EditorWriteFile(kFlagDictionaryName, DefaultFlagDictionaryText()) == 0;
}
