// Scrolling, the right-button menus, dropped files, the input method, border drags and the
// dialogs of the editor window.
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QListView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QWheelEvent>

#include "editor/core/page_switch.h"
#include "editor/gui/cell_editor.h"
#include "editor/gui/command_ids.h"
#include "editor/gui/find_dialog.h"
#include "editor/gui/settings_dialog.h"
#include "editor/gui/sort_dialog.h"
#include "platform/message_box.h"
#include "tessark_test_window.h"

namespace {

using namespace EditorCommand;

// Each test here begins on the page that F3 opens, with the sample dungeon loaded by the base
// fixture. View() and Table() look up the current page at the call, so after a page key they mean
// another page. The fixture turns the loop timer off, so work left for the loop waits until a test
// calls Tick().
class TessarkSheetInputTest : public TessarkWindowTest {
 protected:
  void SetUp() override {
    TessarkWindowTest::SetUp();
    // An ASSERT that fails in the base SetUp returns from that function alone. Without this check
    // the key press below could reach a window that was never created or holds no dungeon.
    if (HasFatalFailure()) return;
    Key(Qt::Key_F3);
  }
  QScrollBar* VBar() { return app_->Sheet()->verticalScrollBar(); }
  QScrollBar* HBar() { return app_->Sheet()->horizontalScrollBar(); }
};

TEST_F(TessarkSheetInputTest, AShortTableScrollsOnPastItsEnd) {
  ASSERT_EQ(Table().GetRowCount(), 3);
  const int visible = CountVisibleRows(View(), Client().height);
  ASSERT_GT(visible, 4);
  app_->UpdateScrollBars(0, 0);
  // The range reaches one page of rows beyond the short table.
  EXPECT_EQ(VBar()->pageStep(), visible - 2);
  EXPECT_EQ(VBar()->maximum(), 1);
  // A plain Qt slider stops at its maximum, which is 1 here, so three single steps would end at 1.
  // The test expects row 3 and a maximum that has grown along with the view.
  VBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  VBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  VBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(View().scrollRow, 3);
  EXPECT_GE(VBar()->maximum(), 3);
}

TEST_F(TessarkSheetInputTest, OneWheelNotchScrollsThreeRowsOrThreeFloorsInTheChart) {
  // Qt gives wheel angles in eighths of a degree, so 120 is one notch of a common mouse wheel, and
  // a negative value turns towards the user, which scrolls down.
  QWheelEvent down(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, -120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(Viewport(), &down);
  EXPECT_EQ(View().scrollRow, 3);
  EXPECT_EQ(View().scrollColumn, 0);
  QWheelEvent up(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, 120), Qt::NoButton,
                 Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(Viewport(), &up);
  // The first notch already brings the view from row 3 back to 0; this second one checks that
  // scrolling stops at the top and never gives a negative row.
  QCoreApplication::sendEvent(Viewport(), &up);
  EXPECT_EQ(View().scrollRow, 0);

  Key(Qt::Key_F5, Qt::ShiftModifier);
  ASSERT_TRUE(app_->IsChartShown());
  // The chart lays its floors out across the sheet, so the same event now has to move scrollColumn
  // and leave scrollRow alone.
  QCoreApplication::sendEvent(Viewport(), &down);
  EXPECT_EQ(View().scrollColumn, 3);
  EXPECT_EQ(View().scrollRow, 0);
}

// Over either scroll bar a notch moves three steps as over the sheet: the vertical bar its
// rows (in the chart its lanes), the horizontal bar its columns.
TEST_F(TessarkSheetInputTest, OneWheelNotchOverAScrollBarMovesThreeSteps) {
  auto notch = [](QWidget* bar, int delta) {
    const QPointF at(bar->width() / 2, bar->height() / 2);
    QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // The event goes straight to the bar, past the sheet's viewport, so this exercises the
    // handling of the bar itself.
    QCoreApplication::sendEvent(bar, &wheel);
  };
  app_->UpdateScrollBars(0, 0);
  notch(VBar(), -120);
  EXPECT_EQ(View().scrollRow, 3);
  EXPECT_EQ(VBar()->value(), 3);
  notch(VBar(), 120);
  EXPECT_EQ(View().scrollRow, 0);
  notch(HBar(), -120);
  EXPECT_EQ(View().scrollColumn, 3);
  EXPECT_EQ(View().scrollRow, 0);
  // Three steps a notch whatever the desktop sets for scrolling lists (Qt's own bars follow
  // that setting, one line a notch on some desktops), as over the sheet.
  const int lines = QApplication::wheelScrollLines();
  // This setting belongs to the whole application, and the tests share one QApplication. With one
  // line a notch, a bar that followed the setting would stop at row 1, not 3.
  QApplication::setWheelScrollLines(1);
  notch(VBar(), -120);
  EXPECT_EQ(View().scrollRow, 3);
  notch(Viewport(), -120);
  EXPECT_EQ(View().scrollRow, 6) << "the same over the sheet";
  notch(VBar(), 120);
  notch(VBar(), 120);
  // Put back before the next ASSERT, which would leave the test on failure and pass the changed
  // setting on to later tests. The two notches above have returned the view from row 6 to 0.
  QApplication::setWheelScrollLines(lines);
  ASSERT_EQ(View().scrollRow, 0);

  Key(Qt::Key_F5, Qt::ShiftModifier);
  ASSERT_TRUE(app_->IsChartShown());
  const int column = View().scrollColumn;
  notch(VBar(), -120);
  EXPECT_EQ(View().scrollRow, 3) << "over the vertical bar the chart's lanes";
  EXPECT_EQ(View().scrollColumn, column);
}

TEST_F(TessarkSheetInputTest, EighteenCursorMovesKeepTheCellInView) {
  for (int i = 0; i < 18; ++i) {
    Key(Qt::Key_Down);
    // Counted anew after each key, because the result depends on the view, and the key may have
    // scrolled it.
    const int visible = CountVisibleRows(View(), Client().height);
    EXPECT_GE(View().anchorRow, View().scrollRow) << i;
    EXPECT_LT(View().anchorRow, View().scrollRow + visible) << i;
  }
  for (int i = 0; i < 60; ++i) Key(Qt::Key_Down);
  // 18 + 60 = 78 moves down from row 0. The sample table has three rows, so the cursor is not held
  // at the end of the data.
  EXPECT_EQ(View().anchorRow, 78);
  EXPECT_LT(View().anchorRow, View().scrollRow + CountVisibleRows(View(), Client().height));
  EXPECT_GT(View().scrollRow, 0);
}

TEST_F(TessarkSheetInputTest, CursorDownFromAWholeColumnSelectsItsFirstRow) {
  View().anchorColumn = 2;
  // An anchor row of -1 stands for a whole selected column, as an anchor column of -1 does for a
  // whole row. One step down from -1 gives row 0.
  View().anchorRow = -1;
  Key(Qt::Key_Down);
  EXPECT_EQ(View().anchorColumn, 2);
  EXPECT_EQ(View().anchorRow, 0);
}

TEST_F(TessarkSheetInputTest, TheRightButtonMenuFollowsTheSelection) {
  View().anchorColumn = 1;
  View().anchorRow = 1;
  View().extentColumns = 1;
  View().extentRows = 1;
  // Extents count the cells beyond the anchor, so this is the 2 x 2 block from (1, 1) to (2, 2).
  // The comparison covers the order of the menu entries as well as their presence.
  EXPECT_EQ(app_->PopupCommands(),
            (std::vector<int>{Cut, Copy, Paste, Delete, PasteIntoSelection}));
  // A right press on a row number outside the block selects that row alone.
  const int y = CellCentre(0, 5).y();
  // x = 5 falls in the strip of row numbers left of the cells, and y is taken from a cell of row
  // 5, so the press hits that row's number.
  app_->OnRButtonDown(5, y);
  EXPECT_EQ(View().anchorColumn, -1);
  EXPECT_EQ(View().anchorRow, 5);
  EXPECT_EQ(app_->PopupCommands(),
            (std::vector<int>{Cut, Copy, Paste, InsertRow, DeleteRow, ToggleRows}));
  // Inside the selection it stays.
  app_->OnRButtonDown(CellCentre(2, 5).x(), y);
  // The press landed on column 2 of row 5, which the whole-row selection covers. Had it chosen the
  // cell instead, the anchor column would now be 2.
  EXPECT_EQ(View().anchorColumn, -1);
  View().anchorColumn = 3;
  View().anchorRow = -1;
  EXPECT_EQ(app_->PopupCommands(),
            (std::vector<int>{Cut, Copy, Paste, InsertColumn, DeleteColumn}));
  Key(Qt::Key_F5, Qt::ShiftModifier);
  View().anchorColumn = 2;
  View().anchorRow = 0;
  // With both extents 0 a single chart cell is selected, the case in which the menu offers the
  // rate and the option.
  View().extentColumns = View().extentRows = 0;
  EXPECT_EQ(app_->PopupCommands(), (std::vector<int>{Cut, Copy, Paste, EditRate, EditOption}));
}

TEST_F(TessarkSheetInputTest, TheRateOfASelectedBarIsEditedInPlace) {
  Key(Qt::Key_F5, Qt::ShiftModifier);
  View().anchorColumn = 3;
  View().anchorRow = 1;  // こうもり's lane
  // The selected column 3 is a position along the chart, not a column of the table. The edit has
  // to find the lane's rate in table column 1 of row 1, and the check on row 0 shows that the
  // neighbouring lane keeps its own.
  app_->OnCommand(EditRate);
  ASSERT_NE(app_->Editor(), nullptr);
  EXPECT_EQ(app_->Editor()->toPlainText().toStdString(), "2");
  app_->Editor()->setPlainText("9");
  // Ends the edit directly, with no key press, so no cursor move is involved before the table is
  // read.
  app_->EndCellEdit();
  EXPECT_EQ(Table().GetCell(1, 1), "9");
  EXPECT_EQ(Table().GetCell(1, 0), "1");
}

TEST_F(TessarkSheetInputTest, DroppingTwoFilesComplainsAndOpensTheFirst) {
  auto boxes = std::make_shared<platform::CHeadlessMessageBox>();
  // The message box is set for the whole process, so the test puts its own recording box in place
  // and takes it out again at the end. The test keeps its own pointer to read what was shown.
  platform::SetMessageBox(boxes);
  dir_.Write("editor/one.txt", "a\tb\r\n");
  dir_.Write("editor/two.txt", "c\r\n");
  app_->OpenDroppedFiles({"one.txt", "two.txt"});
  ASSERT_EQ(boxes->ShownCount(), 1u);
  EXPECT_EQ(sjis::ToUtf8(boxes->Shown()[0].text), "複数のファイルはドラッグできません");
  EXPECT_EQ(sjis::ToUtf8(boxes->Shown()[0].caption), "エラー");
  // Opening a plain text file leaves dungeon mode, and with it the command for another page is
  // disabled. The tab in "a\tb" splits the line into columns, which puts "b" at (1, 0).
  EXPECT_FALSE(app_->Doc().dungeonMode);
  EXPECT_EQ(Table().GetCell(1, 0), "b");
  EXPECT_EQ(Title(), "Tessark - one.txt");
  EXPECT_FALSE(app_->Action(PageCommand(2))->isEnabled());
  platform::SetMessageBox(nullptr);
}

TEST_F(TessarkSheetInputTest, TheFirstCompositionOpensTheCellEditor) {
  View().anchorColumn = 2;
  View().anchorRow = 9;
  QInputMethodEvent preedit(QString::fromUtf8("か"), {});
  // The composition goes to the sheet, since no editor exists yet; the commit below goes to the
  // editor that this event opened. Row 9 lies beyond the three rows of the sample, so the table
  // must also accept text past its end.
  QCoreApplication::sendEvent(app_->Sheet(), &preedit);
  ASSERT_NE(app_->Editor(), nullptr);
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("火"));
  QCoreApplication::sendEvent(app_->Editor(), &commit);
  QTest::keyClick(app_->Editor(), Qt::Key_Tab);
  app_->Tick();
  EXPECT_EQ(sjis::ToUtf8(Table().GetCell(2, 9)), "火");
}

TEST_F(TessarkSheetInputTest, AColumnBorderDragResizesByThePixelsMovedAndZeroRecordsNothing) {
  const int hw = GetRowHeaderWidth(View(), Client());
  const int border = hw + View().GetColumnWidth(0, false);
  const int before = View().GetColumnWidth(0, false);
  QTest::mouseMove(Viewport(), QPoint(border, 5));
  QTest::mousePress(Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(border, 5));
  QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(border, 5));
  // A press and release on the border without movement must not leave an undo step that changes
  // nothing.
  EXPECT_EQ(app_->History().GetHistorySize(2), 0);
  // (The window drops a move to where the pointer already is, so grab one pixel over.)
  QTest::mouseMove(Viewport(), QPoint(border + 1, 5));
  QTest::mousePress(Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(border + 1, 5));
  QTest::mouseMove(Viewport(), QPoint(border + 26, 5));
  EXPECT_TRUE(app_->CurrentDragGuide().line);
  // The guide follows the pointer at border + 26, while the border itself ends at border + 25,
  // because the grab was one pixel to its right.
  EXPECT_EQ(app_->CurrentDragGuide().position, border + 26);
  QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(border + 26, 5));
  // The width changes by the distance from press to release, 26 - 1 = 25 pixels. Taking the
  // release position as the new border would give 26.
  EXPECT_EQ(View().GetColumnWidth(0, false), before + 25);
  EXPECT_EQ(app_->History().GetHistorySize(2), 1);
}

TEST_F(TessarkSheetInputTest, DraggingAcrossCellsSelectsABlock) {
  QTest::mouseMove(Viewport(), CellCentre(1, 1));
  QTest::mousePress(Viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(1, 1));
  QTest::mouseMove(Viewport(), CellCentre(3, 4));
  QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(3, 4));
  EXPECT_EQ(View().anchorColumn, 1);
  EXPECT_EQ(View().anchorRow, 1);
  // The anchor stays on the pressed cell and the extents are the differences to the last one: 3 -
  // 1 = 2 columns and 4 - 1 = 3 rows.
  EXPECT_EQ(View().extentColumns, 2);
  EXPECT_EQ(View().extentRows, 3);
}

TEST_F(TessarkSheetInputTest, ASelectionDraggedPastTheRightEdgeScrollsOneColumnPer640Pixels) {
  QTest::mouseMove(Viewport(), CellCentre(1, 2));
  QTest::mousePress(Viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(1, 2));
  const int outside = Client().width + 64;
  app_->OnMouseMove(outside, CellCentre(1, 2).y());
  EXPECT_EQ(View().extentColumns, 0);  // the move itself changes no selection
  // The pointer is 64 pixels past the edge and each pass adds that distance to a running sum: nine
  // passes give 576, still short of the 640 needed for one column.
  for (int i = 0; i < 9; ++i) app_->Tick();
  EXPECT_EQ(View().scrollColumn, 0);
  app_->Tick();  // 10 x 64 = 640
  EXPECT_EQ(View().scrollColumn, 1);
  EXPECT_EQ(View().anchorColumn, 1);
  // Scroll column and anchor column are both 1 now, so a selection that reaches the last visible
  // column has an extent of the visible count less one.
  EXPECT_GE(View().extentColumns, CountVisibleColumns(View(), Client().width, Client()) - 1);
  // Far past the edge it never passes column 256.
  app_->OnMouseMove(Client().width + 100000, CellCentre(1, 2).y());
  // 400 passes are enough to reach column 256 even at one column a pass, so the result shows the
  // limit and not a lack of time.
  for (int i = 0; i < 400; ++i) app_->Tick();
  EXPECT_EQ(View().scrollColumn, 256);
  QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(3, 2));
  for (int i = 0; i < 20; ++i) app_->Tick();
  EXPECT_EQ(View().scrollColumn, 256);  // the drag ended, so did the scrolling
}

TEST_F(TessarkSheetInputTest, FindDialogRequestsRunInTheLoop) {
  Key(Qt::Key_F, Qt::ControlModifier);
  CFindDialog* dialog = app_->FindDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->ReplaceButton()->isEnabled());
  dialog->SearchField()->setText("off");
  dialog->FindButton()->click();
  // The click just records a request; the search itself runs in the next Tick(), which also clears
  // the flag.
  EXPECT_TRUE(app_->FindState().state.requestPending);
  app_->Tick();
  EXPECT_FALSE(app_->FindState().state.requestPending);
  EXPECT_EQ(View().anchorColumn, 3);
  EXPECT_EQ(View().anchorRow, 2);

  dialog->ReplaceCheck()->setChecked(true);
  EXPECT_TRUE(dialog->ReplaceAllButton()->isEnabled());
  dialog->ReplacementField()->setText("on");
  dialog->ReplaceAllButton()->click();
  app_->Tick();
  EXPECT_EQ(Table().GetCell(3, 2), "on");
  // One undo takes back the whole replacement.
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Table().GetCell(3, 2), "off");
  dialog->close();
  // Closing takes effect at once, without a loop pass; the local pointer must not be used from
  // here on.
  EXPECT_EQ(app_->FindDialog(), nullptr);
}

// A box that lets the editor's loop timer fire while it is open, as a real modal box does.
class CTickingMessageBox : public platform::IMessageBox {
 public:
  explicit CTickingMessageBox(CEditorApp& app) : app_(app) {}
  platform::MessageBoxAnswer Show(const std::string& text, const std::string& caption,
                                  platform::MessageBoxButtons, platform::MessageBoxIcon) override {
    shown.push_back(sjis::ToUtf8(caption) + "|" + sjis::ToUtf8(text));
    // Read before and after the inner Tick(), so the test can tell whether the nested pass took
    // the waiting move away from the outer one.
    pendingDuringBox = app_.PendingMoveValue();
    app_.Tick();
    pendingAfterInnerPass = app_.PendingMoveValue();
    return platform::MessageBoxAnswer::kOk;
  }
  std::vector<std::string> shown;
  int pendingDuringBox = -1;
  int pendingAfterInnerPass = -1;

 private:
  // Held by reference, so the window has to exist whenever Show() is called.
  CEditorApp& app_;
};

TEST_F(TessarkSheetInputTest, ALoopPassInsideAMessageBoxLeavesTheOuterPassItsWork) {
  auto box = std::make_shared<CTickingMessageBox>(*app_);
  platform::SetMessageBox(box);
  Key(Qt::Key_F, Qt::ControlModifier);
  ASSERT_NE(app_->FindDialog(), nullptr);
  app_->FindDialog()->SearchField()->setText("nowhere");
  app_->FindDialog()->FindButton()->click();
  // A cursor move waits behind the find request in the same pass.
  View().anchorColumn = 1;
  View().anchorRow = 1;
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(1, 1));
  Key(Qt::Key_M);
  ASSERT_NE(app_->Editor(), nullptr);
  // Tab ends the edit and leaves a move to the right waiting, so the following Tick() has both the
  // find request and this move to handle.
  QTest::keyClick(app_->Editor(), Qt::Key_Tab);
  app_->Tick();
  ASSERT_EQ(box->shown.size(), 1u);
  EXPECT_EQ(box->shown[0], "検索|文字列が見つかりませんでした");
  EXPECT_EQ(box->pendingDuringBox, CEditorApp::kMoveRight);
  EXPECT_EQ(box->pendingAfterInnerPass, CEditorApp::kMoveRight);  // the inner pass did nothing
  EXPECT_EQ(app_->PendingMoveValue(), CEditorApp::kMoveNone);     // the outer pass made the move
  // The move was made once, from column 1 to 2. If both the inner and the outer pass had made it,
  // the cursor would be at 3.
  EXPECT_EQ(View().anchorColumn, 2);
  app_->FindDialog()->close();
  platform::SetMessageBox(nullptr);
}

TEST_F(TessarkSheetInputTest, AFindMovesTheDialogOffTheFoundCell) {
  Key(Qt::Key_F, Qt::ControlModifier);
  CFindDialog* dialog = app_->FindDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->SearchField()->setText("192");
  const QRect cell(Viewport()->mapToGlobal(CellCentre(3, 1)), QSize(1, 1));
  dialog->move(cell.center() - QPoint(dialog->frameGeometry().width() / 2, 10));
  // Without this precondition the check after the search would also hold for a dialog that had
  // never covered the cell.
  ASSERT_TRUE(dialog->frameGeometry().contains(cell.center()));
  dialog->FindButton()->click();
  app_->Tick();
  ASSERT_EQ(View().anchorColumn, 3);
  ASSERT_EQ(View().anchorRow, 1);
  EXPECT_FALSE(dialog->frameGeometry().contains(cell.center()));
  dialog->close();
}

TEST_F(TessarkSheetInputTest, SortDialogSortsTheChosenColumnDescending) {
  Table().SetCell(1, 3, "20");
  Table().SetCell(1, 4, "3");
  // The hook is handed the dialog in place of a user. Returning true accepts it like OK, and
  // returning false cancels it.
  app_->SetModalHook([](QDialog& dialog) {
    auto& sort = dynamic_cast<CSortDialog&>(dialog);
    EXPECT_EQ(sort.KeyBox(0)->itemText(0).toStdString(), "(なし)");
    sort.KeyBox(0)->setCurrentIndex(2);  // column B
    sort.DescendingButton(0)->setChecked(true);
    // The dialog counts rows from 1, so 2 to 5 mean the display rows 1 to 4.
    sort.FirstField()->setText("2");
    sort.LastField()->setText("5");
    return true;
  });
  app_->OnCommand(Sort);
  // Display rows 1..4 ordered by column B descending: 20, 3, 1, then the empty row.
  auto shown = [&](int row) { return Table().GetCell(1, row, View().sortOrder); };
  EXPECT_EQ(sjis::ToUtf8(shown(0)), "開始");  // the caption row is outside the range
  // The cells are compared as numbers: as text, "3" would come before "20" in descending order.
  EXPECT_EQ(shown(1), "20");
  EXPECT_EQ(shown(2), "3");
  EXPECT_EQ(shown(3), "1");
  app_->OnCommand(Unsort);
  // Sorting fills sortOrder, through which the display rows are looked up, so undoing it means
  // emptying that order.
  EXPECT_TRUE(View().sortOrder.empty());
}

// Choosing a face in the family list, as a user clicks it: the face comes in its plain
// style, not the first one listed (a condensed italic for DejaVu Serif), and opening the
// dialog again starts from that plain style.
TEST_F(TessarkSheetInputTest, ChoosingAFaceTakesItsPlainStyle) {
  const QString face = QStringLiteral("DejaVu Serif");
  if (!QFontDatabase::families().contains(face)) GTEST_SKIP() << "DejaVu Serif is not installed";
  QString shownStyle;
  app_->SetModalHook([&](QDialog& dialog) {
    // The font dialog holds several lists, and the first one with an entry of exactly this name is
    // taken to be the family list.
    for (QListView* list : dialog.findChildren<QListView*>()) {
      const QModelIndexList found =
          list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, face, 1, Qt::MatchExactly);
      if (found.isEmpty()) continue;
      list->setCurrentIndex(found.front());
      break;
    }
    shownStyle = dynamic_cast<QFontDialog&>(dialog).currentFont().styleName();
    return true;
  });
  app_->OnCommand(Font);
  EXPECT_EQ(app_->Config().font.faceName, "DejaVu Serif");
  EXPECT_EQ(app_->Config().font.italic, 0) << shownStyle.toStdString();
  EXPECT_EQ(app_->Config().font.weight, 400) << shownStyle.toStdString();
  EXPECT_FALSE(shownStyle.contains(QStringLiteral("Condensed"))) << shownStyle.toStdString();
  // The next opening keeps the plain style.
  app_->SetModalHook([&](QDialog& dialog) {
    shownStyle = dynamic_cast<QFontDialog&>(dialog).currentFont().styleName();
    return true;
  });
  app_->OnCommand(Font);
  EXPECT_EQ(app_->Config().font.italic, 0) << shownStyle.toStdString();
  EXPECT_FALSE(shownStyle.contains(QStringLiteral("Italic"))) << shownStyle.toStdString();
}

// A style chosen in the dialog is kept with its slant and weight, oblique and light ones
// too, and the dialog opens on it again.
TEST_F(TessarkSheetInputTest, AChosenObliqueOrLightStyleIsKeptAndShownAgain) {
  // The configuration keeps the slant as 0 or 1, so Oblique and Italic both store 1. The last
  // check of each case therefore matters: the dialog must find the family's own style name again
  // from that flag and the weight.
  const struct {
    const char* family;
    const char* style;
    int italic;
    int weight;
  } cases[] = {
      {"DejaVu Sans", "Oblique", 1, 400},
      {"DejaVu Sans", "Bold Oblique", 1, 700},
      {"DejaVu Sans Mono", "Oblique", 1, 400},
      {"DejaVu Sans", "ExtraLight", 0, 200},
      {"DejaVu Serif", "Italic", 1, 400},
  };
  for (const auto& c : cases) {
    const QString family = QString::fromUtf8(c.family);
    const QString style = QString::fromUtf8(c.style);
    if (!QFontDatabase::styles(family).contains(style)) {
      // A missing style counts as a failure, so the case cannot go unnoticed, and the remaining
      // cases still run.
      ADD_FAILURE() << c.family << " " << c.style << " is not installed (fonts-dejavu)";
      continue;
    }
    // Picks an entry of the dialog's lists as a user clicks it: the family, then the style.
    auto pick = [](QDialog& dialog, const QString& text) {
      for (QListView* list : dialog.findChildren<QListView*>()) {
        const QModelIndexList found =
            list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly);
        if (found.isEmpty()) continue;
        list->setCurrentIndex(found.front());
        return true;
      }
      return false;
    };
    app_->SetModalHook([&](QDialog& dialog) {
      // The family has to be chosen first, because Qt's dialog refills its style list when the
      // family changes.
      EXPECT_TRUE(pick(dialog, family));
      EXPECT_TRUE(pick(dialog, style));
      return true;
    });
    app_->OnCommand(Font);
    EXPECT_EQ(app_->Config().font.italic, c.italic) << c.family << " " << c.style;
    EXPECT_EQ(app_->Config().font.weight, c.weight) << c.family << " " << c.style;
    QString shownStyle;
    app_->SetModalHook([&](QDialog& dialog) {
      shownStyle = dynamic_cast<QFontDialog&>(dialog).currentFont().styleName();
      // Cancelled, since this opening is just for reading the style and should leave the stored
      // font as it is.
      return false;
    });
    app_->OnCommand(Font);
    EXPECT_EQ(shownStyle.toStdString(), c.style) << c.family;
  }
}

TEST_F(TessarkSheetInputTest, TheFontDialogRescalesTheShownPageAndCancelChangesNothing) {
  ASSERT_EQ(View().fontSize, 11);
  app_->SetModalHook([](QDialog& dialog) {
    auto& fonts = dynamic_cast<QFontDialog&>(dialog);
    QFont font = fonts.currentFont();
    font.setPointSize(200);  // beyond the allowed sizes
    fonts.setCurrentFont(font);
    return false;
  });
  app_->OnCommand(Font);
  EXPECT_EQ(app_->Config().fontSize, 11);
  app_->SetModalHook([](QDialog& dialog) {
    auto& fonts = dynamic_cast<QFontDialog&>(dialog);
    QFont font(QStringLiteral("IPAGothic"));
    font.setPointSize(16);
    fonts.setCurrentFont(font);
    return true;
  });
  app_->OnCommand(Font);
  EXPECT_EQ(app_->Config().fontSize, 16);
  EXPECT_EQ(View().fontSize, 16);
  // The height follows the font size in whole numbers: 16 * 3 / 2 = 24 plus the margin. At the
  // earlier size 11 it was 33 / 2 = 16 plus the margin.
  EXPECT_EQ(View().rowHeight, 16 * 3 / 2 + View().margin);
  EXPECT_EQ(app_->SheetFont().family().toStdString(), "IPAGothic");
  // Other pages follow when they are shown.
  Key(Qt::Key_F2);
  EXPECT_EQ(View().fontSize, 16);
}

TEST_F(TessarkSheetInputTest, SettingsDialogStoresItsValuesAndCancelKeepsThem) {
  app_->SetModalHook([](QDialog& dialog) {
    auto& settings = dynamic_cast<CSettingsDialog&>(dialog);
    // The interval is read from the leading digits and the rest is dropped, so "25x" is stored as
    // 25.
    settings.IntervalField()->setText("25x");
    return true;
  });
  app_->OnCommand(Settings);
  EXPECT_EQ(app_->Config().backupInterval, 25);
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "editor" / "main.cfg"));
  app_->SetModalHook([](QDialog& dialog) {
    dynamic_cast<CSettingsDialog&>(dialog).IntervalField()->setText("3");
    // A cancelled dialog must drop the 3 typed here, so the interval stays at the 25 accepted
    // before.
    return false;
  });
  app_->OnCommand(Settings);
  EXPECT_EQ(app_->Config().backupInterval, 25);
}

}  // namespace
