#include "editor/gui/file_dialog.h"

#include <QFileSystemModel>
#include <QLocale>
#include <QStringList>
#include <QTreeView>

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
  const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
  if (role != Qt::DisplayRole || !files || !index.isValid())
    return QIdentityProxyModel::data(index, role);
  const QModelIndex source = mapToSource(index);
  if (index.column() == kSizeColumn) {
    if (!files->isDir(source)) {
      // Qt's catalogue has no Japanese for its "bytes" either.
      const qint64 bytes = files->size(source);
      if (bytes < 1024) return U("%1 バイト").arg(bytes);
      return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
    }
  } else if (index.column() == kTypeColumn) {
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
  // The Japanese type names and dates are wider than the English ones the columns are
  // sized for, and the name column took the rest of the width and pushed the dates out of
  // sight; each folder shown fits the columns to what it holds once it has been read.
  auto* files = findChild<QFileSystemModel*>();
  auto* list = findChild<QTreeView*>();
  if (files && list) {
    connect(files, &QFileSystemModel::directoryLoaded, list, [list] {
      for (int column : {0, int(CFileListTexts::kSizeColumn), int(CFileListTexts::kTypeColumn),
                         int(CFileListTexts::kDateColumn)})
        list->resizeColumnToContents(column);
    });
  }
}
