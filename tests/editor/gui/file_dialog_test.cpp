// The open and save dialogs read in Japanese like the rest of the editor: the type, size
// and date columns of the files, not only the buttons and labels.
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>
#include <QAbstractProxyModel>
#include <QTimer>
#include <fstream>

#include "editor/gui/command_ids.h"
#include "platform/game_window.h"
#include "tessark_test_window.h"

namespace {

TEST_F(TessarkWindowTest, TheSaveDialogNamesFolderTypesSizesAndDatesInJapanese) {
  ASSERT_TRUE(platform::InstallQtTranslation());
  namespace fs = std::filesystem;
  const fs::path dungeons = dir_.path() / "dungeon";
  std::ofstream(dungeons / "memo.txt") << "x";
  // A date whose English form names its month.
  const QDateTime when(QDate(2024, 3, 5), QTime(14, 7));
  {
    QFile memo(QString::fromStdString((dungeons / "memo.txt").string()));
    ASSERT_TRUE(memo.open(QIODevice::ReadWrite));
    ASSERT_TRUE(memo.setFileTime(when, QFileDevice::FileModificationTime));
  }

  QString folderType, fileDate, fileSize, startFolder;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    startFolder = dialog->directory().absolutePath();
    auto* model = dialog->findChild<QFileSystemModel*>();
    if (model) {
      const QString folder = QString::fromStdString((dungeons / kSampleUtf8).string());
      const QString file = QString::fromStdString((dungeons / "memo.txt").string());
      // The model reads the folder on a thread of its own.
      (void)QTest::qWaitFor([&] { return model->index(folder, 2).data().isValid() &&
                                   model->index(file, 3).data().isValid(); }, 5000);
      // What the dialog's list shows: through the dialog's own model between, if it has one.
      auto shown = [&](const QString& path, int column) {
        const QModelIndex index = model->index(path, column);
        return (dialog->proxyModel() ? dialog->proxyModel()->mapFromSource(index) : index).data().toString();
      };
      folderType = shown(folder, 2);
      fileDate = shown(file, 3);
      fileSize = shown(file, 1);
    }
    dialog->reject();
  });
  EXPECT_EQ(app_->OnCommand(EditorCommand::SaveAs), 1);  // cancelled
  EXPECT_EQ(startFolder.toStdString(), fs::canonical(dungeons).string());
  EXPECT_EQ(folderType.toStdString(), "フォルダー");
  EXPECT_EQ(fileDate.toStdString(), "2024/03/05 14:07");
  EXPECT_EQ(fileSize.toStdString(), "1 バイト");
}

}  // namespace
