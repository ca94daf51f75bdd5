// What saving, automatic backups and automatic sizing do to the selection: a save or a
// backup only updates the menus and the title, so the selected block and the scroll
// position stay; automatic sizing brings the selection into view.
#include "editor/gui/command_ids.h"
#include "tessark_test_window.h"

namespace {

struct SSelection {
  int anchorColumn, anchorRow, extentColumns, extentRows, scrollColumn, scrollRow;
  bool operator==(const SSelection&) const = default;
};

std::ostream& operator<<(std::ostream& os, const SSelection& s) {
  return os << "anchor (" << s.anchorColumn << ", " << s.anchorRow << ") extent ("
            << s.extentColumns << ", " << s.extentRows << ") scroll (" << s.scrollColumn << ", "
            << s.scrollRow << ")";
}

class TessarkSelectionTest : public TessarkWindowTest {
 protected:
  SSelection Selection() {
    const SDrawData& v = View();
    return {v.anchorColumn, v.anchorRow, v.extentColumns, v.extentRows, v.scrollColumn,
            v.scrollRow};
  }
  // A block of 3 x 2 cells at (1, 2), scrolled so that its anchor lies above the window.
  void SelectBlockScrolledAway() {
    Key(Qt::Key_F3);
    SDrawData& v = View();
    v.anchorColumn = 1;
    v.anchorRow = 2;
    v.extentColumns = 2;
    v.extentRows = 1;
    v.scrollRow = 40;
  }
};

TEST_F(TessarkSelectionTest, SavingKeepsTheSelectedBlockAndTheScrollPosition) {
  SelectBlockScrolledAway();
  const SSelection before = Selection();
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(Selection(), before) << "Ctrl+S";
  app_->OnCommand(EditorCommand::Save);
  EXPECT_EQ(Selection(), before) << "menu save";
  EXPECT_EQ(Title(), "Tessark - サンプル [F3:フロア設定]");
}

TEST_F(TessarkSelectionTest, AnAutomaticBackupKeepsTheSelectedBlock) {
  // Every edit backs up, as with an interval of 1 in the settings.
  app_->History().SetBackup(1, [this] { app_->Files().Backup(); });
  SelectBlockScrolledAway();
  SDrawData& v = View();
  v.scrollRow = 0;
  Table().SetCell(1, 2, "x");
  Key(Qt::Key_Delete);  // an edit of the selected block, then the backup
  EXPECT_EQ(Table().GetCell(1, 2), "");
  ASSERT_TRUE(std::filesystem::exists(dir_.path() / "editor" / "backup" / kSampleUtf8 /
                                      "floor.txt"));
  EXPECT_EQ(Selection(), (SSelection{1, 2, 2, 1, 0, 0}));
  EXPECT_EQ(Title(), "Tessark - サンプル [F3:フロア設定] *") << "a backup is no save";
}

TEST_F(TessarkSelectionTest, AutoSizeCentresTheSelection) {
  SelectBlockScrolledAway();
  app_->OnCommand(EditorCommand::AutoSize);
  const SDrawData& v = View();
  EXPECT_EQ(v.anchorColumn, 1);
  EXPECT_EQ(v.anchorRow, 2);
  EXPECT_EQ(v.extentColumns, 0);
  EXPECT_EQ(v.extentRows, 0);
  // Row 2 lay above the window: the view moves back so that it shows the row (near the
  // middle when the table allows; here the top rows).
  EXPECT_EQ(v.scrollRow, 0);
  EXPECT_LT(v.anchorRow - v.scrollRow, CountVisibleRows(v, Client().height));

  // Far down the table the row lands in the middle of the window.
  Table().SetCell(0, 300, "far");
  SDrawData& w = View();
  w.anchorColumn = 0;
  w.anchorRow = 300;
  w.scrollRow = 0;
  app_->OnCommand(EditorCommand::AutoSize);
  const int visible = CountVisibleRows(View(), Client().height);
  ASSERT_GT(visible, 4);
  const int shownAt = 300 - View().scrollRow;
  EXPECT_LE(std::abs(shownAt - visible / 2), 1) << "row 300 is shown as row " << shownAt << " of "
                                                << visible;
  // Undo takes back the sizes and returns to where the selection was before.
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(View().scrollRow, 0);
  EXPECT_EQ(View().anchorRow, 300);
}

}  // namespace
