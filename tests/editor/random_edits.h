// Random but repeatable edit scripts for the edit history tests: a fixed-seed generator,
// random selections and operations of every kind, a small monster table and a measurer
// with fixed widths.
#pragma once

#include <iterator>
#include <string>

#include "editor/core/document.h"
#include "editor/core/edit_operation.h"
#include "platform/sjis.h"
#include "support/numbered_name.h"

namespace edit_script {

// Small fixed-seed generator so the edit sequence is the same on every run.
class XorShift {
 public:
  // The seed must not be 0: shifts and exclusive ors of 0 give 0 again, and every draw would be
  // the same.
  explicit XorShift(unsigned seed) : s_(seed) {}
  unsigned Next() {
    // The order of the three shifts is part of the sequence. With 32 bits, seed 1 becomes 8193,
    // stays 8193 after the right shift and ends as 270369.
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  // Gives 0 to n - 1; n must be above 0. The remainder is taken unsigned, so a draw with the top
  // bit set does not turn negative.
  int Below(int n) { return static_cast<int>(Next() % static_cast<unsigned>(n)); }

 private:
  unsigned s_;
};

class FixedMeasurer : public ITextMeasurer {
 public:
  // Counts bytes, not characters: "ab" is 14 wide, and so is one double-byte character. No font is
  // involved, so widths are the same on every machine.
  int MeasureText(const std::string& line) override { return 7 * static_cast<int>(line.size()); }
};

// Equality covers the view as well as the table, so an undo that restores the cells but not the
// view still shows up as a difference.
struct SPageState {
  STableData table;
  SDrawData view;
  bool operator==(const SPageState&) const = default;
};

// Returns the state by value, as a snapshot to compare with the page after later edits.
inline SPageState Capture(const SDocument& doc, int page) {
  return {doc.document.tables[page], doc.document.views[page]};
}

inline std::string RandomText(XorShift& rng) {
  static const char* kWords[] = {"a", "b", "ab", "10", "9", "100", "007", "7", "on", "off",
                                 "//x", "x\ny", "t\tu"};
  // Picks 0 to 12 index the 13 words and the last two are made below, so a new word needs a larger
  // range and new numbers for both.
  int pick = rng.Below(15);
  if (pick == 13) return SJ("日本");
  // In Shift-JIS the second byte of this character is 0x5C, the backslash, which code that works
  // byte by byte can mistake for a real one.
  if (pick == 14) return SJ("表") + "b";
  return kWords[pick];
}

// A random selection: mostly cells and blocks, sometimes whole rows, columns or the sheet.
inline void RandomSelection(XorShift& rng, SDrawData& view) {
  view.anchorColumn = rng.Below(6);
  view.anchorRow = rng.Below(10);
  // The second draw can give 0 too, so the extent is 0 in seven cases of nine and otherwise 1 or
  // 2.
  view.extentColumns = rng.Below(3) == 0 ? rng.Below(3) : 0;
  view.extentRows = rng.Below(3) == 0 ? rng.Below(3) : 0;
  int whole = rng.Below(12);
  if (whole == 0) view.anchorColumn = -1;
  if (whole == 1) view.anchorRow = -1;
  view.scrollColumn = rng.Below(2);
  view.scrollRow = rng.Below(3);
}

inline SEditOperation RandomOperation(XorShift& rng) {
  // A kind listed more than once is drawn more often: cell text has 3 of the 27 places, paste and
  // sort 2 each.
  static const int kKinds[] = {EditKind::None,         EditKind::ColumnWidth,
                               EditKind::RowHeight,    EditKind::CellText,
                               EditKind::CellText,     EditKind::CellText,
                               EditKind::ColumnCaption, EditKind::ToggleRows,
                               EditKind::Cut,          EditKind::Paste,
                               EditKind::Paste,        EditKind::Delete,
                               EditKind::PasteIntoSelection, EditKind::InsertRow,
                               EditKind::InsertColumn, EditKind::DeleteRow,
                               EditKind::DeleteColumn, EditKind::Sort,
                               EditKind::Sort,         EditKind::Unsort,
                               EditKind::Replace,      EditKind::ReplaceAll,
                               EditKind::AutoSize,     EditKind::FlagCell,
                               EditKind::MonsterRange, EditKind::ShiftChartMonsters,
                               EditKind::CellTextAt};
  SEditOperation op(kKinds[rng.Below(static_cast<int>(std::size(kKinds)))]);
  switch (op.kind) {
    case EditKind::ColumnWidth:
    case EditKind::RowHeight:
      op.PushNumbers(rng.Below(41) - 20, rng.Below(6));
      break;
    case EditKind::CellText:
    case EditKind::ColumnCaption:
    case EditKind::PasteIntoSelection:
      op.PushText(RandomText(rng));
      break;
    case EditKind::ToggleRows:
      op.PushNumbers(rng.Below(10), rng.Below(3));
      break;
    case EditKind::Paste: {
      // A chart-shaped block works for both the grid and the chart.
      std::string text = testsupport::NumberedName("m", rng.Below(9)) + "\t5\t" + std::to_string(rng.Below(8)) +
                         "\t" + std::to_string(8 + rng.Below(5)) + "\t\t" + std::to_string(rng.Below(6)) +
                         "\r\n" + RandomText(rng) + "\t" + RandomText(rng);
      op.PushText(text);
      break;
    }
    case EditKind::Sort:
      // A braced list is evaluated from left to right, so the draws keep their order. Subtracting
      // 1 lets -1 occur beside the real numbers.
      op.numbers = {rng.Below(7) - 1, rng.Below(7) - 1, -1, rng.Below(2), rng.Below(2), 1,
                    rng.Below(3) - 1, rng.Below(14) - 1};
      break;
    case EditKind::Replace:
      op.PushNumbers(rng.Below(6), rng.Below(10));
      op.PushTexts(RandomText(rng), RandomText(rng));
      break;
    case EditKind::ReplaceAll:
      // The second choice is also the last character of one of the random texts, so it can match
      // inside a cell.
      op.PushTexts(rng.Below(2) ? "a" : SJ("本"), RandomText(rng));
      break;
    case EditKind::FlagCell:
      op.PushNumbers(rng.Below(6), rng.Below(10));
      // Three cases: no text at all, an empty text and "on". The first two differ in whether the
      // operation carries a text.
      if (rng.Below(2)) op.PushText(rng.Below(2) ? "" : "on");
      break;
    case EditKind::MonsterRange:
      op.numbers.push_back(rng.Below(10));
      // The end is either left empty or 6 to 11, above any start of 0 to 5.
      op.PushTexts(std::to_string(rng.Below(6)), rng.Below(2) ? "" : std::to_string(6 + rng.Below(6)));
      break;
    case EditKind::ShiftChartMonsters:
      op.PushNumbers(rng.Below(5) - 2, rng.Below(5) - 2);
      break;
    case EditKind::CellTextAt:
      op.PushNumbers(rng.Below(6), rng.Below(10));
      op.PushText(RandomText(rng));
      break;
    // The remaining kinds, such as cut, delete and unsort, go out without numbers or texts.
    default:
      break;
  }
  return op;
}

inline void FillMonsterTable(STableData& table) {
  for (int r = 0; r < 8; ++r) {
    table.SetCell(0, r, r == 3 ? "//off" : testsupport::NumberedName("m", r));
    table.SetCell(1, r, "5");
    table.SetCell(2, r, std::to_string(r));
    table.SetCell(3, r, std::to_string(r + 4));
    // Only odd rows fill column 5: rows 1, 3, 5 and 7 get 0, 1, 2 and 3. Even rows leave it unset,
    // so both forms occur.
    if (r % 2) table.SetCell(5, r, std::to_string(r / 2));
  }
}

}  // namespace edit_script
