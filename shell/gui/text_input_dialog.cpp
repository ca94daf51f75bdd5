/*
 * Asks the player for a line of text in a modal dialog that a pad button can also cancel. The
 * accepted text is left in a shared static string, which the caller reads after a true return; the
 * length limit is another shared static, to be set before the call.
 */
#include "shell/gui/text_input_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/input_devices.h"
#include "platform/sjis.h"
#include "shell/key_thread.h"

std::string& GetTextInputResult() {
  static std::string result;
  return result;
}

int& GetTextInputMaxLength() {
  static int length = 15;
  return length;
}

std::string ClampTextInput(const std::string& cp932) {
  // The cut falls on a character boundary, so a two-byte character at the limit is dropped whole
  // instead of leaving its lead byte.
  return cp932.substr(0, sjis::ClampToCharBoundary(cp932, kTextInputMaxBytes));
}

namespace {

// True while the pad button of "ダッシュ/キャンセル" is held on the pad in use.
bool PadCancelHeld(CKeyThread& keys) {
  const int code = keys.GetBoundCode(1, true);
  if (code < 0) return false;
  auto pads = platform::GetJoypads();
  if (!pads) return false;
  platform::SPadState state;
  if (!pads->ReadPad(keys.GetPadNumber(), state)) return false;
  platform::KeyStateTable table{};
  platform::PadStateToCodes(state, CKeyThread::kPadButtonsRead, table);
  // The upper bound is tested before the table is indexed; negative codes have already returned.
  return code < platform::kKeyCodeCount && table[static_cast<size_t>(code)] != 0;
}

}  // namespace

bool RunTextInputDialog(QWidget* owner, CKeyThread* keys) {
  // Cleared first so that a cancelled dialog leaves an empty text, not the previous one.
  GetTextInputResult().clear();
  QDialog dialog(owner);
  dialog.setWindowTitle(QString::fromStdString(sjis::ToUtf8(SJ("文字を入力してください"))));
  auto* layout = new QVBoxLayout(&dialog);
  auto* edit = new QLineEdit(&dialog);
  const int maxLength = GetTextInputMaxLength();
  // Counts the editor's characters, not CP932 bytes: 15 allows 30, and 0 or less still allows 2.
  // ClampTextInput applies the byte limit afterwards.
  edit->setMaxLength(maxLength > 0 ? maxLength * 2 : 2);
  layout->addWidget(edit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QTimer timer;
  timer.setInterval(20);
  // The pad is polled every 20 ms from the event loop that exec runs; without keys this does
  // nothing.
  QObject::connect(&timer, &QTimer::timeout, &dialog, [&] {
    if (keys && PadCancelHeld(*keys)) dialog.reject();
  });
  timer.start();
  edit->setFocus();
  const bool ok = dialog.exec() == QDialog::Accepted;
  timer.stop();
  if (ok) GetTextInputResult() = ClampTextInput(sjis::FromUtf8(edit->text().toStdString()));
  return ok;
}
