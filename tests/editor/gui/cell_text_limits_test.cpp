// Cells and the in-place editor at the edges: a cell longer than a cell may be (read from a
// file) survives an editor opened and closed on it, an over-long text typed or pasted is
// refused with a message instead of being cut, and keys typed right after Tab or Enter go
// to the next cell however fast they come (x_server_typing_test.cpp types them on a real
// X server, with the file dialog's keyboard hand-back).
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <fstream>
#include <memory>

#include "editor/core/table_data.h"
#include "editor/gui/cell_editor.h"
#include "editor/gui/command_ids.h"
#include "platform/message_box.h"
#include "tessark_test_window.h"

namespace cell_text_limits_test {

class TessarkCellLimitTest : public TessarkWindowTest {
 protected:
  void SetUp() override {
    platform::SetMessageBox(boxes_);
    TessarkWindowTest::SetUp();
  }
  void TearDown() override {
    TessarkWindowTest::TearDown();
    platform::SetMessageBox(nullptr);
  }

  // The widget of the window that has the keyboard now: keys go where a person's would.
  QWidget* Keyboard() const { return app_->focusWidget(); }

  // Sends one typed character or key to whatever has the keyboard at that moment, without
  // a pass of the loop in between (all the keys arrive within one frame).
  void Press(int key, const QString& text = QString()) {
    QWidget* target = Keyboard();
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(Keyboard(), &release);
  }

  std::vector<std::string> ErrorTexts() const {
    std::vector<std::string> out;
    for (const auto& box : boxes_->Shown()) out.push_back(box.text);
    return out;
  }

  std::shared_ptr<platform::CHeadlessMessageBox> boxes_ =
      std::make_shared<platform::CHeadlessMessageBox>();
};

TEST_F(TessarkCellLimitTest, ALongCellReadFromAFileSurvivesAnEditorOpenedAndClosedOnIt) {
  // A floor table whose row 2 holds a cell of 70,000 bytes, as another program may write.
  const std::string longCell = std::string(69990, 'x') + SJ("長いセル");
  const std::filesystem::path floor = dir_.path() / "dungeon" / kSampleUtf8 / "floor.txt";
  std::string text = "a\tb\r\nc\td\r\ne\t" + longCell + "\r\n";
  std::ofstream(floor, std::ios::binary | std::ios::trunc) << text;
  ASSERT_EQ(app_->Files().Open(SamplePath(), true), 0);
  Key(Qt::Key_F3);
  ASSERT_EQ(Table().GetCell(1, 2), longCell);
  const std::string titleBefore = Title();

  // Double click opens the editor on the stored text; Enter closes it unchanged.
  QTest::mouseDClick(Viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(1, 2));
  ASSERT_NE(app_->Editor(), nullptr);
  QTest::keyClick(app_->Editor(), Qt::Key_Return);
  app_->Tick();
  ASSERT_EQ(app_->Editor(), nullptr);
  EXPECT_EQ(Table().GetCell(1, 2), longCell);
  EXPECT_EQ(app_->History().GetHistorySize(2), 0) << "closing an unchanged editor records nothing";
  EXPECT_FALSE(app_->Doc().IsModified());
  EXPECT_EQ(Title(), titleBefore) << "no \"*\" in the title";

  // Opened and closed from the code's side: still nothing. A save then keeps the cell.
  View().anchorColumn = 1;
  View().anchorRow = 2;
  View().extentColumns = View().extentRows = 0;
  app_->BeginCellEdit(false, nullptr, 0);
  app_->EndCellEdit();
  EXPECT_EQ(app_->History().GetHistorySize(2), 0);
  EXPECT_TRUE(boxes_->Shown().empty());
  app_->Doc().changeCount[2] = -1;  // write it whatever the counts say
  ASSERT_EQ(app_->Files().Save(false), 0);
  std::ifstream in(floor, std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(saved.find(longCell), std::string::npos) << "the file kept the whole cell";
}

TEST_F(TessarkCellLimitTest, AnOverlongTextTypedOrPastedIntoTheEditorIsRefusedWithAMessage) {
  Key(Qt::Key_F3);
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(1, 4));
  app_->Sheet()->setFocus(Qt::OtherFocusReason);
  Press(Qt::Key_Q, "q");
  CCellEditor* editor = app_->Editor();
  ASSERT_NE(editor, nullptr);

  // A paste that would pass the limit is refused whole: the field keeps its text.
  QApplication::clipboard()->setText(QString(70000, QChar('p')));
  QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(editor->toPlainText(), QString("q"));
  ASSERT_EQ(boxes_->ShownCount(), 1u);
  EXPECT_NE(boxes_->Shown()[0].text.find("65535"), std::string::npos);

  // Filled up to the limit a typed character is refused too; shortening is allowed.
  editor->setPlainText(QString(static_cast<int>(STableData::kMaxCellBytes), QChar('f')));
  editor->MoveCaretToEnd();
  QTest::keyClick(editor, Qt::Key_G, Qt::NoModifier);
  EXPECT_EQ(editor->toPlainText().size(), static_cast<int>(STableData::kMaxCellBytes));
  EXPECT_EQ(boxes_->ShownCount(), 2u);
  QTest::keyClick(editor, Qt::Key_Backspace);
  EXPECT_EQ(editor->toPlainText().size(), static_cast<int>(STableData::kMaxCellBytes) - 1);
  QTest::keyClick(editor, Qt::Key_Return);
  app_->Tick();
  EXPECT_EQ(Table().GetCell(1, 4), std::string(STableData::kMaxCellBytes - 1, 'f'));

  // A text over the limit that reaches the field by another way is refused when the
  // editor closes, never cut: the cell keeps what it had, and a box says so.
  boxes_->ClearShown();
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(1, 5));
  const std::string kept = Table().GetCell(1, 5);
  const int historyBefore = app_->History().GetHistorySize(2);
  app_->Sheet()->setFocus(Qt::OtherFocusReason);
  Press(Qt::Key_Q, "q");
  ASSERT_NE(app_->Editor(), nullptr);
  app_->Editor()->setPlainText(QString(70000, QChar('z')));
  app_->EndCellEdit();
  EXPECT_EQ(Table().GetCell(1, 5), kept);
  EXPECT_EQ(app_->History().GetHistorySize(2), historyBefore);
  ASSERT_EQ(boxes_->ShownCount(), 1u);
  EXPECT_NE(boxes_->Shown()[0].text.find("65535"), std::string::npos);
}

TEST_F(TessarkCellLimitTest, APasteWithACellOverTheLimitSaysSo) {
  Key(Qt::Key_F3);
  View().anchorColumn = 1;
  View().anchorRow = 8;
  View().extentColumns = View().extentRows = 0;
  const std::string kept = Table().GetCell(2, 8);
  QApplication::clipboard()->setText(QString("short\t") + QString(70000, QChar('L')));
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Table().GetCell(1, 8), "short") << "the cells that fit are pasted";
  EXPECT_EQ(Table().GetCell(2, 8), kept) << "the long one is refused";
  ASSERT_EQ(boxes_->ShownCount(), 1u);
  EXPECT_EQ(boxes_->Shown()[0].text,
            "1" + SJ("個のセルは65535バイトを超えるため貼り付けられませんでした。"));

  // A paste of nothing but an over-long cell changes nothing and is not recorded.
  const int history = app_->History().GetHistorySize(2);
  QApplication::clipboard()->setText(QString(70000, QChar('L')));
  app_->OnCommand(EditorCommand::PasteIntoSelection);
  EXPECT_EQ(app_->History().GetHistorySize(2), history);
  EXPECT_EQ(boxes_->ShownCount(), 2u);
}

TEST_F(TessarkCellLimitTest, KeysTypedRightAfterTabAndEnterGoToTheNextCellsInOrder) {
  Key(Qt::Key_F3);
  const int column = 1, row = 12;
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(column, row));
  app_->Sheet()->setFocus(Qt::OtherFocusReason);
  // x Tab y Tab z Enter, every key before the loop's next pass.
  Press(Qt::Key_X, "x");
  Press(Qt::Key_Tab, "\t");
  Press(Qt::Key_Y, "y");
  Press(Qt::Key_Tab, "\t");
  Press(Qt::Key_Z, "z");
  Press(Qt::Key_Return, "\r");
  app_->Tick();
  EXPECT_EQ(app_->Editor(), nullptr);
  EXPECT_EQ(Table().GetCell(column, row), "x");
  EXPECT_EQ(Table().GetCell(column + 1, row), "y");
  EXPECT_EQ(Table().GetCell(column + 2, row), "z");
  EXPECT_EQ(View().anchorColumn, column + 2);
  EXPECT_EQ(View().anchorRow, row + 1);
  EXPECT_EQ(app_->History().GetHistorySize(2), 3);
}

// Typing tools (xdotool type) send a newline as the Linefeed key: Qt names it with no key of
// its own, only the text "\n". It ends the cell as Enter does, in the editor and on the sheet.
TEST_F(TessarkCellLimitTest, TheLinefeedKeyEndsACellAsEnterDoes) {
  Key(Qt::Key_F3);
  const int column = 1, row = 16;
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(column, row));
  app_->Sheet()->setFocus(Qt::OtherFocusReason);
  Press(Qt::Key_Q, "q");
  Press(0x0a, "\n");
  Press(Qt::Key_W, "w");
  Press(0x0a, "\n");
  app_->Tick();
  EXPECT_EQ(app_->Editor(), nullptr);
  EXPECT_EQ(Table().GetCell(column, row), "q");
  EXPECT_EQ(Table().GetCell(column, row + 1), "w");
  EXPECT_EQ(View().anchorRow, row + 2);
  // On the sheet, without an editor, it moves down as Enter does.
  Press(0x0a, "\n");
  app_->Tick();
  EXPECT_EQ(View().anchorRow, row + 3);
  EXPECT_EQ(Table().GetCell(column, row + 2), "");
}

}  // namespace cell_text_limits_test
