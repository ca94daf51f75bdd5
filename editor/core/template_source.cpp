#include "editor/core/template_source.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "editor/core/dungeon_files.h"
#include "editor/core/editor_file.h"
#include "editor/core/editor_path.h"
#include "editor/core/packer.h"
#include "platform/sjis.h"

namespace fs = std::filesystem;

std::string BuiltinTemplateFolder() {
  return SJ("data\\text\\dungeon_traofajd\\初心の迷宮");
}

SPageSet MinimalTemplateTables() {
  // Just enough for a dungeon the game accepts: a description, the start values, and one
  // floor range with the usual counts. Everything else keeps the game's defaults.
  static const char* const kSource[kPageCount] = {
      "説明\t新しいダンジョン\n難易度\t1\n持ち込み数\t0\n持ち込み金額\t0\nプレイヤー\tヴェルミラ",
      "開始フロア\t1\n初期レベル\t1\n初期ＨＰ\t15\n初期ちから\t8\n初期満腹度\t100\n初期所持金\t0",
      "//項目\t開始\t終了\t値\nマップの広さ\t1\t\t192\n部屋の多さ\t1\t\t160",
      "//名前\t床\t店\t変化\t宝",
      "//名前",
      "//名前",
      "//名前",
      "//名前",
      "//名前",
  };
  SPageSet pages;
  for (int page = 0; page < kPageCount; ++page) {
    std::string text = sjis::FromUtf8(kSource[page]);
    size_t pos = 0;
    int row = 0;
    for (;;) {
      size_t end = text.find('\n', pos);
      std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
      size_t cellStart = 0;
      int column = 0;
      for (;;) {
        size_t tab = line.find('\t', cellStart);
        pages.tables[page].SetCell(column++, row,
                                   line.substr(cellStart, tab == std::string::npos ? std::string::npos : tab - cellStart));
        if (tab == std::string::npos) break;
        cellStart = tab + 1;
      }
      ++row;
      if (end == std::string::npos) break;
      pos = end + 1;
    }
  }
  return pages;
}

namespace {
bool CopyBuiltinTables(const std::string& from, const std::string& to) {
  for (int page = 0; page < kPageCount; ++page) {
    std::string bytes;
    std::string name = std::string("\\") + TableName[page] + ".txt";
    if (EditorReadPlainFile(from + name, bytes) != 0) return false;
    // Built-in tables start with the game's marker line for built-in files; in a user
    // dungeon it would be an unknown key, so the template leaves it out.
    static const std::string kMarker = "#velmira builtin table";
    if (bytes.starts_with(kMarker + "\r\n"))
      bytes.erase(0, kMarker.size() + 2);
    else if (bytes == kMarker)
      bytes.clear();
    if (EditorWriteFile(to + name, bytes) != 0) return false;
  }
  // The files its floor table names (the hand-drawn floors) belong to the template too, or
  // a dungeon made from it would lose them.
  STableData floor;
  if (floor.ReadText(to + "\\" + TableName[kFloorPage]) != 0) return false;
  return CopyNamedDungeonFiles(NamedDungeonFiles(floor), {from}, to, false) == 0;
}
}  // namespace

bool EnsureTemplatePack(const std::string& packPath, const std::string& baseFolder) {
  if (EditorFileExists(packPath)) return true;
  // Build the pack in a private folder next to the target, then move it into place.
  std::string packBase = packPath.size() > 4 ? packPath.substr(0, packPath.size() - 4) : packPath;
  std::string buffer = ToOsPath(packBase + ".buildXXXXXX").string();
  if (!mkdtemp(buffer.data())) return false;
  fs::path dir(buffer);
  // The same folder as an editor path: packBase followed by the suffix mkdtemp chose.
  std::string folder = packBase + sjis::FromUtf8(dir.filename().string())
                                      .substr(GetLastPathComponent(packBase).size());
  bool ok = CopyBuiltinTables(BuiltinTemplateFolder(), folder) ||
            CopyBuiltinTables(baseFolder + BuiltinTemplateFolder(), folder);
  if (!ok) {
    SPageSet pages = MinimalTemplateTables();
    ok = true;
    for (int page = 0; page < kPageCount; ++page)
      if (pages.tables[page].WriteText(folder + "\\" + TableName[page], false) != 0) ok = false;
  }
  if (ok) {
    ok = PackFolder(folder, 0) == 0 && EditorMoveFile(folder + ".dat", packPath);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::path pack = dir;
  pack += ".dat";
  fs::remove(pack, ec);
  return ok && EditorFileExists(packPath);
}
