/*
 * Turns the facts about one item and the player's settings into the text, codes, position and
 * cursor of the command window, without touching the game state. BuildItemCommandLayout picks a
 * builder for the situation, and the builder fills a CCommandBuilder with an ordered list for one
 * column and a slot table for two. The settings then decide which of the two is written out. Each
 * text line gets exactly one code at the same index, and a line that cannot be chosen gets kNone
 * or kUnusable instead of its command.
 */
#include "scenes/menu_item_command_layout.h"

#include "items/item_kinds.h"
#include "platform/sjis.h"
#include "tables/item_categories.h"
#include "turn/pot_actions.h"

using namespace item_command;

namespace {

constexpr int kRows = 6;
constexpr int kLeft = 0, kRight = 1;

// A cell has three states: kNone is an empty cell, a code without present is shown in grey and
// does nothing, and a present code can be chosen.
struct SSlot {
  int code = kNone;
  bool present = false;
};

// The ordered list (one column) and the slot table (two columns) built side by side.
class CCommandBuilder {
 public:
  // Puts the code into the list and makes it the present code of the slot.
  void Add(int code, int row, int column) {
    // The list keeps the order of the calls, not of the rows, so the order in which a builder adds
    // its commands is the order of the one-column menu.
    list.push_back(code);
    Slot(row, column) = SSlot{code, true};
  }
  // Only names the slot's code; it stays absent until a rule adds it.
  void Name(int row, int column, int code) { Slot(row, column) = SSlot{code, false}; }
  // Also marks both cells as absent, so it has to run before any Add for the same row or it would
  // grey out what was added.
  void NameRow(int row, int left, int right) {
    Name(row, kLeft, left);
    Name(row, kRight, right);
  }
  // Row and column are not checked: the row must be 0 to 5 and the column 0 or 1.
  SSlot& Slot(int row, int column) { return slots[static_cast<size_t>(row)][static_cast<size_t>(column)]; }

  std::vector<int> list;
  std::array<std::array<SSlot, 2>, kRows> slots{};
};

bool IsWeaponOrShield(int m) { return m == item_category::kWeapon || m == item_category::kShield; }

}  // namespace

// Words a command to fit the item's category, so kThrow reads 撃つ for an arrow and 投げる otherwise.
// The flag has two uses: for kEquip it turns the label into taking off, for kPossess it shows the
// name instead of a question mark. A code without a label gives a space, so the line still exists.
std::string GetItemCommandLabel(int code, int category, bool flag) {
  switch (code) {
    case kEquip: return flag ? SJ("外す") : SJ("装備");
    case kThrow: return category == item_category::kArrow ? SJ("撃つ") : SJ("投げる");
    case kUse:
      switch (category) {
        case item_category::kFood: return SJ("食べる");
        case item_category::kPotion: return SJ("飲む");
        case item_category::kScroll: return SJ("読む");
        case item_category::kStaff: return SJ("振る");
        case item_category::kPen: return SJ("描く");
        case item_category::kStone:
        case item_category::kHeart:
        case item_category::kWing: return SJ("使う");
        case item_category::kPot:
        case item_category::kSoul: return SJ("入れる");
        case item_category::kTrap: return SJ("踏む");
        default: return " ";
      }
    case kLookInto: return SJ("見る");
    case kTakeOut: return category == item_category::kSoul ? SJ("放つ") : SJ("出す");
    case kBreak: return SJ("割る");
    case kPutDown: return SJ("置く");
    case kPickUp: return SJ("拾う");
    case kExchange: return SJ("交換");
    case kNameKind: return category == item_category::kSoul ? std::string(" ") : SJ("命名");
    case kDescribe: return SJ("説明　");
    case kCall: return SJ("呼ぶ");
    case kCapture: return SJ("捕獲");
    case kPossess: return flag ? SJ("憑依") : SJ("？");
    case kTactics: return SJ("作戦");
    case kMemo: return category == item_category::kSoul ? SJ("命名") : SJ("メモ");
    case kAbsorb: return SJ("吸収");
    case kDiscard:
      if (category == item_category::kTrap) return SJ("壊す");
      if (category == item_category::kCircle) return SJ("消す");
      return SJ("捨てる");
    case kCompose: return SJ("合成");
    case kChange: return SJ("変化");
    default: return " ";
  }
}

namespace {

// Replays and monster forms: looking, naming and describing only (picking up in a form).
void BuildRestricted(const SItemCommandFacts& f, CCommandBuilder& b, SItemCommandLayout& out) {
  const int m = f.category;
  if (f.potOpen) {
    b.Add(kDescribe, 0, kLeft);
    return;
  }
  // A replay cannot pick up; a monster form can, if the ground holds something up to the money
  // category, or a trap while traps may be picked up.
  const bool pickUp = f.position == kUnderfoot && f.monsterForm && (m <= item_category::kMoney || (m == item_category::kTrap && f.trapsPickable));
  if (pickUp) {
    b.Add(kPickUp, 0, kLeft);
  } else {
    if (m == item_category::kPot) b.Add(kLookInto, 1, kLeft);
    if (f.position < kUnderfoot && IsWeaponOrShield(m)) out.comparison = true;
  }
  int lastNamingRow = -1;
  if (f.playMode == 0) {
    if (m == item_category::kSoul) {
      if (f.holdsMonster && f.value != 0) {
        b.Add(kMemo, 2, kLeft);
        lastNamingRow = 2;
      }
    } else if (f.isItem && m <= item_category::kTrap) {
      // The rows close up: with a kind to name, naming takes row 2, the memo 3 and the description
      // 4; without one, the memo takes 2 and the description 3.
      int row = 2;
      if (f.canNameKind) b.Add(kNameKind, row++, kLeft);
      b.Add(kMemo, row, kLeft);
      lastNamingRow = row;
    }
  }
  // Without a naming line the description moves up to row 2.
  b.Add(kDescribe, f.playMode != 0 || lastNamingRow < 0 ? 2 : lastNamingRow + 1, kLeft);
}

// An open pot gets here just when it is a merging pot, since other pots are handled before. Its
// contents get neither the look-into line nor a comparison.
void BuildInCamp(const SItemCommandFacts& f, CCommandBuilder& b, SItemCommandLayout& out) {
  if (!f.potOpen) {
    if (f.category == item_category::kPot) b.Add(kLookInto, 0, kLeft);
    if (f.position < kUnderfoot && IsWeaponOrShield(f.category)) out.comparison = true;
  }
  b.Add(kDiscard, 1, kLeft);
  b.Add(kDescribe, 2, kLeft);
}

// Works in layers: usual names for the rows, picking up, rules by category, rules shared by
// carried things, then the last row. Later layers overwrite cells of earlier ones, so their order
// matters.
void BuildInDungeon(const SItemCommandFacts& f, const SItemCommandSettings& s, CCommandBuilder& b,
                    SItemCommandLayout& out) {
  const int m = f.category;
  const int p = f.position;
  const bool underfoot = p == kUnderfoot;
  const bool bagItem = p < kUnderfoot && !f.potOpen;
  // No item record belongs to it: this is a trap set in the floor, which cannot be thrown or given
  // a memo.
  const bool trapUnderfoot = underfoot && m == item_category::kTrap && !f.isItem;
  // The two-column table starts from these rows, so that a command an item lacks still
  // stands greyed in its usual place; the category rules below overwrite them.
  b.NameRow(1, kUse, kEquip);
  b.NameRow(2, kPutDown, kThrow);
  b.NameRow(3, kTakeOut, kNone);
  b.NameRow(4, kNameKind, kMemo);
  if (underfoot && (m <= item_category::kMoney || (m == item_category::kTrap && f.trapsPickable))) {
    out.canPickUp = true;
    // The cell is set directly because Add would also put the command into the list, where its
    // place depends on the settings.
    b.Slot(0, kLeft) = SSlot{kPickUp, true};
    // With the use line first the pick-up line is put second when the lines are made.
    if (!(s.useFirst && !s.secondRowOnly)) b.list.push_back(kPickUp);
  }

  switch (m) {
    case 1:
    case 2:
      // Moves equipping to the left cell and empties the right one. If the rule below does not add
      // it, two columns show it in grey and one column leaves it out.
      b.NameRow(1, kEquip, kNone);
      if (f.family != monster_family::kZid && bagItem) {
        b.Add(kEquip, 1, kLeft);
        out.comparison = true;
      }
      break;
    case 3:
    case 15:
      b.NameRow(1, kEquip, kNone);
      // Unlike bagItem, this test also lets through the rows of an open merging pot.
      if (p <= 19) b.Add(kEquip, 1, kLeft);
      break;
    case 11:
      b.NameRow(1, kEquip, kNone);
      if (bagItem) b.Add(kEquip, 1, kLeft);
      break;
    case 4:
    case 5:
    case 6:
    case 12:
    case 14: b.Add(kUse, 1, kLeft); break;
    case 7:
    case 8:
    case 9:
      b.Add(kUse, 1, kLeft);
      if (p <= 19) b.Add(kEquip, 1, kRight);
      break;
    case 10:
      // A pot inside an open pot can be neither looked into nor filled, so its cells keep their
      // grey names.
      if (!f.potOpen) {
        b.Add(kLookInto, 1, kLeft);
        b.Add(kUse, 1, kRight);
        if (f.kind == item_kind::kWaterPot && f.value >= 1 && f.firstContentFilled) b.Add(kTakeOut, 3, kLeft);
      }
      break;
    case 13: {
      // A soul without a monster offers capture, one whose monster has value 0 offers calling, and
      // otherwise it is releasing. A monster with value 3 therefore gives release, put in and
      // tactics.
      const int first = !f.holdsMonster ? kCapture : (f.value == 0 ? kCall : kTakeOut);
      b.list.push_back(first);
      b.Slot(1, kLeft) = SSlot{first, f.value >= 0};
      if (f.holdsMonster && f.value > 0) b.Add(kUse, 1, kRight);
      const bool tactics = f.holdsMonster && f.value != 0;
      b.Slot(3, kRight) = SSlot{kTactics, tactics};
      if (tactics) b.list.push_back(kTactics);
      // For souls the flag no longer means "equipped" but whether possession is shown by name, so
      // the value set earlier is cleared.
      out.labelFlag = false;
      b.Slot(3, kLeft) = SSlot{kPossess, false};
      if (f.soulsPossess && f.holdsMonster && f.value > 0) {
        b.list.push_back(kPossess);
        out.labelFlag = true;
        b.Slot(3, kLeft).present = !underfoot;
      }
      break;
    }
    case 17:
      b.NameRow(1, kUse, kNone);
      if (underfoot) b.Add(kUse, 1, kLeft);
      break;
    default: break;
  }

  if (m <= item_category::kTrap) {
    if (!trapUnderfoot) b.Add(kThrow, 2, kRight);
    if (f.potOpen) b.Add(kTakeOut, 3, kLeft);
    // Object 9 occupies the cell, and object 10 does so while traps may be picked up. An occupied
    // cell turns putting down into an exchange in the same slot.
    bool cellFree = f.cellObject != 9;
    if (f.trapsPickable && f.cellObject == 10) cellFree = false;
    // From an open pot, putting down stays on offer over ground categories 10 and 13 even when the
    // cell is occupied. An item already on the ground gets neither line while the cell counts as
    // free.
    if ((f.potOpen && (f.underfootCategory == 10 || f.underfootCategory == 13)) || cellFree) {
      if (!underfoot) b.Add(kPutDown, 2, kLeft);
    } else {
      b.Add(kExchange, 2, kLeft);
    }
    if (f.canNameKind) b.Add(kNameKind, 4, kLeft);
    if (m == item_category::kSoul) {
      // A soul gets its name through kMemo, whose label reads 命名 for it, while kNameKind is blank.
      // The row is renamed after the general naming rule so that this arrangement wins.
      b.NameRow(4, kMemo, kNameKind);
      b.list.push_back(kMemo);
      b.Slot(4, kLeft).present = f.holdsMonster && f.value != 0;
    } else if (!trapUnderfoot) {
      b.Add(kMemo, 4, kRight);
    }
  }

  // These commands compete for the one right cell of row 5, so the first matching rule takes it. A
  // storage run wins over every family rule.
  if (f.storageRun) {
    b.Add(kDiscard, 5, kRight);
  } else if (f.family == monster_family::kZid && IsWeaponOrShield(m) && f.magicUsed) {
    b.Add(kAbsorb, 5, kRight);
  } else if (f.family == monster_family::kZid && m == item_category::kScroll && f.magicUsed) {
    // A wet or frozen scroll keeps the line in grey in two columns and loses it in one.
    if (f.wetOrFrozen) b.Name(5, kRight, kChange);
    else b.Add(kChange, 5, kRight);
  } else if (f.family == monster_family::kHeroine && f.magicUsed && f.isItem && m != item_category::kSoul) {
    b.Add(kCompose, 5, kRight);
  }
  b.Add(kDescribe, 5, kLeft);

  // Puts the use line on top and picking up below it in the table. The one-column list gets the
  // same order later, by insertion.
  if (out.canPickUp && s.useFirst) std::swap(b.Slot(0, kLeft), b.Slot(1, kLeft));
}

}  // namespace

// The tests run from the narrowest case to the widest: the contents of a pot come before replays
// and monster forms, and these before camp. The contents of a merging pot pass the first test and
// are treated like other items.
SItemCommandLayout BuildItemCommandLayout(const SItemCommandFacts& f, const SItemCommandSettings& s) {
  SItemCommandLayout out;
  out.labelFlag = f.position != kUnderfoot && f.equipped;
  CCommandBuilder b;
  const int m = f.category;

  if (f.potOpen && f.openPotKind != item_kind::kMergingPot) {
    // The contents of an ordinary pot can only be described; those of an unknown pot not even that.
    if (f.openPotKind == item_kind::kSurprisePot)
      b.NameRow(1, kDescribe, kNone);
    else b.Add(kDescribe, 1, kLeft);
  } else if (f.playMode == 2 || f.monsterForm) {
    BuildRestricted(f, b, out);
  } else if (f.inCamp) {
    BuildInCamp(f, b, out);
  } else {
    BuildInDungeon(f, s, b, out);
  }
  // An empty list gets a blank line, so the window has a line and the insertion at index 1 below
  // has an element to follow.
  if (b.list.empty()) b.list.push_back(kNone);

  // Must be read after the builders have run, and without souls, for which the flag has another
  // meaning.
  const bool equipped = out.labelFlag && m != item_category::kSoul;
  // The colour prefix of a code that cannot be used now: red while sealed, grey while a
  // spell circle forbids letting go of things.
  auto prefixOf = [&](int code) -> const char* {
    // The seal is tested before the circle, so red wins. Under a circle, taking equipment off is
    // blocked but putting it on is not, because then nothing leaves the hand.
    if (f.sealed && (code == kUse || code == kCall || code == kCapture || code == kPossess ||
                     (code == kTakeOut && (m == item_category::kPot || m == item_category::kSoul))))
      return "#r";
    if (f.blockedByCircle &&
        (code == kThrow || code == kPutDown || code == kExchange || (code == kEquip && equipped)))
      return "#n";
    return "";
  };
  // The one place where text and codes grow, which keeps them in step. An absent line gets kNone
  // and a coloured one kUnusable, so neither can start its command.
  auto addLine = [&](int code, bool present) {
    if (!present) {
      out.text += "#n" + GetItemCommandLabel(code, m, out.labelFlag) + "\n";
      out.codes.push_back(kNone);
      return;
    }
    const std::string prefix = prefixOf(code);
    out.text += prefix + GetItemCommandLabel(code, m, out.labelFlag) + "\n";
    out.codes.push_back(prefix.empty() ? code : kUnusable);
  };

  const bool pickUpSecond = out.canPickUp && s.useFirst && !s.secondRowOnly;
  if (!s.twoRowMenu) {
    std::vector<int> codes = b.list;
    // The builder left picking up out of the list for this case. A list of use, throw, describe
    // becomes use, pick up, throw, describe.
    if (pickUpSecond) codes.insert(codes.begin() + 1, kPickUp);
    for (int code : codes) addLine(code, true);
    if (out.canPickUp && s.cursorOnSecond && !s.secondRowOnly) {
      out.y = 4;
      out.cursor = 1;
    }
    return out;
  }

  std::vector<int> rows;
  bool anyRight = false;
  for (int r = 0; r < kRows; ++r) {
    // A row counts as soon as either cell has a name, even a grey one; rows with two empty cells
    // are dropped and the rest move up.
    if (b.Slot(r, kLeft).code != kNone || b.Slot(r, kRight).code != kNone) rows.push_back(r);
    if (b.Slot(r, kRight).code != kNone) anyRight = true;
  }
  // Both columns run over the same rows, so with five rows indexes 0 to 4 are the left column and
  // 5 to 9 the right. An empty cell still adds a blank line, without which the right column would
  // slip out of step.
  for (int r : rows) addLine(b.Slot(r, kLeft).code, b.Slot(r, kLeft).present);
  if (anyRight)
    for (int r : rows) addLine(b.Slot(r, kRight).code, b.Slot(r, kRight).present);
  if (out.codes.empty()) addLine(kNone, true);
  if (anyRight) {
    out.twoColumns = true;
    out.x = 196;
    out.width = 120;
    out.rows = static_cast<int>(rows.size());
  }
  // The option that limits these settings to two rows is not asked here, because this is the
  // two-row case. Cursor 1 is the second line of the left column.
  if (out.canPickUp && s.cursorOnSecond) {
    out.y = 4;
    out.cursor = 1;
  }
  return out;
}
