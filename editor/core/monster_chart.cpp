/*
 * Reads monster rows as bars of floors and lanes from their number cells, and finds the chart
 * width that holds the bars of the rows that are on.
 */
#include "editor/core/monster_chart.h"

#include <algorithm>

#include "editor/core/draw_data.h"
#include "editor/core/table_data.h"

bool ParseChartNumber(std::string_view text, int& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  // On failure value keeps what the caller put in it.
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
  long long v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    // Capping after every digit keeps the next multiplication in range, however long the text is.
    if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
  }
  value = static_cast<int>(negative ? -v : v);
  return true;
}

bool IsRowSwitchedOff(const STableData& table, int row, const SDrawData& view) {
  return table.GetCell(0, row, view.sortOrder).starts_with("//");
}

int GetMonsterChartRect(const STableData& table, const SDrawData& view, int row, SCellRect& rect,
                        int laneFilter, bool skipOff) {
  if (skipOff && IsRowSwitchedOff(table, row, view)) return kChartRowOff;
  // Without a readable lane number the row's own display position serves as its lane.
  int lane = row;
  int parsed = 0;
  if (ParseChartNumber(table.GetCell(kChartLaneColumn, row, view.sortOrder), parsed)) lane = parsed;
  if (laneFilter >= 0 && lane != laneFilter) return kChartNoEntry;
  int start = 0, end = 0;
  if (!ParseChartNumber(table.GetCell(kChartStartColumn, row, view.sortOrder), start))
    return kChartNoEntry;
  if (!ParseChartNumber(table.GetCell(kChartEndColumn, row, view.sortOrder), end))
    return kChartNoEntry;
  // rect is written only for a real entry. Floors 2 to 4 become [2, 5); a negative start is cut to
  // 0, and the largest end stays as it is because adding 1 would overflow.
  rect.left = std::max(start, 0);
  rect.right = end == 0x7FFFFFFF ? end : end + 1;
  rect.top = lane;
  rect.bottom = lane == 0x7FFFFFFF ? lane : lane + 1;
  return kChartEntry;
}

int MeasureMonsterChart(const STableData& table, const SDrawData& view, int current) {
  int width = current;
  for (int r = 0; r < table.GetRowCount(); ++r) {
    SCellRect rect;
    // The filter -1 accepts every lane.
    if (GetMonsterChartRect(table, view, r, rect, -1, true) == kChartEntry)
      width = std::max(width, rect.right);
  }
  return width;
}
