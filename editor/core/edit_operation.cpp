/*
 * Applies one recorded edit to one page's table and view. DispatchEdit switches on the kind and
 * hands the work to a helper, which usually takes its target from the view's anchor and extents.
 * op.view is not read here, so the caller must put the position stored with the operation into the
 * live view before the call. Many helpers work in two ways: in table mode they change rows and
 * columns, in chart mode they rewrite the start, end and lane numbers kept in the cells of each
 * chart entry. Row numbers are mostly view rows, translated through the view's sortOrder at each
 * cell access.
 */
#include "editor/core/edit_operation.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

#include "editor/core/grid_geometry.h"
#include "editor/core/monster_chart.h"
#include "editor/core/page_set.h"
#include "editor/core/table_data.h"
#include "editor/core/table_text.h"
#include "editor/core/text_match.h"

void CopyViewPosition(SDrawData& to, const SDrawData& from) {
  to.fontSize = from.fontSize;
  to.columnUnit = from.columnUnit;
  to.margin = from.margin;
  to.rowHeight = from.rowHeight;
  to.scrollColumn = from.scrollColumn;
  to.scrollRow = from.scrollRow;
  to.anchorColumn = from.anchorColumn;
  to.anchorRow = from.anchorRow;
  to.extentColumns = from.extentColumns;
  to.extentRows = from.extentRows;
  to.chartMode = from.chartMode;
  to.otherModePosition = from.otherModePosition;
}

// Rows no longer than `column` keep their length: with column 2, a row of three cells becomes four
// with an empty one at index 2, while a row of two cells is left alone.
void InsertTableColumn(STableData& table, int column) {
  if (column < 0) return;
  for (auto& row : table.rows)
    if (static_cast<int>(row.size()) > column) row.insert(row.begin() + column, std::string());
}

namespace {

// Selection extents come from view files and edits; keep the derived counts in the table's
// limits so a bad extent cannot make an edit loop for ever.
int CountFromExtent(int extent, int limit) {
  // An extent is the count minus one, so 4 means five rows, and a negative extent still gives one.
  // The sum is taken in long long because adding 1 to the largest int would overflow before the
  // limit could apply.
  if (extent < 0) return 1;
  return static_cast<int>(std::min<long long>(static_cast<long long>(extent) + 1, limit));
}

std::string Number(long long v) { return std::to_string(v); }

// Lane of a chart row: its position column, or its row index when that does not parse.
int LaneOf(const STableData& table, const SDrawData& view, int row) {
  int lane = row;
  int parsed = 0;
  if (ParseChartNumber(table.GetCell(kChartLaneColumn, row, view.sortOrder), parsed)) lane = parsed;
  return lane;
}

bool HasChartEntry(const STableData& table, const SDrawData& view, int row, SCellRect& rect) {
  return GetMonsterChartRect(table, view, row, rect, -1, true) == kChartEntry;
}

// A leading "//" in column 0 marks a row as switched off. One call removes or adds just one such
// mark, so "//abc" becomes "abc" and "abc" becomes "//abc".
void ToggleRow(STableData& table, const SDrawData& view, int row) {
  std::string first = table.GetCell(0, row, view.sortOrder);
  if (first.starts_with("//"))
    first.erase(0, 2);
  else
    first.insert(0, "//");
  table.SetCell(0, row, first, view.sortOrder);
}

// Clears the cells but keeps the row, so row indices do not move. The chart edits rely on this:
// they empty rows while looping over them, and LaneOf falls back on the row index.
void EmptyRowCells(STableData& table, const SDrawData& view, int row) {
  int r = STableData::MapRow(row, view.sortOrder);
  if (r < 0 || r >= table.GetRowCount()) return;
  for (auto& cell : table.rows[r]) cell.clear();
}

// The second number is the count minus one: [3, 2] covers 3, 4 and 5, and a lone first number
// covers one. Table mode reads them as view rows; a negative first is cut off without lengthening
// the range, so [-2, 4] toggles rows 0 to 2.
void ToggleRows(STableData& t, SDrawData& v, const SEditOperation& op) {
  if (op.numbers.empty()) return;
  long long first = op.numbers[0];
  long long count = op.numbers.size() >= 2 ? static_cast<long long>(op.numbers[1]) + 1 : 1;
  if (!v.chartMode) {
    long long end = std::min<long long>(first + count, STableData::kMaxRows);
    for (long long r = std::max<long long>(first, 0); r < end; ++r) ToggleRow(t, v, static_cast<int>(r));
    return;
  }
  // In chart mode the range is compared with the top of each entry's rectangle, not with the table
  // row that holds the entry.
  for (int r = 0; r < t.GetRowCount(); ++r) {
    SCellRect rect;
    if (GetMonsterChartRect(t, v, r, rect, -1, false) != kChartEntry) continue;
    if (rect.top >= first && rect.top < first + count) ToggleRow(t, v, r);
  }
}

void ClearSelection(STableData& t, SDrawData& v) {
  if (!v.chartMode) {
    t.GetRangeText(v.anchorColumn, v.anchorRow, v.extentColumns, v.extentRows, v.sortOrder);
    return;
  }
  // With a single cell selected only the first matching entry is emptied, even if others overlap
  // that cell. A larger selection empties each entry it touches.
  bool single = v.HasCellSelection();
  for (int r = 0; r < t.GetRowCount(); ++r) {
    SCellRect rect;
    if (!HasChartEntry(t, v, r, rect) || !IsInSelection(v, rect)) continue;
    EmptyRowCells(t, v, r);
    if (single) break;
  }
}

// Works in two passes: the first finds the smallest start and lane in the block, the second writes
// each row moved by the same offset, which keeps the entries' relative places. With starts 10 and
// 15, lanes 2 and 4, and the anchor at column 100, row 0, df is -90 and dl is 2, giving starts 100
// and 105 and lanes 0 and 2.
void PasteChart(STableData& t, SDrawData& v, const std::string& text) {
  STableData block;
  ParseTableText(text, block);
  constexpr int kNoRow = 0xFFFF;
  int s0 = kNoRow, p0 = kNoRow;
  for (const auto& cells : block.rows) {
    if (cells.size() < 6) continue;
    int start = 0, position = 0;
    if (!ParseChartNumber(cells[kChartStartColumn], start) ||
        !ParseChartNumber(cells[kChartLaneColumn], position))
      continue;
    s0 = std::min(s0, start);
    p0 = std::min(p0, position);
  }
  // When no row gave both a start and a lane, the offsets count from 0. Lanes then follow the
  // order of pasting from the anchor: with anchorRow 4 they are 4, 5 and so on.
  if (s0 == kNoRow) s0 = 0;
  if (p0 == kNoRow) p0 = 0;
  long long df = static_cast<long long>(s0) - v.anchorColumn;
  long long dl = static_cast<long long>(p0) - v.anchorRow;
  size_t next = 0;
  int pasted = 0;
  // Fills empty table rows from the top, so the pasted entries may be scattered between existing
  // ones. IsRowEmpty and SetCell get no sort order here, which means r is a table row, not a view
  // row. A block row is taken only once an empty row is found for it.
  for (int r = 0; r < STableData::kMaxRows && next < block.rows.size(); ++r) {
    if (!t.IsRowEmpty(r)) continue;
    const auto& cells = block.rows[next++];
    int start = 0, end = 0;
    if (cells.size() < 6 || !ParseChartNumber(cells[kChartStartColumn], start) ||
        !ParseChartNumber(cells[kChartEndColumn], end))
      continue;  // dropped: the table row stays empty
    t.SetCell(0, r, cells[0]);
    t.SetCell(1, r, cells[1]);
    t.SetCell(kChartStartColumn, r, Number(start - df));
    t.SetCell(kChartEndColumn, r, Number(end - df));
    t.SetCell(kChartBonusColumn, r, cells[kChartBonusColumn]);
    int position = 0;
    if (ParseChartNumber(cells[kChartLaneColumn], position))
      t.SetCell(kChartLaneColumn, r, Number(position - dl));
    else  // lane by order of pasting, moved like the parsed lanes so it lands at the anchor
      t.SetCell(kChartLaneColumn, r, Number(pasted - dl));
    for (size_t c = 6; c < cells.size(); ++c) t.SetCell(static_cast<int>(c), r, cells[c]);
    ++pasted;
  }
}

void PasteIntoSelection(STableData& t, SDrawData& v, const std::string& text) {
  if (v.chartMode) return;
  // Quoted once, before the loops, because PasteText takes clipboard text and the whole text has
  // to go into each selected cell.
  std::string escaped = QuoteCellText(text);
  int rows = CountFromExtent(v.extentRows, STableData::kMaxRows);
  int columns = CountFromExtent(v.extentColumns, STableData::kMaxColumns);
  for (int i = 0; i < rows; ++i) {
    // Row and column are summed in long long, so an anchor near the int limit reaches the range
    // check instead of overflowing.
    long long row = static_cast<long long>(v.anchorRow) + i;
    if (row >= STableData::kMaxRows) break;
    for (int j = 0; j < columns; ++j) {
      long long column = static_cast<long long>(v.anchorColumn) + j;
      if (column >= STableData::kMaxColumns) break;
      t.PasteText(static_cast<int>(column), static_cast<int>(row), escaped, v.sortOrder);
    }
  }
}

void InsertRows(STableData& t, SDrawData& v) {
  if (v.anchorRow < 0) return;
  int n = CountFromExtent(v.extentRows, STableData::kMaxRows);
  if (!v.chartMode) {
    // Each insertion at the same anchor pushes the earlier ones down. The row heights must shift
    // by the same n, or the rows below would take over their neighbours' heights.
    for (int i = 0; i < n; ++i) t.InsertRow(v.anchorRow, v.sortOrder);
    v.InsertRowHeights(v.anchorRow, n);
    return;
  }
  // A lane is only a number in a cell, so no table row moves in chart mode. With anchorRow 3 and n
  // 2, lane 3 becomes 5 and lane 2 stays. An entry that took its lane from its row index gets the
  // new lane written out.
  for (int r = 0; r < t.GetRowCount(); ++r) {
    SCellRect rect;
    if (!HasChartEntry(t, v, r, rect)) continue;
    int lane = LaneOf(t, v, r);
    if (lane >= v.anchorRow) t.SetCell(kChartLaneColumn, r, Number(static_cast<long long>(lane) + n), v.sortOrder);
  }
}

void InsertColumns(STableData& t, SDrawData& v) {
  if (v.anchorColumn < 0) return;
  int n = CountFromExtent(v.extentColumns, STableData::kMaxColumns);
  if (!v.chartMode) {
    for (int i = 0; i < n; ++i) InsertTableColumn(t, v.anchorColumn);
    v.InsertColumns(v.anchorColumn, n);
    return;
  }
  for (int r = 0; r < t.GetRowCount(); ++r) {
    SCellRect rect;
    if (!HasChartEntry(t, v, r, rect)) continue;
    // Start and end are tested separately, so an entry that spans the insertion point is
    // stretched: inserting 2 at 8 turns 5 to 10 into 5 to 12, while 8 to 10 moves to 10 to 12.
    for (int column : {kChartStartColumn, kChartEndColumn}) {
      int value = 0;
      if (ParseChartNumber(t.GetCell(column, r, v.sortOrder), value) && value >= v.anchorColumn)
        t.SetCell(column, r, Number(static_cast<long long>(value) + n), v.sortOrder);
    }
  }
}

void DeleteRows(STableData& t, SDrawData& v) {
  if (v.anchorRow < 0) return;
  int n = CountFromExtent(v.extentRows, STableData::kMaxRows);
  if (!v.chartMode) {
    // The index stays at the anchor because each deletion brings the next row up to it.
    for (int i = 0; i < n; ++i) t.DeleteRow(v.anchorRow, v.sortOrder);
    v.DeleteRowHeights(v.anchorRow, n);
    return;
  }
  // With anchorRow 2 and n 2, lastLane is 3: entries in lanes 2 and 3 are emptied and one in lane
  // 4 moves up to 2.
  long long lastLane = static_cast<long long>(v.anchorRow) + n - 1;
  for (int r = 0; r < t.GetRowCount(); ++r) {
    SCellRect rect;
    if (!HasChartEntry(t, v, r, rect)) continue;
    int lane = LaneOf(t, v, r);
    if (lane > lastLane)
      t.SetCell(kChartLaneColumn, r, Number(static_cast<long long>(lane) - n), v.sortOrder);
    else if (lane >= v.anchorRow)
      EmptyRowCells(t, v, r);
  }
}

void DeleteColumns(STableData& t, SDrawData& v) {
  if (v.anchorColumn < 0) return;
  int n = CountFromExtent(v.extentColumns, STableData::kMaxColumns);
  if (!v.chartMode) {
    for (int i = 0; i < n; ++i) t.DeleteColumn(v.anchorColumn);
    v.DeleteColumns(v.anchorColumn, n);
    return;
  }
  for (int r = 0; r < t.GetRowCount(); ++r) {
    SCellRect rect;
    if (!HasChartEntry(t, v, r, rect)) continue;
    const int columns[2] = {kChartStartColumn, kChartEndColumn};
    for (int j = 0; j < 2; ++j) {
      int value = 0;
      if (!ParseChartNumber(t.GetCell(columns[j], r, v.sortOrder), value) || value < v.anchorColumn)
        continue;
      // Values inside the deleted range are clamped, a start to the anchor and an end to the
      // position just before it. Deleting 10 to 14 turns 8 to 12 into 8 to 9, and 12 to 20 into 10
      // to 15. An entry wholly inside the range, such as 11 to 13, gets start 10 and end 9.
      long long moved = std::max<long long>(static_cast<long long>(value) - n,
                                            static_cast<long long>(v.anchorColumn) - j);
      t.SetCell(columns[j], r, Number(moved), v.sortOrder);
    }
  }
}

void Sort(STableData& t, SDrawData& v, const SEditOperation& op) {
  // With fewer than eight numbers the previous sort stays in force; the check comes before
  // sortOrder is cleared.
  if (op.numbers.size() < 8) return;
  v.sortOrder.clear();
  for (int k = 0; k < 3; ++k) {
    v.sortKeys[k] = op.numbers[k];
    // Only the value 1 means ascending; other values sort descending.
    v.sortAscending[k] = op.numbers[3 + k] == 1;
  }
  v.sortFirstRow = op.numbers[6];
  v.sortLastRow = op.numbers[7];
  t.SortView(v);
}

// Replacement in one cell that never matches inside a two-byte character. A result that
// would exceed the cell limit is not written and not counted.
int ReplaceInCellWhole(STableData& t, int column, int row, const std::string& search,
                       const std::string& replacement, const std::vector<int>& perm) {
  const std::string& cell = t.GetCell(column, row, perm);
  if (cell.empty()) return 0;
  // The replacement runs on a copy, so a result over the limit can be dropped with the cell
  // untouched.
  std::string text = cell;
  int count = ReplaceAllInText(text, search, replacement);
  if (count == 0 || text.size() > STableData::kMaxCellBytes) return 0;
  t.SetCell(column, row, text, perm);
  return count;
}

int ReplaceAll(STableData& t, const SEditOperation& op) {
  // The search text must not be empty, and both texts must be present. The loop below walks table
  // rows directly, since the sort order has no bearing on which cells match.
  if (op.texts.size() < 2 || op.texts[0].empty()) return 0;
  int total = 0;
  // The cells are read through a const row and only a changed cell is written, so the
  // rows without a match stay shared with the edit history's copies.
  for (STableData::Row& row : t.rows) {
    const STableData::Row& cells = row;
    for (size_t c = 0; c < cells.size(); ++c) {
      if (cells[c].empty()) continue;
      std::string text = cells[c];
      int count = ReplaceAllInText(text, op.texts[0], op.texts[1]);
      if (count == 0 || text.size() > STableData::kMaxCellBytes) continue;
      // The write below bypasses SetCell, so carriage returns are removed here. The size limit was
      // checked before this step and therefore still counts them.
      std::erase(text, '\r');
      row[c] = std::move(text);
      total += count;
    }
  }
  return total;
}

void AutoSize(STableData& t, SDrawData& v, ITextMeasurer* measurer) {
  // Old sizes are dropped first so that columns and rows can shrink; the maxima below would
  // otherwise never fall under the earlier values.
  v.columnWidths.clear();
  v.rowHeights.clear();
  // A table repeats its texts (numbers, flags, names), so each distinct line is measured
  // once per pass. The table is not changed while sizing, so its texts can key the cache.
  std::unordered_map<std::string_view, int> measured;
  auto measure = [&](std::string_view line) {
    // Counts bytes, so a two-byte character is as wide as two half-width ones: 10 bytes at font
    // size 12 give 60.
    if (!measurer) return static_cast<int>(line.size()) * std::max(v.fontSize, 1) / 2;
    auto [it, added] = measured.try_emplace(line, 0);
    if (added) it->second = measurer->MeasureText(std::string(line));
    return it->second;
  };
  int columns = t.GetColumnCount();
  for (int r = 0; r < t.GetRowCount(); ++r) {
    int h = v.GetRowHeightNormal(r);
    for (int c = 0; c < columns; ++c) {
      // Reads back the width stored while handling the rows above, so each column ends with the
      // maximum over all rows.
      int w = v.GetColumnWidthSetting(c);
      std::string_view text = t.GetCell(c, r, v.sortOrder);
      int lines = 0;
      size_t pos = 0;
      // Runs once more than there are line feeds: an empty cell counts as one line, and "a\nb\n"
      // as three, the last one empty.
      for (;;) {
        size_t lf = text.find('\n', pos);
        std::string_view line = text.substr(pos, lf == std::string_view::npos ? text.npos : lf - pos);
        w = std::max(w, measure(line) + 2 * v.margin);
        ++lines;
        if (lf == std::string_view::npos) break;
        pos = lf + 1;
      }
      h = std::max(h, lines * v.rowHeight);
      v.SetColumnWidth(c, w, true);
    }
    v.SetRowHeight(r, h, true);
  }
}

void ShiftChartMonsters(STableData& t, SDrawData& v, const SEditOperation& op) {
  if (op.numbers.size() < 2) return;
  long long df = op.numbers[0], dl = op.numbers[1];
  // Read before the loop, while the view still holds the old selection. The anchor must not move
  // until the loop ends, because IsInSelection tests the entries against it.
  bool single = v.HasCellSelection();
  for (int r = 0; r < t.GetRowCount(); ++r) {
    SCellRect rect;
    if (!HasChartEntry(t, v, r, rect) || !IsInSelection(v, rect)) continue;
    int start = 0, end = 0;
    ParseChartNumber(t.GetCell(kChartStartColumn, r, v.sortOrder), start);
    ParseChartNumber(t.GetCell(kChartEndColumn, r, v.sortOrder), end);
    t.SetCell(kChartStartColumn, r, Number(start + df), v.sortOrder);
    t.SetCell(kChartEndColumn, r, Number(end + df), v.sortOrder);
    t.SetCell(kChartLaneColumn, r, Number(LaneOf(t, v, r) + dl), v.sortOrder);
    if (single) break;
  }
  // Moves the selection along with its entries. A part pushed below 0 is cut from the extent:
  // anchor 2 and extent 4 shifted by -5 give a = -3, so the extent becomes 1 and the anchor 0,
  // which is the part of -3 to 1 that remains.
  auto follow = [](int& anchor, int& extent, long long delta) {
    long long a = anchor + delta;
    if (a < 0) {
      extent = static_cast<int>(std::max<long long>(extent + a, 0));
      a = 0;
    }
    anchor = static_cast<int>(std::min<long long>(a, 0x7FFFFFFF));
  };
  follow(v.anchorColumn, v.extentColumns, df);
  follow(v.anchorRow, v.extentRows, dl);
}

}  // namespace

int DispatchEdit(SPageSet& set, int page, const SEditOperation& op, ITextMeasurer* measurer) {
  if (page < 0 || page >= kPageCount) return 0;
  return DispatchEdit(set.tables[page], set.views[page], op, measurer);
}

// Operations with too few numbers or texts, and unknown kinds, change nothing and return 0, so a
// short record can be replayed without reading past its vectors.
int DispatchEdit(STableData& t, SDrawData& v, const SEditOperation& op, ITextMeasurer* measurer) {
  switch (op.kind) {
    case EditKind::ColumnWidth:
      // The operation stores the delta first and the index second, while ResizeColumnOrRow takes
      // them the other way round.
      if (op.numbers.size() >= 2) ResizeColumnOrRow(true, v, op.numbers[1], op.numbers[0]);
      break;
    case EditKind::RowHeight:
      if (op.numbers.size() >= 2) ResizeColumnOrRow(false, v, op.numbers[1], op.numbers[0]);
      break;
    case EditKind::CellText:
      if (!op.texts.empty()) t.SetCell(v.anchorColumn, v.anchorRow, op.texts[0], v.sortOrder);
      break;
    case EditKind::ColumnCaption:
      if (!op.texts.empty()) v.SetColumnCaption(v.anchorColumn, op.texts[0]);
      break;
    case EditKind::ToggleRows:
      ToggleRows(t, v, op);
      break;
    case EditKind::Cut:
    case EditKind::Delete:
      ClearSelection(t, v);
      break;
    case EditKind::Paste:
      if (op.texts.empty()) break;
      if (v.chartMode)
        PasteChart(t, v, op.texts[0]);
      else
        t.PasteText(v.anchorColumn, v.anchorRow, op.texts[0], v.sortOrder);
      break;
    case EditKind::PasteIntoSelection:
      if (!op.texts.empty()) PasteIntoSelection(t, v, op.texts[0]);
      break;
    case EditKind::InsertRow:
      InsertRows(t, v);
      break;
    case EditKind::InsertColumn:
      InsertColumns(t, v);
      break;
    case EditKind::DeleteRow:
      DeleteRows(t, v);
      break;
    case EditKind::DeleteColumn:
      DeleteColumns(t, v);
      break;
    case EditKind::Sort:
      Sort(t, v, op);
      break;
    case EditKind::Unsort:
      // Drops only the row order; the sort keys and directions stay in the view.
      v.sortOrder.clear();
      break;
    case EditKind::Replace:
      if (op.numbers.size() >= 2 && op.texts.size() >= 2 && !op.texts[0].empty())
        return ReplaceInCellWhole(t, op.numbers[0], op.numbers[1], op.texts[0], op.texts[1],
                                  v.sortOrder);
      break;
    case EditKind::ReplaceAll:
      return ReplaceAll(t, op);
    case EditKind::AutoSize:
      AutoSize(t, v, measurer);
      break;
    case EditKind::FlagCell:
      if (op.numbers.size() < 2 || op.numbers[0] < 0 || op.numbers[1] < 0) break;
      // A given text is written as it is; without one, the cell's flag is toggled.
      if (!op.texts.empty())
        t.SetCell(op.numbers[0], op.numbers[1], op.texts[0], v.sortOrder);
      else
        t.ToggleFlagCell(op.numbers[0], op.numbers[1], v.sortOrder);
      break;
    case EditKind::MonsterRange:
      if (op.numbers.empty() || op.texts.size() < 2) break;
      // An empty text leaves its cell unchanged, so start and end can be set independently.
      if (!op.texts[0].empty()) t.SetCell(kChartStartColumn, op.numbers[0], op.texts[0], v.sortOrder);
      if (!op.texts[1].empty()) t.SetCell(kChartEndColumn, op.numbers[0], op.texts[1], v.sortOrder);
      break;
    case EditKind::ShiftChartMonsters:
      ShiftChartMonsters(t, v, op);
      break;
    case EditKind::CellTextAt:
      if (op.numbers.size() >= 2 && !op.texts.empty())
        t.SetCell(op.numbers[0], op.numbers[1], op.texts[0], v.sortOrder);
      break;
    default:
      break;
  }
  return 0;
}
