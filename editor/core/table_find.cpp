#include "editor/core/table_find.h"

#include "editor/core/table_data.h"
#include "editor/core/text_match.h"

namespace {

constexpr long long kMaxRowSteps = 1048574;

int DisplayRowLength(const STableData& table, int row, const std::vector<int>& perm) {
  int r = STableData::MapRow(row, perm);
  if (r < 0 || r >= table.GetRowCount()) return 0;
  return static_cast<int>(table.rows[r].size());
}

// True when the cell holds the text; it is then the found cell.
bool FoundAt(const STableData& table, int column, int row, const std::vector<int>& perm,
             const std::string& search, int& foundColumn, int& foundRow) {
  if (!ContainsText(table.GetCell(column, row, perm), search)) return false;
  foundColumn = column;
  foundRow = row;
  return true;
}

// Shared start: clamps the start cell into the table. Gives 0 to search on.
int PrepareSearch(const STableData& table, const std::string& search, int& column, int& row,
                  const std::vector<int>& perm) {
  if (table.GetRowCount() == 0) return kFindNotFound;
  if (search.empty()) return kFindEmptyText;
  if (row >= table.GetRowCount()) row = table.GetRowCount() - 1;
  if (row < 0) row = 0;
  int length = DisplayRowLength(table, row, perm);
  if (column >= length) column = length - 1;
  if (column < 0) column = 0;
  return kFindFound;
}

}  // namespace

int STableData::FindNext(const std::string& search, int startColumn, int startRow,
                         const std::vector<int>& perm, int& foundColumn, int& foundRow) const {
  foundColumn = startColumn;
  foundRow = startRow;
  int column = startColumn, row = startRow;
  int r = PrepareSearch(*this, search, column, row, perm);
  if (r != kFindFound) return r;
  int rowCount = GetRowCount();
  // The cells after the start cell in the start row.
  int length = DisplayRowLength(*this, row, perm);
  for (int c = column + 1; c < length; ++c)
    if (FoundAt(*this, c, row, perm, search, foundColumn, foundRow)) return kFindFound;
  long long steps = 0;
  for (int d = (row + 1) % rowCount;; d = (d + 1) % rowCount) {
    if (++steps > kMaxRowSteps) return kFindStepLimit;
    // Back at the start row: its cells from column 0 up to the start cell come last.
    int last = d == row ? column : DisplayRowLength(*this, d, perm) - 1;
    for (int c = 0; c <= last; ++c)
      if (FoundAt(*this, c, d, perm, search, foundColumn, foundRow)) return kFindFound;
    if (d == row) return kFindNotFound;
  }
}

int STableData::FindPrevious(const std::string& search, int startColumn, int startRow,
                             const std::vector<int>& perm, int& foundColumn, int& foundRow) const {
  foundColumn = startColumn;
  foundRow = startRow;
  int column = startColumn, row = startRow;
  int r = PrepareSearch(*this, search, column, row, perm);
  if (r != kFindFound) return r;
  int rowCount = GetRowCount();
  for (int c = column - 1; c >= 0; --c)
    if (FoundAt(*this, c, row, perm, search, foundColumn, foundRow)) return kFindFound;
  long long steps = 0;
  for (int d = (row + rowCount - 1) % rowCount;; d = (d + rowCount - 1) % rowCount) {
    if (++steps > kMaxRowSteps) return kFindStepLimit;
    // Back at the start row: its cells from the last one down to the start cell come last.
    int first = d == row ? column : 0;
    for (int c = DisplayRowLength(*this, d, perm) - 1; c >= first; --c)
      if (FoundAt(*this, c, d, perm, search, foundColumn, foundRow)) return kFindFound;
    if (d == row) return kFindNotFound;
  }
}
