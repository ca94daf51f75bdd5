// The settings dialog: backup interval, loading the last file at start, backup options and
// the rate shown on chart bars. Filled from and read back into SSettingsDialogModel.
#pragma once

#include <QDialog>

#include "editor/core/config_data.h"

class QCheckBox;
class QLineEdit;

class CSettingsDialog : public QDialog {
 public:
  CSettingsDialog(QWidget* parent, const SSettingsDialogModel& model);
  SSettingsDialogModel Result() const;

  QLineEdit* IntervalField() const { return interval_; }

 private:
  QLineEdit* interval_;
  QCheckBox* loadLast_;
  QCheckBox* oneName_;
  QCheckBox* atExit_;
  QCheckBox* rates_;
};
