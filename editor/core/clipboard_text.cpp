/*
 * Turns the selected cells into clipboard text and clipboard text into a paste edit. Copying goes
 * through BuildClipboardText, which writes chart rows itself in chart mode and otherwise asks the
 * table for the selected block. Pasting starts in MakePasteOperation, which cleans the text and
 * stores it unparsed in the operation. CountOverlongPasteCells then splits that same text with
 * ParseClipboardText to tell how many cells exceed the size limit.
 */
#include "editor/core/clipboard_text.h"

#include <algorithm>

#include "editor/core/grid_geometry.h"
#include "editor/core/monster_chart.h"
#include "editor/core/page_set.h"
#include "editor/core/table_data.h"
#include "editor/core/table_text.h"
#include "platform/sjis.h"

namespace {

std::string ChartText(const STableData& table, const SDrawData& view) {
  std::string out;
  bool any = false;
  bool single = view.HasCellSelection();
  int columns = std::max(7, table.GetColumnCount());
  for (int r = 0; r < table.GetRowCount(); ++r) {
    SCellRect rect;
    if (GetMonsterChartRect(table, view, r, rect, -1, true) != kChartEntry) continue;
    if (!IsInSelection(view, rect)) continue;
    // The break goes before each row but the first, so the text doesn't end in an empty row.
    if (any) out += "\r\n";
    any = true;
    for (int c = 0; c < columns; ++c) {
      if (c > 0) out.push_back('\t');
      const std::string& cell = table.GetCell(c, r, view.sortOrder);
      int value = 0;
      if (c == kChartStartColumn || c == kChartEndColumn) {
        out += std::to_string(ParseChartNumber(cell, value) ? value : 0);
      } else if (c == kChartLaneColumn) {
        // A lane that can't be read as a number becomes the row's index in the view's sort order,
        // whereas an unreadable start or end becomes 0.
        out += std::to_string(ParseChartNumber(cell, value) ? value : r);
      } else {
        out += QuoteCellText(cell);
      }
    }
    if (single) break;
  }
  return out;
}

}  // namespace

std::string BuildClipboardText(const SPageSet& set, int page) {
  if (page < 0 || page >= kPageCount) return std::string();
  const STableData& table = set.tables[page];
  const SDrawData& view = set.views[page];
  if (view.chartMode) return ChartText(table, view);
  return table.GetClipboardText(view.anchorColumn, view.anchorRow, view.extentColumns,
                                view.extentRows, view.sortOrder);
}

std::string DropCarriageReturns(std::string_view text) {
  std::string out(text);
  std::erase(out, '\r');
  return out;
}

std::vector<std::vector<std::string>> ParseClipboardText(std::string_view text) {
  STableData block;
  // Using the table file parser keeps a quoted cell with TAB or LF inside in one piece.
  ParseTableText(DropCarriageReturns(text), block);
  std::vector<std::vector<std::string>> rows;
  rows.reserve(block.rows.size());
  for (const STableData::Row& row : block.rows) rows.push_back(row.cells());
  return rows;
}

bool CopyToClipboard(const SPageSet& set, int page, IClipboard& clipboard) {
  return clipboard.SetText(BuildClipboardText(set, page));
}

bool MakePasteOperation(IClipboard& clipboard, int kind, SEditOperation& op) {
  std::string text;
  if (!clipboard.GetText(text)) return false;
  size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  text = DropCarriageReturns(text);
  // Checked after both cuts, since a text of nothing but CR bytes also ends up empty; op is still
  // untouched here.
  if (text.empty()) return false;
  op = SEditOperation(kind);
  op.PushText(text);
  return true;
}

int CountOverlongPasteCells(const SEditOperation& op, int& cells) {
  cells = 0;
  if (op.texts.empty()) return 0;
  const std::string& text = op.texts[0];
  if (op.kind == EditKind::PasteIntoSelection) {
    // The whole text is one cell, written into every selected cell.
    cells = 1;
    // CR bytes don't count towards the limit, and a cell of exactly kMaxCellBytes is accepted.
    return DropCarriageReturns(text).size() > STableData::kMaxCellBytes ? 1 : 0;
  }
  if (op.kind != EditKind::Paste) return 0;
  int overlong = 0;
  for (const auto& row : ParseClipboardText(text)) {
    for (const std::string& cell : row) {
      ++cells;
      if (cell.size() > STableData::kMaxCellBytes) ++overlong;
    }
  }
  return overlong;
}

std::string PasteRefusedMessage(int refused) {
  return std::to_string(refused) +
         SJ("個のセルは65535バイトを超えるため貼り付けられませんでした。");
}
