/*
 * Shows a modal Qt box for a text and caption in the game's encoding and translates the button
 * pressed into the service's own answer. The requested button set decides both the buttons shown
 * and the one that Escape stands for. Where no box can be shown, or no known button comes back,
 * DefaultAnswer decides.
 */
#include "platform/qt_message_box.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>

#include "platform/sjis.h"

namespace platform {

CQtMessageBox::CQtMessageBox(std::function<QWidget*()> owner) : owner_(std::move(owner)) {}

MessageBoxAnswer CQtMessageBox::Show(const std::string& text, const std::string& caption,
                                     MessageBoxButtons buttons, MessageBoxIcon icon) {
  // Widgets need a QApplication; with no application object, or only a QCoreApplication, the cast
  // gives null and the caller gets an answer without a box.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return DefaultAnswer(buttons);
  QMessageBox box(owner_ ? owner_() : nullptr);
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
  // Must follow setStandardButtons, because Qt looks the escape button up among those already
  // added.
  box.setEscapeButton(escape);
  // The game hides the cursor over its window; the box needs it.
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  // exec runs a nested event loop, so other window events are still handled while the caller waits
  // here. Override cursors form a stack, so each set needs its restore.
  box.exec();
  QApplication::restoreOverrideCursor();
  QAbstractButton* clicked = box.clickedButton();
  const QMessageBox::StandardButton b =
      clicked ? box.standardButton(clicked) : QMessageBox::NoButton;
  switch (b) {
    case QMessageBox::Ok: return MessageBoxAnswer::kOk;
    case QMessageBox::Yes: return MessageBoxAnswer::kYes;
    case QMessageBox::No: return MessageBoxAnswer::kNo;
    case QMessageBox::Cancel: return MessageBoxAnswer::kCancel;
    default: return DefaultAnswer(buttons);
  }
}

}  // namespace platform
