/*
 * Converts between the view's zero-based sort settings and the numbers the dialog shows. Fill
 * loads the model from the page, and MakeOperation turns the values back into a sort edit.
 */
#include "editor/core/sort_dialog.h"

#include <algorithm>

#include "editor/core/config_data.h"
#include "editor/core/table_sort.h"
#include "editor/core/draw_data.h"
#include "editor/core/table_data.h"
#include "platform/sjis.h"

void CSortDialogModel::Fill(const STableData& table, const SDrawData& view) {
  choices.clear();
  choices.push_back(SJ("(なし)"));
  int columns = table.GetColumnCount();
  for (int c = 0; c < columns; ++c) choices.push_back(view.GetColumnCaption(c));
  for (int k = 0; k < 3; ++k) {
    // List entry 0 means no key, so column 2 becomes entry 3 and -1 becomes 0; a key past the last
    // column also falls back to 0.
    int sel = view.sortKeys[k] + 1;
    selections[k] = (sel < 0 || sel >= static_cast<int>(choices.size())) ? 0 : sel;
  }
  firstRow = view.sortFirstRow + 1;
  lastRow = view.sortLastRow + 1;
  if (view.anchorColumn < 0) {
    firstRow = view.anchorRow + 1;
    lastRow = view.anchorRow + view.extentRows + 1;
  }
}

int CSortDialogModel::ReadNumberField(std::string_view text) {
  return ParseDialogNumber(text.substr(0, sjis::ClampToCharBoundary(text, 255)));
}

SEditOperation CSortDialogModel::MakeOperation() const {
  SEditOperation op(EditKind::Sort);
  // Order of the numbers: three key columns (-1 for none), three directions, first row, last row.
  for (int k = 0; k < 3; ++k) op.numbers.push_back(selections[k] - 1);
  for (int k = 0; k < 3; ++k) op.numbers.push_back(ascending[k] ? 1 : 0);
  op.numbers.push_back(firstRow - 1);
  op.numbers.push_back(lastRow - 1);
  return op;
}
