/*
 * Converts between cells and client pixels by starting at the view's scroll position and adding up
 * column widths or row heights. RescaleWidths derives the size units from the font, and the stored
 * lists hold only deviations from them: -1 or a missing entry stands for the default. Heights are
 * looked up through the sort order, widths directly by column. The row-number column grows with
 * the row numbers in view, so horizontal positions need the visible rows counted first. Hit tests,
 * header spans and cell edges share the same size helpers, which keeps their results in step.
 */
#include "editor/core/grid_geometry.h"

#include <algorithm>
#include <string>
#include <utility>

#include "editor/core/draw_data.h"
#include "editor/core/table_data.h"

namespace {

constexpr int kSpanUnmet = 0xFFFFFF;

// Stored widths and heights come from view files; keep arithmetic on them in range.
int ClampToInt(long long v) {
  if (v > 0x7FFFFFFF) return 0x7FFFFFFF;
  if (v < -0x7FFFFFFF) return -0x7FFFFFFF;
  return static_cast<int>(v);
}

int StoredEntry(const std::vector<int>& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return -1;
  return list[index];
}

// Default width of a column (4 units); never zero, so pixel walks always advance.
int DefaultColumnWidth(const SDrawData& view) { return std::max(1, 4 * view.columnUnit); }

// Width of a column as hit tests and headers use it: narrower than one unit counts as default.
int HitColumnWidth(const SDrawData& view, int column) {
  // With a unit of 18, a stored width of 10 counts as 72. The final minimum of 1 lets the summing
  // loops end even when the unit is 0.
  int w = view.GetColumnWidth(column, view.chartMode);
  if (w < view.columnUnit) w = 4 * view.columnUnit;
  return std::max(1, w);
}

// Height of a row as drawn and hit-tested: at least one row unit.
int HitRowHeight(const SDrawData& view, int row) {
  return std::max({1, view.rowHeight, view.GetRowHeight(row, view.chartMode)});
}

}  // namespace

// ---- SDrawData: widths, heights, captions, selection ----

int SDrawData::GetColumnWidth(int column, bool chart) const {
  if (chart) return margin + 2 * fontSize;
  int w = StoredEntry(columnWidths, column);
  return w == -1 ? 4 * columnUnit : w;
}

// A column without a width of its own reports one unit here, not the four units it is laid out
// with.
int SDrawData::GetColumnWidthSetting(int column) const {
  int w = StoredEntry(columnWidths, column);
  return w == -1 ? columnUnit : w;
}

int SDrawData::GetRowHeight(int row, bool chart) const {
  if (chart) return rowHeight;
  // Heights are stored under the mapped row, not the display row, so the index has to go through
  // MapRow first.
  int h = StoredEntry(rowHeights, STableData::MapRow(row, sortOrder));
  return h == -1 ? rowHeight : h;
}

int SDrawData::GetRowHeightNormal(int row) const { return GetRowHeight(row, false); }

void SDrawData::SetColumnWidth(int column, int width, bool force) {
  if (column < 0 || column >= STableData::kMaxColumns) return;
  // Skipped columns are filled with -1 and keep the default: setting column 5 in an empty list
  // leaves 0 to 4 unset. Without force, a width that is already stored stays.
  if (column >= static_cast<int>(columnWidths.size())) columnWidths.resize(column + 1, -1);
  if (force || columnWidths[column] == -1) columnWidths[column] = width;
}

void SDrawData::SetRowHeight(int row, int height, bool force) {
  int r = STableData::MapRow(row, sortOrder);
  if (r < 0 || r >= STableData::kMaxRows) return;
  if (r >= static_cast<int>(rowHeights.size())) rowHeights.resize(r + 1, -1);
  if (force || rowHeights[r] == -1) rowHeights[r] = height;
}

void SDrawData::SetColumnCaption(int column, const std::string& text) {
  if (column < 0 || column >= STableData::kMaxColumns) return;
  if (column >= static_cast<int>(captions.size())) captions.resize(column + 1);
  captions[column] = text;
}

std::string SDrawData::GetColumnCaption(int column) const {
  // An empty caption counts as none, so storing empty text brings the letter label back.
  if (column >= 0 && column < static_cast<int>(captions.size()) && !captions[column].empty())
    return captions[column];
  return DefaultColumnLabel(column);
}

// Widths and captions are shifted each on its own: a caption list that is longer than the
// width list must still follow its columns.
void SDrawData::InsertColumns(int index, int n) {
  if (n <= 0 || index < 0) return;
  n = std::min(n, STableData::kMaxColumns);
  // An index at or past the end needs no insert, because missing entries already read as default.
  if (index < static_cast<int>(columnWidths.size()))
    columnWidths.insert(columnWidths.begin() + index, n, -1);
  if (index < static_cast<int>(captions.size()))
    captions.insert(captions.begin() + index, n, std::string());
}

void SDrawData::DeleteColumns(int index, int n) {
  if (n <= 0 || index < 0) return;
  auto erase = [&](auto& list) {
    if (index >= static_cast<int>(list.size())) return;
    // The sum is formed in 64 bits so that a huge n cannot overflow before it is cut to the list
    // size.
    long long end = std::min<long long>(static_cast<long long>(index) + n, list.size());
    list.erase(list.begin() + index, list.begin() + static_cast<int>(end));
  };
  erase(columnWidths);
  erase(captions);
}

// index is a position in the stored list; unlike in SetRowHeight it is not passed through MapRow.
void SDrawData::InsertRowHeights(int index, int n) {
  if (n <= 0 || index < 0 || index >= static_cast<int>(rowHeights.size())) return;
  n = std::min(n, STableData::kMaxRows);
  rowHeights.insert(rowHeights.begin() + index, n, -1);
}

void SDrawData::DeleteRowHeights(int index, int n) {
  if (n <= 0 || index < 0 || index >= static_cast<int>(rowHeights.size())) return;
  long long end = std::min<long long>(static_cast<long long>(index) + n, rowHeights.size());
  rowHeights.erase(rowHeights.begin() + index, rowHeights.begin() + static_cast<int>(end));
}

// Extents count the cells beyond the anchor, so anchor 3 with extent 2 covers 3 to 5 and extent 0
// is a single cell. A negative anchor takes in the whole axis.
bool SDrawData::IsCellSelected(int column, int row) const {
  bool columnIn = anchorColumn < 0 ||
                  (column >= anchorColumn && static_cast<long long>(column) <=
                                                 static_cast<long long>(anchorColumn) + extentColumns);
  bool rowIn = anchorRow < 0 ||
               (row >= anchorRow &&
                static_cast<long long>(row) <= static_cast<long long>(anchorRow) + extentRows);
  return columnIn && rowIn;
}

bool SDrawData::HasCellSelection() const {
  return anchorColumn >= 0 && anchorRow >= 0 && extentColumns == 0 && extentRows == 0;
}

// Each mode keeps its own scroll position and selection; the swap parks the current set and brings
// back the other, so two calls restore the view.
void SDrawData::ToggleChartMode() {
  chartMode = !chartMode;
  std::swap(scrollColumn, otherModePosition[0]);
  std::swap(scrollRow, otherModePosition[1]);
  std::swap(anchorColumn, otherModePosition[2]);
  std::swap(anchorRow, otherModePosition[3]);
  std::swap(extentColumns, otherModePosition[4]);
  std::swap(extentRows, otherModePosition[5]);
}

// ---- sheet geometry ----

std::string DefaultColumnLabel(int column) {
  if (column < 0) return std::string();
  std::string label;
  long long n = static_cast<long long>(column) + 1;
  while (n > 0) {
    // Taking 1 off in each round makes the letters count from 1 to 26 without a zero. Column 27
    // starts as 28: 27 % 26 gives B, then the remaining 1 gives A, so the label is AB.
    --n;
    label.insert(label.begin(), static_cast<char>('A' + n % 26));
    n /= 26;
  }
  return label;
}

void RescaleWidths(SDrawData& view, int pointSize) {
  if (pointSize <= 0) return;
  if (view.fontSize > 0) {
    // Widths scale by the ratio of new to old size, so fontSize may only be overwritten at the
    // end. From 12 to 24 points a width of 72 becomes 144.
    for (int& w : view.columnWidths)
      if (w != -1) w = ClampToInt(static_cast<long long>(pointSize) * w / view.fontSize);
  }
  view.margin = 2 * std::max(1, pointSize / 12);
  view.columnUnit = pointSize * 3 / 2;
  // Must be set before the heights are snapped below. At 12 points the margin is 2 and the row
  // unit 20, so a stored height of 50 becomes 40.
  view.rowHeight = std::max(4, pointSize * 3 / 2 + view.margin);
  for (int& h : view.rowHeights)
    if (h != -1) h = (h / view.rowHeight) * view.rowHeight;
  view.fontSize = pointSize;
}

void ResizeColumnOrRow(bool columnFlag, SDrawData& view, int index, int delta) {
  if (delta == 0) return;
  if (columnFlag) {
    // The size is read with chart off, so the fixed chart width never ends up in the stored list.
    int w = ClampToInt(static_cast<long long>(view.GetColumnWidth(index, false)) + delta);
    view.SetColumnWidth(index, std::max(view.columnUnit, w), true);
    return;
  }
  int unit = std::max(1, view.rowHeight);
  int h = ClampToInt(static_cast<long long>(view.GetRowHeight(index, false)) + delta);
  // Division rounds down to whole units: with a unit of 20, 20 + 35 gives 40, while shrinking 40
  // by one pixel already gives 20.
  view.SetRowHeight(index, std::max(unit, unit * (h / unit)), true);
}

int CountVisibleRows(const SDrawData& view, int height) {
  // One row unit goes to the header row. With a height of 90 and rows of 20, the remaining 70
  // holds four rows, the last one cut off. The table's row count plays no part here.
  long long h = static_cast<long long>(height) - view.rowHeight;
  int count = 0;
  // Rows narrower than one unit are drawn as one unit, so count them that way too.
  for (int row = view.scrollRow; h > 0; ++row, ++count) h -= HitRowHeight(view, row);
  return count;
}

int CountVisibleColumns(const SDrawData& view, int width, const SClientArea& client) {
  long long w = static_cast<long long>(width) - GetRowHeaderWidth(view, client);
  int count = 0;
  for (int column = view.scrollColumn; w > 0; ++column, ++count)
    w -= std::max(1, view.GetColumnWidth(column, view.chartMode));
  return count;
}

int GetRowHeaderWidth(const SDrawData& view, const SClientArea& client) {
  long long last = static_cast<long long>(CountVisibleRows(view, client.height)) + view.scrollRow;
  int digits = 1;
  for (long long n = last; n >= 10; n /= 10) ++digits;
  // At least three digits are reserved, so the width stays the same until the last row number
  // reaches 1000. With font size 12 and margin 2, three digits give 36 pixels and four give 44.
  return (std::max(digits, 3) + 1) * view.fontSize * 2 / 3 + 2 * view.margin;
}

void HitTestCell(const SDrawData& view, const SClientArea& client, int x, int y, int& column,
                 int& row) {
  int headerWidth = GetRowHeaderWidth(view, client);
  if (x < headerWidth) {
    // Points left of the window go further back: with a default width of 72, x = 20 gives
    // scrollColumn - 1 and x = -100 gives scrollColumn - 2.
    column = x / DefaultColumnWidth(view) + view.scrollColumn - 1;
  } else {
    // Columns past the client area count at the default width.
    long long sum = headerWidth;
    long long listed = 0;
    int added = 0;
    // An edge belongs to the cell after it. With a header of 36 and columns of 72, x = 107 is
    // still the first visible column and x = 108 the second.
    for (int c = view.scrollColumn; sum <= x; ++c, ++added) {
      int w = listed <= client.width ? HitColumnWidth(view, c) : DefaultColumnWidth(view);
      listed += w;
      sum += w;
    }
    column = view.scrollColumn + added - 1;
  }
  int unit = std::max(1, view.rowHeight);
  if (y < view.rowHeight) {
    row = y / unit + view.scrollRow - 1;
  } else {
    long long sum = view.rowHeight;
    long long listed = 0;
    int added = 0;
    for (int r = view.scrollRow; sum <= y; ++r, ++added) {
      int h = listed <= client.height ? HitRowHeight(view, r) : unit;
      listed += h;
      sum += h;
    }
    row = view.scrollRow + added - 1;
  }
}

void HitTestHeader(bool columnFlag, const SDrawData& view, const SClientArea& client, int limit,
                   std::vector<int>& sizes, int& spanStart, int& spanEnd) {
  sizes.clear();
  if (limit < 0) limit = columnFlag ? client.width : client.height;
  long long pos = columnFlag ? GetRowHeaderWidth(view, client) : view.rowHeight;
  int index = columnFlag ? view.scrollColumn : view.scrollRow;
  long long first = columnFlag ? view.anchorColumn : view.anchorRow;
  long long last = first + (columnFlag ? view.extentColumns : view.extentRows);
  bool startMet = false, endMet = false;
  long long start = 0, end = 0;
  int firstVisible = index;
  while (pos < limit) {
    // The start is taken before the cell's size is added and the end after it, so the span
    // includes the whole last cell.
    if (index == first) {
      start = pos;
      startMet = true;
    }
    int size = columnFlag ? HitColumnWidth(view, index) : HitRowHeight(view, index);
    sizes.push_back(size);
    pos += size;
    if (index == last) {
      end = pos;
      endMet = true;
    }
    ++index;
  }
  if (!startMet) start = first < firstVisible ? 0 : kSpanUnmet;
  if (!endMet) end = last < firstVisible ? 0 : kSpanUnmet;
  // A selection wholly before the view has 0 for both ends, one wholly after it kSpanUnmet for
  // both; either way the span becomes empty.
  if (start >= end) start = end = 0;
  spanStart = static_cast<int>(start);
  spanEnd = static_cast<int>(end);
}

// rect.bottom is exclusive, hence the + 1: anchor row 2 with extent 1 contains rows [3, 4). For
// columns an overlap is enough: anchor 5 meets [3, 6) but not [3, 5).
bool IsInSelection(const SDrawData& view, const SCellRect& rect) {
  bool rows = view.anchorRow < 0 ||
              (rect.top >= view.anchorRow &&
               static_cast<long long>(view.anchorRow) + view.extentRows + 1 >= rect.bottom);
  bool columns = view.anchorColumn < 0 ||
                 (static_cast<long long>(view.anchorColumn) + view.extentColumns >= rect.left &&
                  view.anchorColumn < rect.right);
  return rows && columns;
}

int GetCellLeft(const SDrawData& view, const SClientArea& client, int column) {
  long long x = GetRowHeaderWidth(view, client);
  // A column left of the scroll position adds nothing and gives the header's right edge.
  for (int c = view.scrollColumn; c < column; ++c) x += HitColumnWidth(view, c);
  return ClampToInt(x);
}

int GetCellTop(const SDrawData& view, int row) {
  long long y = view.rowHeight;
  for (int r = view.scrollRow; r < row; ++r) y += HitRowHeight(view, r);
  return ClampToInt(y);
}
