/*
 * Splits a talk-event text into lines and plays them against a host, pausing after dialogue and
 * update lines. The opening methods store the lines and a name, and a non-empty name is what marks
 * a script as pending. Run feeds the lines one at a time to RunLine, which tells dialogue from
 * commands by the first byte, calls the host and returns a code that decides whether Run goes on.
 * The position survives between calls, so the scene has to keep calling Run until the script
 * closes itself.
 */
#include "game/talk_event.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "platform/sjis.h"
#include "shell/file.h"

namespace {

const std::map<std::string, int>& CommandWords() {
  static const std::map<std::string, int> words = {
      {"left", 2},  {"center", 3}, {"right", 4}, {"update", 6},
      {"sound", 7}, {"check", 8},  {"move", 9},  {"end", 10},
  };
  return words;
}

const std::map<std::string, int>& PortraitNames() {
  static const std::map<std::string, int> names = {
      {"null", -1},
      {sjis::FromUtf8("ヴェルミラ通常"), 14000},
      {sjis::FromUtf8("vaz通常"), 14020},
      {sjis::FromUtf8("zid通常"), 14040},
      {sjis::FromUtf8("voz通常"), 14060},
      {sjis::FromUtf8("zav通常"), 14080},
  };
  return names;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The next word from `pos` (up to a blank); `pos` ends past the blanks after it.
std::string ReadWord(const std::string& line, size_t& pos) {
  const size_t start = pos;
  while (pos < line.size() && !IsBlank(line[pos])) {
    // A double-byte character stays whole, so a trail byte never ends a word.
    if (sjis::IsLeadByte(static_cast<unsigned char>(line[pos])) && pos + 1 < line.size())
      pos += 2;
    else
      ++pos;
  }
  std::string word = line.substr(start, pos - start);
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  return word;
}

// A signed decimal number; false when there are no digits.
bool ReadNumber(const std::string& line, size_t& pos, int& value) {
  size_t p = pos;
  bool negative = false;
  if (p < line.size() && (line[p] == '+' || line[p] == '-')) negative = line[p++] == '-';
  const size_t digitsStart = p;
  int64_t v = 0;
  while (p < line.size() && line[p] >= '0' && line[p] <= '9') {
    // Digits past the bound are consumed but no longer added, so v stays below 100000000000 and
    // cannot overflow; 99999999999999 ends as 2147483647 after the clamp.
    if (v < 10000000000LL) v = v * 10 + (line[p] - '0');
    ++p;
  }
  // Without digits both value and pos stay as they were, so the caller's default stands.
  if (p == digitsStart) return false;
  if (negative) v = -v;
  v = std::max<int64_t>(std::min<int64_t>(v, INT32_MAX), INT32_MIN);
  value = static_cast<int>(v);
  pos = p;
  return true;
}

}  // namespace

void CTalkScript::OpenText(const std::string& text, const std::string& name) {
  Close();
  name_ = name.empty() ? "memory" : name;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines_.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  // A last line without a line end still counts, while a text that ends in a line break gets no
  // extra empty line.
  if (!line.empty()) lines_.push_back(line);
}

int CTalkScript::OpenFile(const std::string& name) {
  CFile file;
  const int rc = file.Read(name);
  // A failed read returns before OpenText, so a script that was already open stays open at its
  // position.
  if (rc != 0) return rc;
  const uint8_t* data = file.GetMemory();
  const std::string text = data != nullptr
                               ? std::string(reinterpret_cast<const char*>(data), file.GetSize())
                               : std::string();
  OpenText(text, name);
  return 0;
}

void CTalkScript::Close() {
  name_.clear();
  lines_.clear();
  next_ = 0;
}

bool CTalkScript::Run(ITalkScriptHost& host) {
  if (!IsPending()) return false;
  while (next_ < lines_.size()) {
    // The position moves on before the line runs, so the next call resumes after the line that
    // paused. Codes other than these two, the negative ones included, let the loop continue.
    const int code = RunLine(lines_[next_++], host);
    if (code == kDialogue || code == kUpdate) return true;
  }
  // Closing comes first, so a script that the host opened from within FinishScript would not be
  // wiped here.
  Close();
  host.FinishScript();
  return true;
}

bool CTalkScript::FindPortrait(const std::string& name, int& image) {
  const auto it = PortraitNames().find(name);
  if (it == PortraitNames().end()) return false;
  image = it->second;
  return true;
}

int CTalkScript::RunLine(const std::string& line, ITalkScriptHost& host) {
  if (line.empty() || line.compare(0, 2, "//") == 0) return kEmpty;
  const unsigned char first = static_cast<unsigned char>(line[0]);
  if (sjis::IsLeadByte(first) || first == '#') {
    host.ShowDialogue(line);
    return kDialogue;
  }
  size_t pos = 0;
  const std::string word = ReadWord(line, pos);
  const auto command = CommandWords().find(word);
  if (command == CommandWords().end()) return kUnknownCommand;
  const int code = command->second;
  switch (code) {
    case 2:
    case 3:
    case 4: {
      const std::string name = ReadWord(line, pos);
      int image = -1;
      if (!FindPortrait(name, image)) return kUnknownPortrait;
      // Codes 2, 3 and 4 become slots 0, 1 and 2. The name "null" still reaches the host, as image
      // -1, and differs just in the returned code.
      host.SetPortrait(code - 2, image);
      return image == -1 ? kNullPortrait : code;
    }
    case kSound: {
      int number = 0;
      // A line without a number plays nothing.
      if (ReadNumber(line, pos, number)) host.PlaySound(number);
      return kSound;
    }
    case kCheck: {
      int number = 0;
      ReadNumber(line, pos, number);
      return kCheck;
    }
    case kMove: {
      if (!host.InDungeon()) return kMove;
      const std::string where = ReadWord(line, pos);
      if (where == "up")
        host.StepPlayer(0, -1, 4);
      else if (where == "down")
        host.StepPlayer(0, 1, 0);
      else if (where == "left")
        host.StepPlayer(-1, 0, 2);
      else if (where == "right")
        host.StepPlayer(1, 0, 6);
      host.StartPlayerMotion(1);
      return kMove;
    }
    default:
      return code;  // "update" and "end"
  }
}
