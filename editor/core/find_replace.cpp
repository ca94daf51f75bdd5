#include "editor/core/find_replace.h"

#include <cstdio>

#include "editor/core/edit_history.h"
#include "editor/core/monster_chart.h"
#include "editor/core/table_find.h"
#include "editor/core/text_match.h"
#include "platform/sjis.h"

namespace {
std::string Limit(std::string_view text) {
  return std::string(text.substr(0, sjis::ClampToCharBoundary(text, CFindReplace::kMaxTextBytes)));
}

// Applies a replace to a copy of the current page. Gives whether it would change the table
// (a text replaced by itself, or a result too long for its cell, changes nothing) and the
// number of replacements it reports.
bool ReplaceWouldChange(const SDocument& doc, const SEditOperation& op, int& count) {
  const int page = ClampPage(doc.currentPage);
  SPageSet scratch;
  scratch.tables[page] = doc.document.tables[page];
  scratch.views[page] = doc.document.views[page];
  count = DispatchEdit(scratch, page, op, nullptr);
  return scratch.tables[page].rows != doc.document.tables[page].rows;
}

// Records and applies a replace only when it changes something, so a replace that finds
// nothing to change leaves no undo step and the document unmodified. Gives the number of
// replacements.
int ApplyReplace(SDocument& doc, CEditHistory& history, IFindHost& host, const SEditOperation& op) {
  int count = 0;
  if (!ReplaceWouldChange(doc, op, count)) return count;
  count = history.ApplyEdit(doc, op);
  host.Repaint();
  return count;
}
}  // namespace

void CFindReplace::Store(std::string_view search, std::string_view replacement, bool upward) {
  state.searchText = Limit(search);
  state.replacementText = Limit(replacement);
  state.upward = upward;
  state.requestPending = true;
}

void CFindReplace::RequestFind(std::string_view search, std::string_view replacement, bool upward) {
  Store(search, replacement, upward);
  state.replaceMode = false;
  state.replaceAll = false;
}

void CFindReplace::RequestReplace(std::string_view search, std::string_view replacement,
                                  bool upward) {
  Store(search, replacement, upward);
  state.replaceMode = true;
  state.replaceAll = false;
}

void CFindReplace::RequestReplaceAll(std::string_view search, std::string_view replacement,
                                     bool upward) {
  Store(search, replacement, upward);
  state.replaceMode = true;
  state.replaceAll = true;
}

bool CFindReplace::RunPending(SDocument& doc, CEditHistory& history, IFindHost& host) {
  if (!state.requestPending) return false;
  state.requestPending = false;
  Run(doc, history, host);
  return true;
}

void CFindReplace::CurrentCell(const SDrawData& view, int& column, int& row) const {
  column = view.anchorColumn;
  row = view.anchorRow;
  // In the chart the selection is a floor and lane; a search there continues from the table
  // cell that the last found bar stands for.
  if (view.chartMode && column == state.chartColumn && row == state.chartRow) {
    column = state.tableColumn;
    row = state.tableRow;
  }
}

void CFindReplace::Run(SDocument& doc, CEditHistory& history, IFindHost& host) {
  SDrawData& view = doc.CurrentView();
  if (state.replaceMode && state.replaceAll) {
    SEditOperation op(EditKind::ReplaceAll);
    op.PushTexts(state.searchText, state.replacementText);
    const int count = ApplyReplace(doc, history, host, op);
    if (count > 0) {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%d", count);
      host.ShowMessage(SJ("置換"), buffer + SJ("個の文字列を置換しました。"));
    } else {
      host.ShowMessage(SJ("置換"), SJ("文字列が見つかりませんでした"));
    }
    return;
  }
  int column = 0, row = 0;
  bool foundHere = false;
  if (state.replaceMode) {
    CurrentCell(view, column, row);
    if (column >= 0 && row >= 0) {
      const STableData& table = doc.CurrentTable();
      foundHere = ContainsText(table.GetCell(column, row, view.sortOrder), state.searchText);
      SEditOperation op(EditKind::Replace);
      op.PushNumbers(column, row);
      op.PushTexts(state.searchText, state.replacementText);
      ApplyReplace(doc, history, host, op);
    }
  }
  CurrentCell(view, column, row);
  state.chartColumn = state.chartRow = -1;
  if (column < 0) column = 0;
  if (row < 0) row = 0;
  const STableData& table = doc.CurrentTable();
  int c = 0, r = 0;
  int result = state.upward
                   ? table.FindPrevious(state.searchText, column, row, view.sortOrder, c, r)
                   : table.FindNext(state.searchText, column, row, view.sortOrder, c, r);
  if (result != kFindFound) {
    if (!foundHere) host.ShowMessage(SJ("検索"), SJ("文字列が見つかりませんでした"));
    return;
  }
  view.extentColumns = 0;
  view.extentRows = 0;
  if (view.chartMode && c == kChartNameColumn) {
    // A match in a monster's name selects its bar at its start floor and lane.
    int start = 0, lane = 0;
    view.anchorColumn =
        ParseChartNumber(table.GetCell(kChartStartColumn, r, view.sortOrder), start) ? start : c;
    view.anchorRow =
        ParseChartNumber(table.GetCell(kChartLaneColumn, r, view.sortOrder), lane) ? lane : r;
    state.chartColumn = view.anchorColumn;
    state.chartRow = view.anchorRow;
    state.tableColumn = c;
    state.tableRow = r;
  } else {
    view.anchorColumn = c;
    view.anchorRow = r;
  }
  host.ShowSelection();
}
