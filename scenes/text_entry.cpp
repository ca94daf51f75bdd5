/*
 * Keeps a line of up to ten typed characters as two parallel arrays: the plain CP932 character,
 * and a mark telling whether the slot is filled and how it is voiced. MoveAcross and MoveDown
 * steer the grid cursor, Press acts on the cell under it, and Compose joins slots and marks into
 * the final text. Reset must run first, because the default marks of 0 would count as filled
 * slots.
 */
#include "scenes/text_entry.h"

#include <map>

#include "platform/sjis.h"

namespace {

// Each page holds 70 two-byte characters, seven rows of ten; the full-width blanks are cells too,
// and without them the later cells would shift.
const char* const kPages[3] = {
    "あいうえおはひふへほかきくけこまみむめもさしすせそや　ゆ　よたちつてとらりるれろ"
    "なにぬねのわをん゛゜ぁぃぅぇぉゃゅょっー０１２３４５６７８９",
    "アイウエオハヒフヘホカキクケコマミムメモサシスセソヤ　ユ　ヨタチツテトラリルレロ"
    "ナニヌネノワヲン゛゜ァィゥェォャュョッー０１２３４５６７８９",
    "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ＋－！？ａｂｃｄｅｆｇｈｉｊ"
    "ｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ　　　　０１２３４５６７８９"};

// Pairs of UTF-8 characters (plain, voiced), converted once.
std::map<std::string, std::string> MakeMap(const char* plain, const char* voiced) {
  std::map<std::string, std::string> map;
  const std::string& p = SJ(plain);
  const std::string& v = SJ(voiced);
  for (size_t i = 0; i + 1 < p.size() && i + 1 < v.size(); i += 2) map[p.substr(i, 2)] = v.substr(i, 2);
  return map;
}

const std::map<std::string, std::string>& Dakuten() {
  static const auto map = MakeMap("かきくけこさしすせそたちつてとはひふへほカキクケコサシスセソタチツテトハヒフヘホ",
                                  "がぎぐげござじずぜぞだぢづでどばびぶべぼガギグゲゴザジズゼゾダヂヅデドバビブベボ");
  return map;
}

const std::map<std::string, std::string>& Handakuten() {
  static const auto map = MakeMap("はひふへほハヒフヘホ", "ぱぴぷぺぽパピプペポ");
  return map;
}

// Command column → the character column when leaving row 0, and back.
constexpr int kCommandToColumn[5] = {0, 1, 4, 6, 8};
// Must undo kCommandToColumn: command 2 goes down to column 4, and column 4 comes back to command
// 2.
constexpr int kColumnToCommand[10] = {0, 1, 1, 1, 2, 2, 3, 3, 4, 4};

}  // namespace

// Marks 0 and -1 also give an empty string, which Compose relies on to fall back to the plain
// character.
std::string VoicedKana(const std::string& kana, int mark) {
  const auto& map = mark == 1 ? Dakuten() : Handakuten();
  if (mark != 1 && mark != 2) return {};
  const auto it = map.find(kana);
  return it == map.end() ? std::string() : it->second;
}

void CTextEntry::Reset(int length, bool isPassword, bool offersCompletion) {
  maxLength = length < 1 ? 1 : (length > kSlots ? kSlots : length);
  password = isPassword;
  completes = offersCompletion;
  HideCompletion();
  position = column = row = page = 0;
  slots.fill(SJ("　"));
  marks.fill(-1);
}

std::string CTextEntry::CharacterAt(int p, int r, int c) {
  if (p < 0 || p > 2 || r < 1 || r > 7 || c < 0 || c > 9) return {};
  // Row 2, column 3 gives byte 26, which is け on the first page.
  return SJ(kPages[p]).substr(static_cast<size_t>((r - 1) * 20 + c * 2), 2);
}

int CTextEntry::TargetSlot() const {
  // After typing, the cursor rests on the next empty slot, so voicing goes to the character before
  // it; on a full line it stays on the last character, which is then the target itself.
  if (marks[static_cast<size_t>(position)] == -1 && position > 0) return position - 1;
  return position;
}

CTextEntry::EPress CTextEntry::Press() {
  if (row > 0) {
    const std::string ch = CharacterAt(page, row, column);
    if (ch == SJ("゛")) {
      ToggleVoicing(1);
    } else if (ch == SJ("゜")) {
      ToggleVoicing(2);
    } else {
      slots[static_cast<size_t>(position)] = ch;
      marks[static_cast<size_t>(position)] = 0;
      HideCompletion();
      if (position < maxLength - 1) {
        ++position;
      } else {
        // A full line sends the cursor to the done command, so the next confirm finishes the
        // entry.
        row = 0;
        column = kDone;
      }
    }
    return kPressTyped;
  }
  switch (column) {
    case kPage:
      page = (page + 1) % 3;
      return kPressPage;
    case kDirect:
      return kPressDirect;
    case kAdvance:
      if (completes) return kPressComplete;
      if (password && position + 1 < maxLength) ++position;
      return kPressTyped;
    case kBack:
      if (position > 0) --position;
      return kPressTyped;
    default:
      return kPressDone;
  }
}

void CTextEntry::NextCompletion(const std::vector<int>& offer) {
  if (completions.empty()) {
    completions = offer;
    completionIndex = completions.empty() ? -1 : 0;
    return;
  }
  // With three kinds the index runs 0, 1, 2, 0; a new offer is ignored until HideCompletion
  // empties the list.
  completionIndex = (completionIndex + 1) % static_cast<int>(completions.size());
}

int CTextEntry::CompletionKind() const {
  if (completionIndex < 0 || completionIndex >= static_cast<int>(completions.size())) return -1;
  return completions[static_cast<size_t>(completionIndex)];
}

void CTextEntry::Erase() {
  if (IsCompletionShown()) {
    HideCompletion();
    return;
  }
  const auto at = static_cast<size_t>(position);
  if (marks[at] == -1) {
    if (position == 0) return;
    slots[at - 1] = SJ("　");
    marks[at - 1] = -1;
    --position;
    return;
  }
  // On a filled slot the rest closes up and the cursor stays: erasing at position 1 in あいう leaves
  // あう.
  for (size_t i = at; i + 1 < kSlots; ++i) {
    slots[i] = slots[i + 1];
    marks[i] = marks[i + 1];
  }
  slots[kSlots - 1] = SJ("　");
  marks[kSlots - 1] = -1;
}

void CTextEntry::ToggleVoicing(int mark) {
  const auto at = static_cast<size_t>(TargetSlot());
  int& m = marks[at];
  if (m == -1) return;
  if (mark == -1) {
    // Counts the states to cycle through: か has two (0, 1), は has three (0, 1, 2). This works
    // because each kana with a handakuten form also has a dakuten form.
    int n = 1;
    if (!VoicedKana(slots[at], 1).empty()) ++n;
    if (!VoicedKana(slots[at], 2).empty()) ++n;
    m = (m + 1) % n;
    return;
  }
  // A different mark is left alone: ゜ on a slot with mark 1 does nothing until ゛ clears it.
  if (m == 0) m = mark;
  else if (m == mark) m = 0;
}

void CTextEntry::MoveAcross(bool left) {
  const int b = row == 0 ? 5 : 10;
  column = left ? (column + b - 1) % b : (column + 1) % b;
}

void CTextEntry::MoveDown(bool up) {
  if (row == 0) column = kCommandToColumn[column < 0 || column > 4 ? 0 : column];
  row = up ? (row + kRows - 1) % kRows : (row + 1) % kRows;
  if (row == 0) column = kColumnToCommand[column < 0 || column > 9 ? 0 : column];
}

std::string CTextEntry::Compose() const {
  std::string text;
  // The text ends at the first empty slot, even if later ones are filled. A password of three
  // characters gets no trailing blank, as the blank is added only before a filled slot.
  for (int i = 0; i < kSlots && marks[static_cast<size_t>(i)] != -1; ++i) {
    if (password && (i == 3 || i == 6)) text += " ";
    const std::string& ch = slots[static_cast<size_t>(i)];
    const std::string voiced = VoicedKana(ch, marks[static_cast<size_t>(i)]);
    text += voiced.empty() ? ch : voiced;
  }
  return text;
}
