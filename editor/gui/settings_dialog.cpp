/*
 * Shows the settings as a modal form and reads them back as a new model. The constructor copies
 * the given model into the widgets and keeps no reference to it, so cancelling has nothing to
 * undo; the caller asks for Result() once the dialog has been accepted.
 */
#include "editor/gui/settings_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "editor/gui/qt_text.h"
#include "editor/gui/sheet_painter.h"
#include "platform/sjis.h"

CSettingsDialog::CSettingsDialog(QWidget* parent, const SSettingsDialogModel& model)
    : QDialog(parent) {
  setWindowTitle(U("設定"));
  setModal(true);
  auto* grid = new QGridLayout(this);
  loadLast_ = new QCheckBox(U("起動時に前回のファイルを読み込む"), this);
  grid->addWidget(loadLast_, 0, 0, 1, 3);
  interval_ = new QLineEdit(this);
  interval_->setMaxLength(255);
  grid->addWidget(interval_, 1, 0);
  grid->addWidget(new QLabel(U("回の編集おきに自動バックアップ"), this), 1, 1);
  grid->addWidget(new QLabel(U("(0以下を指定すると無効)"), this), 1, 2);
  oneName_ = new QCheckBox(U("バックアップを同じファイルに保存"), this);
  grid->addWidget(oneName_, 2, 0, 1, 2);
  grid->addWidget(new QLabel(U("(ディスク使用量が減ります)"), this), 2, 2);
  atExit_ = new QCheckBox(U("終了時に自動バックアップ"), this);
  grid->addWidget(atExit_, 3, 0, 1, 3);
  rates_ = new QCheckBox(U("モンスター画像編集で出現率を表示"), this);
  grid->addWidget(rates_, 4, 0, 1, 3);
  // The roles, not the texts, decide which signal a button raises: AcceptRole leads to accept(),
  // RejectRole to reject().
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(U("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(U("キャンセル"), QDialogButtonBox::RejectRole);
  grid->addWidget(buttons, 5, 0, 1, 3);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // The interval travels as text in both directions. Nothing here parses it, so whoever takes the
  // result must cope with input that is not a number.
  interval_->setText(ToQString(model.backupIntervalText));
  loadLast_->setChecked(model.loadLastFile);
  oneName_->setChecked(model.backupIntoOneName);
  atExit_->setChecked(model.backupAtExit);
  rates_->setChecked(model.chartShowsRates);
}

SSettingsDialogModel CSettingsDialog::Result() const {
  SSettingsDialogModel m;
  // The same bound as the field's maximum length, counted in UTF-16 units before the conversion.
  m.backupIntervalText = FromQString(interval_->text().left(255));
  m.loadLastFile = loadLast_->isChecked();
  m.backupIntoOneName = oneName_->isChecked();
  m.backupAtExit = atExit_->isChecked();
  m.chartShowsRates = rates_->isChecked();
  return m;
}
