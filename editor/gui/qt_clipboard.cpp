/*
 * Passes text between the editor and Qt's clipboard, converting the encoding each way.
 */
#include "editor/gui/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "editor/gui/sheet_painter.h"

bool CQtClipboard::SetText(const std::string& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return false;
  clipboard->setText(ToQString(text));
  return true;
}

bool CQtClipboard::GetText(std::string& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return false;
  QString content = clipboard->text();
  // A null string counts as failure and leaves the caller's `text` unchanged.
  if (content.isNull()) return false;
  text = FromQString(content);
  return true;
}
