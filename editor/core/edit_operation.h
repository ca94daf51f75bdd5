// One recorded edit of a page and the dispatcher that applies it. Every change of a page's
// content or layout is an operation; the history re-applies operations to rebuild a page,
// so applying one must depend only on the page and the view position stored with it.
#pragma once

#include <string>
#include <vector>

#include "editor/core/draw_data.h"

struct SPageSet;
struct STableData;

// Edit kinds; the numbers are stored in histories and must not change.
namespace EditKind {
enum : int {
  None = 0,
  ColumnWidth = 1,          // numbers [delta, column]
  RowHeight = 2,            // numbers [delta, row]
  CellText = 3,             // texts [text]: the anchor cell
  ColumnCaption = 4,        // texts [text]: caption of the anchor column
  ToggleRows = 5,           // numbers [first, count - 1]: rows on/off
  Cut = 6,                  // clears the selection
  Paste = 7,                // texts [clipboard text]
  Delete = 8,               // clears the selection
  PasteIntoSelection = 9,   // texts [text]: the same text into every selected cell
  InsertRow = 10,
  InsertColumn = 11,
  DeleteRow = 12,
  DeleteColumn = 13,
  Sort = 14,                // numbers [key1, key2, key3, dir1, dir2, dir3, firstRow, lastRow]
  Unsort = 15,
  Replace = 16,             // numbers [column, row], texts [search, replacement]
  ReplaceAll = 17,          // texts [search, replacement]
  AutoSize = 18,
  FlagCell = 19,            // numbers [column, row], texts none or [text]
  MonsterRange = 20,        // numbers [row], texts [start text, end text]
  ShiftChartMonsters = 21,  // numbers [floors, lanes]
  CellTextAt = 22,          // numbers [column, row], texts [text]
  Last = 22,
};
}  // namespace EditKind

struct SEditOperation {
  int kind = EditKind::None;
  std::vector<int> numbers;
  std::vector<std::string> texts;
  // Position of the page's view when the edit was made; most kinds take their target
  // from the selection in it.
  SDrawData view;

  SEditOperation() = default;
  explicit SEditOperation(int k) : kind(k) {}

  void PushNumbers(int a, int b) {
    numbers.push_back(a);
    numbers.push_back(b);
  }
  void PushText(const std::string& text) { texts.push_back(text); }
  void PushTexts(const std::string& a, const std::string& b) {
    texts.push_back(a);
    texts.push_back(b);
  }
};

// Measures one line of cell text in the sheet font, in pixels (automatic sizing).
class ITextMeasurer {
 public:
  virtual ~ITextMeasurer() = default;
  virtual int MeasureText(const std::string& line) = 0;
};

// Copies the position part of a view: sizes for the font, scroll position, selection, the
// chart flag and the place kept for the other mode (the chart's while the table shows, the
// table's while the chart shows). The flag and the two places go together: a position put
// back with one mode's flag and the other mode's kept place would send the next switch
// between table and chart to a place the author never had. Widths, heights, captions and
// the sort state stay as they are.
void CopyViewPosition(SDrawData& to, const SDrawData& from);

// Inserts an empty cell at `column` in every row that is longer than `column`.
void InsertTableColumn(STableData& table, int column);

// Applies one operation to page `page` of `set`; nothing is recorded. Gives the number of
// replacements for kinds 16 and 17, else 0. `measurer` sizes texts for kind 18; without
// one, a half-width character counts as half the font size.
int DispatchEdit(SPageSet& set, int page, const SEditOperation& op, ITextMeasurer* measurer);
// The same on one page given by its table and view.
int DispatchEdit(STableData& table, SDrawData& view, const SEditOperation& op,
                 ITextMeasurer* measurer);
