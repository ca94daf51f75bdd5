/*
 * Sends single operations through DispatchEdit to one page of a page set, with no history in
 * between, and checks the cells, captions, sizes, sort order and selection they leave. A test
 * fills the table, chooses a selection and applies a kind with its numbers and texts; later steps
 * build on the result of earlier ones. In table mode the selection means columns and rows. In
 * chart mode the same kinds work on monster rows, with columns standing for floors and rows for
 * lanes.
 */
#include "editor/core/edit_operation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/core/page_set.h"
#include "platform/sjis.h"

namespace {

using TableRows = std::vector<STableData::Row>;
constexpr int kPage = 4;

class EditOperationTest : public ::testing::Test {
 protected:
  STableData& T() { return set.tables[kPage]; }
  SDrawData& V() { return set.views[kPage]; }
  // The extents count what lies beyond the anchor: Select(1, 1, 1, 2) covers columns 1 to 2 and
  // rows 1 to 3, and zero extents mean a single cell.
  void Select(int column, int row, int columns = 0, int rows = 0) {
    V().anchorColumn = column;
    V().anchorRow = row;
    V().extentColumns = columns;
    V().extentRows = rows;
  }
  // Passes no measurer, so this helper does not suit kinds that measure text. The result is that
  // of DispatchEdit, for replacements the number made.
  int Apply(int kind, std::vector<int> numbers = {}, std::vector<std::string> texts = {}) {
    SEditOperation op(kind);
    op.numbers = std::move(numbers);
    op.texts = std::move(texts);
    return DispatchEdit(set, kPage, op, nullptr);
  }
  // Monster rows: name, rate, start, end, bonus, lane.
  void Monsters(const TableRows& rows) { T().rows = rows; }
  // Takes the column first, while T().rows is indexed by row first. A cell that was never written
  // reads as empty text.
  std::string Cell(int column, int row) { return T().GetCell(column, row); }

  SPageSet set;
};

TEST_F(EditOperationTest, CellCaptionAndFlagEdits) {
  Select(2, 1);
  Apply(EditKind::CellText, {}, {"x\r\ny"});
  EXPECT_EQ(Cell(2, 1), "x\ny");
  Apply(EditKind::ColumnCaption, {}, {SJ("名前")});
  EXPECT_EQ(V().GetColumnCaption(2), SJ("名前"));
  // Without a text the flag flips between empty and "on"; with a text, as further down, that text
  // is written instead.
  Apply(EditKind::FlagCell, {0, 0});
  EXPECT_EQ(Cell(0, 0), "on");
  Apply(EditKind::FlagCell, {0, 0});
  EXPECT_EQ(Cell(0, 0), "");
  Apply(EditKind::FlagCell, {1, 0}, {"off"});
  EXPECT_EQ(Cell(1, 0), "off");
  Apply(EditKind::FlagCell, {-1, 0});
  // The position comes from the numbers, so the selection stays at column 2, row 1 for the
  // CellText that follows.
  Apply(EditKind::CellTextAt, {3, 3}, {"z"});
  EXPECT_EQ(Cell(3, 3), "z");
  // A whole cell of any length up to the limit is kept.
  Apply(EditKind::CellText, {}, {std::string(5000, 'k')});
  EXPECT_EQ(Cell(2, 1).size(), 5000u);
}

TEST_F(EditOperationTest, ToggleRowsInTableAndChart) {
  T().rows = {{"a"}, {"//b"}, {"c"}};
  // The second number counts further rows, it does not name one: {0, 1} flips rows 0 and 1, each
  // by its own state. In the chart below, {3, 0} therefore means lane 3 alone and m2 in lane 0
  // stays.
  Apply(EditKind::ToggleRows, {0, 1});
  EXPECT_EQ(Cell(0, 0), "//a");
  EXPECT_EQ(Cell(0, 1), "b");
  EXPECT_EQ(Cell(0, 2), "c");
  Apply(EditKind::ToggleRows, {2});
  EXPECT_EQ(Cell(0, 2), "//c");

  Monsters({{"m0", "5", "1", "2", "", "3"}, {"//m1", "5", "1", "2", "", "3"}, {"m2", "5", "1", "2", "", "0"}});
  V().chartMode = true;
  Apply(EditKind::ToggleRows, {3, 0});  // lane 3: switched-off rows count too
  EXPECT_EQ(Cell(0, 0), "//m0");
  EXPECT_EQ(Cell(0, 1), "m1");
  EXPECT_EQ(Cell(0, 2), "m2");
}

TEST_F(EditOperationTest, PasteIntoSelectionWritesTheTextIntoEveryCell) {
  Select(1, 1, 1, 2);
  // The tab does not split the text; each selected cell receives all of it.
  Apply(EditKind::PasteIntoSelection, {}, {"a\tb"});
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 2; ++c) EXPECT_EQ(Cell(c, r), "a\tb");
  EXPECT_EQ(Cell(3, 1), "");
  V().chartMode = true;
  Apply(EditKind::PasteIntoSelection, {}, {"z"});
  EXPECT_EQ(Cell(1, 1), "a\tb") << "nothing in chart mode";
}

TEST_F(EditOperationTest, InsertAndDeleteColumnsInTheTable) {
  T().rows = {{"a", "b", "c"}, {"d"}};
  V().SetColumnCaption(1, "B");
  V().SetColumnWidth(2, 50, true);
  Select(1, 0, 1, 0);
  Apply(EditKind::InsertColumn);
  // An extent of 1 inserts two columns. The row {"d"} ends before the insertion point and is not
  // padded.
  EXPECT_EQ(T().rows, (TableRows{{"a", "", "", "b", "c"}, {"d"}}));
  EXPECT_EQ(V().GetColumnCaption(3), "B");
  // Captions and widths move with their columns: the 50 goes from index 2 to 4, and -1 marks a
  // column with no width of its own.
  EXPECT_EQ(V().columnWidths, (std::vector<int>{-1, -1, -1, -1, 50}));
  Apply(EditKind::DeleteColumn);
  EXPECT_EQ(T().rows, (TableRows{{"a", "b", "c"}, {"d"}}));
  EXPECT_EQ(V().GetColumnCaption(1), "B");
  Select(-1, 0);
  Apply(EditKind::InsertColumn);
  EXPECT_EQ(T().rows, (TableRows{{"a", "b", "c"}, {"d"}})) << "whole rows selected: no column";
}

TEST_F(EditOperationTest, InsertAndDeleteRowsKeepHeightsInStep) {
  T().rows = {{"a"}, {"b"}, {"c"}};
  V().rowHeights = {10, 20, 30};
  Select(1, 1, 0, 1);
  Apply(EditKind::InsertRow);
  EXPECT_EQ(T().rows, (TableRows{{"a"}, {}, {}, {"b"}, {"c"}}));
  EXPECT_EQ(V().rowHeights, (std::vector<int>{10, -1, -1, 20, 30}));
  Select(0, 0, 0, 2);
  // The selection covers "a" and the two rows just inserted, so "b" and "c" remain with their own
  // heights.
  Apply(EditKind::DeleteRow);
  EXPECT_EQ(T().rows, (TableRows{{"b"}, {"c"}}));
  EXPECT_EQ(V().rowHeights, (std::vector<int>{20, 30}));
}

TEST_F(EditOperationTest, CutInTableAndChart) {
  T().rows = {{"a", "b"}, {"c", "d"}};
  Select(1, 0, 0, 1);
  Apply(EditKind::Cut);
  // Cutting empties the cells but keeps the columns.
  EXPECT_EQ(T().rows, (TableRows{{"a", ""}, {"c", ""}}));

  Monsters({{"m0", "5", "1", "4", "", "0"}, {"m1", "5", "2", "3", "", "0"}, {"m2", "5", "2", "2", "", "1"}});
  V().chartMode = true;
  Select(2, 0);  // one cell where two bars overlap: only the first row goes
  Apply(EditKind::Delete);
  // Chart deletion empties a row and does not remove it, so the other monsters keep their indexes.
  EXPECT_TRUE(T().IsRowEmpty(0));
  EXPECT_FALSE(T().IsRowEmpty(1));
  Select(0, 0, 9, 1);
  Apply(EditKind::Delete);
  EXPECT_TRUE(T().IsRowEmpty(1));
  EXPECT_TRUE(T().IsRowEmpty(2));
}

TEST_F(EditOperationTest, ChartDeleteFloorsInsideAMonster) {
  Monsters({{"m", "5", "3", "4", "", "0"}, {"n", "5", "1", "9", "", "1"}, {"o", "5", "0", "2", "", "2"}});
  V().chartMode = true;
  Select(3, 0, 1, 0);
  Apply(EditKind::DeleteColumn);
  // Floors 3 and 4 go. The first monster lay wholly on them and ends up with end 2 below start 3;
  // the second spans them and shrinks from 1-9 to 1-7; the third ends before them and stays.
  EXPECT_EQ(Cell(2, 0), "3");
  EXPECT_EQ(Cell(3, 0), "2");
  EXPECT_EQ(Cell(2, 1), "1");
  EXPECT_EQ(Cell(3, 1), "7");
  EXPECT_EQ(Cell(3, 2), "2");
}

TEST_F(EditOperationTest, ChartInsertFloorsAndLanes) {
  Monsters({{"m", "5", "3", "4", "", "0"}, {"n", "5", "1", "9", "", ""}, {"//o", "5", "5", "6", "", "4"}});
  V().chartMode = true;
  Select(2, 1, 1, 0);
  Apply(EditKind::InsertColumn);
  // Two floors come in at floor 2. The bar 3-4 moves to 5-6, while the bar 1-9 began earlier and
  // only stretches to 1-11.
  EXPECT_EQ(Cell(2, 0), "5");
  EXPECT_EQ(Cell(3, 0), "6");
  EXPECT_EQ(Cell(2, 1), "1");
  EXPECT_EQ(Cell(3, 1), "11");
  EXPECT_EQ(Cell(2, 2), "5") << "switched-off rows stay";
  Apply(EditKind::InsertRow);  // lane 1 and below move one down
  EXPECT_EQ(Cell(5, 0), "0");
  EXPECT_EQ(Cell(5, 1), "2") << "the row index stands for an empty lane";
  Select(0, 2);
  Apply(EditKind::DeleteRow);
  EXPECT_TRUE(T().IsRowEmpty(1));
  EXPECT_EQ(Cell(0, 0), "m");
}

TEST_F(EditOperationTest, ChartPastePlacesTheBlockAtTheSelection) {
  Monsters({{"taken", "1", "0", "0", "", "0"}});
  V().chartMode = true;
  Select(10, 5);
  Apply(EditKind::Paste, {},
        {"a\t5\t2\t3\tb\t1\topt\n"
         "short\t1\t2\n"
         "c\t6\t4\t6\t\t3"});
  // The block's lowest floor 2 and lowest lane 1 land on the anchor at floor 10, lane 5. All rows
  // shift by 8 floors and 4 lanes, so the last one goes from 4-6 in lane 3 to 12-14 in lane 7.
  EXPECT_EQ(T().rows[1], (std::vector<std::string>{"a", "5", "10", "11", "b", "5", "opt"}));
  EXPECT_TRUE(T().IsRowEmpty(2)) << "a row with fewer than six cells is dropped";
  EXPECT_EQ(T().rows[3], (std::vector<std::string>{"c", "6", "12", "14", "", "7"}));
}

TEST_F(EditOperationTest, ChartPasteWithoutNumbersMovesByTheAnchor) {
  V().chartMode = true;
  Select(3, 2);
  Apply(EditKind::Paste, {}, {"a\t5\t1\t2\t\tx\nb\t5\t4\t4\t\t?"});
  // With no lane to read as a number, the anchor floor 3 is added as it is: 1-2 becomes 4-5 and 4
  // becomes 7.
  EXPECT_EQ(Cell(2, 0), "4");
  EXPECT_EQ(Cell(3, 0), "5");
  EXPECT_EQ(Cell(5, 0), "2") << "pasted in order, starting at the anchor lane";
  EXPECT_EQ(Cell(2, 1), "7");
  EXPECT_EQ(Cell(5, 1), "3");
}

TEST_F(EditOperationTest, ChartShiftMovesSelectedMonstersAndTheSelection) {
  Monsters({{"m", "5", "3", "4", "", "1"}, {"n", "5", "3", "5", "", ""}, {"o", "5", "9", "9", "", "1"}});
  V().chartMode = true;
  Select(3, 1, 2, 0);  // floors 3-5, lane 1
  Apply(EditKind::ShiftChartMonsters, {-4, 2});
  EXPECT_EQ(Cell(2, 0), "-1");
  EXPECT_EQ(Cell(3, 0), "0");
  EXPECT_EQ(Cell(5, 0), "3");
  EXPECT_EQ(Cell(2, 1), "-1") << "lane 1 by its row index";
  EXPECT_EQ(Cell(5, 1), "3");
  EXPECT_EQ(Cell(2, 2), "9");
  // Floors 3-5 shifted by -4 would be -1 to 1. The selection is cut off at floor 0, leaving floors
  // 0 and 1, though the monsters themselves keep negative starts.
  EXPECT_EQ(V().anchorColumn, 0);
  EXPECT_EQ(V().extentColumns, 1);
  EXPECT_EQ(V().anchorRow, 3);
  Apply(EditKind::MonsterRange, {2}, {"7", ""});
  EXPECT_EQ(Cell(2, 2), "7");
  // An empty text leaves its end of the range unchanged.
  EXPECT_EQ(Cell(3, 2), "9");
}

TEST_F(EditOperationTest, SortUnsortAndReplacements) {
  T().rows = {{"10"}, {"9"}, {"100"}};
  EXPECT_EQ(Apply(EditKind::Sort, {0, -1, -1, 1, 1, 1, -1, -1}), 0);
  // The order is by number: 9, 10, 100. The rows stay where they are stored; sortOrder lists which
  // stored row is shown at each place.
  EXPECT_EQ(V().sortOrder, (std::vector<int>{1, 0, 2}));
  Apply(EditKind::Sort, {0, -1, -1});
  EXPECT_EQ(V().sortOrder, (std::vector<int>{1, 0, 2})) << "needs all eight numbers";
  EXPECT_EQ(Apply(EditKind::Replace, {0, 0}, {"9", "8"}), 1);
  EXPECT_EQ(T().rows[1][0], "8") << "through the sort order";
  Apply(EditKind::Unsort);
  EXPECT_TRUE(V().sortOrder.empty());
  // One zero in "10" and two in "100" make three. The zeros just written are not searched again,
  // or this would never end.
  EXPECT_EQ(Apply(EditKind::ReplaceAll, {}, {"0", "00"}), 3);
  EXPECT_EQ(T().rows, (TableRows{{"100"}, {"8"}, {"10000"}}));
  // A replacement that would pass the cell limit is neither written nor counted.
  T().rows = {{std::string(40000, 'a')}};
  EXPECT_EQ(Apply(EditKind::ReplaceAll, {}, {"a", "aa"}), 0);
  EXPECT_EQ(T().rows[0][0].size(), 40000u);
}

}  // namespace
