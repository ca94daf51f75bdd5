// The sort dialog: three keys with their directions and the row range, shown from and read
// back into CSortDialogModel (which keeps the choices between uses).
#pragma once

#include <QDialog>
#include <array>

#include "editor/core/sort_dialog.h"

class QComboBox;
class QLineEdit;
class QRadioButton;

class CSortDialog : public QDialog {
 public:
  CSortDialog(QWidget* parent, const CSortDialogModel& model);
  // Copies the values shown into the model (OK).
  void ReadBack(CSortDialogModel& model) const;

  QComboBox* KeyBox(int k) const { return keys_[k]; }
  QLineEdit* FirstField() const { return first_; }
  QLineEdit* LastField() const { return last_; }
  QRadioButton* DescendingButton(int k) const { return descending_[k]; }

 private:
  std::array<QComboBox*, 3> keys_{};
  std::array<QRadioButton*, 3> ascending_{};
  std::array<QRadioButton*, 3> descending_{};
  QLineEdit* first_;
  QLineEdit* last_;
};
