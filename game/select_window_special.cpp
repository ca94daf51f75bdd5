// The six windows of the stack that are built item by item: the dungeon command grid, the
// item-category chooser, the heroine's status panel, a character's condition list, the
// character-entry grid and the yes/no question. All use the fixed-width font.
#include <cstdio>

#include "game/ability_ids.h"
#include "game/character_conditions.h"
#include "game/condition_lines.h"
#include "game/game_resource.h"
#include "game/item_category_order.h"
#include "game/markup_text.h"
#include "game/select_window.h"
#include "platform/sjis.h"
#include "shell/game_config.h"
#include "shell/settings_file.h"
#include "tables/no_id.h"

namespace {

// Colours are 0x00BBGGRR, so the low byte is red: 0x8080FF is red at FF with green and blue at 80,
// a light red, and 0x80FFFF is a light yellow.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kGrey = kMarkupGrey;
constexpr uint32_t kRed = 0x8080FF;
constexpr uint32_t kYellow = 0x80FFFF;

SWindowItem Item(const std::string& text, uint32_t color, bool selectable) {
  return {text, color, selectable};
}

// The chooser lists the categories in the item control's display order, so that a slot
// means the same category to the window and to the menu that reads its cursor.
int CategoryAtSortOrder(int position) { return item_category_order::CategoryAt(position); }
// The inverse lookup of CategoryAtSortOrder: names are placed by slot and icons by category, so
// the two must agree or an icon lands beside another category's name.
int CategorySortOrder(int category) { return item_category_order::PositionOf(category); }

// Formats through a fixed buffer, so text past 255 bytes is dropped. The values go to snprintf
// unchecked: each must match its conversion in the pattern, and a std::string has to be passed as
// c_str().
std::string Printf(const std::string& pattern, auto... values) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, pattern.c_str(), values...);
  return buffer;
}

}  // namespace

// The dungeon name as the status panel shows it: cut after the character that reaches
// `lastIndex` of the tag, with ".." behind a cut name, then "]".
std::string MakeStatusNameTag(const std::string& name, bool full) {
  std::string tag = full ? "[" : "";
  // The limits fit the padded columns of the status lines. With double-byte characters a simple
  // name stops at 12 bytes, and ".." and "]" make 15, the width of %-15s; a full one stops at 1 +
  // 20 = 21 bytes and ends at 24, the width of %-24s.
  const size_t lastIndex = full ? 19 : 11;
  bool cut = false;
  for (size_t i = 0; i < name.size();) {
    // Advances by whole characters, so a double-byte character is never split at the cut.
    const size_t n = sjis::CharLength(name, i);
    tag.append(name, i, n);
    i += n;
    if (tag.size() > lastIndex) {
      cut = true;
      break;
    }
  }
  if (cut) tag += "..";
  return tag + "]";
}

// Fills a record from the current last level but leaves the stack alone. The caller adds the items
// and passes the record to Append, and no other window should be pushed in between, since the
// level was worked out from the stack as it stood here.
SWindowRecord CSelectWindow::SpecialRecord(int32_t type, int32_t x, int32_t y, bool newLevel, int32_t width,
                                           int32_t height, int32_t rows, int32_t indent, int32_t cursor) const {
  SWindowRecord w;
  w.SetPlacement(type, x, y, LastLevel(), newLevel);
  w.width = width;
  w.height = height;
  w.rows = rows;
  w.indent = indent;
  w.cursor = cursor;
  w.proportionalFont = false;
  return w;
}

void CSelectWindow::Append(SWindowRecord&& window) {
  // Centring uses the width and height, so both must be final before Append is called. Coordinates
  // of -1 are replaced here, and later code must read the position from the stacked record.
  window.CentreIfUnplaced();
  windows_.push_back(std::move(window));
}

// Pushes the same six entries in the same order every time, and unavailable ones are coloured and
// made unselectable instead of being left out. A cursor index therefore keeps its meaning whatever
// the flags are.
int CSelectWindow::CreateCommandGrid(int32_t x, int32_t y, bool newLevel, bool items, int32_t feetKind,
                                     int32_t, int32_t, bool blocked, int32_t, bool skills,
                                     bool dictionary) {
  SWindowRecord w = SpecialRecord(kWindowCommandGrid, x, y, newLevel, 136, 66, 3, 8, 0);
  // A missing item list takes precedence over `blocked`: the entry is then grey, and red appears
  // only when there are items that cannot be used now.
  if (!items) w.items.push_back(Item(SJ("持ち物"), kGrey, false));
  else if (blocked) w.items.push_back(Item(SJ("持ち物"), kRed, false));
  else w.items.push_back(Item(SJ("持ち物"), kWhite, true));
  SWindowItem feet;
  switch (feetKind) {
    case 9: case 12: feet = Item(SJ("足元"), kWhite, true); break;
    case 10: case 11: feet = Item(SJ("罠"), kWhite, true); break;
    case 13: feet = Item(SJ("階段"), kWhite, true); break;
    default: feet = Item(SJ("足元"), kGrey, false); break;
  }
  // Runs after the switch because it overrides every kind, including the grey default: the text
  // chosen for the feet entry stays, but it turns red and cannot be selected.
  if (blocked) {
    feet.color = kRed;
    feet.selectable = false;
  }
  w.items.push_back(feet);
  w.items.push_back(dictionary ? Item(SJ("図鑑"), kWhite, true) : Item(SJ("図鑑"), kGrey, false));
  w.items.push_back(skills ? Item(SJ("特技"), kWhite, true) : Item(SJ("特技"), kGrey, false));
  w.items.push_back(Item(SJ("情報"), kWhite, true));
  w.items.push_back(Item(SJ("その他"), kWhite, true));
  Append(std::move(w));
  return 0;
}

int CSelectWindow::CreateItemCategoryWindow(uint32_t available, int32_t x, int32_t y, bool newLevel,
                                            SGameResource&) {
  static const char* const kNames[15] = {"すべて", "武器", "盾", "矢", "食料　", "水薬", "巻物", "杖",
                                         "ペン", "魔法石", "壺", "お守り", "心", "魂の壺", "その他"};
  SWindowRecord w = SpecialRecord(kWindowItemCategory, x, y, newLevel, 240, 102, 5, 24, 0);
  // Bit i of `available` stands for slot i of the display order, not for category i. The loop ends
  // after the highest set bit, so clear bits below it give grey entries: 0b1001 lists four slots,
  // with 1 and 2 grey. A mask of 0 lists none.
  for (uint32_t i = 0; (available >> i) != 0 && i <= 14; ++i) {
    // Slot 14 is always category 14; only slots 0 to 13 go through the display order.
    const int category = i < 14 ? CategoryAtSortOrder(static_cast<int>(i)) : 14;
    const bool on = (available >> i) & 1;
    const std::string& name = SJ(kNames[category >= 0 && category <= 14 ? category : 14]);
    w.items.push_back(Item(name, on ? kWhite : kGrey, on));
  }
  Append(std::move(w));
  // Reads the position back from the stack, because x or y may have been -1 until Append centred
  // the window. The sprites need real screen coordinates, and AddSprite works on the top window,
  // so this must follow Append.
  const SWindowRecord& placed = windows_.back();
  const int32_t wx = placed.x, wy = placed.y;
  for (int category = 1; category <= 13; ++category) {
    const int p = CategorySortOrder(category);
    // Slots run down columns of five, 72 units apart, with rows of 18. Slot 7 is column 1, row 2,
    // so its icon sits at wx + 88, wy + 44. The source is picked by category instead: category 3
    // takes the 16-unit strip from 176 to 192.
    AddSprite(10, wx + 16 + 72 * (p / 5), wy + 8 + 18 * (p % 5),
              {112, 144 + 16 * (category - 1), 128, 160 + 16 * (category - 1)});
  }
  return 0;
}

int CSelectWindow::CreateStatusWindow(bool newLevel, SGameResource& game) {
  const bool simple = GetGameConfig().simpleMenuStatus;
  // Both widths are centred by hand on the 320-unit screen: (320 - 240) / 2 = 40 and (320 - 300) /
  // 2 = 10. The cursor of -1 makes it a window without one.
  SWindowRecord w = SpecialRecord(kWindowDisplay, simple ? 40 : 10, 150, newLevel, simple ? 240 : 300, 84, 5, 0, -1);

  ICharacter& player = game.GetPlayer();
  const int fullness = static_cast<int>(player.GetFullness());
  const int maxFullness = static_cast<int>(player.GetMaxFullness());
  const int attack = game.CalcAttack(player);
  const int defence = game.CalcDefense(player);
  const int strength = player.GetAttackTotal(game);
  const int protection = player.GetDefenceTotal(game);
  const int maxStrength = player.GetMaxAttack();
  const int maxProtection = player.GetMaxDefence();
  const int exp = static_cast<int>(player.GetExp());
  // The full tag brings its own "["; the simple pattern below already contains it, so the flag is
  // the opposite of `simple`.
  const std::string tag = MakeStatusNameTag(game.dungeonName, !simple);
  std::vector<std::string> lines;
  if (simple) {
    lines.push_back(Printf(SJ("[%-15s満腹度  %3d/%3d"), tag.c_str(), fullness, maxFullness));
    lines.push_back(Printf(SJ("   攻撃力 %4d  ちから  %3d/%3d"), attack, strength, maxStrength));
    lines.push_back(Printf(SJ("   防御力 %4d  まもり  %3d/%3d"), defence, protection, maxProtection));
    lines.push_back(Printf(SJ("%4dターン  経験値 %8d"), game.floorTurns / 6, exp));
  } else {
    // An empty slot holds kNoId, which is shown as power 0 without asking for the power of an item
    // that is not there.
    const int weaponPower = game.weapon == kNoId ? 0 : game.GetWeaponPower(game.weapon, true);
    const int shieldPower = game.shield == kNoId ? 0 : game.GetShieldPower(game.shield, true);
    const int level = player.GetLevel();
    // At the level cap there is no next level to look up, so the panel shows 0.
    const int next = level >= game.GetFloorRules().levelCap ? 0 : game.GetExpForLevel(level + 1, player);
    lines.push_back(Printf(SJ("%-24s満腹度  %3d/%3d"), tag.c_str(), fullness, maxFullness));
    lines.push_back(Printf(SJ("  武器 %3d 攻撃力 %4d  ちから  %3d/%3d"), weaponPower, attack, strength, maxStrength));
    lines.push_back(Printf(SJ("  盾　 %3d 防御力 %4d  まもり  %3d/%3d"), shieldPower, defence, protection,
                           maxProtection));
    // The counters advance by six for each turn shown. They are added before the division so that
    // remainders count: 5 and 7 give 12 / 6 = 2, while dividing each first would give 1.
    lines.push_back(Printf(SJ("%4d/%4dターン  経験値 %8d/%d"), game.floorTurns / 6,
                           (game.floorTurns + game.runTurns) / 6, exp, next));
  }
  for (const std::string& line : lines) w.items.push_back(Item(line, kWhite, false));
  Append(std::move(w));
  return 0;
}

// Copies the character's state into a plain view and leaves the wording, paging and layout to
// CreateConditionWindowFrom, so a new condition has to be added to the view here before it can be
// listed.
int CSelectWindow::CreateConditionWindow(int32_t character, int32_t x, int32_t y, bool newLevel,
                                         int32_t width, SGameResource& game, bool secondPage,
                                         int32_t* pageCount) {
  const ICharacter& who = game.characters.Lower().GetCharacter(character);
  SConditionView view;
  const SGoodCondition& good = who.Good();
  const SBadCondition& bad = who.Bad();
  view.speedUpTurns = good.speedUpTurns;
  view.speedLevel = good.speedUpLevel;
  view.invisible = good.invisibility > 0;
  view.invisibleTurns = good.invisibility;
  view.strengthened = good.strengthened;
  view.potStay = good.potStay;
  view.sleepDepthSeven = who.GetSleepDepth() == 7;
  view.anger = good.anger;
  view.reckless = good.recklessness;
  view.hasForm = who.GetFormType() != kNoId;
  view.forcedForm = good.forcedTransform != 0;
  view.formTurns = good.transformTurns;
  view.sleep = bad.sleep;
  view.frozen = bad.frozen;
  view.substitute = bad.substitute;
  view.paralysis = bad.paralysis;
  view.slow = bad.slowTurns;
  view.confusion = bad.confusion;
  view.sealedOrSubstitute = who.IsSealedOrSubstitute();
  view.seal = bad.seal;
  view.blind = bad.blindness;
  view.hallucination = bad.hallucination;
  view.holdTurns = bad.hold;
  // True only when both held coordinates match the character's present cell.
  view.holdCellIsOwn = bad.holdX == who.GetX() && bad.holdY == who.GetY();
  view.rooted = bad.shadowBind;
  view.powerDown = bad.weakened;
  view.attackUp = good.attackUp;
  view.attackDown = bad.attackDown;
  view.defenceUp = good.defenceUp;
  view.defenceDown = bad.defenceDown;
  view.levelUp = good.levelUp;
  view.levelDown = bad.levelDown;
  view.maxHpUp = good.maxHpUp;
  view.maxHpDown = bad.maxHpDown;
  // The heroine's timed skills of this floor, shown for whichever character is shown:
  // focus, super recovery, great strength, barrier, spirit protection, time control,
  // water escape and earth escape, by their bytes of the floor's timed-skill list.
  static constexpr size_t kTimedSkillBytes[8] = {1, 2, 3, 4, 6, 7, 10, 11};
  // Charging, the floor's awakening and the mind's eye are shown while their skills hold.
  view.charging = game.IsFloorSkillActive(ability::kCharge);
  view.awakening = game.IsFloorSkillActive(ability::kAwakening);
  view.mindsEye = game.IsFloorSkillActive(ability::kTrueSight);
  // The byte table skips some entries, so the index in the view is not the index in the floor's
  // list: skillCounters[4] comes from timedSkills[6].
  for (size_t i = 0; i < 8; ++i) view.skillCounters[i] = game.floorLists.timedSkills[kTimedSkillBytes[i]];
  return CreateConditionWindowFrom(view, x, y, newLevel, width, secondPage, pageCount);
}

int CSelectWindow::CreateConditionWindowFrom(const SConditionView& view, int32_t x, int32_t y,
                                             bool newLevel, int32_t width, bool secondPage,
                                             int32_t* pageCount) {
  std::vector<SConditionLine> lines = BuildConditionLines(view);
  const int32_t n = static_cast<int32_t>(lines.size());
  // Rounds up, and is taken before the lines are trimmed to a page: 10 lines give 1, 11 give 2,
  // and none gives 0. The caller may pass null.
  if (pageCount) *pageCount = (n + 9) / 10;
  SWindowRecord w = SpecialRecord(kWindowDisplay, x, y, newLevel, width, 0, 0, 0, -1);
  if (n <= 10) {
    w.rows = n;
    // 18 units a line plus 12 for the frame: 4 lines make 84. `secondPage` has no effect in this
    // branch.
    w.height = n * 18 + 12;
    w.y = -1;  // centred vertically whatever was asked
  } else {
    // The height of ten lines, 10 * 18 + 12, is kept on the second page too, so the window does
    // not change size between pages. With 14 lines that page has 4 rows in the same 192 units.
    w.height = 192;
    if (secondPage) lines.erase(lines.begin(), lines.begin() + 10);
    else lines.resize(10);
    w.rows = static_cast<int32_t>(lines.size());
  }
  for (const SConditionLine& line : lines) w.items.push_back(Item(line.text, line.color, false));
  Append(std::move(w));
  return 0;
}

int CSelectWindow::CreateKanaGrid(int32_t x, int32_t y, bool newLevel, int32_t page, bool header) {
  static const char* const kPages[3] = {
      "あいうえおはひふへほかきくけこまみむめもさしすせそや　ゆ　よたちつてとらりるれろ"
      "なにぬねのわをん゛゜ぁぃぅぇぉゃゅょっー０１２３４５６７８９",
      "アイウエオハヒフヘホカキクケコマミムメモサシスセソヤ　ユ　ヨタチツテトラリルレロ"
      "ナニヌネノワヲン゛゜ァィゥェォャュョッー０１２３４５６７８９",
      "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ＋－！？ａｂｃｄｅｆｇｈｉｊ"
      "ｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ　　　　０１２３４５６７８９"};
  // Refuses an unknown page before anything is pushed, so on 1 the stack is unchanged.
  if (page < 0 || page > 2) return 1;
  SWindowRecord w = SpecialRecord(kWindowKanaGrid, x, y, newLevel, 300, 0, 0, 0, -1);
  // Both headers have the same number of full-width characters, the shorter word being padded, so
  // the entries after it stay in the same columns.
  w.items.push_back(Item(header ? SJ("　切替　直接入力　おぎなう　戻る　決定\n")
                                : SJ("　切替　直接入力　　　進む　戻る　決定\n"),
                         kYellow, true));
  const std::string& chars = SJ(kPages[page]);
  const std::string& space = SJ("　");
  std::string grid;
  int rows = 0, count = 0;
  // Steps two bytes at a time, which requires every character of a page to be double-byte, blanks
  // included. A single-byte one would shift all that follow.
  for (size_t i = 0; i + 1 < chars.size(); i += 2) {
    grid += space;
    grid.append(chars, i, 2);
    // A row is counted only when its tenth character is in, so each page must be a multiple of
    // ten. The present 70 characters give 7 rows and a height of 7 * 18 + 24 = 150.
    if (++count % 10 == 0) {
      grid += "\n";
      ++rows;
    }
  }
  w.items.push_back(Item(grid, kWhite, true));
  w.rows = rows;
  w.height = rows * 18 + 24;
  Append(std::move(w));
  return 0;
}

int CSelectWindow::CreateYesNo(int32_t x, int32_t y, bool newLevel, int32_t) {
  // The cursor 2 is hidden until the first up or down key places it.
  SWindowRecord w = SpecialRecord(kWindowYesNo, x, y, newLevel, 72, 48, 2, 8, 2);
  w.items.push_back(Item(SJ("はい"), kWhite, true));
  w.items.push_back(Item(SJ("いいえ"), kWhite, true));
  Append(std::move(w));
  return 0;
}
