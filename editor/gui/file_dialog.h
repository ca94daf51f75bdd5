// The editor's open and save dialogs: Qt's own file dialog, set up from the description the
// document's file code gives (title, types, starting folder and file).
#pragma once

#include <QFileDialog>
#include <QIdentityProxyModel>
#include <memory>
#include <string>

#include "editor/core/editor_host.h"

// One entry of a file dialog's type list as Qt reads it: the label with its pattern in
// round brackets. A label that already shows its pattern in braces ("… {*.dat}") shows it
// once, in Qt's brackets, not twice.
QString FileDialogFilter(const std::string& label, const std::string& pattern);

// What the dialogs show of each file, in Japanese. Qt's Japanese catalogue has no entry for
// the type Qt gives folders and drives nor for a size in bytes, and its file list writes
// dates in the locale the desktop was started in ("17 Dec"); sizes and dates here follow
// the default locale, which the programs set to Japanese. Files keep the description of their kind, which follows the
// default locale by itself.
class CFileListTexts : public QIdentityProxyModel {
 public:
  // Columns of Qt's file system model: name, size, type, date modified.
  enum : int { kSizeColumn = 1, kTypeColumn = 2, kDateColumn = 3 };
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override;
};

// The dialog for one request, not yet shown. Qt's own widget dialog, so that the texts
// above are used; it starts in the folder of the request's path with its file name filled
// in.
class CEditorFileDialog : public QFileDialog {
 public:
  CEditorFileDialog(QWidget* parent, const IEditorHost::SFileDialog& request);
};
