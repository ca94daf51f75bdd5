// Keys typed into the in-place cell editor stay in it: Shift pressed and released on its
// own, shifted characters and Shift+arrows never reach the sheet, so a typed text is stored
// whole. Characters that CP932 cannot hold, typed, pasted or in a file name picked in the
// file dialog, arrive as one replacement character each.
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>
#include <functional>

#include "editor/gui/cell_editor.h"
#include "editor/gui/command_ids.h"
#include "tessark_test_window.h"

namespace {

// Characters typed with Shift held on the keyboards the tests assume.
bool NeedsShift(char c) {
  return (c >= 'A' && c <= 'Z') || std::string_view("!\"#$%&'()*+:<>?@^_{|}~").find(c) !=
                                       std::string_view::npos;
}

// Types `text` as a user does, each key event going to the widget that has the keyboard at
// that moment (`keyboard`): Shift goes down on its own before a shifted character and comes
// up on its own after it.
void TypeLikeAUser(const std::function<QWidget*()>& keyboard, const std::string& text) {
  for (char c : text) {
    if (NeedsShift(c)) {
      QTest::keyPress(keyboard(), Qt::Key_Shift);
      QTest::keyClick(keyboard(), c, Qt::ShiftModifier);
      QTest::keyRelease(keyboard(), Qt::Key_Shift, Qt::ShiftModifier);
    } else {
      QTest::keyClick(keyboard(), c);
    }
  }
}

TEST_F(TessarkWindowTest, ShiftedCharactersTypedIntoTheCellEditorAreStoredWhole) {
  Key(Qt::Key_F3);
  struct SCase {
    int column, row;
    std::string text;
  };
  const SCase cases[] = {
      {1, 6, "helloWorld"},
      {2, 6, "x=1!"},
      {3, 6, "helloWorld x=1!(?)"},
      {4, 6, "Hello"},  // the first character, typed on the sheet, with Shift
  };
  // The first character opens the editor from the sheet; the rest go to the editor.
  auto keyboard = [this]() -> QWidget* {
    return app_->Editor() ? static_cast<QWidget*>(app_->Editor()) : app_->Sheet();
  };
  for (const SCase& c : cases) {
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(c.column, c.row));
    TypeLikeAUser(keyboard, c.text.substr(0, 1));
    CCellEditor* editor = app_->Editor();
    ASSERT_NE(editor, nullptr) << c.text;
    TypeLikeAUser(keyboard, c.text.substr(1));
    ASSERT_EQ(app_->Editor(), editor) << "the editor closed while typing " << c.text;
    EXPECT_EQ(editor->toPlainText().toStdString(), c.text);
    EXPECT_FALSE(app_->ShiftSelecting());
    QTest::keyClick(editor, Qt::Key_Return);
    app_->Tick();
    EXPECT_EQ(app_->Editor(), nullptr);
    EXPECT_EQ(Table().GetCell(c.column, c.row), c.text);
    EXPECT_EQ(View().anchorColumn, c.column);
    EXPECT_EQ(View().anchorRow, c.row + 1);
    EXPECT_EQ(View().extentColumns, 0);
    EXPECT_EQ(View().extentRows, 0);
  }
}

TEST_F(TessarkWindowTest, ShiftArrowsInADoubleClickedEditorSelectTextNotCells) {
  Key(Qt::Key_F3);
  Table().SetCell(2, 8, "abcdef");
  QTest::mouseDClick(Viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(2, 8));
  CCellEditor* editor = app_->Editor();
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_End);
  QTest::keyPress(editor, Qt::Key_Shift);
  QTest::keyClick(editor, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(editor, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyRelease(editor, Qt::Key_Shift, Qt::ShiftModifier);
  app_->Tick();
  ASSERT_EQ(app_->Editor(), editor);
  EXPECT_FALSE(app_->ShiftSelecting());
  EXPECT_EQ(editor->textCursor().selectedText().toStdString(), "ef");
  EXPECT_EQ(View().anchorColumn, 2);
  EXPECT_EQ(View().anchorRow, 8);
  EXPECT_EQ(View().extentColumns, 0);
  QTest::keyClick(editor, Qt::Key_X);  // replaces the selected "ef"
  QTest::keyClick(editor, Qt::Key_Return);
  app_->Tick();
  EXPECT_EQ(Table().GetCell(2, 8), "abcdx");
}

TEST_F(TessarkWindowTest, CharactersCp932CannotHoldBecomeOneQuestionMarkEach) {
  Key(Qt::Key_F3);
  // é has two bytes in UTF-8, the smiling face four; each becomes one "?".
  const QString typed = QString::fromUtf8("é");
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(1, 7));
  QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
  QCoreApplication::sendEvent(app_->Sheet(), &press);
  CCellEditor* editor = app_->Editor();
  ASSERT_NE(editor, nullptr);
  editor->insertPlainText(QString::fromUtf8("a😀b"));
  QTest::keyClick(editor, Qt::Key_Return);
  app_->Tick();
  EXPECT_EQ(Table().GetCell(1, 7), "?a?b");

  QGuiApplication::clipboard()->setText(QString::fromUtf8("é😀\t€"));
  View().anchorColumn = 2;
  View().anchorRow = 7;
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Table().GetCell(2, 7), "??");
  EXPECT_EQ(Table().GetCell(3, 7), "?");
}

TEST_F(TessarkWindowTest, AFileNamePickedInTheDialogGetsOneQuestionMarkPerUnheldCharacter) {
  // The save dialog is answered by picking a name with characters CP932 cannot hold; the
  // document takes that name, up to its first ".".
  const std::filesystem::path folder = dir_.path() / "picked";
  std::filesystem::create_directories(folder);
  const QString chosen = QString::fromStdString((folder / "表é😀.dat").string());
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr) << "no file dialog is open";
    dialog->selectFile(chosen);
    static_cast<QDialog*>(dialog)->accept();
  });
  ASSERT_EQ(app_->OnCommand(EditorCommand::SaveAs), 0);
  const std::string path = app_->Doc().filePath;
  const std::string expectedEnd = "picked/" + SJ("表") + "??";
  ASSERT_GE(path.size(), expectedEnd.size()) << path;
  EXPECT_EQ(path.substr(path.size() - expectedEnd.size()), expectedEnd);
}

}  // namespace
