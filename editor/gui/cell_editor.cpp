#include "editor/gui/cell_editor.h"

#include <QKeyEvent>
#include <QTextCursor>

CCellEditor::CCellEditor(QWidget* parent, KeyFilter filter)
    : QPlainTextEdit(parent), filter_(std::move(filter)) {
  setFrameShape(QFrame::Box);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTabChangesFocus(false);
  document()->setDocumentMargin(1);
}

void CCellEditor::MoveCaretToEnd() {
  QTextCursor cursor = textCursor();
  cursor.movePosition(QTextCursor::End);
  setTextCursor(cursor);
}

void CCellEditor::keyPressEvent(QKeyEvent* event) {
  // Every key typed here belongs to the editor: a key the text field ignores (Shift on
  // its own above all) must not travel on to the sheet, whose Shift handling would close
  // the editor in the middle of a word.
  event->accept();
  if (filter_ && filter_(event)) return;
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  // Ctrl+Enter puts a line break into the cell; plain Enter and Tab never reach the text.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (ctrl) insertPlainText(QStringLiteral("\n"));
    return;
  }
  if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) return;
  QPlainTextEdit::keyPressEvent(event);
  event->accept();
}

void CCellEditor::keyReleaseEvent(QKeyEvent* event) {
  QPlainTextEdit::keyReleaseEvent(event);
  event->accept();
}
