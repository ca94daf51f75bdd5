#include "editor/core/document_files.h"

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>
#include <filesystem>
#include <system_error>

#include "editor/core/backup_log.h"
#include "editor/core/dungeon_files.h"
#include "editor/core/editor_file.h"
#include "editor/core/editor_path.h"
#include "editor/core/packer.h"
#include "editor/core/template_source.h"
#include "editor/core/view_file.h"
#include "shell/error_log.h"
#include "shell/temp_files.h"
#include "platform/sjis.h"

std::string SaveFailedMessage(const std::string& file) {
  return SJ("ファイルが保存できませんでした。\n") + GetLastPathComponent(file) +
         SJ("\n保存前のファイルはどれも変更されていません。");
}

std::string OpenFailedMessage(const std::string& base, const std::string& ext, bool exported) {
  const std::string name = GetLastPathComponent(base);
  std::string text = SJ("ファイルが読み込めませんでした。\n") + name + "." + ext;
  if (exported) {
    // The pack (or a table written for it) is the game's form of a dungeon, with its cells
    // cut down; the editor edits only the tables the dungeon was saved as.
    text += ext == "dat" ? SJ("\nこれは「ダンジョンファイルを出力」で書き出したゲーム用のパックで、開くことはできません。")
                         : SJ("\nこれは「ダンジョンファイルを出力」で書き出したゲーム用の表で、開くことはできません。");
    text += SJ("\n開けるのは「名前を付けて保存」したダンジョンで、同じ名前のフォルダ「") + name +
            SJ("」に表があるものです。");
  } else if (ext == "dat") {
    text += SJ("\nフォルダ「") + name + SJ("」に読める表がありません。");
  }
  return text;
}

CDocumentFiles::CDocumentFiles(SDocument& doc, SConfigData& config, IEditorHost& host)
    : doc_(doc), config_(config), host_(host), baseFolder_("..\\") {}

std::string CDocumentFiles::PagePath(const std::string& base, int page) const {
  return base + "\\" + TableName[page];
}

IEditorHost::SFileDialog CDocumentFiles::MakeDialog(bool save) const {
  IEditorHost::SFileDialog d;
  d.save = save;
  d.title = save ? SJ("名前を付けて保存") : SJ("ファイルを開く");
  if (save) {
    if (doc_.dungeonMode)
      d.filters.emplace_back(SJ("ダンジョンファイル {*.dat}"), "*.dat");
    else
      d.filters.emplace_back(SJ("テキストファイル {*.txt}"), "*.txt");
  } else {
    d.filters.emplace_back(SJ("ダンジョンファイル {*.dat}"), "*.dat");
    d.filters.emplace_back(SJ("テキストファイル {*.txt}"), "*.txt");
  }
  d.filters.emplace_back("All files {*.*}", "*.*");
  d.initialPath = baseFolder_ + "dungeon" +
                  (doc_.dungeonMode ? SJ("\\新規ダンジョン.dat") : SJ("\\新規ファイル.dat"));
  return d;
}

int CDocumentFiles::ConfirmSave() {
  if (!doc_.IsModified()) return 0;
  switch (host_.AskSaveChanges()) {
    case IEditorHost::kCancel: return 1;
    case IEditorHost::kNo: return 0;
    default: return Save(false) == kSaveDone ? 0 : 2;
  }
}

void CDocumentFiles::ResetDocument(bool dungeon) {
  doc_.dungeonMode = dungeon;
  doc_.filePath.clear();
  doc_.fileSources.clear();
  doc_.editsSinceBackup = 0;
  doc_.document.ClearTables();
  for (int page = 0; page < kPageCount; ++page) {
    host_.SwitchPage(doc_, page, true);
    doc_.changeCount[page] = 0;
  }
  host_.SwitchPage(doc_, 0, false);
  host_.ClearHistory();
  host_.DocumentChanged();
}

int CDocumentFiles::New(bool dungeon) {
  if (ConfirmSave() != 0) return 1;
  if (doc_.dungeonMode && !dungeon) config_.lastPage = ClampPage(doc_.currentPage);
  ResetDocument(dungeon);
  return 0;
}

int CDocumentFiles::Open(const std::string& pathIn, bool remember) {
  if (ConfirmSave() != 0) return kOpenSaveCancelled;
  std::string path = pathIn;
  if (path.empty() && !host_.RunFileDialog(MakeDialog(false), path)) return kOpenDialogCancelled;

  // Split at the last "." of the last path component, so a dot in a folder name stays.
  std::string base;
  std::string ext = SplitPathExtension(path, base);
  // A save killed half-way through replacing its files is completed before they are read.
  if (ext == "txt" || ext == "dat") {
    const std::string folder = ext == "dat" ? base : NormalizePath(base);
    CompletePendingReplaceSets(ToOsPath(folder.empty() ? std::string(".") : folder).lexically_normal().string());
  }
  if (ext == "txt") {
    if (doc_.dungeonMode) config_.lastPage = ClampPage(doc_.currentPage);
    ResetDocument(false);
    STableData& table = doc_.document.tables[0];
    if (const int read = table.ReadText(base); read != 0) {
      table.rows.clear();
      host_.ShowErrorBox(OpenFailedMessage(base, ext, read == 1));
      base.clear();
    } else {
      SDrawData& view = doc_.document.views[0];
      if (LoadViewState(view, base) != 0)
        host_.AutoSizeCells(doc_, 0);
      else
        DropInvalidSortOrder(view, table.GetRowCount());
      if (remember) AddRecentFile(base);
    }
  } else if (ext == "dat") {
    ResetDocument(true);
    bool any = false;
    bool exported = false;  // a table read from the pack of an export
    for (int page = 0; page < kPageCount; ++page) {
      STableData& table = doc_.document.tables[page];
      if (const int read = table.ReadText(PagePath(base, page)); read != 0) {
        table.rows.clear();
        exported = exported || read == 1;
        continue;
      }
      any = true;
      SDrawData& view = doc_.document.views[page];
      if (LoadViewState(view, PagePath(base, page)) == 0)
        DropInvalidSortOrder(view, table.GetRowCount());
    }
    if (!any) {
      host_.ShowErrorBox(OpenFailedMessage(base, ext, exported));
      base.clear();
    } else {
      doc_.fileSources = {base};
      if (remember) AddRecentDungeon(base);
    }
  } else {
    host_.ShowErrorBox(SJ("このファイルは読み込めません"));
    return kOpenUnknownType;
  }

  doc_.filePath = base;
  if (doc_.dungeonMode) {
    doc_.currentPage = -1;  // so the switch always takes place
    host_.SwitchPage(doc_, ClampPage(config_.lastPage), true);
  }
  host_.DocumentChanged();
  if (remember) WriteBackupLog(std::string());
  host_.ClearHistory();
  return kOpenDone;
}

int CDocumentFiles::Save(bool asBackup) {
  if (doc_.filePath.empty()) return SaveAs(true);
  const std::string& path = doc_.filePath;
  if (doc_.dungeonMode && !EditorIsFolder(path) && !EditorCreateFolder(path)) {
    host_.ShowErrorBox(SJ("保存フォルダが作成できませんでした。"));
    return kSaveNoFolder;
  }
  // Every table and view is written to a temporary file first; only when all of them were
  // written do they replace the files on disk, so a save that fails half-way leaves the
  // dungeon as it was, never half old and half new.
  std::vector<std::string> names;
  CReplaceGroup group;
  std::string failed;
  auto stage = [&](const std::string& file, const std::string& bytes) {
    names.push_back(file);
    if (failed.empty() && group.Add(file, bytes.data(), bytes.size()) != 0) failed = file;
  };
  const int pages = doc_.dungeonMode ? kPageCount : 1;
  for (int page = 0; page < pages && failed.empty(); ++page) {
    const std::string base = doc_.dungeonMode ? PagePath(path, page) : path;
    stage(base + ".txt", doc_.document.tables[page].ToText(false));
    stage(base + ".edt", ViewFileBytes(doc_.document.views[page]));
  }
  // The maps the floor table names come along from where the dungeon was opened; one the
  // folder already holds is the author's and stays.
  if (failed.empty() && doc_.dungeonMode &&
      CopyNamedDungeonFiles(NamedDungeonFiles(doc_.document.tables[kFloorPage]), doc_.fileSources, path, true) != 0)
    failed = path;
  // The empty pack marks the dungeon for the game's list until the first export fills it;
  // an existing pack is never touched. It goes before the tables, so that a marker that
  // cannot be made stops the save with nothing changed.
  if (failed.empty() && doc_.dungeonMode && !EditorTouchFile(path + ".dat")) failed = path + ".dat";
  if (failed.empty()) {
    const int replaced = group.Commit();
    if (replaced >= 0) failed = names[static_cast<size_t>(replaced)];
  }
  if (!failed.empty()) {
    // Never report a failed save as done: the change counts stay, so the document is still
    // unsaved and closing asks again. The box names the file that could not be written.
    host_.ShowErrorBox(SaveFailedMessage(failed));
    host_.DocumentSaved();
    return kSaveWriteFailed;
  }
  if (!asBackup) {
    if (doc_.dungeonMode) {
      doc_.changeCount.fill(0);
      std::erase(doc_.fileSources, path);
      doc_.fileSources.insert(doc_.fileSources.begin(), path);
      AddRecentDungeon(path);
    } else {
      doc_.changeCount[0] = 0;
      AddRecentFile(path);
    }
  }
  if (SaveConfig(config_) != 0) LogFailure("the editor settings could not be written");
  host_.DocumentSaved();
  if (!asBackup) WriteBackupLog(std::string());
  return kSaveDone;
}

int CDocumentFiles::SaveAs(bool save) {
  // The dialog opens in the game's "dungeon" folder, where the game looks for an author's
  // dungeons; before the first one it does not exist, and the dialog would fall back to
  // the folder above it.
  const std::string dungeons = baseFolder_ + "dungeon";
  if (!EditorIsFolder(dungeons)) EditorCreateFolder(dungeons);
  std::string chosen;
  if (!host_.RunFileDialog(MakeDialog(true), chosen)) return kSaveCancelled;
  std::string base;
  SplitPathExtension(chosen, base);
  doc_.filePath = base.empty() ? std::string(kTempFolderName) : base;
  if (!save) return kSaveDone;
  if (doc_.dungeonMode)
    doc_.changeCount.fill(-1);
  else
    doc_.changeCount[0] = -1;
  return Save(false);
}

int CDocumentFiles::OpenTemplate() {
  EnsureTemplatePack(kTemplateFileName, baseFolder_);
  int result = Open(kTemplateFileName, false);
  if (result != 0) return result;
  // The files the template's tables name come from its pack; a pack made before it carried
  // them still finds them in the dungeon it was made from.
  const std::string pack = kTemplateFileName;
  doc_.fileSources = {pack.substr(0, pack.size() - 4), BuiltinTemplateFolder(), baseFolder_ + BuiltinTemplateFolder()};
  doc_.filePath.clear();
  LoadNameDictionaries(baseFolder_, doc_.document);
  host_.DocumentChanged();
  return 0;
}

int CDocumentFiles::RemoveStaleTemporaries() {
  std::vector<std::pair<std::string, int>> folders = {
      {".", 0}, {kBackupFolderName, 1}, {kTempFolderName, 0}, {baseFolder_ + "dungeon", 1}};
  // A dungeon's tables lie in its folder and its pack beside it; a table file in its folder.
  for (const std::string& dungeon : config_.recentDungeons) {
    folders.emplace_back(dungeon, 0);
    folders.emplace_back(NormalizePath(dungeon), 0);
  }
  for (const std::string& file : config_.recentFiles) folders.emplace_back(NormalizePath(file), 0);
  int removed = 0;
  std::set<std::string> done;
  for (const auto& [folder, depth] : folders) {
    const std::string native = ToOsPath(folder.empty() ? std::string(".") : folder).lexically_normal().string();
    if (!done.insert(native).second) continue;
    removed += ::RemoveStaleTemporaries(native, depth);
  }
  return removed;
}

std::string CDocumentFiles::GetBackupPath() const {
  std::string name;
  if (config_.backupIntoOneName)
    name = "backup";
  else if (doc_.filePath.empty())
    name = SJ("新規");
  else
    name = GetLastPathComponent(doc_.filePath);
  // A name that is no folder name of its own would put the backup beside "backup".
  if (name.empty() || name == "." || name == "..") name = SJ("新規");
  return std::string(kBackupFolderName) + "\\" + name;
}

int CDocumentFiles::Backup() {
  std::string backupPath = GetBackupPath();
  if (!EditorIsFolder(kBackupFolderName) && !EditorCreateFolder(kBackupFolderName)) {
    host_.ShowErrorBox(SJ("バックアップフォルダが作成できませんでした。"));
    return 2;
  }
  std::string kept = doc_.filePath;
  doc_.filePath = backupPath;
  int result = Save(true);
  doc_.filePath = kept;
  // A backup that was not written completely is not named as the state to restore.
  if (result != kSaveDone) return 3;
  WriteBackupLog(backupPath);
  return 0;
}

void CDocumentFiles::WriteBackupLog(const std::string& backupPath) {
  SBackupLog log;
  log.dungeonMode = doc_.dungeonMode;
  log.currentPage = ClampPage(doc_.currentPage);
  log.filePath = doc_.filePath;
  log.backupPath = backupPath;
  if (WriteBackupLogFile(log) != 0) LogFailure("the backup log could not be written");
}

bool CDocumentFiles::RecoverAtStart() {
  SBackupLog log;
  if (!ReadBackupLogFile(log)) return false;
  std::string restore = log.RestorePath();
  if (restore.empty()) return false;
  host_.ShowErrorBox(SJ("前回異常終了したため、直前の状態を読み込みます。"));
  doc_.dungeonMode = log.dungeonMode;
  Open(restore, false);
  // An open that read nothing leaves the document empty and unnamed; naming it after the
  // recorded file would let the next save overwrite that file with empty tables.
  bool restored = !doc_.filePath.empty();
  // Saving goes to the file the backup was made from, not to the backup.
  if (restored) doc_.filePath = log.filePath;
  if (restored && !log.backupPath.empty()) {
    // The restored pages hold work that was never saved to that file.
    if (doc_.dungeonMode)
      doc_.changeCount.fill(1);
    else
      doc_.changeCount[0] = 1;
  }
  doc_.currentPage = -1;
  host_.SwitchPage(doc_, doc_.dungeonMode ? log.currentPage : 0, false);
  host_.DocumentChanged();
  return true;
}

void CDocumentFiles::OpenAtStart() {
  if (config_.loadLastFile && !config_.lastFile.empty()) {
    Open(config_.lastFile, true);
    return;
  }
  ResetDocument(true);
}

void CDocumentFiles::Shutdown(bool keepUnsaved) {
  const bool kept = keepUnsaved && doc_.IsModified() && Backup() == 0;
  if (!kept && config_.backupAtExit) Backup();
  if (doc_.filePath.empty())
    config_.lastFile.clear();
  else
    config_.lastFile = doc_.filePath + (doc_.dungeonMode ? ".dat" : ".txt");
  if (doc_.dungeonMode) config_.lastPage = ClampPage(doc_.currentPage);
  if (SaveConfig(config_) != 0) LogFailure("the editor settings could not be written");
  if (!kept) DeleteBackupLog();
}

int CDocumentFiles::ExportDungeon() {
  if (!doc_.dungeonMode) return kExportNotDungeon;
  if (doc_.filePath.empty() && SaveAs(false) != kSaveDone) return kExportNoName;
  if (!EditorIsFolder(kTempFolderName) && !EditorCreateFolder(kTempFolderName)) {
    host_.ShowErrorBox(SJ("一時フォルダが作成できませんでした。"));
    return kExportNoTempFolder;
  }
  // A fresh private folder: only the nine tables and the files they name are packed, never
  // files someone left in "temp", and no "list.txt" of the user's is touched.
  std::filesystem::path pattern = ToOsPath(std::string(kTempFolderName) + "\\exportXXXXXX");
  std::string buffer = pattern.string();
  if (!mkdtemp(buffer.data())) {
    host_.ShowErrorBox(SJ("一時フォルダが作成できませんでした。"));
    return kExportNoTempFolder;
  }
  std::filesystem::path privateDir(buffer);
  std::string folder = std::string(kTempFolderName) + "\\" +
                       sjis::FromUtf8(privateDir.filename().string());

  bool failed = false;
  for (int page = 0; page < kPageCount; ++page)
    if (doc_.document.tables[page].WriteText(PagePath(folder, page), true) != 0) failed = true;
  // The pack carries the maps the floor table names, so it plays without the folder.
  std::vector<std::string> sources = doc_.fileSources;
  sources.insert(sources.begin(), doc_.filePath);
  if (CopyNamedDungeonFiles(NamedDungeonFiles(doc_.document.tables[kFloorPage]), sources, folder, false) != 0)
    failed = true;
  if (failed) {
    host_.ShowErrorBox(SJ("一時ファイルが作成できませんでした。"));
  } else {
    if (PackFolder(folder, 0) != 0) {
      host_.ShowMessage(SJ("ダンジョンファイルの出力に失敗しました"), SJ("エラー"));
    } else if (EditorMoveFile(folder + ".dat", doc_.filePath + ".dat")) {
      host_.ShowMessage(doc_.filePath + ".dat" + SJ("に\nダンジョンファイルを出力しました。"),
                        SJ("ダンジョンファイル出力"));
    } else {
      host_.ShowErrorBox(SJ("ダンジョンファイルの作成に失敗しました。"));
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(privateDir, ec);
  std::filesystem::path pack = privateDir;
  pack += ".dat";
  std::filesystem::remove(pack, ec);
  return kExportDone;
}
