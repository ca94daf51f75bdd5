// The modeless find-and-replace dialog. It only stores a request in CFindReplace; the
// editor's loop carries it out.
#pragma once

#include <QDialog>
#include <functional>

class CFindReplace;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CFindDialog : public QDialog {
 public:
  // `closed` runs when the dialog ends, so the owner can forget it.
  CFindDialog(QWidget* parent, CFindReplace& find, std::function<void()> closed);

  QLineEdit* SearchField() const { return search_; }
  QLineEdit* ReplacementField() const { return replacement_; }
  QCheckBox* ReplaceCheck() const { return replaceCheck_; }
  QRadioButton* UpwardButton() const { return upward_; }
  QPushButton* FindButton() const { return findButton_; }
  QPushButton* ReplaceButton() const { return replaceButton_; }
  QPushButton* ReplaceAllButton() const { return replaceAllButton_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void UpdateReplaceControls();
  void Request(int which);

  CFindReplace& find_;
  std::function<void()> closed_;
  QLineEdit* search_;
  QLineEdit* replacement_;
  QCheckBox* replaceCheck_;
  QRadioButton* downward_;
  QRadioButton* upward_;
  QPushButton* findButton_;
  QPushButton* replaceButton_;
  QPushButton* replaceAllButton_;
  QPushButton* closeButton_;
};
