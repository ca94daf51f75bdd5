// The in-place cell editor: a multi-line text field opened over the selected cell. Its
// keys that leave the cell (Tab, Enter, the arrows of a typed-in cell) and Ctrl+S go to
// the owner first. No key typed here reaches the sheet.
#pragma once

#include <QPlainTextEdit>
#include <functional>

class CCellEditor : public QPlainTextEdit {
 public:
  // Gets every key press first; returns true when it handled the key.
  using KeyFilter = std::function<bool(QKeyEvent*)>;

  CCellEditor(QWidget* parent, KeyFilter filter);

  // Places the caret at the end of the text with nothing selected.
  void MoveCaretToEnd();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool) override { return false; }

 private:
  KeyFilter filter_;
};
