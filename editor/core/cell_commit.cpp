/*
 * Decides whether closing the in-place editor changes anything and, if so, builds the edit
 * operation without applying it. The page's view selects the target: a chart row, a column caption
 * or the anchor cell. Cell texts pass through CellEdit, which converts, compares and checks the
 * length, while captions are only compared.
 */
#include "editor/core/cell_commit.h"

#include "editor/core/grid_geometry.h"
#include "editor/core/monster_chart.h"
#include "editor/core/page_set.h"
#include "editor/core/table_data.h"
#include "editor/core/table_text.h"
#include "platform/sjis.h"

namespace {
// A cell text as the editor gives it becomes the stored text: stored cells never hold CR.
// The stored text is compared first; only a changed text is held to the cell limit.
ECellCommit CellEdit(const std::string& stored, std::string_view editorText, std::string& text) {
  text = FromEditText(editorText);
  if (text == stored) return ECellCommit::kNothing;
  if (text.size() > STableData::kMaxCellBytes) return ECellCommit::kTooLong;
  return ECellCommit::kEdit;
}
}  // namespace

ECellCommit MakeCellCommit(const SPageSet& set, int page, std::string_view editorText,
                           int chartColumn, SEditOperation& op) {
  // The page indexes both arrays below, so it is checked first.
  if (page < 0 || page >= kPageCount) return ECellCommit::kNothing;
  const STableData& table = set.tables[page];
  const SDrawData& view = set.views[page];
  if (view.chartMode) {
    if (view.anchorColumn < 0 || view.anchorRow < 0 || chartColumn < 0) return ECellCommit::kNothing;
    for (int r = 0; r < table.GetRowCount(); ++r) {
      SCellRect rect;
      // Rows without a chart entry in the anchor lane are passed over.
      if (GetMonsterChartRect(table, view, r, rect, view.anchorRow, true) != kChartEntry) continue;
      if (!IsInSelection(view, rect)) continue;
      std::string text;
      const ECellCommit result = CellEdit(table.GetCell(chartColumn, r, view.sortOrder), editorText, text);
      // The first matching row decides, even when its text is unchanged; later rows are not tried.
      // Here and below, `op` is written only when there is an edit to record.
      if (result != ECellCommit::kEdit) return result;
      op = SEditOperation(EditKind::CellTextAt);
      // The operation carries its own column and row, because the edited cell is not the view's
      // anchor cell.
      op.PushNumbers(chartColumn, r);
      op.PushText(text);
      return result;
    }
    return ECellCommit::kNothing;
  }
  if (view.anchorColumn < 0) return ECellCommit::kNothing;
  // A negative anchor row stands for the caption line, so it must be handled before the row is
  // used to fetch a cell.
  if (view.anchorRow < 0) {
    // Captions are stored as typed.
    std::string caption(editorText);
    if (view.GetColumnCaption(view.anchorColumn) == caption) return ECellCommit::kNothing;
    op = SEditOperation(EditKind::ColumnCaption);
    op.PushText(caption);
    return ECellCommit::kEdit;
  }
  std::string text;
  const ECellCommit result =
      CellEdit(table.GetCell(view.anchorColumn, view.anchorRow, view.sortOrder), editorText, text);
  if (result != ECellCommit::kEdit) return result;
  op = SEditOperation(EditKind::CellText);
  op.PushText(text);
  return result;
}

std::string CellTooLongMessage() {
  return SJ("セルに入る文字は65535バイトまでです。\nセルの内容は変更されませんでした。");
}
