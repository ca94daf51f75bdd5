#include "app/game_main.h"

#include <clocale>

#include "platform/game_window.h"
#include "platform/message_box.h"
#include "platform/qt_message_box.h"
#include "platform/sjis.h"
#include "records/data_folder.h"
#include "app/game_hooks_impl.h"
#include "shell/file.h"

EStartCommand ParseCommandLine(const std::vector<std::string>& args) {
  std::string line;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) line += ' ';
    line += args[i];
  }
  // Only the whole word: a replay file named "deletesave..." is a file to play.
  if (!args.empty() && args[0] == "deletesave") return EStartCommand::kDeleteSave;
  // The shell has already taken the quotes off a quoted path, so one word is the name
  // whole, blanks included.
  SetStartupCommand(sjis::FromUtf8(line));
  return EStartCommand::kPlay;
}

void RunDeleteSave() {
  RemoveResumeMirror();
  for (const char* folder : {"save", "replay", "ranking", "dungeon"}) {
    if (DeleteDataFolder(folder, true) != 0)
      platform::ShowMessageBox(SJ("一部のファイルが削除出来ませんでした。"), SJ("確認"), platform::MessageBoxButtons::kOk,
                               platform::MessageBoxIcon::kNone);
  }
}

int PrepareGameStart(const SGameStart& start, platform::CInstanceLock& lock) {
  std::setlocale(LC_CTYPE, "");
  std::string folder = start.gameFolder.empty() ? platform::GetProgramFolderUtf8() : start.gameFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  SetBaseFolder(folder);

  // One instance per game folder: copies in other folders run side by side.
  const std::string key = start.lockKey.empty() ? platform::GameFolderLockKey(folder) : start.lockKey;
  if (ParseCommandLine(start.args) == EStartCommand::kDeleteSave) {
    // The folders go only while no copy of the game plays in them: a running copy would go
    // on writing its save, records and run folder into folders deleted under it.
    if (lock.Acquire(key, start.lockFolder) == 1) {
      platform::ShowMessageBox(SJ("ゲームが起動しているため、データを削除できませんでした。\n"
                                  "ゲームを終了してから、もう一度実行してください。"),
                               SJ("確認"), platform::MessageBoxButtons::kOk, platform::MessageBoxIcon::kNone);
      return 0;
    }
    RunDeleteSave();
    return 0;
  }
  if (lock.Acquire(key, start.lockFolder) == 1) return 0;
  // Writes that a kill cut short leave their temporary files; nothing else removes them.
  RemoveStaleTemporaryFiles();
  return -1;
}

int VelmiraMain(const SGameStart& start, SAppDevices devices) {
  platform::CInstanceLock lock;
  const int early = PrepareGameStart(start, lock);
  if (early >= 0) return early;
  platform::InstallCloseSignals();
  // A signal that arrives while a box is open closes the box first.
  platform::CloseDialogsOnCloseSignal();
  CApp app(std::move(devices), MakeGameHooks());
  app.CreateMainWindow();
  return app.MainThread();
}
