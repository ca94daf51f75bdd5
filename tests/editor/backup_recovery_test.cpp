/*
 * Drives the editor's document files through crashes and exits, and checks what the next start
 * restores. Edits go through an edit history that calls Backup after a set number of them; Backup
 * writes the tables under "backup" and a record, backup.log, naming the backup, the original file
 * and the page. Shutdown normally removes that record, so finding one at start is what makes
 * RecoverAtStart reload. Most next starts are played by a second document, host and CDocumentFiles
 * in the same folder, so state passes between them through the disk, or through a config loaded
 * from it.
 */
#include <gtest/gtest.h>

#include "editor/core/backup_log.h"
#include "editor/core/document_files.h"
#include "editor/core/edit_history.h"
#include "editor_files_fixture.h"
#include "platform/sjis.h"

namespace {

using BackupRecoveryTest = EditorFilesTestBase;

// Carries its own position, column before row, so the edit does not depend on a selection in some
// view.
SEditOperation CellEdit(int column, int row, const std::string& text) {
  SEditOperation op(EditKind::CellTextAt);
  op.PushNumbers(column, row);
  op.PushText(text);
  return op;
}

TEST_F(BackupRecoveryTest, ACrashAfterEditsRestoresTheBackupMarkedChanged) {
  CopySampleDungeon("d");
  // With an interval of 1 the first ApplyEdit already runs the backup callback.
  config_.backupInterval = 1;
  ASSERT_EQ(files_.Open("d.dat", true), CDocumentFiles::kOpenDone);
  CEditHistory history;
  history.SetBackup(config_.backupInterval, [&] { files_.Backup(); });
  // The page chooses the table the edit goes to: page 2 is floor.txt, which is why tables[2] is
  // checked after the recovery.
  doc_.currentPage = 2;
  history.ApplyEdit(doc_, CellEdit(1, 1, "restored text"));
  EXPECT_TRUE(host_.errors.empty());
  // The backup holds the edit; the dungeon itself is untouched.
  EXPECT_NE(Read("backup/d/floor.txt").find("restored text"), std::string::npos);
  EXPECT_EQ(Read("d/floor.txt").find("restored text"), std::string::npos);
  EXPECT_TRUE(Exists("backup/d.dat"));
  SBackupLog log;
  ASSERT_TRUE(ReadBackupLogFile(log));
  // The record keeps both paths without an extension and with backslashes; RestorePath adds the
  // extension later.
  EXPECT_EQ(log.backupPath, "backup\\d");
  EXPECT_EQ(log.filePath, "d");
  EXPECT_EQ(log.currentPage, 2);
  // No normal exit: the next start finds the record.
  SDocument doc;
  SConfigData config;
  FakeEditorHost host;
  CDocumentFiles files(doc, config, host);
  ASSERT_TRUE(files.RecoverAtStart());
  // The notice about the abnormal end comes through the host's error list even though the recovery
  // succeeds.
  ASSERT_FALSE(host.errors.empty());
  EXPECT_EQ(host.errors[0], sjis::FromUtf8("前回異常終了したため、直前の状態を読み込みます。"));
  EXPECT_EQ(doc.document.tables[2].GetCell(1, 1), "restored text");
  EXPECT_EQ(doc.filePath, "d");  // saving goes to the dungeon, not to the backup
  EXPECT_EQ(doc.currentPage, 2);
  // The restored state differs from the dungeon on disk, so it must count as changed or closing
  // would drop it silently.
  EXPECT_TRUE(doc.IsModified());
  // So closing asks first, and "Yes" writes the restored state into the dungeon.
  host.saveAnswers.push_back(IEditorHost::kYes);
  EXPECT_EQ(files.ConfirmSave(), 0);
  EXPECT_EQ(host.askCount, 1);
  EXPECT_NE(Read("d/floor.txt").find("restored text"), std::string::npos);
}

TEST_F(BackupRecoveryTest, AnUnnamedDungeonBacksUpAfterTheIntervalIntoTheNewFolder) {
  files_.ResetDocument(true);
  // Edits 1 and 2 only count towards the interval of 3; the third one creates the folder and holds
  // the newest text, "3".
  config_.backupInterval = 3;
  CEditHistory history;
  history.SetBackup(config_.backupInterval, [&] { files_.Backup(); });
  history.ApplyEdit(doc_, CellEdit(0, 0, "1"));
  history.ApplyEdit(doc_, CellEdit(0, 0, "2"));
  EXPECT_FALSE(Exists("backup"));
  history.ApplyEdit(doc_, CellEdit(0, 0, "3"));
  for (const char* name : TableName) {
    EXPECT_TRUE(Exists(std::string("backup/新規/") + name + ".txt")) << name;
    EXPECT_TRUE(Exists(std::string("backup/新規/") + name + ".edt")) << name;
  }
  EXPECT_EQ(Read("backup/新規/header.txt"), "3");
  SBackupLog log;
  ASSERT_TRUE(ReadBackupLogFile(log));
  EXPECT_EQ(log.backupPath, sjis::FromUtf8("backup\\新規"));
  // The empty file path in the record shows that the document had no name, although its backup
  // folder has one.
  EXPECT_EQ(log.filePath, "");
  // A backup changes neither the name, the change counts nor the recent lists.
  EXPECT_TRUE(doc_.filePath.empty());
  EXPECT_TRUE(doc_.IsModified());
  EXPECT_TRUE(config_.recentDungeons.empty());
}

TEST_F(BackupRecoveryTest, BackupIntoOneNameSharesOneFolder) {
  // The folder name no longer comes from the document's path, so the backup of "second" replaces
  // that of "first".
  config_.backupIntoOneName = true;
  doc_.filePath = "first";
  doc_.document.tables[0].SetCell(0, 0, "one");
  ASSERT_EQ(files_.Backup(), 0);
  doc_.filePath = "second";
  doc_.document.tables[0].SetCell(0, 0, "two");
  ASSERT_EQ(files_.Backup(), 0);
  EXPECT_EQ(Read("backup/backup/header.txt"), "two");
  EXPECT_FALSE(Exists("backup/first"));
  EXPECT_EQ(doc_.filePath, "second");
}

TEST_F(BackupRecoveryTest, BackupNamesStayInsideTheBackupFolder) {
  // The name is the part after the last backslash. Where that part is empty, "." or "..", the name
  // for new documents stands in, since "backup\.." would lead out of the backup folder.
  struct Case {
    const char* filePath;
    const char* backupUtf8;
  } cases[] = {{"dungeon\\abc", "backup\\abc"}, {"", "backup\\新規"}, {"x\\..", "backup\\新規"},
               {".", "backup\\新規"}, {"dir\\", "backup\\新規"}};
  for (const auto& c : cases) {
    doc_.filePath = c.filePath;
    EXPECT_EQ(files_.GetBackupPath(), sjis::FromUtf8(c.backupUtf8)) << c.filePath;
  }
}

TEST_F(BackupRecoveryTest, SingleTableBackupIsTwoFiles) {
  // A single table lives in tables[0] and gets no folder of its own: "dir\table" becomes
  // backup/table.txt and backup/table.edt.
  doc_.dungeonMode = false;
  doc_.filePath = "dir\\table";
  doc_.document.tables[0].SetCell(0, 0, "t");
  ASSERT_EQ(files_.Backup(), 0);
  EXPECT_EQ(Read("backup/table.txt"), "t");
  EXPECT_TRUE(Exists("backup/table.edt"));
  SBackupLog log;
  ASSERT_TRUE(ReadBackupLogFile(log));
  EXPECT_EQ(log.RestorePath(), "backup\\table.txt");
}

TEST_F(BackupRecoveryTest, BackupFolderThatCannotBeCreated) {
  // A plain file called "backup" keeps the folder from being created. No record may be written
  // then, or the next start would look for a backup that does not exist.
  dir_.Write("backup", "a file in the way");
  EXPECT_EQ(files_.Backup(), 2);
  ASSERT_EQ(host_.errors.size(), 1u);
  EXPECT_EQ(host_.errors[0], sjis::FromUtf8("バックアップフォルダが作成できませんでした。"));
  EXPECT_FALSE(Exists("backup.log"));
}

TEST_F(BackupRecoveryTest, ANormalExitLeavesNoRecordAndRemembersTheFile) {
  CopySampleDungeon("d");
  ASSERT_EQ(files_.Open("d.dat", true), CDocumentFiles::kOpenDone);
  doc_.currentPage = 5;
  // Opening a file writes the record before any edit is made, so even a crash right after opening
  // can be recovered.
  ASSERT_TRUE(Exists("backup.log"));
  files_.Shutdown();
  EXPECT_FALSE(Exists("backup.log"));
  SConfigData saved;
  ASSERT_EQ(LoadConfig(saved), 0);
  // The config keeps the name with its extension, while the document's own path drops it.
  EXPECT_EQ(saved.lastFile, "d.dat");
  EXPECT_EQ(saved.lastPage, 5);

  SDocument doc;
  FakeEditorHost host;
  CDocumentFiles files(doc, saved, host);
  EXPECT_FALSE(files.RecoverAtStart());
  EXPECT_TRUE(host.errors.empty());
  files.OpenAtStart();  // the last file is opened again
  EXPECT_EQ(doc.filePath, "d");
  EXPECT_EQ(doc.currentPage, 5);
}

TEST_F(BackupRecoveryTest, AnExitNobodyCouldBeAskedAboutKeepsUnsavedChangesForTheNextStart) {
  CopySampleDungeon("d");
  ASSERT_EQ(files_.Open("d.dat", true), CDocumentFiles::kOpenDone);
  const std::string tableBefore = Read("d/base.txt");
  doc_.document.tables[1].SetCell(0, 0, "unsaved");
  // SetCell bypasses the edit history, so the change count is set by hand; without it the document
  // would count as unmodified and the exit as an ordinary one.
  doc_.changeCount[1] = 1;
  doc_.currentPage = 1;
  // The argument true stands for an exit without a question: the changes go to the backup, and the
  // record stays to point there.
  files_.Shutdown(true);
  EXPECT_EQ(host_.askCount, 0) << "nobody was asked";
  EXPECT_EQ(Read("d/base.txt"), tableBefore) << "the file itself is not overwritten";
  ASSERT_TRUE(Exists("backup.log")) << "the recovery record stays";

  // The next start reopens the changes and would save them to the dungeon's own file.
  SConfigData saved;
  ASSERT_EQ(LoadConfig(saved), 0);
  SDocument doc;
  FakeEditorHost host;
  CDocumentFiles files(doc, saved, host);
  ASSERT_TRUE(files.RecoverAtStart());
  EXPECT_EQ(doc.filePath, "d");
  EXPECT_EQ(doc.document.tables[1].GetCell(0, 0), "unsaved");
  EXPECT_TRUE(doc.IsModified());

  // Without unsaved changes the same exit is an ordinary one.
  files.Shutdown(true);
  // The call before this one still had unsaved changes. With all counts at zero the next call
  // takes the ordinary path and deletes the record.
  doc.changeCount.fill(0);
  files.Shutdown(true);
  EXPECT_FALSE(Exists("backup.log"));
}

TEST_F(BackupRecoveryTest, BackupAtExitWhenEnabled) {
  config_.backupAtExit = true;
  doc_.filePath = "named";
  doc_.document.tables[1].SetCell(0, 0, "b");
  files_.Shutdown();
  // Only the record goes at a normal exit; the backup files stay.
  EXPECT_EQ(Read("backup/named/base.txt"), "b");
  EXPECT_FALSE(Exists("backup.log"));
}

TEST_F(BackupRecoveryTest, NewDoesNotRewriteTheRecord) {
  CopySampleDungeon("d");
  ASSERT_EQ(files_.Open("d.dat", true), CDocumentFiles::kOpenDone);
  std::string record = Read("backup.log");
  // New leaves the record naming "d" as it was, so it does not describe the empty document now
  // open.
  ASSERT_EQ(files_.New(true), 0);
  EXPECT_EQ(Read("backup.log"), record);
  // A crash now reopens the file of the last open, unchanged.
  SDocument doc;
  SConfigData config;
  FakeEditorHost host;
  CDocumentFiles files(doc, config, host);
  ASSERT_TRUE(files.RecoverAtStart());
  EXPECT_EQ(doc.filePath, "d");
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(BackupRecoveryTest, ARecordNamingAMissingFileLeavesAnUnnamedDocument) {
  // Written by hand so that neither the backup nor the dungeon it names exists.
  SBackupLog log;
  log.dungeonMode = true;
  log.currentPage = 3;
  log.filePath = "gone";
  log.backupPath = "backup\\gone";
  ASSERT_EQ(WriteBackupLogFile(log), 0);
  ASSERT_TRUE(files_.RecoverAtStart());
  // The failed load adds a second message to the first; it names gone.dat, the dungeon itself, not
  // the missing backup.
  ASSERT_EQ(host_.errors.size(), 2u);
  EXPECT_EQ(sjis::ToUtf8(host_.errors[1]), "ファイルが読み込めませんでした。\ngone.dat\nフォルダ「gone」に読める表がありません。");
  // Naming the empty document after "gone" would let the next save overwrite it.
  EXPECT_TRUE(doc_.filePath.empty());
  EXPECT_FALSE(doc_.IsModified());
  EXPECT_TRUE(doc_.dungeonMode);
}

TEST(BackupLogTest, TextFormAndValidation) {
  SBackupLog log;
  log.dungeonMode = true;
  log.currentPage = 4;
  log.filePath = "a\\b";
  log.backupPath = "backup\\b";
  // Five lines joined by CR LF with no break after the last: the mode, a 0, the page, the file
  // path and the backup path.
  EXPECT_EQ(log.ToText(), "1\r\n0\r\n4\r\na\\b\r\nbackup\\b");
  EXPECT_EQ(log.RestorePath(), "backup\\b.dat");

  SBackupLog read;
  // The text ends after the fourth line's break, so the backup path reads as empty. Page 77
  // becomes 8, the last index, and -2 below becomes 0.
  ASSERT_TRUE(read.FromText("0\r\n0\r\n77\r\nt\r\n"));
  EXPECT_FALSE(read.dungeonMode);
  EXPECT_EQ(read.currentPage, 8);  // clamped to the nine pages
  EXPECT_EQ(read.RestorePath(), "t.txt");  // no backup: the file itself
  ASSERT_TRUE(read.FromText("1\r\n0\r\n-2\r\n\r\n"));
  EXPECT_EQ(read.currentPage, 0);
  EXPECT_EQ(read.RestorePath(), "");  // nothing to restore
  // Three lines hold no file path, so the text is refused as a whole.
  EXPECT_FALSE(read.FromText("1\r\n0\r\n2"));
}

}  // namespace
