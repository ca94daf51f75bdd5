/*
 * Finds the map files a floor table refers to and copies them between dungeon folders.
 * NamedDungeonFiles reduces cells to bare relative names, the form CopyNamedDungeonFiles joins to
 * each folder. Both pass over names that fail IsSafeRelativePath.
 */
#include "editor/core/dungeon_files.h"

#include <algorithm>

#include "editor/core/editor_file.h"
#include "platform/sjis.h"
#include "shell/safe_path.h"

namespace {

// A cell as the game's reader takes it: up to a "//" comment, without its quotes.
std::string CellValue(const std::string& cell) {
  // The comment is cut before the quotes are looked at, so "maps\a.map" // old gives maps\a.map,
  // and a "//" between quotes cuts as well.
  std::string text = cell.substr(0, sjis::Find(cell, "//"));
  if (!text.empty() && text.front() == '"') {
    text.erase(0, 1);
    const size_t close = text.find('"');
    if (close != std::string::npos) text.resize(close);
  }
  return text;
}

// The folder part of a relative name ("" when it has none), "\" separated.
std::string FolderOf(const std::string& name) {
  size_t cut = std::string::npos;
  for (size_t i = 0; i < name.size(); ++i) {
    // The second byte of a Shift-JIS character can equal a backslash (0x5C), so both bytes are
    // skipped lest a name be cut inside a character.
    if (sjis::IsLeadByte(static_cast<unsigned char>(name[i])) && i + 1 < name.size()) {
      ++i;
      continue;
    }
    if (name[i] == '\\' || name[i] == '/') cut = i;
  }
  return cut == std::string::npos ? std::string() : name.substr(0, cut);
}

}  // namespace

std::vector<std::string> NamedDungeonFiles(const STableData& floorTable) {
  const std::string& key = SJ("固定マップ");
  std::vector<std::string> names;
  for (int row = 0; row < floorTable.GetRowCount(); ++row) {
    const std::string& first = floorTable.GetCell(0, row);
    if (first.rfind("//", 0) == 0 || CellValue(first) != key) continue;
    const std::string name = CellValue(floorTable.GetCell(3, row));
    if (!IsSafeRelativePath(name)) continue;
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

int CopyNamedDungeonFiles(const std::vector<std::string>& names, const std::vector<std::string>& sources,
                          const std::string& targetFolder, bool keepExisting) {
  int failures = 0;
  for (const std::string& name : names) {
    if (!IsSafeRelativePath(name)) continue;
    const std::string target = targetFolder + "\\" + name;
    if (keepExisting && EditorFileExists(target)) continue;
    std::string bytes;
    bool found = false;
    for (const std::string& source : sources) {
      // The target is no source for itself; a file that only it holds ends as not found, which is
      // no failure.
      if (source.empty() || source == targetFolder) continue;
      if (EditorReadFile(source + "\\" + name, bytes) == 0) {
        found = true;
        break;
      }
    }
    if (!found) continue;
    const std::string folder = FolderOf(name);
    // A folder that cannot be made counts once for this name, and the loop goes on with the
    // others.
    if (!folder.empty() && !EditorCreateFolder(targetFolder + "\\" + folder)) {
      ++failures;
      continue;
    }
    if (EditorWriteFile(target, bytes) != 0) ++failures;
  }
  return failures;
}
