/*
 * Builds the sort dialog's widgets from a CSortDialogModel and, on request, writes their state
 * back into one. The constructor only reads the model, so edits live in the widgets until the
 * caller runs ReadBack, and cancelling by itself changes nothing in the model. The two buttons
 * merely close the dialog with accept or reject.
 */
#include "editor/gui/sort_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/gui/qt_text.h"
#include "editor/gui/sheet_painter.h"

CSortDialog::CSortDialog(QWidget* parent, const CSortDialogModel& model) : QDialog(parent) {
  setWindowTitle(U("並び替え"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  const char* titles[3] = {"最優先する項目", "二番目に優先する項目", "三番目に優先する項目"};
  for (int k = 0; k < 3; ++k) {
    auto* box = new QGroupBox(U(titles[k]), this);
    auto* row = new QHBoxLayout(box);
    keys_[k] = new QComboBox(box);
    for (const std::string& choice : model.choices) keys_[k]->addItem(ToQString(choice));
    // An index outside the list is ignored and the box stays on its first entry, which Qt selects
    // when the first item goes in.
    if (model.selections[k] >= 0 && model.selections[k] < keys_[k]->count())
      keys_[k]->setCurrentIndex(model.selections[k]);
    ascending_[k] = new QRadioButton(U("昇順"), box);
    descending_[k] = new QRadioButton(U("降順"), box);
    // Each key has its own group, so choosing a direction for one key leaves the other two alone.
    auto* group = new QButtonGroup(box);
    group->addButton(ascending_[k]);
    group->addButton(descending_[k]);
    (model.ascending[k] ? ascending_[k] : descending_[k])->setChecked(true);
    row->addWidget(keys_[k], 1);
    row->addWidget(ascending_[k]);
    row->addWidget(descending_[k]);
    layout->addWidget(box);
  }
  auto* range = new QGroupBox(U("並び替える範囲"), this);
  auto* rangeRow = new QHBoxLayout(range);
  first_ = new QLineEdit(QString::number(model.firstRow), range);
  last_ = new QLineEdit(QString::number(model.lastRow), range);
  first_->setMaxLength(255);
  last_->setMaxLength(255);
  rangeRow->addWidget(first_);
  rangeRow->addWidget(new QLabel(U("から"), range));
  rangeRow->addWidget(last_);
  layout->addWidget(range);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(U("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(U("キャンセル"), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CSortDialog::ReadBack(CSortDialogModel& model) const {
  for (int k = 0; k < 3; ++k) {
    // An empty combo box reports -1, which is stored as 0.
    model.selections[k] = std::max(0, keys_[k]->currentIndex());
    model.ascending[k] = ascending_[k]->isChecked();
  }
  // The fields accept any text, so ReadNumberField decides which number an entry without digits
  // gives.
  model.firstRow = CSortDialogModel::ReadNumberField(FromQString(first_->text().left(255)));
  model.lastRow = CSortDialogModel::ReadNumberField(FromQString(last_->text().left(255)));
}
