/*
 * Builds the search form and turns its buttons and keys into requests on a shared CFindReplace.
 * The constructor fills the fields from that object's state; afterwards they are read at the
 * moment of a request, so closing the dialog stores nothing typed since the last one. The object
 * is held by reference and must outlive the dialog, which deletes itself once closed.
 */
#include "editor/gui/find_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "editor/core/find_replace.h"
#include "editor/gui/qt_text.h"
#include "editor/gui/sheet_painter.h"

CFindDialog::CFindDialog(QWidget* parent, CFindReplace& find, std::function<void()> closed)
    : QDialog(parent), find_(find), closed_(std::move(closed)) {
  setWindowTitle(U("検索と置換"));
  setModal(false);
  setAttribute(Qt::WA_DeleteOnClose);
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(U("検索する文字列"), this), 0, 0);
  search_ = new QLineEdit(this);
  search_->setMaxLength(static_cast<int>(CFindReplace::kMaxTextBytes));
  grid->addWidget(search_, 0, 1, 1, 2);
  replaceCheck_ = new QCheckBox(U("置換後の文字列"), this);
  grid->addWidget(replaceCheck_, 1, 0);
  replacement_ = new QLineEdit(this);
  replacement_->setMaxLength(static_cast<int>(CFindReplace::kMaxTextBytes));
  grid->addWidget(replacement_, 1, 1, 1, 2);
  downward_ = new QRadioButton(U("下方向"), this);
  upward_ = new QRadioButton(U("上方向"), this);
  grid->addWidget(downward_, 2, 1);
  grid->addWidget(upward_, 2, 2);
  findButton_ = new QPushButton(U("次を検索"), this);
  replaceButton_ = new QPushButton(U("置換"), this);
  replaceAllButton_ = new QPushButton(U("全て置換"), this);
  closeButton_ = new QPushButton(U("閉じる"), this);
  // A focused auto-default button would take Enter as its own click; with this off, the key is
  // left to keyPressEvent.
  for (QPushButton* b : {findButton_, replaceButton_, replaceAllButton_, closeButton_})
    b->setAutoDefault(false);
  grid->addWidget(findButton_, 0, 3);
  grid->addWidget(replaceButton_, 1, 3);
  grid->addWidget(replaceAllButton_, 2, 3);
  grid->addWidget(closeButton_, 3, 3);

  search_->setText(ToQString(find_.state.searchText));
  replacement_->setText(ToQString(find_.state.replacementText));
  (find_.state.upward ? upward_ : downward_)->setChecked(true);
  replaceCheck_->setChecked(find_.state.replaceMode);
  // Called by hand once, because the toggled signal is connected only below and the check box was
  // set before that.
  UpdateReplaceControls();

  connect(replaceCheck_, &QCheckBox::toggled, this, [this] { UpdateReplaceControls(); });
  connect(findButton_, &QPushButton::clicked, this, [this] { Request(0); });
  connect(replaceButton_, &QPushButton::clicked, this, [this] { Request(1); });
  connect(replaceAllButton_, &QPushButton::clicked, this, [this] { Request(2); });
  connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
}

void CFindDialog::UpdateReplaceControls() {
  const bool on = replaceCheck_->isChecked();
  // Read-only, not disabled: the text can still be selected and copied while replacing is off.
  replacement_->setReadOnly(!on);
  replaceButton_->setEnabled(on);
  replaceAllButton_->setEnabled(on);
}

// `which` is 0 to find, 1 to replace and anything else to replace all. The replacement text goes
// along even with a plain find.
void CFindDialog::Request(int which) {
  const std::string search = FromQString(search_->text());
  const std::string replacement = FromQString(replacement_->text());
  const bool upward = upward_->isChecked();
  if (which == 0)
    find_.RequestFind(search, replacement, upward);
  else if (which == 1)
    find_.RequestReplace(search, replacement, upward);
  else
    find_.RequestReplaceAll(search, replacement, upward);
}

void CFindDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Enter in the replacement field replaces (when replacing is on); elsewhere it finds.
    if (replacement_->hasFocus()) {
      if (replaceCheck_->isChecked()) Request(1);
    } else {
      Request(0);
    }
    return;
  }
  // Escape goes through close(), so closeEvent runs and the owner hears that the dialog ends.
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QDialog::keyPressEvent(event);
}

void CFindDialog::closeEvent(QCloseEvent* event) {
  // The callback is dropped after its call, so a second close event cannot run it again.
  if (closed_) closed_();
  closed_ = nullptr;
  QDialog::closeEvent(event);
}
