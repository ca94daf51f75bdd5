#include "editor/core/table_data.h"

#include <algorithm>

#include "editor/core/editor_file.h"
#include "editor/core/table_text.h"
#include "platform/sjis.h"

const std::vector<int> STableData::kNoPerm;

namespace {
const std::string kEmpty;

// A permutation that covers only the first rows maps the rest to themselves; make that
// explicit before changing the permutation's length, so it stays a permutation of the rows.
void ExtendPermutation(std::vector<int>& perm, int rowCount) {
  for (int r = static_cast<int>(perm.size()); r < rowCount; ++r) perm.push_back(r);
}
}  // namespace

int STableData::MapRow(int row, const std::vector<int>& perm) {
  if (row >= 0 && row < static_cast<int>(perm.size())) return perm[row];
  return row;
}

int STableData::GetColumnCount() const {
  size_t n = 0;
  for (const auto& r : rows) n = std::max(n, r.size());
  return static_cast<int>(n);
}

const std::string& STableData::GetCell(int column, int row, const std::vector<int>& perm) const {
  int r = MapRow(row, perm);
  if (r < 0 || r >= GetRowCount() || column < 0) return kEmpty;
  const Row& cells = rows[r];
  if (column >= static_cast<int>(cells.size())) return kEmpty;
  return cells[column];
}

bool STableData::HasCell(int column, int row) const {
  return row >= 0 && row < GetRowCount() && column >= 0 &&
         column < static_cast<int>(rows[row].size());
}

bool STableData::IsRowEmpty(int row) const {
  if (row < 0 || row >= GetRowCount()) return true;
  for (const auto& c : rows[row])
    if (!c.empty()) return false;
  return true;
}

std::string STableData::SetCell(int column, int row, const std::string& text,
                                const std::vector<int>& perm) {
  int r = MapRow(row, perm);
  if (column < 0 || column >= kMaxColumns || r < 0 || r >= kMaxRows) return std::string();
  if (text.size() > kMaxCellBytes) return std::string();
  if (r >= GetRowCount()) rows.resize(r + 1);
  Row& cells = rows[r];
  if (column >= static_cast<int>(cells.size())) cells.resize(column + 1);
  std::string previous = std::move(cells[column]);
  cells[column] = text;
  std::erase(cells[column], '\r');
  return previous;
}

void STableData::InsertRow(int row, std::vector<int>& perm) {
  if (row < 0 || row >= GetRowCount()) return;
  if (!perm.empty()) {
    if (row >= static_cast<int>(perm.size())) return;
    ExtendPermutation(perm, GetRowCount());
    int appended = GetRowCount();
    rows.emplace_back();
    perm.insert(perm.begin() + row, appended);
    return;
  }
  rows.insert(rows.begin() + row, Row());
}

void STableData::DeleteRow(int row, std::vector<int>& perm) {
  if (row < 0 || row >= GetRowCount()) return;
  if (!perm.empty()) {
    if (row >= static_cast<int>(perm.size())) return;
    ExtendPermutation(perm, GetRowCount());
    int target = perm[row];
    if (target >= 0 && target < GetRowCount()) rows[target].clear();
    perm.erase(perm.begin() + row);
    // The emptied row stays in the table; keep it at the end of the display order so no
    // other row is shown twice.
    perm.push_back(target);
    return;
  }
  rows.erase(rows.begin() + row);
}

void STableData::DeleteColumn(int column) {
  if (column < 0) return;
  for (auto& r : rows)
    if (static_cast<int>(r.size()) > column) r.erase(r.begin() + column);
}

void STableData::ToggleFlagCell(int column, int row, const std::vector<int>& perm) {
  const std::string& cell = GetCell(column, row, perm);
  if (!cell.empty() && cell != "off")
    SetCell(column, row, std::string(), perm);
  else
    SetCell(column, row, "on", perm);
}

int STableData::ReplaceInCell(int column, int row, const std::string& search,
                              const std::string& replacement, const std::vector<int>& perm) {
  const std::string& cell = GetCell(column, row, perm);
  if (cell.empty() || search.empty()) return 0;
  std::string out;
  int count = 0;
  size_t pos = 0;
  for (;;) {
    size_t hit = sjis::Find(cell, search, pos);
    if (hit == std::string::npos) break;
    out.append(cell, pos, hit - pos);
    out += replacement;
    pos = hit + search.size();
    ++count;
  }
  if (count == 0) return 0;
  out.append(cell, pos, std::string::npos);
  SetCell(column, row, out, perm);
  return count;
}

void STableData::PasteText(int column, int row, const std::string& text,
                           const std::vector<int>& perm) {
  STableData block;
  ParseTableText(text, block);
  column = std::max(column, 0);
  row = std::max(row, 0);
  for (size_t i = 0; i < block.rows.size() && row + i < static_cast<size_t>(kMaxRows); ++i) {
    const Row& cells = block.rows[i];
    for (size_t j = 0; j < cells.size() && column + j < static_cast<size_t>(kMaxColumns); ++j)
      SetCell(column + static_cast<int>(j), row + static_cast<int>(i), cells[j], perm);
  }
}

namespace {
std::string BlockText(STableData& table, int anchorColumn, int anchorRow, int extentColumns,
                      int extentRows, const std::vector<int>& perm, bool empty) {
  // Selections never reach past the table limits, whatever a view file says.
  long long firstRow = 0, lastRow = table.GetRowCount() - 1LL;
  if (anchorRow >= 0) {
    firstRow = anchorRow;
    lastRow = std::min<long long>(anchorRow + static_cast<long long>(std::max(extentRows, 0)),
                                  STableData::kMaxRows - 1);
  }
  std::string out;
  for (long long d = firstRow; d <= lastRow; ++d) {
    if (d != firstRow) out += "\r\n";
    int r = STableData::MapRow(static_cast<int>(d), perm);
    if (r < 0 || r >= table.GetRowCount()) continue;
    // Only a cut makes the row its own; a copy reads the cells the history may share.
    const STableData::Row& cells = table.rows[r];
    long long firstCol = 0, lastCol = static_cast<long long>(cells.size()) - 1;
    if (anchorColumn >= 0) {
      firstCol = anchorColumn;
      lastCol = std::min<long long>(
          anchorColumn + static_cast<long long>(std::max(extentColumns, 0)),
          STableData::kMaxColumns - 1);
    }
    for (long long c = firstCol; c <= lastCol; ++c) {
      if (c < static_cast<long long>(cells.size())) {
        out += QuoteCellText(cells[c]);
        if (empty && !cells[c].empty()) table.rows[r][c].clear();
      }
      if (c != lastCol) out.push_back('\t');
    }
  }
  return out;
}
}  // namespace

std::string STableData::GetClipboardText(int anchorColumn, int anchorRow, int extentColumns,
                                         int extentRows, const std::vector<int>& perm) const {
  return BlockText(const_cast<STableData&>(*this), anchorColumn, anchorRow, extentColumns,
                   extentRows, perm, false);
}

std::string STableData::GetRangeText(int anchorColumn, int anchorRow, int extentColumns,
                                     int extentRows, const std::vector<int>& perm) {
  return BlockText(*this, anchorColumn, anchorRow, extentColumns, extentRows, perm, true);
}

std::string STableData::ToText(bool exportMode) const {
  std::string out;
  if (exportMode) {
    out += kExportHeader;
    out += "\r\n";
  }
  bool first = true;
  for (const auto& cells : rows) {
    if (!first) out += "\r\n";
    first = false;
    // In export form a row switched off with "//" becomes an empty line, and a cell
    // commented out with "//" is written empty; the game skips both.
    if (exportMode && !cells.empty() && cells[0].starts_with("//")) continue;
    size_t lineStart = out.size();
    for (size_t c = 0; c < cells.size(); ++c) {
      if (c) out.push_back('\t');
      if (exportMode && cells[c].starts_with("//")) continue;
      out += QuoteCellText(cells[c]);
    }
    // A first line that reads like the export header would make the saved table refused;
    // quoting its one cell keeps the text and the file readable.
    if (!exportMode && lineStart == 0 && std::string_view(out) == kExportHeader)
      out = std::string("\"") + kExportHeader + "\"";
  }
  return out;
}

int STableData::ReadTextBytes(const std::string& bytes) {
  std::string_view text(bytes);
  if (text.empty()) return 0;  // an empty file is a table without rows
  // Lines end only at CR LF; an LF alone stays inside the line (quoted cells carry it).
  // Every CR LF separates two lines, so a last empty row written as a trailing CR LF reads
  // back as that empty row.
  if (text.substr(0, text.find("\r\n")) == kExportHeader) return 1;
  // Rows go straight into the table, each sized like the one before it.
  size_t pos = 0;
  size_t width = 0;
  for (;;) {
    size_t end = text.find("\r\n", pos);
    std::string_view line = text.substr(pos, end == std::string_view::npos ? text.npos : end - pos);
    Row& row = rows.emplace_back();
    row.reserve(width);
    size_t p = 0;
    while (p < line.size()) {
      row.push_back(ParseCellText(line, p));
      if (p >= line.size()) break;
      ++p;  // the separator (TAB, or LF after a closing quote)
      if (p >= line.size()) break;  // a separator at the end of a line adds no cell
    }
    if (line.find('\r') != std::string_view::npos)
      for (auto& cell : row) std::erase(cell, '\r');  // a stored cell never holds CR
    width = row.size();
    if (end == std::string_view::npos) break;
    pos = end + 2;
  }
  return 0;
}

int STableData::ReadText(const std::string& path) {
  std::string bytes;
  if (EditorReadFile(path + ".txt", bytes) != 0) return -1;
  return ReadTextBytes(bytes);
}

int STableData::WriteText(const std::string& path, bool exportMode) const {
  return EditorWriteFile(path + ".txt", ToText(exportMode));
}
