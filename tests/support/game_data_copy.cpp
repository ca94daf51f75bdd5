/*
 * Goes through the top level of the built data folder and picks linking or copying for each entry,
 * so one folder that cannot be linked does not stop the others.
 */
#include "support/game_data_copy.h"

#include <string>

namespace fs = std::filesystem;

namespace testsupport {

namespace {

bool IsAssetFolder(const fs::path& name) {
  const std::string n = name.string();
  return n == "image" || n == "image2" || n == "music" || n == "se";
}

}  // namespace

void CopyBuiltGameData(const fs::path& to) {
  const fs::path from = fs::path(VELMIRA_GAME_DIR) / "data";
  fs::create_directories(to);
  for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
    const fs::path target = to / entry.path().filename();
    if (entry.is_directory() && IsAssetFolder(entry.path().filename())) {
      std::error_code linked;
      fs::copy(entry.path(), target, fs::copy_options::recursive | fs::copy_options::create_hard_links, linked);
      if (!linked) continue;
      // A failed attempt may leave some links behind, and the copy below, given no overwrite
      // option, would throw on them.
      fs::remove_all(target);
    }
    fs::copy(entry.path(), target, fs::copy_options::recursive);
  }
}

}  // namespace testsupport
