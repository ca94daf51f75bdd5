// Files of the editor's document: open, save, save as, new, the template, backups and
// crash recovery, and the export of the dungeon pack. Dialogs and message boxes come
// through IEditorHost; the settings record is shared with the window.
#pragma once

#include <string>

#include "editor/core/config_data.h"
#include "editor/core/dictionaries.h"
#include "editor/core/document.h"
#include "editor/core/editor_host.h"

class CDocumentFiles {
 public:
  // Results of Open.
  enum : int { kOpenDone = 0, kOpenSaveCancelled = 1, kOpenDialogCancelled = 2, kOpenUnknownType = 3 };
  // Results of Save (and of SaveAs with saving).
  enum : int { kSaveDone = 0, kSaveCancelled = 1, kSaveNoFolder = 2, kSaveWriteFailed = 3 };
  // Results of ExportDungeon.
  enum : int { kExportDone = 0, kExportNotDungeon = 1, kExportNoName = 2, kExportNoTempFolder = 3 };

  CDocumentFiles(SDocument& doc, SConfigData& config, IEditorHost& host);

  // The parent of the program folder with a trailing separator; the game's folder when the
  // editor sits in a subfolder of it. Dialogs start in its "dungeon" folder.
  void SetBaseFolder(const std::string& baseFolder) { baseFolder_ = baseFolder; }
  const std::string& BaseFolder() const { return baseFolder_; }

  // 0 done (also after a reported read failure), 1 saving the current document was
  // cancelled, 2 the file dialog was cancelled, 3 unknown extension. An empty path shows the
  // open dialog. `remember` adds the file to the recent lists and rewrites "backup.log".
  int Open(const std::string& path, bool remember);
  // 0 saved; 1 the name dialog was cancelled; 2 the dungeon folder could not be created;
  // 3 a table, view or the pack marker could not be written (the error was shown and the
  // change counts are kept, so the document stays unsaved).
  [[nodiscard]] int Save(bool asBackup);
  // Asks for a name; with `save` the document is then written under it. 0, 1 cancelled, or
  // the result of Save.
  [[nodiscard]] int SaveAs(bool save);
  // 0, or 1 when saving the current document was cancelled.
  int New(bool dungeon);
  void ResetDocument(bool dungeon);
  // Opens "template.dat" as an unnamed document and fills the item and monster pages with
  // the names of the game's dictionaries. 0, or the non-zero result of Open.
  int OpenTemplate();
  // 0 go on, 1 cancelled, 2 the save failed.
  int ConfirmSave();

  // Writes the whole document under the backup path: 0, 2 the backup folder could not be
  // created, 3 a write failed.
  int Backup();
  std::string GetBackupPath() const;
  void WriteBackupLog(const std::string& backupPath);
  // At start: when "backup.log" names a state, reports the crash, reopens it (pages
  // restored from a backup count as changed) and gives true.
  bool RecoverAtStart();
  // At start, before anything is opened: removes the temporary files that writes cut
  // short by a kill left in the editor's folders (its own, "backup", "temp", the game's
  // "dungeon" folder and the folders of the recent files). Gives how many went.
  int RemoveStaleTemporaries();
  // Start without a recovery record: opens the last file when the settings ask for it,
  // else starts a new dungeon.
  void OpenAtStart();
  // Normal end: backup at exit when enabled, last file and page into the settings, settings
  // saved, recovery record deleted. With `keepUnsaved` (an end nobody could be asked about,
  // SIGTERM) a document with unsaved changes is backed up and the recovery record naming
  // the backup stays, so the next start reopens the changes.
  void Shutdown(bool keepUnsaved = false);

  // Writes the tables in export form into a fresh private folder, packs it and moves the
  // pack to the file path + ".dat".
  [[nodiscard]] int ExportDungeon();

  void AddRecentDungeon(const std::string& path) { AddRecentPath(config_.recentDungeons, path); }
  void AddRecentFile(const std::string& path) { AddRecentPath(config_.recentFiles, path); }

 private:
  IEditorHost::SFileDialog MakeDialog(bool save) const;
  std::string PagePath(const std::string& base, int page) const;

  SDocument& doc_;
  SConfigData& config_;
  IEditorHost& host_;
  std::string baseFolder_;
};

// The box of a save that could not write `file` (a table, a view or the pack marker): it
// names the file and says that nothing was replaced.
std::string SaveFailedMessage(const std::string& file);
// The box of an open that read no table of `base` + "." + `ext`: it names the file, and
// when what it found was the game's form of the tables (an exported pack), says that such
// a file is written by the export and cannot be opened; for a dungeon whose folder holds
// nothing readable, it says so.
std::string OpenFailedMessage(const std::string& base, const std::string& ext, bool exported);

inline constexpr const char* kTemplateFileName = "template.dat";
inline constexpr const char* kBackupFolderName = "backup";
inline constexpr const char* kTempFolderName = "temp";
