#include "editor/gui/cell_editor.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <algorithm>

#include "editor/gui/sheet_painter.h"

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

bool CCellEditor::FitsLimit(const QString& inserted) const {
  if (byteLimit_ == 0 || inserted.isEmpty()) return true;
  // A UTF-16 unit never needs more than two CP932 bytes: short texts need no conversion.
  const QString whole = toPlainText();
  const QString selected = textCursor().selectedText();
  if (static_cast<size_t>(whole.size() + inserted.size()) * 2 <= byteLimit_) return true;
  // Line breaks are stored as LF, one byte, as the edit field holds them.
  const size_t now = FromQString(whole).size();
  const size_t removed = FromQString(QString(selected).replace(QChar(0x2029), QChar('\n'))).size();
  const size_t added = FromQString(inserted).size();
  const size_t after = now - std::min(now, removed) + added;
  return after <= byteLimit_ || after <= now;
}

void CCellEditor::Refuse() {
  if (refused_) refused_();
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
    if (!ctrl) return;
    if (!FitsLimit(QStringLiteral("\n"))) return Refuse();
    insertPlainText(QStringLiteral("\n"));
    return;
  }
  if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) return;
  if (!ctrl && !event->text().isEmpty() && event->text().at(0).isPrint() &&
      !FitsLimit(event->text()))
    return Refuse();
  QPlainTextEdit::keyPressEvent(event);
  event->accept();
}

void CCellEditor::keyReleaseEvent(QKeyEvent* event) {
  QPlainTextEdit::keyReleaseEvent(event);
  event->accept();
}

void CCellEditor::insertFromMimeData(const QMimeData* source) {
  if (source && source->hasText() && !FitsLimit(source->text())) return Refuse();
  QPlainTextEdit::insertFromMimeData(source);
}

void CCellEditor::inputMethodEvent(QInputMethodEvent* event) {
  if (inputMethodFilter_ && inputMethodFilter_(event)) return;
  if (!FitsLimit(event->commitString())) {
    // The composition ends without its text.
    QInputMethodEvent dropped;
    QPlainTextEdit::inputMethodEvent(&dropped);
    event->accept();
    return Refuse();
  }
  QPlainTextEdit::inputMethodEvent(event);
}
