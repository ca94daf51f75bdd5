#include "editor/core/table_data.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "editor/core/table_text.h"
#include "platform/sjis.h"

namespace {

STableData MakeTable(std::initializer_list<STableData::Row> rows) {
  STableData t;
  t.rows = rows;
  return t;
}

TEST(TableDataTest, WritesOutsideTheLimitsChangeNothing) {
  STableData t;
  EXPECT_EQ(t.SetCell(256, 0, "x"), "");
  EXPECT_EQ(t.SetCell(0, 10000, "x"), "");
  EXPECT_EQ(t.SetCell(-1, 0, "x"), "");
  EXPECT_EQ(t.SetCell(0, 0, std::string(65536, 'a')), "");
  EXPECT_TRUE(t.rows.empty());
  // The largest cell, column and row that fit are stored whole.
  t.SetCell(255, 9999, std::string(65535, 'b'));
  ASSERT_EQ(t.GetRowCount(), 10000);
  EXPECT_EQ(t.GetCell(255, 9999).size(), 65535u);
  EXPECT_EQ(t.GetColumnCount(), 256);
}

TEST(TableDataTest, SetCellGrowsTheTableAndGivesThePreviousText) {
  STableData t;
  EXPECT_EQ(t.SetCell(3, 5, "v"), "");
  ASSERT_EQ(t.GetRowCount(), 6);
  EXPECT_EQ(t.rows[5].size(), 4u);
  EXPECT_EQ(t.rows[5][0], "");
  for (int r = 0; r < 5; ++r) EXPECT_TRUE(t.rows[r].empty());
  EXPECT_EQ(t.SetCell(3, 5, "w"), "v");
  EXPECT_EQ(t.GetCell(3, 5), "w");
  // CR is never stored.
  t.SetCell(0, 0, "a\r\nb\r");
  EXPECT_EQ(t.GetCell(0, 0), "a\nb");
}

TEST(TableDataTest, ReadsThroughThePermutationAndToleratesMissingCells) {
  STableData t = MakeTable({{"a0", "a1"}, {"b0"}, {"c0", "c1", "c2"}});
  std::vector<int> perm = {2, 0, 1};
  EXPECT_EQ(t.GetCell(0, 0, perm), "c0");
  EXPECT_EQ(t.GetCell(1, 2, perm), "");   // row b has one cell
  EXPECT_EQ(t.GetCell(0, 3, perm), "");   // beyond the table
  EXPECT_EQ(t.GetCell(-1, 0, perm), "");
  EXPECT_EQ(t.GetCell(0, -1, perm), "");
  EXPECT_TRUE(t.HasCell(2, 2));
  EXPECT_FALSE(t.HasCell(1, 1));
  EXPECT_EQ(t.GetColumnCount(), 3);
  EXPECT_TRUE(MakeTable({{"", ""}}).IsRowEmpty(0));
  EXPECT_FALSE(t.IsRowEmpty(1));
  EXPECT_TRUE(t.IsRowEmpty(7));
}

TEST(TableDataTest, InsertAndDeleteRowsWithoutPermutation) {
  STableData t = MakeTable({{"a"}, {"b"}, {"c"}});
  std::vector<int> none;
  t.InsertRow(1, none);
  ASSERT_EQ(t.GetRowCount(), 4);
  EXPECT_TRUE(t.rows[1].empty());
  EXPECT_EQ(t.GetCell(0, 2), "b");
  t.InsertRow(4, none);  // not smaller than the row count
  EXPECT_EQ(t.GetRowCount(), 4);
  t.DeleteRow(0, none);
  EXPECT_EQ(t.GetCell(0, 0), "");
  EXPECT_EQ(t.GetCell(0, 1), "b");
  EXPECT_EQ(t.GetRowCount(), 3);
}

TEST(TableDataTest, RowEditsUnderASortKeepTheTableOrder) {
  STableData t = MakeTable({{"a"}, {"b"}, {"c"}});
  std::vector<int> perm = {2, 1, 0};
  t.InsertRow(1, perm);
  ASSERT_EQ(t.GetRowCount(), 4);
  EXPECT_EQ(perm, (std::vector<int>{2, 3, 1, 0}));
  EXPECT_EQ(t.GetCell(0, 0), "a");  // table order unchanged
  EXPECT_EQ(t.GetCell(0, 1, perm), "");

  // Deleting a display row empties its table row; it is shown again after the sort.
  t.DeleteRow(0, perm);  // display 0 = table row 2 ("c")
  EXPECT_EQ(t.GetRowCount(), 4);
  EXPECT_TRUE(t.rows[2].empty());
  EXPECT_EQ(t.GetCell(0, 0, perm), "");
  EXPECT_EQ(t.GetCell(0, 1, perm), "b");
  EXPECT_EQ(t.GetCell(0, 2, perm), "a");
  // The permutation stays a permutation: no row is shown twice.
  std::vector<int> sorted = perm;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3}));
}

TEST(TableDataTest, DeletingUnderAPartialSortShowsNoRowTwice) {
  // A sort over the first rows, then a row added past it: the rows past the permutation
  // show in table order.
  STableData t = MakeTable({{"a"}, {"b"}, {"c"}, {"d"}});
  std::vector<int> perm = {0, 2, 1};
  t.DeleteRow(0, perm);
  std::vector<std::string> shown;
  for (int d = 0; d < t.GetRowCount(); ++d) shown.push_back(t.GetCell(0, d, perm));
  EXPECT_EQ(shown, (std::vector<std::string>{"c", "b", "d", ""}));
}

TEST(TableDataTest, DeleteColumnShiftsLongerRowsOnly) {
  STableData t = MakeTable({{"a", "b", "c"}, {"d"}, {"e", "f"}});
  t.DeleteColumn(1);
  EXPECT_EQ(t.rows[0], (STableData::Row{"a", "c"}));
  EXPECT_EQ(t.rows[1], (STableData::Row{"d"}));
  EXPECT_EQ(t.rows[2], (STableData::Row{"e"}));
}

TEST(TableDataTest, ToggleFlagCell) {
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {{"", "on"}, {"on", ""}, {"off", "on"}, {"1", ""}, {"あ", ""}};
  for (const auto& c : cases) {
    STableData t;
    t.SetCell(1, 0, c.before);
    t.ToggleFlagCell(1, 0, STableData::kNoPerm);
    EXPECT_EQ(t.GetCell(1, 0), c.after) << c.before;
  }
}

TEST(TableDataTest, ReplaceInCellStepsOverDoubleByteCharacters) {
  STableData t;
  // "ソ" is 83 5C; searching "\" must not match its trail byte.
  t.SetCell(0, 0, sjis::FromUtf8("ソ\\ソ\\"));
  EXPECT_EQ(t.ReplaceInCell(0, 0, "\\", "/", STableData::kNoPerm), 2);
  EXPECT_EQ(t.GetCell(0, 0), sjis::FromUtf8("ソ/ソ/"));
  EXPECT_EQ(t.ReplaceInCell(0, 0, "x", "y", STableData::kNoPerm), 0);
  EXPECT_EQ(t.ReplaceInCell(5, 5, "x", "y", STableData::kNoPerm), 0);
  EXPECT_EQ(t.GetRowCount(), 1);  // an empty cell is not written
  t.SetCell(0, 1, "aaa");
  EXPECT_EQ(t.ReplaceInCell(0, 1, "a", "aa", STableData::kNoPerm), 3);
  EXPECT_EQ(t.GetCell(0, 1), "aaaaaa");
}

TEST(TableDataTest, PasteTextWritesABlockAndClampsNegativePositions) {
  STableData t;
  t.PasteText(-3, -1, "a\tb\r\nc\t\"d\ne\"\n", STableData::kNoPerm);
  EXPECT_EQ(t.GetCell(0, 0), "a");
  EXPECT_EQ(t.GetCell(1, 0), "b");
  EXPECT_EQ(t.GetCell(0, 1), "c");
  EXPECT_EQ(t.GetCell(1, 1), "d\ne");
  EXPECT_EQ(t.GetRowCount(), 2);
  // Cells past the last column are dropped.
  t.PasteText(255, 0, "x\ty", STableData::kNoPerm);
  EXPECT_EQ(t.GetCell(255, 0), "x");
  EXPECT_EQ(t.GetColumnCount(), 256);
}

TEST(TableDataTest, BlockTextOfASelection) {
  STableData t = MakeTable({{"a", "b"}, {"c"}, {"x\ty", "z"}});
  // Two by two where the second row holds one cell: a TAB still follows the first column.
  EXPECT_EQ(t.GetClipboardText(0, 0, 1, 1, STableData::kNoPerm), "a\tb\r\nc\t");
  // Whole rows take each row's own length; escaped cells.
  EXPECT_EQ(t.GetClipboardText(-1, 1, 0, 1, STableData::kNoPerm), "c\r\n\"x\ty\"\tz");
  // All rows; a row past the table gives an empty line.
  EXPECT_EQ(t.GetClipboardText(0, -1, 0, 0, STableData::kNoPerm), "a\r\nc\r\n\"x\ty\"");
  EXPECT_EQ(t.GetClipboardText(0, 2, 0, 1, STableData::kNoPerm), "\"x\ty\"\r\n");
  std::vector<int> perm = {2, 0, 1};
  EXPECT_EQ(t.GetClipboardText(1, 0, 0, 1, perm), "z\r\nb");
  // A selection far past the limits (as a damaged view file may hold) stays bounded.
  std::string big = t.GetClipboardText(0, 2, 0x7FFFFFFF, 0x7FFFFFFF, STableData::kNoPerm);
  std::string firstLine = big.substr(0, big.find("\r\n"));
  EXPECT_EQ(std::count(firstLine.begin(), firstLine.end(), '\t'), 255 + 1);  // one inside "x\ty"
  size_t lines = 1;
  for (size_t p = big.find("\r\n"); p != std::string::npos; p = big.find("\r\n", p + 2)) ++lines;
  EXPECT_EQ(lines, 9998u);  // display rows 2 to 9999
}

TEST(TableDataTest, RangeTextEmptiesWhatItRead) {
  STableData t = MakeTable({{"a", "b", "c"}, {"d", "e"}});
  EXPECT_EQ(t.GetRangeText(1, 0, 1, 1, STableData::kNoPerm), "b\tc\r\ne\t");
  EXPECT_EQ(t.rows[0], (STableData::Row{"a", "", ""}));
  EXPECT_EQ(t.rows[1], (STableData::Row{"d", ""}));
}

}  // namespace
