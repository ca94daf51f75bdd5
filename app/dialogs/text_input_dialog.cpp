/*
 * Runs a modal line edit whose text is limited by its CP932 size, and closes it on OK, cancel or a
 * held pad button. The pad is polled by a timer while the dialog's event loop runs. CQtTextInput
 * wraps the same function as an ITextInput and fetches the key input anew for each request.
 */
#include "app/dialogs/text_input_dialog.h"

#include <QDialog>
#include <QMainWindow>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/game_window.h"
#include "platform/input_devices.h"
#include "platform/sjis.h"
#include "shell/key_thread.h"

namespace {

// True while the pad button of "ダッシュ/キャンセル" is held on the pad in use.
bool PadCancelHeld(CKeyThread& keys) {
  // A negative code ends the check here; later it would turn into a huge table index.
  const int code = keys.GetBoundCode(1, true);
  if (code < 0) return false;
  auto pads = platform::GetJoypads();
  if (!pads) return false;
  platform::SPadState state;
  if (!pads->ReadPad(keys.GetPadNumber(), state)) return false;
  platform::KeyStateTable table{};
  // The pad state is turned into the same code numbering as the binding, so one table lookup
  // answers whether the button is down.
  platform::PadStateToCodes(state, CKeyThread::kPadButtonsRead, table);
  return code < platform::kKeyCodeCount && table[static_cast<size_t>(code)] != 0;
}

}  // namespace

bool RunTextInputDialog(QWidget* owner, CKeyThread* keys, int maxLength, std::string& out) {
  // Cleared up front, so a cancelled dialog leaves an empty string whatever the caller passed in.
  out.clear();
  QDialog dialog(owner);
  dialog.setWindowTitle(QString::fromStdString(sjis::ToUtf8(SJ("文字を入力してください"))));
  auto* layout = new QVBoxLayout(&dialog);
  auto* edit = new QLineEdit(&dialog);
  // The limit counts bytes of the game's text: two per full-width character.
  const size_t limit = static_cast<size_t>(maxLength > 0 ? maxLength : 1) * 2;
  // Qt counts UTF-16 units, not bytes: with maxLength 10 the limit is 20, which 20 full-width
  // characters pass although they take 40 bytes. The handler below trims those.
  edit->setMaxLength(static_cast<int>(limit));
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, limit](const QString& text) {
    const std::string cp932 = sjis::FromUtf8(text.toStdString());
    if (cp932.size() <= limit) return;
    const std::string kept = cp932.substr(0, sjis::ClampToCharBoundary(cp932, limit));
    // setText does not emit textEdited, so this correction does not call the handler again.
    edit->setText(QString::fromStdString(sjis::ToUtf8(kept)));
  });
  layout->addWidget(edit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(QString::fromStdString(sjis::ToUtf8(SJ("決定"))));
  buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromStdString(sjis::ToUtf8(SJ("キャンセル"))));
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QTimer timer;
  timer.setInterval(20);
  // The captured locals stay valid because exec blocks this function until the dialog ends. With
  // null keys the timer does nothing.
  QObject::connect(&timer, &QTimer::timeout, &dialog, [&] {
    if (keys && PadCancelHeld(*keys)) dialog.reject();
  });
  timer.start();
  edit->setFocus();
  const bool ok = dialog.exec() == QDialog::Accepted;
  timer.stop();
  if (ok) out = ClampTextInput(sjis::FromUtf8(edit->text().toStdString()));
  return ok;
}

namespace {

class CQtTextInput final : public ITextInput {
 public:
  CQtTextInput(platform::CGameWindow* window, std::function<CKeyThread*()> keys)
      : window_(window), keys_(std::move(keys)) {}
  bool Run(int maxLength, std::string& out) override {
    return RunTextInputDialog(window_ ? window_->Widget() : nullptr, keys_ ? keys_() : nullptr, maxLength, out);
  }

 private:
  // Not owned; a non-null window must still exist whenever Run is called, while null gives a
  // dialog without a parent.
  platform::CGameWindow* window_;
  std::function<CKeyThread*()> keys_;
};

}  // namespace

std::shared_ptr<ITextInput> MakeQtTextInput(platform::CGameWindow* window, std::function<CKeyThread*()> keys) {
  return std::make_shared<CQtTextInput>(window, std::move(keys));
}
