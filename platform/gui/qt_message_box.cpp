#include "platform/qt_message_box.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <vector>

#include "platform/process.h"
#include "platform/sjis.h"

namespace platform {

CQtMessageBox::CQtMessageBox(std::function<QWidget*()> owner) : owner_(std::move(owner)) {}

namespace {

// A box with the texts, icon and buttons; escape is the refusing button.
void SetUpBox(QMessageBox& box, const std::string& text, const std::string& caption,
              MessageBoxButtons buttons, MessageBoxIcon icon) {
  box.setWindowTitle(QString::fromStdString(sjis::ToUtf8(caption)));
  box.setText(QString::fromStdString(sjis::ToUtf8(text)));
  switch (icon) {
    case MessageBoxIcon::kNone: box.setIcon(QMessageBox::NoIcon); break;
    case MessageBoxIcon::kError: box.setIcon(QMessageBox::Critical); break;
    case MessageBoxIcon::kWarning: box.setIcon(QMessageBox::Warning); break;
    case MessageBoxIcon::kQuestion: box.setIcon(QMessageBox::Question); break;
    case MessageBoxIcon::kInformation: box.setIcon(QMessageBox::Information); break;
  }
  QMessageBox::StandardButtons set;
  QMessageBox::StandardButton escape = QMessageBox::Ok;
  switch (buttons) {
    case MessageBoxButtons::kOk: set = QMessageBox::Ok; break;
    case MessageBoxButtons::kOkCancel:
      set = QMessageBox::Ok | QMessageBox::Cancel;
      escape = QMessageBox::Cancel;
      break;
    case MessageBoxButtons::kYesNo:
      set = QMessageBox::Yes | QMessageBox::No;
      escape = QMessageBox::No;
      break;
    case MessageBoxButtons::kYesNoCancel:
      set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      escape = QMessageBox::Cancel;
      break;
  }
  box.setStandardButtons(set);
  box.setEscapeButton(escape);
}

MessageBoxAnswer AnswerOf(const QMessageBox& box, MessageBoxButtons buttons) {
  QAbstractButton* clicked = box.clickedButton();
  const QMessageBox::StandardButton b = clicked ? box.standardButton(clicked) : QMessageBox::NoButton;
  switch (b) {
    case QMessageBox::Ok: return MessageBoxAnswer::kOk;
    case QMessageBox::Yes: return MessageBoxAnswer::kYes;
    case QMessageBox::No: return MessageBoxAnswer::kNo;
    case QMessageBox::Cancel: return MessageBoxAnswer::kCancel;
    default: return DefaultAnswer(buttons);
  }
}

}  // namespace

MessageBoxAnswer CQtMessageBox::Show(const std::string& text, const std::string& caption,
                                     MessageBoxButtons buttons, MessageBoxIcon icon) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return DefaultAnswer(buttons);
  // After SIGTERM or SIGINT the program ends through its normal exit; a box opened on the
  // way would wait for an answer nobody gives.
  if (ClosingOnSignal()) return DefaultAnswer(buttons);
  QMessageBox box(owner_ ? owner_() : nullptr);
  SetUpBox(box, text, caption, buttons, icon);
  // The game hides the cursor over its window; the box needs it.
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  box.exec();
  QApplication::restoreOverrideCursor();
  return AnswerOf(box, buttons);
}

void CQtMessageBox::ShowModeless(const std::string& text, const std::string& caption, MessageBoxButtons buttons,
                                 MessageBoxIcon icon, std::function<void(MessageBoxAnswer)> done) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || ClosingOnSignal()) {
    if (done) done(DefaultAnswer(buttons));
    return;
  }
  auto* box = new QMessageBox(owner_ ? owner_() : nullptr);
  SetUpBox(*box, text, caption, buttons, icon);
  box->setWindowModality(Qt::NonModal);
  box->setAttribute(Qt::WA_DeleteOnClose);
  // The answer is taken when the box finishes, before it is deleted.
  QObject::connect(box, &QDialog::finished, box, [box, buttons, done = std::move(done)](int) {
    if (done) done(AnswerOf(*box, buttons));
  });
  box->show();
}

void CloseDialogsOnCloseSignal() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  static QPointer<QTimer> watcher;
  if (watcher) return;
  // The signal handler may only set flags; this timer runs in every event loop of the GUI
  // thread, the nested loops of modal boxes included, and acts on them.
  // Once a signal came it runs every 50 ms for the rest of the way out (boxes opened then
  // close too). Before, the signal's wake-up descriptor starts it, so that an idle program
  // is not woken twenty times a second for nothing.
  watcher = new QTimer(QCoreApplication::instance());
  watcher->setInterval(50);
  static int handled = 0;
  handled = CloseSignalCount();
  QObject::connect(watcher, &QTimer::timeout, [] {
    const int count = CloseSignalCount();
    if (count == handled && !ClosingOnSignal()) return;
    handled = count;
    std::vector<QPointer<QDialog>> open;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QDialog*>(w);
      if (!dialog || !dialog->isVisible()) continue;
      if (qobject_cast<QMessageBox*>(dialog) || dialog->isModal() || dialog->windowModality() != Qt::NonModal)
        open.push_back(dialog);
    }
    for (const QPointer<QDialog>& dialog : open)
      if (dialog) dialog->reject();
  });
  const int wakeFd = CloseSignalWakeFd();
  if (wakeFd < 0 || ClosingOnSignal()) {
    watcher->start();
  } else {
    auto* notifier = new QSocketNotifier(wakeFd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
      DrainCloseSignalWake();
      if (watcher && !watcher->isActive()) watcher->start();
    });
  }
}

}  // namespace platform
