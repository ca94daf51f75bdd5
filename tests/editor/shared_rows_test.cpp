// A copy of a table shares its rows with the original until either changes one. No edit of
// one may show in the other, and the edit history's copies of a page hold only the rows the
// edits changed: a dungeon of large tables is held once, not once per copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/core/edit_history.h"
#include "random_edits.h"

namespace shared_rows_test {

using namespace edit_script;
using CellGrid = std::vector<std::vector<std::string>>;

// The table's cells as plain vectors, sharing nothing with it.
CellGrid CellsOf(const STableData& table) {
  CellGrid cells;
  for (const STableData::Row& row : table.rows) cells.push_back(row.cells());
  return cells;
}

constexpr int kGrid = 3;   // item page shown as a grid
constexpr int kChart = 4;  // monster page shown as the chart

// Random edits of every kind on the document; before each, a copy of the page is taken and
// its cells noted. The edit must leave the copy as it was, and an edit of the copy must
// leave the document as it was.
TEST(SharedRowsTest, AnEditOfEveryKindLeavesTheOtherCopyAsItWas) {
  FixedMeasurer measurer;
  SDocument doc;
  for (int r = 0; r < 12; ++r)
    for (int c = 0; c < 5; ++c) doc.document.tables[kGrid].SetCell(c, r, std::to_string((r * 7 + c * 3) % 11));
  FillMonsterTable(doc.document.tables[kChart]);
  doc.document.views[kChart].ToggleChartMode();
  XorShift rng(2024);
  for (int step = 0; step < 600; ++step) {
    const int page = rng.Below(3) == 0 ? kChart : kGrid;
    RandomSelection(rng, doc.document.views[page]);
    const SEditOperation op = RandomOperation(rng);
    SPageSet copy = doc.document;
    const CellGrid before = CellsOf(copy.tables[page]);
    DispatchEdit(doc.document, page, op, &measurer);
    ASSERT_EQ(CellsOf(copy.tables[page]), before) << "step " << step << " kind " << op.kind;
    // And the other way round: an edit of the copy leaves the document alone.
    const CellGrid live = CellsOf(doc.document.tables[page]);
    SDrawData view = doc.document.views[page];
    RandomSelection(rng, copy.views[page]);
    DispatchEdit(copy, page, RandomOperation(rng), &measurer);
    ASSERT_EQ(CellsOf(doc.document.tables[page]), live) << "step " << step;
    ASSERT_TRUE(doc.document.views[page] == view) << "step " << step;
  }
}

// The cut and copy of a block: a copy reads without taking rows of its own, a cut empties
// its cells in the table it cuts from only.
TEST(SharedRowsTest, CopyingABlockReadsWithoutTakingTheRows) {
  STableData table;
  table.rows = {{"a", "b"}, {"c", "d"}, {"e"}};
  const STableData copy = table;
  EXPECT_EQ(table.GetClipboardText(0, 0, 1, 2, STableData::kNoPerm), "a\tb\r\nc\td\r\ne\t");
  for (size_t r = 0; r < table.rows.size(); ++r)
    EXPECT_EQ(table.rows[r].CellsIdentity(), copy.rows[r].CellsIdentity()) << r;
  EXPECT_EQ(table.GetRangeText(0, 1, 0, 0, STableData::kNoPerm), "c");
  EXPECT_EQ(table.rows[1], (STableData::Row{"", "d"}));
  EXPECT_EQ(copy.rows[1], (STableData::Row{"c", "d"}));
  EXPECT_EQ(table.rows[0].CellsIdentity(), copy.rows[0].CellsIdentity());
  EXPECT_NE(table.rows[1].CellsIdentity(), copy.rows[1].CellsIdentity());
}

// What the history holds beside a large page: nothing after opening, the edited rows after
// edits, and nothing again once an undo has rebuilt the page from its checkpoint. A replace
// that matches a few cells takes only their rows.
TEST(SharedRowsTest, TheHistoryHoldsOnlyTheRowsEditsChanged) {
  FixedMeasurer measurer;
  SDocument doc;
  doc.currentPage = kGrid;
  STableData& table = doc.document.tables[kGrid];
  for (int r = 0; r < 2000; ++r)
    for (int c = 0; c < 8; ++c) table.SetCell(c, r, std::to_string(r * 8 + c));
  table.SetCell(3, 700, "needle");
  table.SetCell(6, 1500, "a needle");
  CEditHistory history;
  history.SetTextMeasurer(&measurer);
  history.ClearAll(doc);
  EXPECT_EQ(history.GetOwnRowCount(doc, kGrid), 0) << "opening copies no row";

  SEditOperation text(EditKind::CellTextAt);
  text.PushNumbers(2, 10);
  text.PushText("changed");
  history.ApplyEdit(doc, text);
  EXPECT_EQ(history.GetOwnRowCount(doc, kGrid), 1);
  EXPECT_EQ(table.GetCell(2, 10), "changed");

  SEditOperation replace(EditKind::ReplaceAll);
  replace.PushTexts("needle", "pin");
  EXPECT_EQ(history.ApplyEdit(doc, replace), 2);
  EXPECT_EQ(history.GetOwnRowCount(doc, kGrid), 3);

  ASSERT_TRUE(history.Undo(doc));
  ASSERT_TRUE(history.Undo(doc));
  EXPECT_EQ(table.GetCell(2, 10), std::to_string(10 * 8 + 2));
  EXPECT_EQ(table.GetCell(3, 700), "needle");
  EXPECT_EQ(history.GetOwnRowCount(doc, kGrid), 0) << "the undone page is the checkpoint's rows";
  ASSERT_TRUE(history.Redo(doc));
  EXPECT_EQ(table.GetCell(2, 10), "changed");
  EXPECT_EQ(history.GetOwnRowCount(doc, kGrid), 1);
}

}  // namespace shared_rows_test
