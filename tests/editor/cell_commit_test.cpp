#include "editor/core/cell_commit.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/core/page_set.h"
#include "platform/sjis.h"

namespace {

class CellCommitTest : public ::testing::Test {
 protected:
  SPageSet set;
  SEditOperation op;
  SDrawData& View() { return set.views[0]; }
};

TEST_F(CellCommitTest, CellEditKeepsTheWholeTextWithoutCR) {
  View().anchorColumn = 1;
  View().anchorRow = 2;
  std::string typed = std::string(5000, 'x') + "\r\n" + SJ("日本");
  ASSERT_TRUE(MakeCellCommit(set, 0, typed, 0, op));
  EXPECT_EQ(op.kind, EditKind::CellText);
  ASSERT_EQ(op.texts.size(), 1u);
  EXPECT_EQ(op.texts[0], std::string(5000, 'x') + "\n" + SJ("日本"));
  // Unchanged text (line breaks compared without CR) records nothing.
  set.tables[0].SetCell(1, 2, op.texts[0]);
  EXPECT_FALSE(MakeCellCommit(set, 0, typed, 0, op));
}

TEST_F(CellCommitTest, TextPastTheCellLimitKeepsWhatFitsOnACharacterBoundary) {
  View().anchorColumn = 0;
  View().anchorRow = 0;
  std::string typed = std::string(STableData::kMaxCellBytes - 1, 'a') + SJ("あ");
  ASSERT_TRUE(MakeCellCommit(set, 0, typed, 0, op));
  EXPECT_EQ(op.texts[0].size(), STableData::kMaxCellBytes - 1);
}

TEST_F(CellCommitTest, CaptionAndChartTargets) {
  View().anchorColumn = 2;
  View().anchorRow = -1;
  EXPECT_FALSE(MakeCellCommit(set, 0, "C", 0, op)) << "the default label unchanged";
  ASSERT_TRUE(MakeCellCommit(set, 0, "level", 0, op));
  EXPECT_EQ(op.kind, EditKind::ColumnCaption);
  View().anchorColumn = -1;
  EXPECT_FALSE(MakeCellCommit(set, 0, "x", 0, op));

  set.tables[4].rows = {{"//off", "5", "1", "5", "", "2"}, {"a", "5", "1", "5", "", "2"},
                        {"b", "5", "1", "5", "", "2"}};
  SDrawData& chart = set.views[4];
  chart.chartMode = true;
  chart.anchorColumn = 3;
  chart.anchorRow = 2;
  ASSERT_TRUE(MakeCellCommit(set, 4, "9", 1, op));
  EXPECT_EQ(op.kind, EditKind::CellTextAt);
  EXPECT_EQ(op.numbers, (std::vector<int>{1, 1}));
  EXPECT_FALSE(MakeCellCommit(set, 4, "5", 1, op)) << "same as stored";
  chart.anchorRow = 3;
  EXPECT_FALSE(MakeCellCommit(set, 4, "9", 1, op)) << "no monster in that lane";
}

}  // namespace
