#include "editor/core/cell_commit.h"

#include "editor/core/grid_geometry.h"
#include "editor/core/monster_chart.h"
#include "editor/core/page_set.h"
#include "editor/core/table_data.h"
#include "editor/core/table_text.h"
#include "platform/sjis.h"

namespace {
// Stored cells never hold CR; a text longer than the cell limit keeps what fits, on a
// character boundary, instead of being refused as a whole.
std::string CellTextFromEditor(std::string_view editorText) {
  std::string text = FromEditText(editorText);
  text.resize(sjis::ClampToCharBoundary(text, STableData::kMaxCellBytes));
  return text;
}
}  // namespace

bool MakeCellCommit(const SPageSet& set, int page, std::string_view editorText, int chartColumn,
                    SEditOperation& op) {
  if (page < 0 || page >= kPageCount) return false;
  const STableData& table = set.tables[page];
  const SDrawData& view = set.views[page];
  if (view.chartMode) {
    if (view.anchorColumn < 0 || view.anchorRow < 0 || chartColumn < 0) return false;
    for (int r = 0; r < table.GetRowCount(); ++r) {
      SCellRect rect;
      if (GetMonsterChartRect(table, view, r, rect, view.anchorRow, true) != kChartEntry) continue;
      if (!IsInSelection(view, rect)) continue;
      std::string text = CellTextFromEditor(editorText);
      if (table.GetCell(chartColumn, r, view.sortOrder) == text) return false;
      op = SEditOperation(EditKind::CellTextAt);
      op.PushNumbers(chartColumn, r);
      op.PushText(text);
      return true;
    }
    return false;
  }
  if (view.anchorColumn < 0) return false;
  if (view.anchorRow < 0) {
    // Captions are stored as typed.
    std::string caption(editorText);
    if (view.GetColumnCaption(view.anchorColumn) == caption) return false;
    op = SEditOperation(EditKind::ColumnCaption);
    op.PushText(caption);
    return true;
  }
  std::string text = CellTextFromEditor(editorText);
  if (table.GetCell(view.anchorColumn, view.anchorRow, view.sortOrder) == text) return false;
  op = SEditOperation(EditKind::CellText);
  op.PushText(text);
  return true;
}
