/*
 * Checks how text typed into a cell editor becomes an edit operation, or none. MakeCellCommit
 * takes the page set, a page number, the text and a table column used by the monster chart; the
 * view's anchor says which cell, caption or chart lane is meant. It answers that there is an edit,
 * nothing to do, or too long a text, and fills the operation for an edit.
 */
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
  // A reference into the set, so moving the anchor here changes what MakeCellCommit(set, 0, ...)
  // targets.
  SDrawData& View() { return set.views[0]; }
};

TEST_F(CellCommitTest, CellEditKeepsTheWholeTextWithoutCR) {
  View().anchorColumn = 1;
  View().anchorRow = 2;
  std::string typed = std::string(5000, 'x') + "\r\n" + SJ("日本");
  ASSERT_EQ(ECellCommit::kEdit, MakeCellCommit(set, 0, typed, 0, op));
  EXPECT_EQ(op.kind, EditKind::CellText);
  ASSERT_EQ(op.texts.size(), 1u);
  EXPECT_EQ(op.texts[0], std::string(5000, 'x') + "\n" + SJ("日本"));
  // Unchanged text (line breaks compared without CR) records nothing.
  set.tables[0].SetCell(1, 2, op.texts[0]);
  // The typed text still has its CR while the stored one has not, so a plain comparison would
  // record a needless edit.
  EXPECT_EQ(ECellCommit::kNothing, MakeCellCommit(set, 0, typed, 0, op));
}

TEST_F(CellCommitTest, AChangedTextPastTheCellLimitIsRefusedWholeNeverCut) {
  View().anchorColumn = 0;
  View().anchorRow = 0;
  // The kana takes two bytes in Shift-JIS: limit - 2 + 2 fits exactly, while limit - 1 + 2 below
  // is one byte over, and cutting there would split the character.
  const std::string fits = std::string(STableData::kMaxCellBytes - 2, 'a') + SJ("あ");
  ASSERT_EQ(fits.size(), STableData::kMaxCellBytes);
  ASSERT_EQ(MakeCellCommit(set, 0, fits, 0, op), ECellCommit::kEdit);
  EXPECT_EQ(op.texts[0], fits);
  const std::string over = std::string(STableData::kMaxCellBytes - 1, 'a') + SJ("あ");
  // Clears the successful edit from above, so that the check for None proves the refusal left the
  // operation alone.
  op = SEditOperation();
  EXPECT_EQ(MakeCellCommit(set, 0, over, 0, op), ECellCommit::kTooLong);
  EXPECT_EQ(op.kind, EditKind::None) << "nothing to record";
}

TEST_F(CellCommitTest, AnUnchangedCellOverTheLimitRecordsNothing) {
  // Tables read from files may hold longer cells than the editor lets anyone type; an
  // editor opened and closed on one leaves it whole, line breaks compared without CR.
  const std::string stored = std::string(70000, 'x') + "\n" + SJ("続き");
  set.tables[0].rows = {{"", stored}};
  View().anchorColumn = 1;
  View().anchorRow = 0;
  EXPECT_EQ(MakeCellCommit(set, 0, std::string(70000, 'x') + "\r\n" + SJ("続き"), 0, op),
            ECellCommit::kNothing);
  // The comparison with the stored text comes before the limit: the same overlong text passes as
  // nothing to do, one byte more is refused.
  EXPECT_EQ(MakeCellCommit(set, 0, stored + "y", 0, op), ECellCommit::kTooLong);
  EXPECT_EQ(MakeCellCommit(set, 0, "short", 0, op), ECellCommit::kEdit) << "shortening it is an edit";
  // The same in the monster chart.
  set.tables[4].rows = {{"a", "5", "1", "5", "", "2", stored}};
  SDrawData& chart = set.views[4];
  chart.chartMode = true;
  chart.anchorColumn = 3;
  chart.anchorRow = 2;
  EXPECT_EQ(MakeCellCommit(set, 4, stored, 6, op), ECellCommit::kNothing);
  EXPECT_EQ(MakeCellCommit(set, 4, stored + "z", 6, op), ECellCommit::kTooLong);
}

TEST_F(CellCommitTest, CaptionAndChartTargets) {
  View().anchorColumn = 2;
  // Row -1 is the caption row; column 2 shows the label "C" by default, so typing "C" changes
  // nothing. With column -1 as well there is no caption to edit.
  View().anchorRow = -1;
  EXPECT_EQ(ECellCommit::kNothing, MakeCellCommit(set, 0, "C", 0, op)) << "the default label unchanged";
  ASSERT_EQ(ECellCommit::kEdit, MakeCellCommit(set, 0, "level", 0, op));
  EXPECT_EQ(op.kind, EditKind::ColumnCaption);
  View().anchorColumn = -1;
  EXPECT_EQ(ECellCommit::kNothing, MakeCellCommit(set, 0, "x", 0, op));

  set.tables[4].rows = {{"//off", "5", "1", "5", "", "2"}, {"a", "5", "1", "5", "", "2"},
                        {"b", "5", "1", "5", "", "2"}};
  SDrawData& chart = set.views[4];
  chart.chartMode = true;
  chart.anchorColumn = 3;
  chart.anchorRow = 2;
  // The last argument picks the table column: 1 is the value "5" after the name.
  ASSERT_EQ(ECellCommit::kEdit, MakeCellCommit(set, 4, "9", 1, op));
  EXPECT_EQ(op.kind, EditKind::CellTextAt);
  // Column 1, row 1 of the table, which is monster "a"; the row starting with "//" is passed over.
  // The position is stored in the operation because the anchor counts chart lanes, not table rows.
  EXPECT_EQ(op.numbers, (std::vector<int>{1, 1}));
  EXPECT_EQ(ECellCommit::kNothing, MakeCellCommit(set, 4, "5", 1, op)) << "same as stored";
  chart.anchorRow = 3;
  EXPECT_EQ(ECellCommit::kNothing, MakeCellCommit(set, 4, "9", 1, op)) << "no monster in that lane";
}

}  // namespace
