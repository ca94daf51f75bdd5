/*
 * Checks the pixel arithmetic of the sheet grid: how the font size sets cell sizes, how widths and
 * heights are stored and changed, and how scroll position and selection turn into cells, edges and
 * header spans. The tests fill an SDrawData, often through RescaleWidths at 12 points, change it
 * and compare the results with pixels worked out by hand. At that size the row-number column takes
 * 36 pixels and the header row 20, so cell (0, 0) starts at (36, 20). A stored size of -1 stands
 * for the default size.
 */
#include "editor/core/grid_geometry.h"

#include <gtest/gtest.h>

#include <utility>

#include "editor/core/draw_data.h"

namespace {

// Sheet font of 12 points: margin 2, column unit 18 (default column 72), row height 20.
SDrawData View12() {
  // The rescale comes before any size is set, because it also scales the column widths already
  // stored.
  SDrawData v;
  RescaleWidths(v, 12);
  return v;
}

constexpr SClientArea kClient{400, 400};

// Returns the column first and then the row, the order in which the expected pairs below are
// written.
std::pair<int, int> Hit(const SDrawData& v, int x, int y) {
  int c = 0, r = 0;
  HitTestCell(v, kClient, x, y, c, r);
  return {c, r};
}

TEST(GridGeometryTest, SizesFollowTheFont) {
  SDrawData v = View12();
  EXPECT_EQ(v.fontSize, 12);
  EXPECT_EQ(v.margin, 2);
  EXPECT_EQ(v.columnUnit, 18);
  EXPECT_EQ(v.rowHeight, 20);
  EXPECT_EQ(v.GetColumnWidth(3, false), 72);
  EXPECT_EQ(v.GetColumnWidth(3, true), 2 + 24) << "chart columns are margin + two characters";
  EXPECT_EQ(v.GetColumnWidthSetting(3), 18);
  SDrawData fresh;
  RescaleWidths(fresh, 0);
  EXPECT_EQ(fresh, SDrawData()) << "a point size of 0 changes nothing";
}

TEST(GridGeometryTest, GrowingTheFontScalesWidthsAndSnapsHeights) {
  SDrawData v;
  RescaleWidths(v, 9);  // row height 15
  v.SetColumnWidth(1, 50, true);
  v.SetRowHeight(0, 47, true);
  v.SetRowHeight(2, 20, true);
  RescaleWidths(v, 18);  // row height 29
  // Widths grow with the font: 50 * 18 / 9 = 100. The unset column 0 keeps its -1 and is not
  // scaled.
  EXPECT_EQ(v.columnWidths[1], 100);
  EXPECT_EQ(v.columnWidths[0], -1);
  // Heights are not scaled but cut to whole rows of the new height: 47 holds one row of 29, so 29
  // is left.
  EXPECT_EQ(v.rowHeights[0], 29);
  EXPECT_EQ(v.rowHeights[2], 0) << "below one row unit";
  EXPECT_EQ(v.rowHeight, 29);
}

TEST(GridGeometryTest, ResizeKeepsAtLeastOneUnitAndWholeRows) {
  SDrawData v = View12();
  // 72 - 100 would be negative, so the width stops at one column unit, 18.
  ResizeColumnOrRow(true, v, 2, -100);
  EXPECT_EQ(v.GetColumnWidth(2, false), 18);
  ResizeColumnOrRow(true, v, 2, 0);
  EXPECT_EQ(v.GetColumnWidth(2, false), 18);
  // 20 + 25 = 45 is cut to two whole rows, 40. Taking 35 from that leaves 5, which is raised to
  // one row, 20.
  ResizeColumnOrRow(false, v, 1, 25);
  EXPECT_EQ(v.GetRowHeight(1, false), 40);
  ResizeColumnOrRow(false, v, 1, -35);
  EXPECT_EQ(v.GetRowHeight(1, false), 20);
}

TEST(GridGeometryTest, RowHeightsAreKeptPerTableRowThroughTheSortOrder) {
  SDrawData v = View12();
  v.sortOrder = {2, 0, 1};
  v.SetRowHeight(0, 60, true);  // display row 0 is table row 2
  ASSERT_EQ(v.rowHeights.size(), 3u);
  EXPECT_EQ(v.rowHeights[2], 60);
  EXPECT_EQ(v.GetRowHeight(0, false), 60);
  // With the second argument true the stored 60 is passed over and the plain row height comes
  // back.
  EXPECT_EQ(v.GetRowHeight(0, true), 20);
  // Without a sort order, display rows are table rows again, so the height set through display row
  // 0 is now found at row 2.
  v.sortOrder.clear();
  EXPECT_EQ(v.GetRowHeightNormal(2), 60);
}

TEST(GridGeometryTest, WidthsSetWithoutForceKeepTheUsersWidth) {
  SDrawData v = View12();
  v.SetColumnWidth(2, 40, false);
  // The first unforced call fills an unset entry; the second finds 40 there and leaves it. Only
  // force replaces a stored width.
  v.SetColumnWidth(2, 90, false);
  EXPECT_EQ(v.GetColumnWidth(2, false), 40);
  EXPECT_EQ(v.columnWidths, (std::vector<int>{-1, -1, 40}));
  v.SetColumnWidth(2, 90, true);
  EXPECT_EQ(v.GetColumnWidth(2, false), 90);
  // Columns run from 0 to 255. An index outside that range is ignored even with force, and the
  // vector does not grow.
  v.SetColumnWidth(-1, 5, true);
  v.SetColumnWidth(256, 5, true);
  EXPECT_EQ(v.columnWidths.size(), 3u);
}

TEST(GridGeometryTest, DefaultCaptionsAreLettersInBijectiveBase26) {
  SDrawData v;
  // There is no zero digit: after the 26 single letters come 26 * 26 = 676 pairs, so ZZ is 26 +
  // 676 - 1 = 701 and 702 starts the triples.
  std::pair<int, const char*> cases[] = {{0, "A"},   {25, "Z"},   {26, "AA"},
                                         {27, "AB"}, {701, "ZZ"}, {702, "AAA"}};
  for (auto [column, label] : cases) EXPECT_EQ(v.GetColumnCaption(column), label) << column;
  v.SetColumnCaption(2, "name");
  // An empty caption counts as none, so column 4 falls back to its letter.
  v.SetColumnCaption(4, "");
  EXPECT_EQ(v.GetColumnCaption(2), "name");
  EXPECT_EQ(v.GetColumnCaption(4), "E");
}

TEST(GridGeometryTest, InsertingAndDeletingColumnsShiftsWidthsAndCaptions) {
  SDrawData v = View12();
  v.columnWidths = {10, 11, 12, 13, 14};
  // A count past the end is cut to what is stored, and a start at or past the end, as in the next
  // call, changes nothing.
  v.DeleteColumns(3, 100);
  EXPECT_EQ(v.columnWidths, (std::vector<int>{10, 11, 12}));
  v.DeleteColumns(3, 1);
  EXPECT_EQ(v.columnWidths.size(), 3u);
  v.InsertColumns(1, 2);
  EXPECT_EQ(v.columnWidths, (std::vector<int>{10, -1, -1, 11, 12}));
  // Captions follow their columns even where no width is stored.
  SDrawData c;
  c.SetColumnCaption(3, "d");
  // The caption moves from 3 to 4 with the insert, then to 2 when two columns before it are
  // deleted.
  c.InsertColumns(1, 1);
  EXPECT_EQ(c.GetColumnCaption(4), "d");
  c.DeleteColumns(0, 2);
  EXPECT_EQ(c.GetColumnCaption(2), "d");
  v.rowHeights = {1, 2, 3};
  v.InsertRowHeights(1, 2);
  EXPECT_EQ(v.rowHeights, (std::vector<int>{1, -1, -1, 2, 3}));
  v.DeleteRowHeights(3, 9);
  EXPECT_EQ(v.rowHeights, (std::vector<int>{1, -1, -1}));
  // An insert at the end of the stored heights adds nothing, as rows past the end have the default
  // height anyway.
  v.InsertRowHeights(3, 1);
  EXPECT_EQ(v.rowHeights.size(), 3u);
}

TEST(GridGeometryTest, RowNumberColumnWidensWithAFourthDigit) {
  SDrawData v = View12();
  // 19 rows visible in 400 pixels: numbers up to 19 take the three-digit width.
  EXPECT_EQ(CountVisibleRows(v, 400), 19);
  EXPECT_EQ(GetRowHeaderWidth(v, kClient), 4 * 12 * 2 / 3 + 4);
  // The last visible number decides the width: 990 + 19 rows passes 999, so the column grows from
  // 36 to 44 pixels. From 9990 a fifth digit makes it 52.
  v.scrollRow = 990;
  EXPECT_EQ(GetRowHeaderWidth(v, kClient), 5 * 12 * 2 / 3 + 4);
  v.scrollRow = 9990;
  EXPECT_EQ(GetRowHeaderWidth(v, kClient), 6 * 12 * 2 / 3 + 4);
}

TEST(GridGeometryTest, VisibleCountsIncludePartlyVisibleCells) {
  SDrawData v = View12();
  // 401 - 20 = 381 pixels hold 19 rows and one pixel of the next. A height of 20 is used up by the
  // header row.
  EXPECT_EQ(CountVisibleRows(v, 401), 20);
  EXPECT_EQ(CountVisibleRows(v, 20), 0);
  // 400 - 36 = 364 pixels: five columns of 72 and a sliver of the sixth.
  EXPECT_EQ(CountVisibleColumns(v, 400, kClient), 6);
  v.SetColumnWidth(0, 400, true);
  EXPECT_EQ(CountVisibleColumns(v, 400, kClient), 1);
  // A stored row height of 0 still takes one row.
  v.rowHeights = {0, 0, 0};
  // 80 pixels below the header give four rows of 20. If the zero heights took no space, the count
  // would be 7.
  EXPECT_EQ(CountVisibleRows(v, 100), 4);
}

TEST(GridGeometryTest, HitTestMapsPointsToCellsAndHeaders) {
  SDrawData v = View12();
  v.SetColumnWidth(1, 30, true);
  v.SetColumnWidth(3, 5, true);  // narrower than one unit: hit-tested at the default width
  // Column 0 covers x 36 to 107, column 1 108 to 137, column 2 138 to 209 and column 3, at the
  // default width, 210 to 281. Each pair of points sits on either side of such an edge.
  EXPECT_EQ(Hit(v, 36, 20), std::make_pair(0, 0));
  EXPECT_EQ(Hit(v, 107, 39), std::make_pair(0, 0));
  EXPECT_EQ(Hit(v, 108, 40), std::make_pair(1, 1));
  EXPECT_EQ(Hit(v, 137, 40), std::make_pair(1, 1));
  EXPECT_EQ(Hit(v, 138, 40), std::make_pair(2, 1));
  EXPECT_EQ(Hit(v, 210, 40), std::make_pair(3, 1));
  EXPECT_EQ(Hit(v, 281, 40), std::make_pair(3, 1));
  EXPECT_EQ(Hit(v, 282, 40), std::make_pair(4, 1));
  // Row-number column and header row give one before the scroll position.
  EXPECT_EQ(Hit(v, 10, 5), std::make_pair(-1, -1));
  v.scrollColumn = 7;
  v.scrollRow = 3;
  EXPECT_EQ(Hit(v, 10, 50), std::make_pair(6, 4));
  EXPECT_EQ(Hit(v, 50, 5), std::make_pair(7, 2));
  // Beyond the client area columns count at the default width.
  v.scrollColumn = 0;
  // x is 499, past the 400-pixel client. Columns 0 to 3 end at 282, and (499 - 282) / 72 = 3 whole
  // columns more give 4 + 3 = 7.
  EXPECT_EQ(Hit(v, 36 + 72 + 30 + 72 + 72 + 72 * 3 + 1, 40).first, 7);
}

TEST(GridGeometryTest, HeaderSpansOfTheSelection) {
  SDrawData v = View12();
  std::vector<int> sizes;
  int start = 0, end = 0;
  v.anchorColumn = 1;
  v.extentColumns = 1;
  // An extent counts the columns after the anchor, so 1 with extent 1 spans two columns: 36 + 72 =
  // 108 to 252. With -1 the sizes cover the client's visible columns.
  HitTestHeader(true, v, kClient, -1, sizes, start, end);
  EXPECT_EQ(sizes, (std::vector<int>(6, 72)));
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(108, 252));
  v.anchorRow = 2;
  // Here the given 100 pixels limit the list: (100 - 20) / 20 = 4 rows. Row 2 starts at 20 + 2 *
  // 20 = 60.
  HitTestHeader(false, v, kClient, 100, sizes, start, end);
  EXPECT_EQ(sizes, (std::vector<int>(4, 20)));
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(60, 80));

  v.scrollColumn = 3;
  v.extentColumns = 4;  // columns 1..5, scrolled to 3
  HitTestHeader(true, v, kClient, -1, sizes, start, end);
  // A selection that begins before the scroll position starts at 0, and its end counts only the
  // visible columns 3 to 5.
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 36 + 72 * 3));
  v.extentColumns = 0;  // wholly before the visible columns
  HitTestHeader(true, v, kClient, -1, sizes, start, end);
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 0));
  v.anchorColumn = 50;  // wholly after
  HitTestHeader(true, v, kClient, -1, sizes, start, end);
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 0));
  v.anchorColumn = 5;  // starts visible, ends beyond the client
  v.extentColumns = 40;
  HitTestHeader(true, v, kClient, -1, sizes, start, end);
  // An end beyond the listed columns becomes 0xFFFFFF, larger than any client coordinate used
  // here.
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(36 + 72 * 2, 0xFFFFFF));
}

TEST(GridGeometryTest, SelectionRules) {
  SDrawData v;
  v.anchorColumn = 2;
  v.anchorRow = 3;
  v.extentColumns = 1;
  EXPECT_TRUE(v.IsCellSelected(3, 3));
  EXPECT_FALSE(v.IsCellSelected(4, 3));
  EXPECT_FALSE(v.IsCellSelected(2, 4));
  // The two-column block gives false, while the single cell (4, 1) further down gives true.
  EXPECT_FALSE(v.HasCellSelection());
  v.anchorColumn = -1;  // whole rows
  EXPECT_TRUE(v.IsCellSelected(200, 3));
  v.anchorRow = -1;  // whole sheet
  EXPECT_TRUE(v.IsCellSelected(0, 9999));
  v.anchorColumn = 4;
  v.anchorRow = 1;
  v.extentColumns = 0;
  EXPECT_TRUE(v.HasCellSelection());

  // Chart blocks: rows wholly inside, columns overlapping.
  v.anchorColumn = 2;
  v.extentColumns = 1;
  v.anchorRow = 3;
  v.extentRows = 0;
  // Blocks are left, top, right, bottom with right and bottom exclusive. Columns 2 and 3 of row 3
  // are selected, so a block ending at right 2 misses them and one ending at bottom 5 reaches into
  // row 4.
  EXPECT_TRUE(IsInSelection(v, {0, 3, 5, 4}));
  EXPECT_TRUE(IsInSelection(v, {3, 3, 9, 4}));
  EXPECT_FALSE(IsInSelection(v, {4, 3, 9, 4}));
  EXPECT_FALSE(IsInSelection(v, {0, 3, 2, 4}));
  EXPECT_FALSE(IsInSelection(v, {0, 3, 5, 5}));
  v.anchorRow = -1;
  EXPECT_TRUE(IsInSelection(v, {0, 40, 5, 41}));
}

TEST(GridGeometryTest, ChartModeKeepsItsOwnPositionAndSelection) {
  SDrawData v;
  v.scrollColumn = 1;
  v.scrollRow = 2;
  v.anchorColumn = 3;
  v.anchorRow = 4;
  v.extentColumns = 5;
  v.extentRows = 6;
  SDrawData original = v;
  v.ToggleChartMode();
  EXPECT_TRUE(v.chartMode);
  // The chart starts with a position of its own, not with the table's anchor row 4.
  EXPECT_EQ(v.anchorRow, 0);
  v.anchorRow = 9;
  v.ToggleChartMode();
  EXPECT_FALSE(v.chartMode);
  EXPECT_EQ(v.scrollColumn, 1);
  EXPECT_EQ(v.anchorRow, 4);
  EXPECT_EQ(v.extentRows, 6);
  v.ToggleChartMode();
  EXPECT_EQ(v.anchorRow, 9);
  v.ToggleChartMode();
  // otherModePosition now holds the chart's position with anchor row 9, which the first copy never
  // had. It is carried over so that the comparison covers the remaining fields.
  original.otherModePosition = v.otherModePosition;
  EXPECT_EQ(v, original);
}

TEST(GridGeometryTest, CellEdgesFollowWidthsFromTheScrollPosition) {
  SDrawData v = View12();
  v.SetColumnWidth(1, 30, true);
  EXPECT_EQ(GetCellLeft(v, kClient, 0), 36);
  EXPECT_EQ(GetCellLeft(v, kClient, 2), 36 + 72 + 30);
  v.SetRowHeight(0, 60, true);
  // Header row 20 plus the 60 of row 0. Once scrolled to row 1, that row starts right below the
  // header.
  EXPECT_EQ(GetCellTop(v, 1), 80);
  v.scrollRow = 1;
  EXPECT_EQ(GetCellTop(v, 1), 20);
}

}  // namespace
