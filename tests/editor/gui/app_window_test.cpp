// The editor window driven like a user: page keys and the caption, typing into cells with
// undo, the clipboard, and the menu state.
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>

#include "editor/core/page_switch.h"
#include "editor/gui/cell_editor.h"
#include "editor/gui/command_ids.h"
#include "editor/gui/menu_state.h"
#include "platform/message_box.h"
#include "tessark_test_window.h"

namespace {

TEST_F(TessarkWindowTest, F3ShowsTheFloorPageWithItsDefaultCaptions) {
  Key(Qt::Key_F3);
  // Pages count from 0 while the function keys count from 1, so F3 is page 2.
  EXPECT_EQ(app_->Doc().currentPage, 2);
  EXPECT_EQ(Title(), "Tessark - サンプル [F3:フロア設定]");
  EXPECT_EQ(WindowTitle(), "Tessark - サンプル [F3:フロア設定]");
  // The sample's floor view stores no captions, so the letter labels show.
  for (int c = 0; c < 4; ++c) EXPECT_EQ(View().GetColumnCaption(c), DefaultColumnLabel(c)) << c;
  EXPECT_TRUE(app_->Action(EditorCommand::PageCommand(2))->isChecked());
  EXPECT_FALSE(app_->Action(EditorCommand::PageCommand(0))->isChecked());

  QImage shot = app_->RenderSheet();
  ASSERT_FALSE(shot.isNull());
  const auto path = ScreenshotFolder() / "tessark_floor_page.png";
  EXPECT_TRUE(shot.save(QString::fromStdString(path.string())));
  // The whole window with its menu bar and scroll bars, for review.
  EXPECT_TRUE(app_->grab().save(
      QString::fromStdString((ScreenshotFolder() / "tessark_window.png").string())));
  // An unselected column header is grey, the selected one tinted, an empty cell white.
  EXPECT_EQ(shot.pixelColor(CellCentre(5, 0).x(), 2), QColor(0xC0, 0xC0, 0xC0));
  // y = 2 lies in the header row, so these two probes read the header above a cell's centre and
  // not the cell itself.
  EXPECT_EQ(shot.pixelColor(CellCentre(0, 0).x(), 2), QColor(0xA0, 0xA0, 0xC0));
  EXPECT_EQ(shot.pixelColor(CellCentre(6, 8)), QColor(Qt::white));
}

TEST_F(TessarkWindowTest, TheShownPageOfAnOpenedDungeonGetsItsNamedColumns) {
  // Open goes to the stored last page, so the page must be set before the call. Unlike the F3 test
  // above, this way of reaching the floor page gives its columns their named captions.
  app_->Config().lastPage = 2;
  ASSERT_EQ(app_->Files().Open(SamplePath(), true), 0);
  EXPECT_EQ(Title(), "Tessark - サンプル [F3:フロア設定]");
  const auto& defaults = GetDefaultColumns(2);
  ASSERT_FALSE(defaults.empty());
  for (size_t c = 0; c < defaults.size(); ++c)
    EXPECT_EQ(sjis::ToUtf8(View().GetColumnCaption(static_cast<int>(c))), defaults[c].caption) << c;
  QImage shot = app_->RenderSheet();
  EXPECT_TRUE(
      shot.save(QString::fromStdString((ScreenshotFolder() / "tessark_floor_named.png").string())));
}

TEST_F(TessarkWindowTest, TypingTabAndUndoLeaveTheCellEmptyAndTheCaptionClean) {
  Key(Qt::Key_F3);
  const int column = 1, row = 6;
  ASSERT_EQ(Table().GetCell(column, row), "");
  // The click only selects the cell; the editor opens with the first typed key, which also becomes
  // its first character.
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(column, row));
  EXPECT_EQ(View().anchorColumn, column);
  EXPECT_EQ(View().anchorRow, row);

  Key(Qt::Key_A);
  ASSERT_NE(app_->Editor(), nullptr);
  EXPECT_EQ(app_->Editor()->toPlainText().toStdString(), "a");
  QTest::keyClick(app_->Editor(), Qt::Key_Tab);
  // Tab only notes the move. The next Tick stores the text, closes the editor and moves the
  // anchor, so the cell must not be checked before it.
  EXPECT_EQ(app_->PendingMoveValue(), CEditorApp::kMoveRight);
  app_->Tick();
  EXPECT_EQ(app_->Editor(), nullptr);
  EXPECT_EQ(Table().GetCell(column, row), "a");
  EXPECT_EQ(View().anchorColumn, column + 1);
  EXPECT_EQ(View().anchorRow, row);
  EXPECT_EQ(Title(), "Tessark - サンプル [F3:フロア設定] *");

  Key(Qt::Key_Z, Qt::ControlModifier);
  // Undo has to restore both the cell and the unsaved state, because the mark disappears together
  // with the edit.
  EXPECT_EQ(Table().GetCell(column, row), "");
  EXPECT_EQ(Title(), "Tessark - サンプル [F3:フロア設定]");
  // Redo brings the edit and the mark back.
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Table().GetCell(column, row), "a");
  EXPECT_EQ(Title(), "Tessark - サンプル [F3:フロア設定] *");
}

TEST_F(TessarkWindowTest, TheUnsavedMarkGoesOnlyWhenEveryEditSinceTheSaveIsUndone) {
  Key(Qt::Key_F3);
  // An ASSERT inside the lambda leaves only the lambda, so a failure here does not stop the test
  // body. The Tick at the end is what stores the text and closes the editor.
  auto typeInto = [&](int column, int row, int key) {
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(column, row));
    Key(key);
    ASSERT_NE(app_->Editor(), nullptr);
    QTest::keyClick(app_->Editor(), Qt::Key_Return);
    app_->Tick();
  };
  typeInto(1, 6, Qt::Key_A);
  // The save makes the present state the clean one while the history stays, so the undo steps
  // below can go back beyond it.
  Key(Qt::Key_S, Qt::ControlModifier);  // save
  EXPECT_EQ(Title(), "Tessark - サンプル [F3:フロア設定]");
  typeInto(2, 6, Qt::Key_B);
  typeInto(3, 6, Qt::Key_C);
  EXPECT_EQ(Table().GetCell(3, 6), "c");
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Title(), "Tessark - サンプル [F3:フロア設定] *");  // one edit since the save left
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Table().GetCell(2, 6), "");
  EXPECT_EQ(Title(), "Tessark - サンプル [F3:フロア設定]");
  // Undoing past the save changes the saved state again.
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Table().GetCell(1, 6), "");
  EXPECT_EQ(Title(), "Tessark - サンプル [F3:フロア設定] *");
}

TEST_F(TessarkWindowTest, ArrowsLeaveATypedCellButMoveTheCaretInADoubleClickedOne) {
  Key(Qt::Key_F3);
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(1, 6));
  Key(Qt::Key_X);
  // In an editor opened by typing, an arrow ends the edit like Tab does: the text is stored and
  // the anchor goes one column left, from 1 to 0.
  QTest::keyClick(app_->Editor(), Qt::Key_Left);
  app_->Tick();
  EXPECT_EQ(app_->Editor(), nullptr);
  EXPECT_EQ(Table().GetCell(1, 6), "x");
  EXPECT_EQ(View().anchorColumn, 0);

  // The double click lands on column 1 while the anchor is at 0, so it has to move the anchor as
  // well as open the editor on the stored text.
  QTest::mouseDClick(Viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(1, 6));
  ASSERT_NE(app_->Editor(), nullptr);
  EXPECT_EQ(View().anchorColumn, 1);
  EXPECT_EQ(View().anchorRow, 6);
  EXPECT_EQ(app_->Editor()->toPlainText().toStdString(), "x");
  EXPECT_FALSE(app_->Editor()->textCursor().hasSelection());
  QTest::keyClick(app_->Editor(), Qt::Key_Left);
  app_->Tick();
  EXPECT_NE(app_->Editor(), nullptr);  // still editing
  // End puts the caret back behind the x, so the y follows it whatever the Left before did to the
  // caret.
  QTest::keyClick(app_->Editor(), Qt::Key_End);
  QTest::keyClick(app_->Editor(), Qt::Key_Y);
  // With Ctrl, Return adds a line break and the editor stays open. Plain Return, further down,
  // stores the text and moves the anchor from row 6 to 7.
  QTest::keyClick(app_->Editor(), Qt::Key_Return, Qt::ControlModifier);  // line break
  QTest::keyClick(app_->Editor(), Qt::Key_Z);
  ASSERT_NE(app_->Editor(), nullptr);
  EXPECT_EQ(app_->Editor()->toPlainText().toStdString(), "xy\nz");
  QTest::keyClick(app_->Editor(), Qt::Key_Return);
  app_->Tick();
  EXPECT_EQ(app_->Editor(), nullptr);
  EXPECT_EQ(Table().GetCell(1, 6), "xy\nz");
  EXPECT_EQ(View().anchorRow, 7);
}

TEST_F(TessarkWindowTest, ACopiedBlockWithALineBreakPastesAsTheSameCells) {
  Key(Qt::Key_F3);
  STableData& table = Table();
  // The second row holds what the clipboard format has to protect: a line break within a cell,
  // double-byte text and quotation marks that belong to the text.
  const std::string cells[2][3] = {{"a1", "b1", "c1"}, {"a2", sjis::FromUtf8("二行\n目"), "\"q\""}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) table.SetCell(c, 20 + r, cells[r][c]);
  View().anchorColumn = 0;
  View().anchorRow = 20;
  // Extents count beyond the anchor, so 2 and 1 select three columns and two rows.
  View().extentColumns = 2;
  View().extentRows = 1;
  Key(Qt::Key_C, Qt::ControlModifier);
  const std::string copied = QGuiApplication::clipboard()->text().toStdString();
  // Rows are parted by CR LF, while a break inside a cell stays a bare LF within quotes. That
  // keeps the two apart when the text is read back.
  EXPECT_NE(copied.find("\r\n"), std::string::npos);
  // Other programs get Unicode text: the cell with the line break is quoted, in UTF-8 here.
  EXPECT_NE(copied.find("\"二行\n目\""), std::string::npos) << copied;
  EXPECT_EQ(copied.find(sjis::FromUtf8("二行")), std::string::npos) << "no CP932 bytes";

  View().anchorColumn = 4;
  View().anchorRow = 30;
  // The target is a single cell, yet the paste writes the whole block from there: columns 4 to 6
  // of rows 30 and 31. The checks at (7, 30) and (4, 32) make sure nothing spills over its edge.
  View().extentColumns = View().extentRows = 0;
  Key(Qt::Key_V, Qt::ControlModifier);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(table.GetCell(4 + c, 30 + r), cells[r][c]) << c << "," << r;
  EXPECT_EQ(table.GetCell(7, 30), "");
  EXPECT_EQ(table.GetCell(4, 32), "");
  // The paste is one step of the history.
  Key(Qt::Key_Z, Qt::ControlModifier);
  // One undo empties the first cell and one in the second row, so the block was not recorded cell
  // by cell.
  EXPECT_EQ(table.GetCell(4, 30), "");
  EXPECT_EQ(table.GetCell(5, 31), "");
}

TEST_F(TessarkWindowTest, TextWithCrLfFromAnotherProgramPastesWithoutCr) {
  Key(Qt::Key_F3);
  // Two rows: p, then q and a quoted cell with its own CR LF. The last CR LF closes the second row
  // and does not start a third.
  QGuiApplication::clipboard()->setText(QString::fromUtf8("p\r\nq\t\"r\r\ns\"\r\n"));
  View().anchorColumn = 2;
  View().anchorRow = 40;
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Table().GetCell(2, 40), "p");
  EXPECT_EQ(Table().GetCell(2, 41), "q");
  // The break inside the quotes survives as a bare LF; only the CR is dropped.
  EXPECT_EQ(Table().GetCell(3, 41), "r\ns");
  EXPECT_EQ(Table().GetCell(2, 42), "");
  for (const auto& row : Table().rows)
    for (const auto& cell : row) EXPECT_EQ(cell.find('\r'), std::string::npos) << cell;
}

TEST_F(TessarkWindowTest, ShiftArrowsExtendAndPlainArrowsMoveTheBlock) {
  Key(Qt::Key_F3);
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(1, 2));
  // Shift selection is a state that begins with the key press and ends with its release, so both
  // are sent around the arrows.
  QTest::keyPress(app_->Sheet(), Qt::Key_Shift);
  EXPECT_TRUE(app_->ShiftSelecting());
  for (int i = 0; i < 3; ++i) Key(Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyRelease(app_->Sheet(), Qt::Key_Shift);
  // The anchor stays at column 1 while three steps raise the extent to 3, which selects columns 1
  // to 4.
  EXPECT_EQ(View().anchorColumn, 1);
  EXPECT_EQ(View().extentColumns, 3);
  app_->Tick();
  // Without Shift the anchor moves and the extent stays, so the block now covers columns 2 to 5.
  Key(Qt::Key_Right);
  EXPECT_EQ(View().anchorColumn, 2);
  EXPECT_EQ(View().extentColumns, 3);
}

TEST_F(TessarkWindowTest, AShiftReleasedInTheCellEditorLetsTheNextShiftSelect) {
  Key(Qt::Key_F3);
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(2, 5));
  Key(Qt::Key_W);
  ASSERT_NE(app_->Editor(), nullptr);
  CCellEditor* editor = app_->Editor();
  QTest::keyPress(editor, Qt::Key_Shift);
  // Shift with Return stores the text and moves up, so the anchor goes from row 5 to 4.
  QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyRelease(editor, Qt::Key_Shift);  // released while the editor has the keyboard
  app_->Tick();
  EXPECT_EQ(View().anchorRow, 4);
  // The sheet did not get the release itself. If the earlier Shift still counted as held, this
  // press would not start a new selection, and the arrow below would not extend from column 2.
  QTest::keyPress(app_->Sheet(), Qt::Key_Shift);
  EXPECT_TRUE(app_->ShiftSelecting());
  Key(Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyRelease(app_->Sheet(), Qt::Key_Shift);
  EXPECT_EQ(View().anchorColumn, 2);
  EXPECT_EQ(View().extentColumns, 1);
}

TEST_F(TessarkWindowTest, ALongCellOpenedAndClosedKeepsItsWholeText) {
  Key(Qt::Key_F3);
  const std::string longText(6000, 'x');
  // SetCell writes straight to the table and leaves the history alone, so the size of 0 checked at
  // the end speaks only for the editor.
  Table().SetCell(2, 10, longText);
  QTest::mouseDClick(Viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(2, 10));
  ASSERT_NE(app_->Editor(), nullptr);
  QTest::keyClick(app_->Editor(), Qt::Key_Return);
  app_->Tick();
  EXPECT_EQ(app_->Editor(), nullptr);
  EXPECT_EQ(Table().GetCell(2, 10), longText);
  EXPECT_EQ(app_->History().GetHistorySize(2), 0);  // nothing changed, nothing recorded
}

TEST_F(TessarkWindowTest, TheCursorStopsAtTheLastRowAndColumnACellCanHave) {
  Key(Qt::Key_F3);
  View().anchorColumn = 254;
  View().anchorRow = 9998;
  // From 254 and 9998 one step reaches the last column and row. The other two must leave the
  // anchor where it is.
  for (int i = 0; i < 3; ++i) {
    Key(Qt::Key_Right);
    Key(Qt::Key_Down);
  }
  EXPECT_EQ(View().anchorColumn, 255);
  EXPECT_EQ(View().anchorRow, 9999);
  Key(Qt::Key_Z);
  ASSERT_NE(app_->Editor(), nullptr);
  // Tab has no column to move to here, but the text must still be stored.
  QTest::keyClick(app_->Editor(), Qt::Key_Tab);
  app_->Tick();
  EXPECT_EQ(Table().GetCell(255, 9999), "z");
}

TEST_F(TessarkWindowTest, CtrlAThenDeleteEmptiesTheTable) {
  Key(Qt::Key_F3);
  // The loop below passes on an empty table, so there must be rows before the delete for the test
  // to mean anything.
  ASSERT_GT(Table().GetRowCount(), 0);
  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_Delete);
  for (int r = 0; r < Table().GetRowCount(); ++r) EXPECT_TRUE(Table().IsRowEmpty(r)) << r;
}

TEST_F(TessarkWindowTest, TypingOnTheItemPageFloorColumnTogglesTheCell) {
  Key(Qt::Key_F4);
  ASSERT_EQ(app_->Doc().currentPage, 3);
  View().anchorColumn = 1;
  View().anchorRow = 15;
  // In this column a key does not open the editor but switches the cell between empty and "on".
  // Which key is pressed does not matter: K sets it and Space clears it.
  Key(Qt::Key_K);
  EXPECT_EQ(app_->Editor(), nullptr);
  EXPECT_EQ(Table().GetCell(1, 15), "on");
  Key(Qt::Key_Space);
  EXPECT_EQ(Table().GetCell(1, 15), "");
}

TEST_F(TessarkWindowTest, ClosingWithUnsavedChangesAndCancelKeepsTheEditorRunning) {
  Key(Qt::Key_F3);
  Table().SetCell(0, 3, "edit");
  // SetCell does not count as an edit, so the change count is raised by hand. Without it there
  // would be nothing to ask about on closing.
  app_->Doc().changeCount[2] = 1;
  auto boxes = std::make_shared<platform::CHeadlessMessageBox>();
  // Answers are queued before the question comes up, since the headless box cannot wait for a
  // user.
  boxes->PushAnswer(platform::MessageBoxAnswer::kCancel);
  platform::SetMessageBox(boxes);
  app_->close();
  // Tick returns true while the editor goes on and false once it has ended, so Cancel must leave
  // it true.
  EXPECT_TRUE(app_->Tick());
  EXPECT_FALSE(app_->HasEnded());
  ASSERT_EQ(boxes->ShownCount(), 1u);
  EXPECT_EQ(sjis::ToUtf8(boxes->Shown()[0].text), "編集中のファイルを保存しますか？");
  EXPECT_EQ(boxes->Shown()[0].caption, "Tessark");
  // No ends the editor without saving.
  boxes->PushAnswer(platform::MessageBoxAnswer::kNo);
  app_->OnCommand(EditorCommand::Exit);
  EXPECT_FALSE(app_->Tick());
  EXPECT_TRUE(app_->HasEnded());
  platform::SetMessageBox(nullptr);
}

TEST(TessarkMenuStateTest, OnlyTheCurrentPageIsCheckedAndTheChartItemsFollowTheMode) {
  SDocument doc;
  SConfigData config;
  doc.currentPage = 2;
  // Page 4 is put in chart mode while page 2 is shown. The chart items must follow the page on
  // view, not any page that has a chart.
  doc.document.views[4].chartMode = true;
  SMenuState state = ComputeMenuState(doc, config);
  for (int page = 0; page < 9; ++page)
    EXPECT_EQ(state.items[EditorCommand::PageCommand(page)].checked, page == 2) << page;
  EXPECT_FALSE(state.items[EditorCommand::Page4Chart].checked);
  EXPECT_FALSE(state.items[EditorCommand::ExportImage].enabled);
  EXPECT_TRUE(state.items[EditorCommand::Sort].enabled);

  doc.currentPage = 4;
  state = ComputeMenuState(doc, config);
  // Page 4 has two menu items, one for the table and one for the chart. In chart mode the check
  // goes to the chart item alone.
  EXPECT_FALSE(state.items[EditorCommand::Page4].checked);
  EXPECT_TRUE(state.items[EditorCommand::Page4Chart].checked);
  EXPECT_TRUE(state.items[EditorCommand::ExportImage].enabled);
  // Sorting and automatic sizing work on the table, so they are greyed while the chart is shown,
  // and image export is enabled instead.
  for (int id : {EditorCommand::Sort, EditorCommand::Unsort, EditorCommand::AutoSize})
    EXPECT_FALSE(state.items[id].enabled) << id;

  // Outside dungeon mode there are no pages to choose from, so the page menu and the dungeon
  // export are both off.
  doc.dungeonMode = false;
  doc.currentPage = 0;
  state = ComputeMenuState(doc, config);
  EXPECT_FALSE(state.pageMenuEnabled);
  EXPECT_FALSE(state.items[EditorCommand::ExportDungeon].enabled);
}

TEST(TessarkMenuStateTest, RecentItemsShowTheirIndexAndPathAndGreyTheRest) {
  SDocument doc;
  SConfigData config;
  config.recentDungeons = {"a\\b", "c"};
  config.recentFiles = {"t"};
  SMenuState state = ComputeMenuState(doc, config);
  EXPECT_EQ(state.items[EditorCommand::RecentDungeon0].text, "0 a\\b");
  EXPECT_EQ(state.items[EditorCommand::RecentDungeon0 + 1].text, "1 c");
  EXPECT_TRUE(state.items[EditorCommand::RecentDungeon0 + 1].enabled);
  // Slots past the end of the list show a placeholder text and are greyed, so an item never offers
  // a path it does not have.
  EXPECT_EQ(sjis::ToUtf8(state.items[EditorCommand::RecentDungeon0 + 2].text), "なし");
  EXPECT_FALSE(state.items[EditorCommand::RecentDungeon0 + 2].enabled);
  // The file list is stored without its extension and the item adds .txt, while a dungeon's entry
  // is shown as stored.
  EXPECT_EQ(state.items[EditorCommand::RecentFile0].text, "0 t.txt");
  EXPECT_FALSE(state.items[EditorCommand::RecentFile0 + 1].enabled);
}

TEST(TessarkMenuStateTest, TitleNamesTheFileThePageAndUnsavedChanges) {
  SDocument doc;
  EXPECT_EQ(sjis::ToUtf8(MakeWindowTitle(doc)), "Tessark - 名称未設定 [F1:ヘッダー]");
  // Only the part after the last separator reaches the title. The backslash here and the slash
  // further down are both taken as separators.
  doc.filePath = sjis::FromUtf8("dungeon\\迷宮");
  doc.currentPage = 8;
  // Page 3 is changed while page 8 is shown: the mark stands for the whole document, and a
  // negative count sets it too.
  doc.changeCount[3] = -1;
  EXPECT_EQ(sjis::ToUtf8(MakeWindowTitle(doc)), "Tessark - 迷宮 [F9:モンスター設定変更] *");
  doc.dungeonMode = false;
  doc.changeCount[3] = 0;
  doc.filePath = "tables/list";
  // A plain table file has no pages, so the title leaves out the page name and shows the name with
  // .txt.
  EXPECT_EQ(MakeWindowTitle(doc), "Tessark - list.txt");
}

TEST(TessarkFileDialogTest, TypeListShowsEachPatternOnce) {
  // A label may carry its pattern in braces. When that is the pattern passed in, it is taken out
  // and written once in the round brackets Qt expects; a different one stays part of the label.
  const struct {
    const char* label;
    const char* pattern;
    const char* filter;
  } cases[] = {
      {"ダンジョンファイル {*.dat}", "*.dat", "ダンジョンファイル (*.dat)"},
      {"All files {*.*}", "*.*", "All files (*.*)"},
      {"ビットマップファイル {*.bmp}", "*.bmp", "ビットマップファイル (*.bmp)"},
      {"テキスト", "*.txt", "テキスト (*.txt)"},                      // no pattern in the label
      {"テキスト {*.dat}", "*.txt", "テキスト {*.dat} (*.txt)"},  // another pattern stays
  };
  for (const auto& c : cases)
    EXPECT_EQ(FileDialogFilter(sjis::FromUtf8(c.label), c.pattern).toStdString(), c.filter) << c.label;
}

}  // namespace

namespace {

// The version dialog shows the version and ends with its OK button as with closing it.
TEST_F(TessarkWindowTest, TheVersionDialogEndsWithItsOkButton) {
  app_->OnCommand(EditorCommand::About);
  QDialog* about = nullptr;
  // The dialog does not block, so the command has returned while it is open. It is found by title
  // among the window's visible child dialogs.
  for (QDialog* d : app_->findChildren<QDialog*>())
    if (d->isVisible() && d->windowTitle() == QString::fromUtf8("バージョン情報")) about = d;
  ASSERT_NE(about, nullptr);
  // QPointer turns null when the dialog is deleted. The raw pointer could not show that, and must
  // not be used after the click.
  QPointer<QDialog> watched(about);
  auto* box = about->findChild<QDialogButtonBox*>();
  ASSERT_NE(box, nullptr) << "the dialog has an OK button";
  QPushButton* ok = box->button(QDialogButtonBox::Ok);
  ASSERT_NE(ok, nullptr);
  QTest::mouseClick(ok, Qt::LeftButton);
  // The deletion may come later through the event loop, so the wait keeps handling events for up
  // to two seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }, 2000)) << "OK ends the dialog";
  // It opens again afterwards.
  app_->OnCommand(EditorCommand::About);
  // Counting rather than finding the first shows that the second command leaves exactly one
  // version dialog open.
  int open = 0;
  for (QDialog* d : app_->findChildren<QDialog*>())
    if (d->isVisible() && d->windowTitle() == QString::fromUtf8("バージョン情報")) ++open;
  EXPECT_EQ(open, 1);
}

}  // namespace
