#include "records/data_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/message_box.h"
#include "platform/sjis.h"
#include "platform/user_store.h"
#include "shell/file.h"
#include "shell/settings_file.h"

namespace fs = std::filesystem;

namespace {

const std::string* QuestionFor(const std::string& folder) {
  if (folder == "save") return &SJ("セーブデータを削除しますか？");
  if (folder == "replay") return &SJ("リプレイデータを削除しますか？");
  if (folder == "ranking") return &SJ("ランキングデータを削除しますか？");
  if (folder == "dungeon") return &SJ("エディットダンジョンデータを削除しますか？");
  return nullptr;
}

}  // namespace

int DeleteDataFolder(const std::string& folder, bool ask) {
  const fs::path path = ToNativePath(folder);
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(path, ec))) return 0;
  const bool holdsAnything = fs::directory_iterator(path, ec) != fs::directory_iterator();
  if (ask && holdsAnything) {
    const std::string* question = QuestionFor(folder);
    const std::string text = question ? *question : folder;
    if (platform::ShowMessageBox(text, SJ("確認"), platform::MessageBoxButtons::kYesNo,
                                 platform::MessageBoxIcon::kQuestion) != platform::MessageBoxAnswer::kYes)
      return 0;
  }
  // remove_all never follows a symbolic link inside the folder, so nothing outside it goes.
  fs::remove_all(path, ec);
  return fs::exists(fs::symlink_status(path, ec)) ? 1 : 0;
}

int RemoveResumeMirror() {
  SGlobalConfig& global = GetGlobalConfig();
  if (global.Load(kMainConfigPath) != 0) return 1;
  if (global.registrySlot < 0) return 2;
  DeleteDataFolder("temp", false);
  platform::IUserStore& store = platform::GetUserStore();
  store.Remove(ResumeMirrorKey(global.registrySlot));
  store.Flush();
  return 0;
}
