#include "editor/gui/file_dialog.h"

#include <QFileSystemModel>
#include <QLocale>
#include <QStringList>

#include "editor/core/editor_file.h"
#include "editor/gui/qt_text.h"
#include "editor/gui/sheet_painter.h"

QString FileDialogFilter(const std::string& label, const std::string& pattern) {
  std::string text = label;
  const std::string shown = " {" + pattern + "}";
  if (text.size() >= shown.size() && text.compare(text.size() - shown.size(), shown.size(), shown) == 0)
    text.erase(text.size() - shown.size());
  return ToQString(text) + " (" + ToQString(pattern) + ")";
}

QVariant CFileListTexts::data(const QModelIndex& index, int role) const {
  // Columns of Qt's file system model: name, size, type, date modified.
  enum { kTypeColumn = 2, kDateColumn = 3 };
  const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
  if (role != Qt::DisplayRole || !files || !index.isValid())
    return QIdentityProxyModel::data(index, role);
  const QModelIndex source = mapToSource(index);
  if (index.column() == kTypeColumn) {
    const QFileInfo info = files->fileInfo(source);
    if (info.isRoot()) return U("ドライブ");
    if (info.isDir()) return U("フォルダー");
  } else if (index.column() == kDateColumn) {
    const QDateTime time = files->lastModified(source);
    if (time.isValid()) return QLocale().toString(time, QLocale::ShortFormat);
  }
  return QIdentityProxyModel::data(index, role);
}

CEditorFileDialog::CEditorFileDialog(QWidget* parent, const IEditorHost::SFileDialog& request)
    : QFileDialog(parent, ToQString(request.title),
                  QString::fromStdString(ToOsPath(request.initialPath).string())) {
  setOption(QFileDialog::DontUseNativeDialog);
  // A child of the dialog, so that it goes after the dialog's views that show it.
  setProxyModel(new CFileListTexts(this));
  QStringList filters;
  for (const auto& [label, pattern] : request.filters) filters << FileDialogFilter(label, pattern);
  setNameFilters(filters);
  setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
}
