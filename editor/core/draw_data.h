// The view state of one page: sizes for the sheet font, scroll position, selection, the
// chart mode of the monster page, the sort permutation and keys, column widths, row heights
// and captions. Stored per table in the ".edt" view file.
#pragma once

#include <array>
#include <string>
#include <vector>

struct SDrawData {
  int fontSize = -1;    // font size the sizes were computed for; -1 = not yet computed
  int columnUnit = -1;  // default column is 4 units wide; -1 until computed
  int margin = 0;
  int rowHeight = 4;    // default row height in pixels, at least 4
  int scrollColumn = 0;
  int scrollRow = 0;
  // -1 in anchorColumn selects whole rows, -1 in anchorRow whole columns, both the sheet.
  int anchorColumn = 0;
  int anchorRow = 0;
  int extentColumns = 0;  // selection size beyond the anchor (0 = one cell)
  int extentRows = 0;
  bool chartMode = false;  // monster page only: the chart is shown instead of the grid
  // Scroll column, scroll row, anchor column, anchor row, extent columns, extent rows of the
  // mode not shown; swapped with the fields above when the mode changes.
  std::array<int, 6> otherModePosition{};
  // Empty = table order; otherwise entry i is the table row shown at display row i.
  std::vector<int> sortOrder;
  std::array<int, 3> sortKeys{-1, -1, -1};  // sort column per key, -1 = none
  std::array<bool, 3> sortAscending{true, true, true};
  int sortFirstRow = -1;  // display rows the last sort covered; -1 = whole table
  int sortLastRow = -1;
  std::vector<int> columnWidths;  // pixel width per column; -1 or missing = default
  std::vector<int> rowHeights;    // pixel height per table row; -1 or missing = default
  std::vector<std::string> captions;  // caption per column; missing = default label

  static constexpr int kVersion = 1;

  void Reset() { *this = SDrawData(); }

  // ".edt" body: version and the fields above, without the trailing byte sum.
  std::string Serialize() const;
  // Reads a body written by Serialize (byte sum already checked and removed). Gives 0 read,
  // 3 version not 1, 4 malformed. The view is changed only when the result is 0.
  int Deserialize(const std::string& body);

  // Grid geometry and selection; defined with the grid geometry code.
  int GetColumnWidth(int column, bool chart) const;
  int GetColumnWidthSetting(int column) const;
  int GetRowHeight(int row, bool chart) const;
  int GetRowHeightNormal(int row) const;
  void SetColumnWidth(int column, int width, bool force);
  void SetRowHeight(int row, int height, bool force);
  void SetColumnCaption(int column, const std::string& text);
  std::string GetColumnCaption(int column) const;
  void InsertColumns(int index, int n);
  void DeleteColumns(int index, int n);
  void InsertRowHeights(int index, int n);
  void DeleteRowHeights(int index, int n);
  bool IsCellSelected(int column, int row) const;
  bool HasCellSelection() const;
  void ToggleChartMode();

  bool operator==(const SDrawData&) const = default;
};
