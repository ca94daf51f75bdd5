/*
 * Runs edits, undo and redo through CEditHistory on a document and checks what comes back: cells,
 * view, selection and change count. One test compares a long random script on two pages with
 * recorded snapshots; the others pin single rules with short scripts, such as the cap of 100
 * operations or the redo steps lost to a new edit. The history works on doc.currentPage, so a test
 * sets that before it edits or undoes. ClearAll comes before the first edit and makes the prepared
 * pages the state that undo leads back to.
 */
#include "editor/core/edit_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/core/grid_geometry.h"
#include "random_edits.h"
#include "platform/sjis.h"
#include "support/numbered_name.h"

namespace {

using namespace edit_script;

// Each test gets a fresh document and history. The widths are scaled and the measurer is a fixed
// one, so the sizes that AutoSize gives can be worked out by hand.
class EditHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    history.SetTextMeasurer(&measurer);
    for (auto& view : doc.document.views) RescaleWidths(view, 12);
  }

  SDocument doc;
  CEditHistory history;
  FixedMeasurer measurer;
};

// Keeps a model beside the history: snapshots around each edit, an undo depth per page and the
// expected change counts. The walk then steps at random through both pages and compares whole
// captured pages.
TEST_F(EditHistoryTest, RandomEditsUndoAndRedoMatchRecordedStates) {
  constexpr int kGrid = 3;   // item page shown as a grid
  constexpr int kChart = 4;  // monster page shown as the chart
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 4; ++c) doc.document.tables[kGrid].SetCell(c, r, std::to_string((r * 7 + c * 3) % 11));
  FillMonsterTable(doc.document.tables[kChart]);
  doc.document.views[kChart].ToggleChartMode();
  history.ClearAll(doc);

  XorShift rng(20261214u);
  // Entry i belongs to the page's own i-th edit, so the two pages are numbered independently.
  std::vector<SPageState> pre[kPageCount], post[kPageCount];
  int expectedChanges[kPageCount] = {};
  for (int i = 0; i < 150; ++i) {
    int page = rng.Below(4) == 0 ? kChart : kGrid;
    doc.currentPage = page;
    RandomSelection(rng, doc.document.views[page]);
    SEditOperation op = RandomOperation(rng);
    // Captured after the selection was moved, so undo must also bring back the selection the edit
    // was made with.
    pre[page].push_back(Capture(doc, page));
    history.ApplyEdit(doc, op);
    post[page].push_back(Capture(doc, page));
    ++expectedChanges[page];
    ASSERT_EQ(doc.changeCount[page], expectedChanges[page]);
  }
  ASSERT_GT(pre[kGrid].size(), 100u) << "the grid page must pass the history cap";
  ASSERT_GT(pre[kChart].size(), 20u) << "the chart page must pass a checkpoint";

  int depth[kPageCount] = {};
  int undos = 0, redos = 0, refusals = 0;
  for (int step = 0; step < 600; ++step) {
    int page = rng.Below(3) == 0 ? kChart : kGrid;
    int other = page == kGrid ? kChart : kGrid;
    doc.currentPage = page;
    // Moving the selection is not an edit; undo and redo must not depend on it.
    if (rng.Below(2)) RandomSelection(rng, doc.document.views[page]);
    SPageState before = Capture(doc, page);
    SPageState otherBefore = Capture(doc, other);
    int count = static_cast<int>(pre[page].size());
    // Edits past the cap cannot be undone. With 110 edits on a page, 100 can be taken back and the
    // oldest state within reach is pre[10].
    int size = std::min(count, CEditHistory::kMaxOperations);
    // Undo more often than redo so the walk reaches the bottom of the history.
    bool undo = rng.Below(5) < 3;
    if (undo) {
      bool done = history.Undo(doc);
      if (depth[page] < size) {
        ASSERT_TRUE(done);
        ++depth[page];
        --expectedChanges[page];
        ++undos;
        // depth is already raised here: with 110 edits the first undo must give pre[109], the
        // state before the newest edit.
        ASSERT_EQ(Capture(doc, page), pre[page][count - depth[page]]) << "undo at step " << step;
      } else {
        // At the bottom of the history undo refuses and must leave the page alone, even the
        // selection moved just before.
        ASSERT_FALSE(done);
        ++refusals;
        ASSERT_EQ(Capture(doc, page), before);
      }
    } else {
      bool done = history.Redo(doc);
      if (depth[page] > 0) {
        ASSERT_TRUE(done);
        // depth is lowered only after this check: with 110 edits and depth 3, redo repeats edit
        // 107 and must give post[107].
        ASSERT_EQ(Capture(doc, page), post[page][count - depth[page]]) << "redo at step " << step;
        --depth[page];
        ++expectedChanges[page];
        ++redos;
      } else {
        ASSERT_FALSE(done);
        ++refusals;
        ASSERT_EQ(Capture(doc, page), before);
      }
    }
    // One history object serves both pages, so a step on one must not touch the cells or view of
    // the other.
    ASSERT_EQ(Capture(doc, other), otherBefore);
    ASSERT_EQ(doc.changeCount[page], expectedChanges[page]);
    ASSERT_EQ(history.GetUndoDepth(page), depth[page]);
  }
  EXPECT_GT(undos, 100);
  EXPECT_GT(redos, 100);
  EXPECT_GT(refusals, 0);
}

TEST_F(EditHistoryTest, HistoryKeepsOneHundredOperations) {
  history.ClearAll(doc);
  doc.currentPage = 0;
  // Each edit overwrites the same cell with its own number, so the cell tells which edit was the
  // last one in force.
  for (int i = 0; i < 101; ++i) {
    SEditOperation op(EditKind::CellText);
    op.PushText(testsupport::NumberedName("v", i));
    history.ApplyEdit(doc, op);
  }
  EXPECT_EQ(history.GetHistorySize(0), 100);
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(history.Undo(doc)) << i;
  // The first edit was folded into the checkpoints and cannot be undone any more.
  EXPECT_EQ(doc.document.tables[0].GetCell(0, 0), "v0");
  EXPECT_FALSE(history.Undo(doc));
  EXPECT_EQ(doc.document.tables[0].GetCell(0, 0), "v0");
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(history.Redo(doc));
  EXPECT_EQ(doc.document.tables[0].GetCell(0, 0), "v100");
  EXPECT_FALSE(history.Redo(doc));
}

TEST_F(EditHistoryTest, UndoOnOnePageIgnoresEditsOfAnother) {
  history.ClearAll(doc);
  auto edit = [&](int page, const std::string& text) {
    doc.currentPage = page;
    SEditOperation op(EditKind::CellText);
    op.PushText(text);
    history.ApplyEdit(doc, op);
  };
  for (int i = 0; i < 25; ++i) edit(1, testsupport::NumberedName("a", i));
  for (int i = 0; i < 45; ++i) edit(2, testsupport::NumberedName("b", i));
  doc.currentPage = 1;
  // Page 1 goes from 25 edits to 20, so the last text in force is a19. That is the very point
  // where a checkpoint is taken, so no later edit may slip in.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(history.Undo(doc));
  EXPECT_EQ(doc.document.tables[1].GetCell(0, 0), "a19");
  EXPECT_EQ(doc.document.tables[2].GetCell(0, 0), "b44");
}

TEST_F(EditHistoryTest, NewEditDropsTheRedoSteps) {
  history.ClearAll(doc);
  doc.currentPage = 0;
  for (const char* text : {"1", "2", "3"}) {
    SEditOperation op(EditKind::CellText);
    op.PushText(text);
    history.ApplyEdit(doc, op);
  }
  ASSERT_TRUE(history.Undo(doc));
  ASSERT_TRUE(history.Undo(doc));
  SEditOperation op(EditKind::CellText);
  op.PushText("x");
  history.ApplyEdit(doc, op);
  EXPECT_FALSE(history.Redo(doc));
  // The operations "2" and "3" were undone and are gone; "1" and "x" remain, which is why the next
  // undo shows "1".
  EXPECT_EQ(history.GetHistorySize(0), 2);
  EXPECT_EQ(doc.document.tables[0].GetCell(0, 0), "x");
  ASSERT_TRUE(history.Undo(doc));
  EXPECT_EQ(doc.document.tables[0].GetCell(0, 0), "1");
}

TEST_F(EditHistoryTest, UndoRestoresScrollSelectionAndMode) {
  history.ClearAll(doc);
  doc.currentPage = 4;
  SDrawData& view = doc.document.views[4];
  view.scrollRow = 7;
  view.anchorColumn = 2;
  view.anchorRow = 9;
  view.extentColumns = 1;
  SEditOperation op(EditKind::CellText);
  op.PushText("t");
  history.ApplyEdit(doc, op);
  // These view changes are not edits and the history is not told of them. Undo must return to the
  // view as it stood at the edit, not as it stands now.
  view.ToggleChartMode();
  view.scrollRow = 0;
  view.anchorRow = 0;
  ASSERT_TRUE(history.Undo(doc));
  EXPECT_FALSE(view.chartMode);
  EXPECT_EQ(view.scrollRow, 7);
  EXPECT_EQ(view.anchorColumn, 2);
  EXPECT_EQ(view.anchorRow, 9);
  EXPECT_EQ(view.extentColumns, 1);
  // The text went into the anchor cell, column 2 and row 9, so undo has to empty that cell as
  // well.
  EXPECT_EQ(doc.document.tables[4].GetCell(2, 9), "");
}

// The chart and the table each keep their own place; undoing a chart edit puts back both as
// the author had them, so switching to the table afterwards shows the table where it was.
TEST_F(EditHistoryTest, UndoOfAChartEditKeepsTheTablePlace) {
  constexpr int kChart = 4;
  FillMonsterTable(doc.document.tables[kChart]);
  history.ClearAll(doc);
  doc.currentPage = kChart;
  SDrawData& view = doc.document.views[kChart];
  // Table at column A; the chart scrolled right, then back to the table and a cell typed.
  view.ToggleChartMode();
  view.scrollColumn = 15;
  view.ToggleChartMode();
  // The toggle exchanges the places of chart and table, so the chart's 15 must not show up in the
  // table.
  ASSERT_EQ(view.scrollColumn, 0);
  view.anchorColumn = 0;
  view.anchorRow = 1;
  SEditOperation typed(EditKind::CellText);
  typed.PushText("x");
  history.ApplyEdit(doc, typed);
  // The chart again, scrolled back, and one bar moved a floor.
  view.ToggleChartMode();
  ASSERT_EQ(view.scrollColumn, 15);
  view.scrollColumn = 0;
  view.anchorColumn = 1;
  view.anchorRow = 0;
  SEditOperation moved(EditKind::ShiftChartMonsters);
  // One floor to the right and no change of lane.
  moved.PushNumbers(1, 0);
  history.ApplyEdit(doc, moved);

  ASSERT_TRUE(history.Undo(doc));
  EXPECT_TRUE(view.chartMode);
  EXPECT_EQ(view.scrollColumn, 0);
  view.ToggleChartMode();  // F5: the table
  EXPECT_EQ(view.scrollColumn, 0) << "the table must come back where the author left it";
  EXPECT_EQ(view.anchorColumn, 0);
  EXPECT_EQ(view.anchorRow, 1);
  view.ToggleChartMode();
  // The chart stood at 15 when the first edit was recorded. An undo that took the hidden place
  // from that older view would bring back 15 here.
  EXPECT_EQ(view.scrollColumn, 0) << "and the chart where it was at the moved bar";

  // Redo after a switch to the table puts the chart back with both places again.
  view.ToggleChartMode();
  ASSERT_TRUE(history.Redo(doc));
  EXPECT_TRUE(view.chartMode);
  view.ToggleChartMode();
  EXPECT_EQ(view.scrollColumn, 0);
  EXPECT_EQ(view.anchorRow, 1);
}

TEST_F(EditHistoryTest, AutoSizeIsRevertedWithWidthsAndHeights) {
  doc.currentPage = 0;
  doc.document.tables[0].SetCell(0, 0, "abcdefghijklmnopqrstuvwxyz");
  doc.document.tables[0].SetCell(1, 1, "a\nb\nc");
  doc.document.views[0].SetColumnWidth(0, 30, true);
  history.ClearAll(doc);
  SDrawData before = doc.document.views[0];
  history.ApplyEdit(doc, SEditOperation(EditKind::AutoSize));
  const SDrawData& view = doc.document.views[0];
  // Column 0 holds 26 characters of 7 pixels plus both margins, replacing the 30 set above.
  EXPECT_EQ(view.GetColumnWidth(0, false), 7 * 26 + 2 * view.margin);
  // The widest line in column 1 is a single character, so the column unit can be the larger value
  // and then sets the width. The three lines of that cell make row 1 three row heights tall.
  EXPECT_EQ(view.GetColumnWidth(1, false), std::max(view.columnUnit, 7 + 2 * view.margin));
  EXPECT_EQ(view.GetRowHeight(1, false), 3 * view.rowHeight);
  ASSERT_TRUE(history.Undo(doc));
  // Compares the entire view, so the earlier width of 30 and the row heights must both be back.
  EXPECT_EQ(doc.document.views[0], before);
}

TEST_F(EditHistoryTest, ChangeCountReturnsToZeroAndBackupRunsAtInterval) {
  int backups = 0;
  history.SetBackup(3, [&] { ++backups; });
  history.ClearAll(doc);
  doc.currentPage = 2;
  for (int i = 0; i < 7; ++i) {
    SEditOperation op(EditKind::CellText);
    op.PushText(std::to_string(i));
    history.ApplyEdit(doc, op);
  }
  // With an interval of 3, seven edits run the backup after the third and the sixth, and one edit
  // is left over in editsSinceBackup.
  EXPECT_EQ(backups, 2);
  EXPECT_EQ(doc.editsSinceBackup, 1);
  EXPECT_EQ(doc.changeCount[2], 7);
  // Undo returns false once nothing is left, which ends the loop after seven steps.
  while (history.Undo(doc)) {
  }
  EXPECT_EQ(doc.changeCount[2], 0);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(EditHistoryTest, KindsOutsideTheTableAreIgnoredAndKindZeroIsRecorded) {
  history.ClearAll(doc);
  doc.currentPage = 0;
  // A refused kind returns -1 and leaves neither an operation nor a change count behind, unlike
  // kind zero below.
  EXPECT_EQ(history.ApplyEdit(doc, SEditOperation(23)), -1);
  EXPECT_EQ(history.ApplyEdit(doc, SEditOperation(-1)), -1);
  EXPECT_EQ(history.GetHistorySize(0), 0);
  EXPECT_EQ(doc.changeCount[0], 0);
  history.ApplyEdit(doc, SEditOperation(EditKind::None));
  EXPECT_EQ(history.GetHistorySize(0), 1);
  EXPECT_EQ(doc.changeCount[0], 1);
  // Too few arguments: recorded and counted, nothing changes.
  history.ApplyEdit(doc, SEditOperation(EditKind::CellText));
  EXPECT_EQ(history.GetHistorySize(0), 2);
  EXPECT_TRUE(doc.document.tables[0].rows.empty());
}

}  // namespace
