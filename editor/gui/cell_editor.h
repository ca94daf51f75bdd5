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

  // Gets every input-method event first; returns true when it took the event.
  void SetInputMethodFilter(std::function<bool(QInputMethodEvent*)> filter) {
    inputMethodFilter_ = std::move(filter);
  }

  // Typing or pasting that would make the text longer than `bytes` (CP932) is refused
  // whole and `refused` is called; a text already over the limit may still shrink.
  void SetByteLimit(size_t bytes, std::function<void()> refused) {
    byteLimit_ = bytes;
    refused_ = std::move(refused);
  }
  // True when `inserted` typed over the current selection keeps the text within the limit
  // (or does not make an over-long text longer).
  bool FitsLimit(const QString& inserted) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  bool focusNextPrevChild(bool) override { return false; }

 private:
  void Refuse();

  KeyFilter filter_;
  std::function<bool(QInputMethodEvent*)> inputMethodFilter_;
  size_t byteLimit_ = 0;  // 0 = none
  std::function<void()> refused_;
};
