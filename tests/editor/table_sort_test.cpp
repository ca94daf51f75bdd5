/*
 * Checks how cells are compared, how a view is sorted and how the sort dialog's fields map to a
 * sort operation. The sorting tests build a table, put keys and a range in an SDrawData and call
 * SortView, which changes only the view's sortOrder. Results are then read back through that
 * order, so a test can tell the displayed order from the table's own. The dialog test goes from
 * view to fields to operation without sorting anything.
 */
#include "editor/core/table_sort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/core/cell_compare.h"
#include "editor/core/draw_data.h"
#include "editor/core/sort_dialog.h"
#include "editor/core/table_data.h"
#include "platform/sjis.h"

namespace {

STableData Column(const std::vector<std::string>& cells) {
  STableData t;
  for (size_t r = 0; r < cells.size(); ++r) t.SetCell(0, static_cast<int>(r), cells[r]);
  return t;
}

// Reads display rows through the view's order; after a sort, the same loop without sortOrder would
// give the table order.
std::vector<std::string> Shown(const STableData& t, const SDrawData& v, int column = 0) {
  std::vector<std::string> out;
  for (int r = 0; r < t.GetRowCount(); ++r) out.push_back(t.GetCell(column, r, v.sortOrder));
  return out;
}

// A key of -1 is unused, so only the first key and its direction take part.
SDrawData KeyView(int column, bool ascending) {
  SDrawData v;
  v.sortKeys = {column, -1, -1};
  v.sortAscending = {ascending, true, true};
  return v;
}

TEST(CompareCellsTest, NumbersByValueOtherwiseByText) {
  struct Case {
    const char* a;
    const char* b;
    bool ascending;
    int expected;
  } cases[] = {
      {"9", "10", true, kCompareFirst},
      {"10", "9", true, kCompareSecond},
      {"10", "9", false, kCompareFirst},
      {"-5", "3", true, kCompareFirst},
      {" +12abc", "11", true, kCompareSecond},  // blanks and sign skipped, tail ignored
      {"007", "7", true, kCompareFirst},        // equal numbers: the text decides
      {"7", "007", true, kCompareSecond},
      {"007", "007", true, kCompareEqual},
      {"apple", "Banana", true, kCompareFirst},  // letters without case first
      {"a", "A", true, kCompareFirst},           // then lower before upper
      {"10", "x", true, kCompareFirst},          // a text cell: text order
      {"", "a", true, kCompareFirst},
      {"b", "a", false, kCompareFirst},
      // Past 18 digits a number only has to stay large; reading one more digit must not
      // overflow (the sanitizers stop on it).
      {"9999999999999999999", "5", true, kCompareSecond},
      {"-99999999999999999999", "5", true, kCompareFirst},
  };
  // The expected value names the cell shown first, so a descending sort swaps the outcome: "10"
  // against "9" is second when ascending and first when descending.
  for (const Case& c : cases)
    EXPECT_EQ(CompareCells(c.a, c.b, c.ascending), c.expected) << c.a << " vs " << c.b;
}

TEST(CompareCellsTest, TwoByteCharactersCompareAsUnits) {
  // The trail byte of 'ア' (0x83 0x41) is 'A'; folding it would make it equal to "\x83" "a".
  std::string a = SJ("ア"), b = SJ("イ");
  EXPECT_EQ(CompareCells(a, b, true), kCompareFirst);
  EXPECT_EQ(CompareCells(a, a, true), kCompareEqual);
  // The literal is split because "a" is a hex digit and would otherwise be read as part of the
  // \x83 escape.
  EXPECT_NE(CompareCellText(a, "\x83" "a"), 0);
}

TEST(SortViewTest, SortsNumericallyAndKeepsTableOrder) {
  // As text the order would be 10, 100, 9, so the expected lists also prove comparison by value.
  STableData t = Column({"10", "9", "100"});
  SDrawData v = KeyView(0, true);
  t.SortView(v);
  EXPECT_EQ(Shown(t, v), (std::vector<std::string>{"9", "10", "100"}));
  EXPECT_EQ(t.rows[0][0], "10") << "rows never move inside the table";
  v = KeyView(0, false);
  t.SortView(v);
  EXPECT_EQ(Shown(t, v), (std::vector<std::string>{"100", "10", "9"}));
}

TEST(SortViewTest, EqualRowsKeepTheirOrderAndSecondKeyDecides) {
  STableData t;
  const char* data[][2] = {{"b", "2"}, {"a", "9"}, {"b", "1"}, {"a", "3"}, {"b", "1"}};
  for (int r = 0; r < 5; ++r) {
    t.SetCell(0, r, data[r][0]);
    t.SetCell(1, r, data[r][1]);
    // The third column holds the table row number, which tells apart rows whose keys are equal.
    // Rows 3 and 1 share "a" and are ordered by 3 before 9; rows 2 and 4 tie on both keys and stay
    // in table order ahead of row 0.
    t.SetCell(2, r, std::to_string(r));
  }
  SDrawData v;
  v.sortKeys = {0, 1, -1};
  t.SortView(v);
  EXPECT_EQ(Shown(t, v, 2), (std::vector<std::string>{"3", "1", "2", "4", "0"}));
  // Sorting twice gives the same order as once.
  std::vector<int> once = v.sortOrder;
  // From an empty order the first call starts at table order; the second starts from an already
  // sorted one and must not move ties.
  v.sortOrder.clear();
  t.SortView(v);
  t.SortView(v);
  EXPECT_EQ(v.sortOrder, once);
}

TEST(SortViewTest, RangeLimitsTheReorderedRows) {
  STableData t = Column({"6", "5", "4", "3", "2", "1"});
  SDrawData v = KeyView(0, true);
  // The range is zero-based and includes both ends: rows 2 to 4 hold 4, 3, 2 and become 2, 3, 4,
  // while the rows around them stay put.
  v.sortFirstRow = 2;  // dialog rows 3 to 5
  v.sortLastRow = 4;
  t.SortView(v);
  EXPECT_EQ(Shown(t, v), (std::vector<std::string>{"6", "5", "2", "3", "4", "1"}));
  // A last row beyond the table sorts to the end of the table.
  v.sortOrder.clear();
  v.sortLastRow = 50;
  t.SortView(v);
  EXPECT_EQ(Shown(t, v), (std::vector<std::string>{"6", "5", "1", "2", "3", "4"}));
}

TEST(SortViewTest, OrderThatIsNotAPermutationIsDropped) {
  STableData t = Column({"c", "a", "b"});
  SDrawData v = KeyView(-1, true);  // no key: the order stays as built
  // Row 2 is repeated and 7 lies outside the three rows, so the order is rebuilt as table order.
  v.sortOrder = {2, 2, 7};
  t.SortView(v);
  EXPECT_EQ(v.sortOrder, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(IsSortOrderValid({1, 0, 2}, 3));
  EXPECT_FALSE(IsSortOrderValid({1, 0}, 3));
  EXPECT_FALSE(IsSortOrderValid({0, 0, 1}, 3));
  EXPECT_FALSE(IsSortOrderValid({0, 1, -1}, 3));
}

TEST(SortViewTest, LargeTableSortsWithoutLosingRows) {
  STableData t;
  // A fixed seed gives the same rows on every run, and unsigned overflow wraps by definition. With
  // at most 1000 values for 5000 rows, many keys are equal.
  unsigned s = 12345;
  for (int r = 0; r < 5000; ++r) {
    s = s * 1103515245u + 12345u;
    t.SetCell(0, r, std::to_string((s >> 8) % 1000));
  }
  SDrawData v = KeyView(0, true);
  t.SortView(v);
  // Sorted neighbours alone would not reveal a row lost or shown twice, so the order is first
  // checked as a permutation.
  ASSERT_TRUE(IsSortOrderValid(v.sortOrder, 5000));
  for (int r = 1; r < 5000; ++r)
    ASSERT_LE(std::stoi(t.GetCell(0, r - 1, v.sortOrder)), std::stoi(t.GetCell(0, r, v.sortOrder)));
}

TEST(SortDialogModelTest, FillsFromViewAndRecordsTheSort) {
  STableData t;
  t.SetCell(2, 0, "x");
  SDrawData v;
  v.SetColumnCaption(1, SJ("名前"));
  v.sortKeys = {1, -1, 2};
  v.sortFirstRow = 4;
  v.sortLastRow = 8;
  CSortDialogModel model;
  model.ascending = {false, true, false};
  model.Fill(t, v);
  // Choice 0 means no key, so column c is choice c + 1: keys 1, -1, 2 select 2, 0, 3. A column
  // without a caption is offered by its letter.
  EXPECT_EQ(model.choices, (std::vector<std::string>{SJ("(なし)"), "A", SJ("名前"), "C"}));
  EXPECT_EQ(model.selections, (std::array<int, 3>{2, 0, 3}));
  EXPECT_EQ(model.firstRow, 5);
  EXPECT_EQ(model.lastRow, 9);
  EXPECT_FALSE(model.ascending[0]) << "directions are the dialog's own";
  SEditOperation op = model.MakeOperation();
  EXPECT_EQ(op.kind, EditKind::Sort);
  // The numbers are three key columns, three directions, then the range, turned back from the
  // dialog's rows 5 and 9 to zero-based 4 and 8.
  EXPECT_EQ(op.numbers, (std::vector<int>{1, -1, 2, 0, 1, 0, 4, 8}));

  // Whole rows selected: those rows are proposed as the range.
  v.anchorColumn = -1;
  v.anchorRow = 3;
  // The extent counts rows past the anchor: 3 with extent 2 covers rows 3 to 5, shown as 4 to 6.
  v.extentRows = 2;
  model.Fill(t, v);
  EXPECT_EQ(model.firstRow, 4);
  EXPECT_EQ(model.lastRow, 6);
}

TEST(SortDialogModelTest, ReadsRangeFields) {
  EXPECT_EQ(CSortDialogModel::ReadNumberField("12"), 12);
  EXPECT_EQ(CSortDialogModel::ReadNumberField("-3x"), -3);
  EXPECT_EQ(CSortDialogModel::ReadNumberField("abc"), 0);
  EXPECT_EQ(CSortDialogModel::ReadNumberField(""), 0);
  // A number too large for an int is held at the largest int instead of wrapping.
  EXPECT_EQ(CSortDialogModel::ReadNumberField("99999999999"), 0x7FFFFFFF);
}

}  // namespace
