// One table of the editor: rows of CP932 text cells. Rows may be ragged; a missing cell
// reads as the empty string. Rows are addressed either directly (table rows) or as display
// rows through a view's sort permutation.
#pragma once

#include <string>
#include <vector>

#include "editor/core/table_row.h"

struct SDrawData;

struct STableData {
  using Row = CTableRow;

  static constexpr int kMaxColumns = 256;       // column index 0..255
  static constexpr int kMaxRows = 10000;        // row index 0..9999
  static constexpr size_t kMaxCellBytes = 65535;  // a cell is shorter than 65536 bytes

  std::vector<Row> rows;

  // Display row -> table row: perm[row] when row lies inside the permutation, else row.
  // The result may lie outside the table (or be negative); callers check.
  static int MapRow(int row, const std::vector<int>& perm);

  int GetRowCount() const { return static_cast<int>(rows.size()); }
  // Length of the longest row (0 for an empty table).
  int GetColumnCount() const;
  // The cell text, or the empty string for a missing row/cell (negative indices included).
  const std::string& GetCell(int column, int row, const std::vector<int>& perm) const;
  const std::string& GetCell(int column, int row) const { return GetCell(column, row, kNoPerm); }
  // True when the table row exists and holds that column (no mapping).
  bool HasCell(int column, int row) const;
  // True when the row lies beyond the table or all its cells are empty (no mapping).
  bool IsRowEmpty(int row) const;

  // Writes a cell (CR bytes removed) and gives its previous text. Writes outside the limits
  // (column 0..255, mapped row 0..9999, text < 65536 bytes) change nothing and give "".
  std::string SetCell(int column, int row, const std::string& text, const std::vector<int>& perm);
  std::string SetCell(int column, int row, const std::string& text) {
    return SetCell(column, row, text, kNoPerm);
  }

  // Insert/delete a display row; with a permutation the table order of the other rows is
  // kept (an inserted row is appended to the table, a deleted one is emptied in place).
  void InsertRow(int row, std::vector<int>& perm);
  void DeleteRow(int row, std::vector<int>& perm);
  void DeleteColumn(int column);

  // Empty or "off" -> "on"; anything else -> "".
  void ToggleFlagCell(int column, int row, const std::vector<int>& perm);
  // Replaces every occurrence (stepping over double-byte characters); gives the count.
  int ReplaceInCell(int column, int row, const std::string& search, const std::string& replacement,
                    const std::vector<int>& perm);
  // Parses clipboard-syntax text and writes it as a block at (column, row).
  void PasteText(int column, int row, const std::string& text, const std::vector<int>& perm);
  // Text of a block (cells escaped, TAB between columns, CR LF between lines). A negative
  // anchor column takes whole rows, a negative anchor row all rows.
  std::string GetClipboardText(int anchorColumn, int anchorRow, int extentColumns, int extentRows,
                               const std::vector<int>& perm) const;
  // As GetClipboardText, and empties every cell it read.
  std::string GetRangeText(int anchorColumn, int anchorRow, int extentColumns, int extentRows,
                           const std::vector<int>& perm);

  // Text table file (path without ".txt"). WriteText: 0 written, 1 not opened, 2 a write
  // failed. The file is written to a temp file and renamed over the target, so a failed
  // write never leaves a half-written table behind.
  [[nodiscard]] int WriteText(const std::string& path, bool exportMode) const;
  // Serialises the table in file form (what WriteText writes).
  std::string ToText(bool exportMode) const;
  // ReadText appends the rows of path + ".txt": 0 read, -1 unreadable, 1 export form.
  int ReadText(const std::string& path);
  // As ReadText on bytes already in memory.
  int ReadTextBytes(const std::string& bytes);

  // Sort and search over display rows; defined with the sort and find code.
  void SortView(SDrawData& view);
  int FindNext(const std::string& search, int startColumn, int startRow, const std::vector<int>& perm,
               int& foundColumn, int& foundRow) const;
  int FindPrevious(const std::string& search, int startColumn, int startRow,
                   const std::vector<int>& perm, int& foundColumn, int& foundRow) const;

  bool operator==(const STableData&) const = default;

  static const std::vector<int> kNoPerm;
};

// Header line that marks a table in export form; the editor refuses to read such a file.
inline constexpr const char* kExportHeader = "ORLDPRJK_TESSARK";
