#include "editor/core/table_sort.h"

#include <algorithm>

#include "editor/core/cell_compare.h"
#include "editor/core/draw_data.h"
#include "editor/core/table_data.h"

bool IsSortOrderValid(const std::vector<int>& order, int rowCount) {
  if (static_cast<int>(order.size()) != rowCount) return false;
  std::vector<bool> seen(order.size(), false);
  for (int r : order) {
    if (r < 0 || r >= rowCount || seen[r]) return false;
    seen[r] = true;
  }
  return true;
}

namespace {

// True when display row b must come before display row a (the pair is out of order).
bool ComesBefore(const STableData& table, const SDrawData& view, int tableA, int tableB) {
  for (int k = 0; k < 3; ++k) {
    int column = view.sortKeys[k];
    if (column < 0) continue;
    const std::string& a = table.GetCell(column, tableA);
    const std::string& b = table.GetCell(column, tableB);
    int r = CompareCells(a, b, view.sortAscending[k]);
    if (r == kCompareSecond) return true;
    if (r == kCompareFirst) return false;
  }
  return false;
}

// Stable merge sort: rows that compare equal keep their order, as with an exchange sort,
// but large tables sort in n log n and a comparison that is not transitive cannot make the
// sort read outside the range.
void MergeSort(const STableData& table, const SDrawData& view, std::vector<int>& perm, int first,
               int last) {
  int n = last - first + 1;
  if (n < 2) return;
  std::vector<int> buffer(n);
  for (int width = 1; width < n; width *= 2) {
    for (int lo = 0; lo < n; lo += 2 * width) {
      int mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      int i = lo, j = mid, out = lo;
      while (i < mid && j < hi) {
        if (ComesBefore(table, view, perm[first + i], perm[first + j]))
          buffer[out++] = perm[first + j++];
        else
          buffer[out++] = perm[first + i++];
      }
      while (i < mid) buffer[out++] = perm[first + i++];
      while (j < hi) buffer[out++] = perm[first + j++];
    }
    std::copy(buffer.begin(), buffer.end(), perm.begin() + first);
  }
}

}  // namespace

void STableData::SortView(SDrawData& view) {
  int count = GetRowCount();
  // An order that does not cover every row once (from a stale view file) is dropped.
  if (!view.sortOrder.empty() && !IsSortOrderValid(view.sortOrder, count)) view.sortOrder.clear();
  if (view.sortOrder.empty()) {
    view.sortOrder.resize(count);
    for (int r = 0; r < count; ++r) view.sortOrder[r] = r;
  }
  int first = 0, last = count - 1;
  if (view.sortFirstRow >= 0) {
    first = view.sortFirstRow;
    if (view.sortLastRow >= first && view.sortLastRow <= count - 1) last = view.sortLastRow;
  }
  if (first > last) return;
  MergeSort(*this, view, view.sortOrder, first, last);
}
