/*
 * Drives CDocumentFiles through opening, saving, closing and resetting documents, with files in a
 * temporary folder and a fake host in place of the user. The host hands out queued dialog and save
 * answers and records error boxes, questions and page switches, so answers must be queued before
 * the call that uses them. Each test then compares the result code, the document's state and the
 * files on disk. A document's path carries no extension: for a dungeon it names the folder of
 * tables, and with ".dat" added the pack beside it.
 */
#include "editor/core/document_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "editor/core/backup_log.h"
#include "editor/core/view_file.h"
#include "editor_files_fixture.h"
#include "shell/temp_files.h"
#include "platform/sjis.h"

namespace {

using DocumentFilesTest = EditorFilesTestBase;

TEST_F(DocumentFilesTest, OpeningTheFixtureDungeonAndSavingItElsewhereKeepsEveryByte) {
  std::string fixture = EditorPath(kEditorFixtures + "/dungeon/" + kSampleUtf8 + ".dat");
  ASSERT_EQ(files_.Open(fixture, true), CDocumentFiles::kOpenDone);
  EXPECT_TRUE(host_.errors.empty());
  EXPECT_TRUE(doc_.dungeonMode);
  EXPECT_EQ(doc_.filePath, EditorPath(kEditorFixtures + "/dungeon/" + kSampleUtf8));
  EXPECT_EQ(doc_.document.tables[0].GetCell(1, 0), sjis::FromUtf8("サンプルの迷宮"));
  // The sort order and the chart mode below come from the view files, so they show that the .edt
  // files were read along with the tables.
  EXPECT_EQ(doc_.document.views[3].sortOrder, (std::vector<int>{2, 0, 1}));
  EXPECT_TRUE(doc_.document.views[4].chartMode);
  EXPECT_EQ(config_.recentDungeons.front(), doc_.filePath);
  EXPECT_GT(host_.historyCleared, 0);

  // The dialog answer has to wait in the queue before SaveAs asks for it. It carries the
  // extension, which the saved path then loses.
  host_.dialogAnswers.push_back(EditorPath((dir_.path() / "out" / "コピー.dat").string()));
  std::filesystem::create_directory(dir_.path() / "out");
  ASSERT_EQ(files_.SaveAs(true), CDocumentFiles::kSaveDone);
  EXPECT_TRUE(host_.errors.empty());
  for (const char* name : TableName) {
    for (const char* ext : {".txt", ".edt"}) {
      // Each table's text and view file must match the fixture byte for byte, so neither loading
      // nor saving may normalize anything.
      std::string rel = std::string("dungeon/") + kSampleUtf8 + "/" + name + ext;
      EXPECT_EQ(Read(std::string("out/コピー/") + name + ext), FixtureFile(rel)) << rel;
    }
  }
  // The empty pack marks the dungeon for the game's list.
  ASSERT_TRUE(Exists("out/コピー.dat"));
  EXPECT_EQ(std::filesystem::file_size(dir_.path() / "out" / "コピー.dat"), 0u);
  EXPECT_FALSE(doc_.IsModified());
  EXPECT_EQ(config_.recentDungeons.front(), EditorPath((dir_.path() / "out" / "コピー").string()));
  // Save goes through the settings file.
  EXPECT_TRUE(Exists("main.cfg"));
}

// Before an author's first dungeon the game folder (the folder above the editor's) has no
// "dungeon" folder: the save dialog makes it, so it opens there and not in the folder above.
TEST_F(DocumentFilesTest, TheSaveDialogOffersTheDungeonFilterAndStartsInTheGamesDungeonFolder) {
  std::filesystem::create_directory(dir_.path() / "editor");
  // With the root in a subfolder, the base folder "..\\" leads to the temporary folder itself,
  // which plays the game's folder.
  SetEditorRoot(dir_.path() / "editor");
  files_.SetBaseFolder("..\\");
  ASSERT_FALSE(Exists("dungeon"));
  // An empty path is the host's answer for a cancelled dialog.
  host_.dialogAnswers.push_back("");
  EXPECT_EQ(files_.SaveAs(true), CDocumentFiles::kSaveCancelled);
  ASSERT_EQ(host_.dialogs.size(), 1u);
  const auto& d = host_.dialogs[0];
  EXPECT_TRUE(d.save);
  EXPECT_EQ(d.title, sjis::FromUtf8("名前を付けて保存"));
  ASSERT_EQ(d.filters.size(), 2u);
  EXPECT_EQ(d.filters[0].second, "*.dat");
  EXPECT_EQ(d.initialPath, sjis::FromUtf8("..\\dungeon\\新規ダンジョン.dat"));
  // The folder exists although the dialog was cancelled, so it is made before the dialog opens and
  // not by the save.
  EXPECT_TRUE(std::filesystem::is_directory(dir_.path() / "dungeon"));
  // A folder that exists is kept as it is.
  dir_.Write("dungeon/mine.dat", "");
  host_.dialogAnswers.push_back("");
  EXPECT_EQ(files_.SaveAs(true), CDocumentFiles::kSaveCancelled);
  EXPECT_TRUE(Exists("dungeon/mine.dat"));
}

TEST_F(DocumentFilesTest, UnknownExtensionsAreRefusedAndTheDocumentStays) {
  CopySampleDungeon("d");
  doc_.filePath = "keep";
  doc_.document.tables[0].SetCell(0, 0, "x");
  // The extension is compared with its case, so "d.DAT" is refused although the folder d holds a
  // dungeon, and so is a path without extension. The check comes before anything is loaded, which
  // keeps the old path and cells.
  for (const char* path : {"d.DAT", "d.csv", "d"}) {
    host_.errors.clear();
    EXPECT_EQ(files_.Open(path, true), CDocumentFiles::kOpenUnknownType) << path;
    ASSERT_EQ(host_.errors.size(), 1u);
    EXPECT_EQ(host_.errors[0], sjis::FromUtf8("このファイルは読み込めません"));
    EXPECT_EQ(doc_.filePath, "keep");
    EXPECT_EQ(doc_.document.tables[0].GetCell(0, 0), "x");
  }
}

TEST_F(DocumentFilesTest, ADotInAFolderNameDoesNotCutThePath) {
  std::filesystem::create_directories(dir_.path() / "my.dungeons" / "v1.2");
  dir_.Write("my.dungeons/v1.2/header.txt", "a\tb");
  // Only the final ".dat" may go. A cut at the first dot would leave "my", and a second cut at the
  // last one "my.dungeons\\v1".
  ASSERT_EQ(files_.Open("my.dungeons\\v1.2.dat", false), CDocumentFiles::kOpenDone);
  EXPECT_TRUE(host_.errors.empty());
  EXPECT_EQ(doc_.filePath, "my.dungeons\\v1.2");
  EXPECT_EQ(doc_.document.tables[0].GetCell(1, 0), "b");
}

TEST_F(DocumentFilesTest, OpeningADungeonWithSomeTablesLoadsThoseOnly) {
  std::filesystem::create_directory(dir_.path() / "part");
  dir_.Write("part/header.txt", "h");
  dir_.Write("part/item.txt", "i");
  dir_.Write("part/config_monster.txt", "m");
  // A view with a wrong byte sum is ignored; the page keeps its default layout.
  std::string bad = ViewFileBytes(SDrawData());
  bad.back() ^= 1;
  dir_.Write("part/item.edt", bad);
  // No part.dat exists: the folder with its tables is enough to open a dungeon, and tables missing
  // from it stay empty without an error box.
  ASSERT_EQ(files_.Open("part.dat", true), CDocumentFiles::kOpenDone);
  EXPECT_TRUE(host_.errors.empty());
  EXPECT_EQ(doc_.document.tables[0].GetCell(0, 0), "h");
  EXPECT_EQ(doc_.document.tables[3].GetCell(0, 0), "i");
  EXPECT_EQ(doc_.document.tables[8].GetCell(0, 0), "m");
  EXPECT_EQ(doc_.document.tables[1].GetRowCount(), 0);
  EXPECT_EQ(doc_.document.views[3], SDrawData());
}

TEST_F(DocumentFilesTest, NothingReadableReportsAndLeavesAnEmptyUnnamedDocument) {
  // The result is kOpenDone even though nothing could be read. A caller learns of the failure from
  // the error box, the empty path and the unchanged recent list, not from the code.
  EXPECT_EQ(files_.Open("nowhere.dat", true), CDocumentFiles::kOpenDone);
  ASSERT_EQ(host_.errors.size(), 1u);
  // The box names the file the user chose, and what was missing.
  EXPECT_EQ(sjis::ToUtf8(host_.errors[0]),
            "ファイルが読み込めませんでした。\nnowhere.dat\nフォルダ「nowhere」に読める表がありません。");
  EXPECT_TRUE(doc_.filePath.empty());
  // The mode follows the kind of file chosen, even when loading fails: a dungeon here, a single
  // table for the .txt below.
  EXPECT_TRUE(doc_.dungeonMode);
  EXPECT_TRUE(config_.recentDungeons.empty());

  host_.errors.clear();
  EXPECT_EQ(files_.Open("tables\\nowhere.txt", true), CDocumentFiles::kOpenDone);
  ASSERT_EQ(host_.errors.size(), 1u);
  EXPECT_EQ(sjis::ToUtf8(host_.errors[0]), "ファイルが読み込めませんでした。\nnowhere.txt");
  EXPECT_FALSE(doc_.dungeonMode);
  EXPECT_TRUE(config_.recentFiles.empty());
}

TEST_F(DocumentFilesTest, SingleTableOpenSizesCellsWithoutAViewAndRemembersIt) {
  dir_.Write("t.txt", "a\tb\r\nc");
  // Any page but the first will do here; it has to turn up in the settings once the single table
  // takes the dungeon's place.
  doc_.currentPage = 6;
  ASSERT_EQ(files_.Open("t.txt", true), CDocumentFiles::kOpenDone);
  EXPECT_FALSE(doc_.dungeonMode);
  EXPECT_EQ(config_.lastPage, 6);  // the dungeon's page is kept for later
  EXPECT_EQ(doc_.filePath, "t");
  // There is no t.edt to give column widths, so the cells are sized to their text, once.
  EXPECT_EQ(host_.autoSized, 1);
  EXPECT_EQ(config_.recentFiles, (std::vector<std::string>{"t"}));
  // Opening also writes the backup log, naming the open file; the backup path stays empty as no
  // backup has been made yet.
  SBackupLog log;
  ASSERT_TRUE(ReadBackupLogFile(log));
  EXPECT_FALSE(log.dungeonMode);
  EXPECT_EQ(log.filePath, "t");
  EXPECT_EQ(log.backupPath, "");

  doc_.document.tables[0].SetCell(0, 2, "new");
  // Setting a cell directly does not count as an edit, so the test raises the page's counter
  // itself to make the document modified.
  doc_.changeCount[0] = 1;
  ASSERT_EQ(files_.Save(false), CDocumentFiles::kSaveDone);
  EXPECT_EQ(Read("t.txt"), "a\tb\r\nc\r\nnew");
  EXPECT_TRUE(Exists("t.edt"));
  EXPECT_FALSE(doc_.IsModified());
}

TEST_F(DocumentFilesTest, SavingAnUnnamedDocumentAsksForANameFirst) {
  files_.ResetDocument(true);
  doc_.document.tables[1].SetCell(0, 0, "v");
  doc_.changeCount[1] = 1;
  // Save without a path turns to the dialog, and cancelling it must keep the changes marked as
  // unsaved.
  host_.dialogAnswers.push_back("");
  EXPECT_EQ(files_.Save(false), CDocumentFiles::kSaveCancelled);
  EXPECT_TRUE(doc_.IsModified());

  // A name without extension is used as it is; with two dots only the last is cut.
  host_.dialogAnswers.push_back("plain");
  ASSERT_EQ(files_.Save(false), CDocumentFiles::kSaveDone);
  EXPECT_EQ(doc_.filePath, "plain");
  EXPECT_EQ(Read("plain/base.txt"), "v");
  host_.dialogAnswers.push_back("two.dots.dat");
  ASSERT_EQ(files_.SaveAs(true), CDocumentFiles::kSaveDone);
  EXPECT_EQ(doc_.filePath, "two.dots");
  EXPECT_TRUE(Exists("two.dots/base.txt"));
  EXPECT_TRUE(Exists("two.dots.dat"));
}

TEST_F(DocumentFilesTest, AFailedSaveIsReportedAndTheDocumentStaysUnsaved) {
  CopySampleDungeon("d");
  ASSERT_EQ(files_.Open("d.dat", true), CDocumentFiles::kOpenDone);
  // Taken after the open, which may write the log itself, so that a later difference could come
  // only from the failed saves.
  std::string logBefore = Read("backup.log");
  const std::string headerBefore = Read("d/header.txt");
  const std::string headerViewBefore = Read("d/header.edt");
  // A folder where a table file belongs: the table cannot be replaced.
  std::filesystem::remove(dir_.path() / "d" / "floor.txt");
  std::filesystem::create_directory(dir_.path() / "d" / "floor.txt");
  // The header's text and view both change, so leftovers of the new version would show in either
  // file. Page 0 is written before the floor table on page 2, which is the one that fails.
  doc_.document.tables[0].SetCell(0, 5, "edit");
  doc_.document.views[0].anchorRow = 5;
  doc_.changeCount[0] = 1;

  EXPECT_EQ(files_.Save(false), CDocumentFiles::kSaveWriteFailed);
  ASSERT_EQ(host_.errors.size(), 1u);
  EXPECT_EQ(host_.errors[0], SaveFailedMessage("d\\floor.txt"));
  EXPECT_NE(host_.errors[0].find("floor.txt"), std::string::npos) << "the box names the table";
  // Every table or none: the header written before the floor table got its old bytes back.
  EXPECT_EQ(Read("d/header.txt"), headerBefore);
  EXPECT_EQ(Read("d/header.edt"), headerViewBefore);
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path() / "d"))
    EXPECT_FALSE(IsTemporaryFileName(entry.path().filename().string())) << entry.path();
  // The counter keeps its value, so the document still counts as modified and closing will ask.
  EXPECT_EQ(doc_.changeCount[0], 1);
  EXPECT_TRUE(doc_.IsModified());

  // Closing asks; "Yes" tries to save, fails, and the close is not allowed.
  host_.saveAnswers.push_back(IEditorHost::kYes);
  EXPECT_EQ(files_.ConfirmSave(), 2);
  // Neither failed save may touch the log.
  EXPECT_EQ(Read("backup.log"), logBefore);
}

TEST_F(DocumentFilesTest, EveryFileOfASaveIsCheckedNotOnlyTheTables) {
  // A folder standing where a view file or the pack marker belongs makes that one write
  // fail; the save is reported as failed and the changes stay unsaved.
  for (const char* blocked : {"d/monster.edt", "d/header.edt", "d.dat"}) {
    SCOPED_TRACE(blocked);
    // Clears the folder that blocked the round before; otherwise it would get in the way of the
    // fresh sample.
    std::filesystem::remove_all(dir_.path() / "d");
    std::filesystem::remove_all(dir_.path() / "d.dat");
    CopySampleDungeon("d");
    for (auto& count : doc_.changeCount) count = 0;  // the last round's failed save: no question
    ASSERT_EQ(files_.Open("d.dat", true), CDocumentFiles::kOpenDone);
    // Removing a path that does not exist is no error for std::filesystem, so this line also
    // serves a round without a d.dat.
    std::filesystem::remove(dir_.path() / blocked);
    // The inner folder keeps the blocking one from being empty, so a simple remove cannot clear it
    // out of the way.
    std::filesystem::create_directories(dir_.path() / blocked / "inside");
    host_.errors.clear();
    doc_.changeCount[4] = 2;
    const std::string monsterBefore = Read("d/monster.txt");
    // The edited table itself is not blocked in any round. Finding its old bytes afterwards shows
    // that one failed file holds back the whole save.
    doc_.document.tables[4].SetCell(0, 0, "changed");
    EXPECT_EQ(files_.Save(false), CDocumentFiles::kSaveWriteFailed);
    ASSERT_EQ(host_.errors.size(), 1u);
    const std::string blockedName = std::filesystem::path(blocked).filename().string();
    EXPECT_EQ(host_.errors[0], SaveFailedMessage(blockedName));
    EXPECT_EQ(Read("d/monster.txt"), monsterBefore) << "no table was replaced";
    EXPECT_EQ(doc_.changeCount[4], 2);
    EXPECT_TRUE(doc_.IsModified());
  }
}

TEST_F(DocumentFilesTest, TheFolderThatCannotBeCreatedIsReported) {
  // A plain file has the name that the path needs as a folder, so "blocker\\d" cannot be created.
  // This has its own result code and message, apart from a failed write.
  dir_.Write("blocker", "file");
  doc_.filePath = "blocker\\d";
  EXPECT_EQ(files_.Save(false), CDocumentFiles::kSaveNoFolder);
  ASSERT_EQ(host_.errors.size(), 1u);
  EXPECT_EQ(host_.errors[0], sjis::FromUtf8("保存フォルダが作成できませんでした。"));
}

TEST_F(DocumentFilesTest, SavingNeverTouchesAnExistingPack) {
  CopySampleDungeon("d");
  // Any content will do: the empty marker is written only where no pack exists, and the second
  // save must respect that as well.
  dir_.Write("d.dat", "exported pack");
  ASSERT_EQ(files_.Open("d.dat", true), CDocumentFiles::kOpenDone);
  ASSERT_EQ(files_.Save(false), CDocumentFiles::kSaveDone);
  ASSERT_EQ(files_.Save(false), CDocumentFiles::kSaveDone);
  EXPECT_EQ(Read("d.dat"), "exported pack");
}

TEST_F(DocumentFilesTest, ConfirmSaveAnswers) {
  EXPECT_EQ(files_.ConfirmSave(), 0);  // nothing changed: no question
  EXPECT_EQ(host_.askCount, 0);
  doc_.changeCount[2] = 1;
  // The answers are used in order: Cancel stops the Open, No lets New go on without saving.
  host_.saveAnswers = {IEditorHost::kCancel, IEditorHost::kNo};
  EXPECT_EQ(files_.Open("x.dat", true), CDocumentFiles::kOpenSaveCancelled);
  EXPECT_EQ(files_.New(true), 0);  // "No" discards
  EXPECT_FALSE(doc_.IsModified());

  doc_.changeCount[2] = 1;
  // With a path set, Yes saves straight to it without a dialog, and 0 tells the caller to go on.
  doc_.filePath = "saved";
  host_.saveAnswers = {IEditorHost::kYes};
  EXPECT_EQ(files_.ConfirmSave(), 0);
  EXPECT_TRUE(Exists("saved/floor.txt"));
  EXPECT_FALSE(doc_.IsModified());
}

TEST_F(DocumentFilesTest, ResetDocumentLaysOutEveryPageAndShowsTheFirst) {
  doc_.filePath = "x";
  doc_.editsSinceBackup = 4;
  doc_.document.tables[5].SetCell(0, 0, "z");
  // Every page starts as modified, so a counter missed by the reset would show in IsModified
  // below.
  doc_.changeCount.fill(3);
  files_.ResetDocument(false);
  EXPECT_FALSE(doc_.dungeonMode);
  EXPECT_TRUE(doc_.filePath.empty());
  EXPECT_EQ(doc_.editsSinceBackup, 0);
  EXPECT_EQ(doc_.document, SPageSet());
  EXPECT_FALSE(doc_.IsModified());
  // Nine switches lay out the pages in order, and a tenth returns to page 0, since the loop would
  // otherwise leave the last page current.
  ASSERT_EQ(host_.switches.size(), 10u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(host_.switches[i], std::make_pair(i, true));
  EXPECT_EQ(host_.switches[9], std::make_pair(0, false));
  EXPECT_EQ(doc_.currentPage, 0);
}

}  // namespace

namespace {

TEST_F(DocumentFilesTest, TheStartRemovesTheTemporaryFilesOfSavesAKillCutShort) {
  CopySampleDungeon("d");
  dir_.Write("elsewhere/t.txt", "a table");
  // The recent lists tell the cleanup where to look: the dungeon's folder, its backup, the place
  // of its pack and the folder of a single table. The editor's own folder is searched as well, for
  // the settings file.
  config_.recentDungeons = {"d"};
  config_.recentFiles = {"elsewhere\\t"};
  const std::vector<std::string> leftovers = {".main.cfg.tmpAbCdEf", "d/.floor.txt.tmp123abc",
                                              "d/.floor.edt.tmpZZZzzz", "backup/d/.base.txt.tmpqwerty",
                                              "elsewhere/.t.txt.tmpQWERTY", ".d.dat.tmp0a1b2c"};
  for (const std::string& file : leftovers) {
    dir_.Write(file, "half");
    // Dates each leftover five seconds back, so that it is clearly older than the cleanup that
    // follows.
    std::filesystem::last_write_time(dir_.path() / file,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::seconds(5));
  }
  // The result is the number of files removed, six here. The real tables beside them stay, as only
  // temporary names are taken.
  EXPECT_EQ(files_.RemoveStaleTemporaries(), static_cast<int>(leftovers.size()));
  for (const std::string& file : leftovers) EXPECT_FALSE(Exists(file)) << file;
  EXPECT_TRUE(Exists("d/floor.txt"));
  EXPECT_TRUE(Exists("elsewhere/t.txt"));
}

}  // namespace
