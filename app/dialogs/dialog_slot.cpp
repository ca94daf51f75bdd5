/*
 * Holds at most one modeless settings dialog for the game window and wraps the Qt calls the menu
 * commands need. Open builds the dialog and keeps a guarded pointer to it. That pointer becomes
 * null through the closing callback, through Close, or when Qt destroys the dialog, so IsOpen,
 * Dialog and Title need no flag of their own.
 */
#include "app/dialogs/dialog_slot.h"

#include <QDialog>
#include <QFont>
#include <QFontDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>

#include "platform/game_window.h"
#include "platform/sjis.h"
#include "app/dialogs/settings_dialogs.h"

class CDialogSlot::Impl {
 public:
  QPointer<QDialog> dialog;
};

CDialogSlot::CDialogSlot() : impl_(std::make_unique<Impl>()) {}

CDialogSlot::~CDialogSlot() { Close(); }

bool CDialogSlot::Open(int dialogId, platform::CGameWindow* window, ISettingsDialogHost& host,
                       const INameLookup& names) {
  if (IsOpen()) return false;
  QWidget* owner = window ? window->Widget() : nullptr;
  Impl* impl = impl_.get();
  // The callback captures the bare Impl pointer, so it must not run after this slot is gone; the
  // destructor closes the dialog first for that reason.
  QDialog* d = OpenSettingsDialog(dialogId, owner, host, names, [impl] { impl->dialog.clear(); },
                                  IsGameWindowShown(window));
  impl_->dialog = d;
  return d != nullptr;
}

bool CDialogSlot::IsOpen() const { return !impl_->dialog.isNull(); }

void CDialogSlot::Close() {
  if (impl_->dialog.isNull()) return;
  // The pointer is taken before close(), because the closing callback may clear impl_->dialog and
  // the delete below still needs the object.
  QDialog* d = impl_->dialog.data();
  d->close();  // runs the dialog's own closing (the input dialog drops unsaved keys)
  impl_->dialog.clear();
  delete d;
}

QDialog* CDialogSlot::Dialog() const { return impl_->dialog.data(); }

std::string CDialogSlot::Title() const {
  return impl_->dialog.isNull() ? std::string() : impl_->dialog->windowTitle().toStdString();
}

bool IsApplicationActive() {
  return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

bool IsGameWindowShown(platform::CGameWindow* window) {
  return window && window->Widget() && window->Widget()->isVisible();
}

bool ChooseFontFace(platform::CGameWindow* window, std::string& face, int pixelHeight, bool fixedPitch) {
  if (!IsGameWindowShown(window)) return false;  // nobody to choose in a headless run
  const std::string offered = face.substr(0, sjis::ClampToCharBoundary(face, 31));
  QFont font(QString::fromStdString(sjis::ToUtf8(offered)));
  font.setPixelSize(pixelHeight > 0 ? pixelHeight : 16);
  QFontDialog::FontDialogOptions options;
  if (fixedPitch) options |= QFontDialog::MonospacedFonts;
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, font, window->Widget(), QString(), options);
  // On cancel `face` keeps its full old name, even when only its first bytes were offered.
  if (!ok) return false;
  face = sjis::FromUtf8(chosen.family().toStdString());
  return true;
}
