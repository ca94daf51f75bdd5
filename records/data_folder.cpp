#include "records/data_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/message_box.h"
#include "platform/sjis.h"
#include "platform/user_store.h"
#include "shell/file.h"
#include "shell/settings_file.h"
#include "shell/temp_files.h"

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

int EnsureFolder(const std::string& path) {
  const fs::path native = ToNativePath(path);
  std::error_code ec;
  if (fs::is_directory(native, ec)) return 0;
  // A folder just made is one; only a failed make asks what stands there now (another
  // process may have made it meanwhile).
  if (::mkdir(native.c_str(), 0777) == 0) return 0;
  return fs::is_directory(native, ec) ? 0 : 1;
}

const char* GetTempFolder() { return "temp"; }

void CreateDataFolders() {
  for (const char* folder : {"save", "replay", "ranking", "dungeon", "temp", "dictionary"})
    EnsureFolder(folder);
}

int RemoveStaleTemporaryFiles() {
  // The run folders lie one level inside "temp"; user dungeons are folders of "dungeon".
  static const struct {
    const char* folder;
    int depth;
  } kFolders[] = {{"save", 0}, {"replay", 0}, {"ranking", 0}, {"dungeon", 1}, {"temp", 1},
                  {"dictionary", 0}};
  int removed = RemoveStaleTemporaries(GetBaseFolder(), 0);
  for (const auto& f : kFolders) removed += RemoveStaleTemporaries(ToNativePath(f.folder), f.depth);
  return removed;
}

int DeleteFolderFiles(const std::string& folder, bool ask) {
  const fs::path path = ToNativePath(folder);
  std::error_code ec;
  // A link in the folder's place is not the folder: it is left alone.
  if (!fs::is_directory(fs::symlink_status(path, ec))) return 0;
  // Only a question needs to know beforehand whether the folder holds anything.
  if (ask && fs::directory_iterator(path, ec) != fs::directory_iterator()) {
    if (const std::string* question = QuestionFor(folder)) {
      if (platform::ShowMessageBox(*question, SJ("確認"), platform::MessageBoxButtons::kYesNo,
                                   platform::MessageBoxIcon::kQuestion) !=
          platform::MessageBoxAnswer::kYes)
        return 0;
    }
  }
  int failures = 0;
  for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code entryError;
    if (it->is_directory(entryError) && !it->is_symlink(entryError)) {
      ++failures;  // sub-folders are not this folder's files
      continue;
    }
    if (!fs::remove(it->path(), entryError)) ++failures;
  }
  if (ec) ++failures;
  if (::rmdir(path.c_str()) != 0) ++failures;
  return failures;
}

int DeleteDataFolder(const std::string& folder, bool ask) {
  return DeleteFolderFiles(folder, ask) != 0 ? 1 : 0;
}

int DeleteSaveData() {
  SGlobalConfig& global = GetGlobalConfig();
  if (global.Load(kMainConfigPath) != 0) return 1;
  if (global.registrySlot < 0) return 2;
  // The run folders are the work folder's own: their files go first.
  const fs::path temp = ToNativePath(GetTempFolder());
  std::error_code ec;
  if (fs::is_directory(fs::symlink_status(temp, ec))) {
    for (fs::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code entryError;
      if (it->is_directory(entryError) && !it->is_symlink(entryError))
        DeleteFolderFiles(std::string(GetTempFolder()) + "\\" +
                              sjis::FromUtf8(it->path().filename().string()),
                          false);
    }
  }
  DeleteFolderFiles(GetTempFolder(), false);
  platform::IUserStore& store = platform::GetUserStore();
  const bool removed = store.Remove(ResumeMirrorKey(global.registrySlot)) == 0 &&
                       store.Remove(PreviousResumeMirrorKey(global.registrySlot)) == 0;
  const bool written = store.Flush() == 0;
  return removed && written ? 0 : 3;
}
