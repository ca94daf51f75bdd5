// Checks the built game folder against what its data names: every monster a shipped
// dungeon's tables place has its own sprite sheet with all its motions, every sound effect
// the data or the game plays has its own file, and every music track has its own tune.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/file_bytes.h"

namespace content_assets_test {

namespace fs = std::filesystem;

fs::path DataDir() {
  const char* env = std::getenv("VELMIRA_GAME_DIR");
  return fs::path(env && *env ? env : VELMIRA_GAME_DIR) / "data";
}

std::string ReadAll(const fs::path& p) { return testsupport::ReadFileBytes(p); }

std::vector<std::string> Lines(const fs::path& p) {
  std::vector<std::string> out;
  std::istringstream in(ReadAll(p));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return cells;
    start = tab + 1;
  }
}

// Rows of a table as the game reads them: a row ends at CR LF only, so a description that
// breaks into lines (lone line feeds inside its quoted cell) stays in its row.
std::vector<std::string> Rows(const fs::path& p) {
  std::vector<std::string> out;
  const std::string text = ReadAll(p);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return out;
}

// number -> file name of a "name,number" list.
std::map<int, std::string> ReadList(const fs::path& p) {
  std::map<int, std::string> out;
  for (const std::string& line : Lines(p)) {
    if (line.empty() || line.rfind("//", 0) == 0) continue;
    const size_t comma = line.find(',');
    if (comma == std::string::npos) continue;
    std::string name = line.substr(0, comma);
    for (char& c : name)
      if (c == '\\') c = '/';
    out[std::stoi(line.substr(comma + 1))] = name;
  }
  return out;
}

// Monster names (CP932 as the game folder holds them) to their types: families of four
// rows, a "//" line closes a family, the version line is skipped.
std::map<std::string, int> MonsterTypes() {
  std::map<std::string, int> types;
  int next = 0;
  for (const std::string& line : Rows(DataDir() / "text" / "\xE3\x83\xA2\xE3\x83\xB3\xE3\x82\xB9\xE3\x82\xBF\xE3\x83\xBC.txt")) {
    if (line.empty() || line.rfind("##", 0) == 0 || line == "QRPX2") continue;
    if (line.rfind("//", 0) == 0) {
      next = (next + 3) / 4 * 4;
      continue;
    }
    types.emplace(Cells(line)[0], next++);
  }
  return types;
}

bool IsTableRow(const std::string& line) {
  return !line.empty() && line.rfind("//", 0) != 0 && line[0] != '#';
}

// Every monster name a shipped dungeon places: rows of its monster table, the rows of its
// named monster houses and its boss rows.
std::map<std::string, std::string> MonstersTheDungeonsName() {
  const std::string floorAppear = "\x83\x74\x83\x8D\x83\x41\x8F\x6F\x8C\xBB";  // フロア出現
  const std::string boss = "\x83\x7B\x83\x58\x83\x82\x83\x93\x83\x58\x83\x5E\x81\x5B";  // ボスモンスター
  const std::string none = "\x96\xB3\x82\xB5";  // 無し
  std::map<std::string, std::string> names;  // name -> the table that names it
  for (const auto& entry : fs::directory_iterator(DataDir() / "text" / "dungeon_traofajd")) {
    const fs::path dir = entry.path();
    for (const std::string& line : Lines(dir / "monster.txt"))
      if (IsTableRow(line)) names.emplace(Cells(line)[0], dir.filename().string() + "/monster.txt");
    for (const std::string& line : Lines(dir / "monster_house.txt"))
      if (IsTableRow(line) && Cells(line)[0] != floorAppear)
        names.emplace(Cells(line)[0], dir.filename().string() + "/monster_house.txt");
    for (const std::string& line : Lines(dir / "floor.txt")) {
      const auto cells = Cells(line);
      if (cells.size() > 3 && cells[0] == boss && !cells[3].empty() && cells[3] != none)
        names.emplace(cells[3], dir.filename().string() + "/floor.txt");
    }
  }
  return names;
}

TEST(ContentAssetsTest, EveryMonsterTheDungeonsPlaceHasItsOwnSheetOfMotions) {
  const auto types = MonsterTypes();
  ASSERT_GT(types.size(), 24u) << "run the build first";
  const auto images = ReadList(DataDir() / "image" / "main" / "list.txt");
  const auto named = MonstersTheDungeonsName();
  ASSERT_FALSE(named.empty());
  std::map<std::string, int> sheetOwner;  // sheet bytes -> type
  for (const auto& [name, table] : named) {
    const auto t = types.find(name);
    ASSERT_NE(t, types.end()) << "a monster of " << table << " is not in the monster table";
    const auto image = images.find(480 + t->second);
    ASSERT_NE(image, images.end()) << "no sprite sheet for type " << t->second;
    const std::string bmp = ReadAll(DataDir() / "image" / image->second);
    ASSERT_GT(bmp.size(), 54u) << image->second;
    auto u32 = [&](size_t at) {
      return static_cast<int>(static_cast<uint8_t>(bmp[at]) | static_cast<uint8_t>(bmp[at + 1]) << 8 |
                              static_cast<uint8_t>(bmp[at + 2]) << 16 | static_cast<uint8_t>(bmp[at + 3]) << 24);
    };
    const int width = u32(18), height = u32(22);
    // Eight facings, and seven frames (standing, two steps, hurt, three of the blow).
    EXPECT_EQ(width % 7, 0) << image->second;
    EXPECT_EQ(height % 8, 0) << image->second;
    EXPECT_GE(width / 7, 24) << image->second;
    const auto [it, fresh] = sheetOwner.emplace(bmp, t->second);
    EXPECT_TRUE(fresh) << "type " << t->second << " draws with the same sheet as type " << it->second;
  }
}

// Sound effects the game plays by number, and those the data names: the attack sounds of
// the weapon table and the "sound" commands of the talk scripts.
std::set<int> SoundsNamed() {
  std::set<int> ids = {0,   1,   2,   3,   4,   10,  11,  12,  13,  14,  15,  16,  17,  18,  19,
                       20,  22,  23,  24,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,
                       37,  38,  39,  40,  41,  42,  43,  46,  47,  48,  49,  50,  51,  52,  54,
                       55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  65,  66,  68,  69,  70,
                       71,  72,  73,  74,  75,  76,  77,  78,  79,  80,  81,  82,  83,  84,  85,
                       86,  87,  88,  89,  90,  91,  92,  93,  94,  95,  96,  97,  98,  99,  100,
                       101, 102, 103, 105, 106, 107, 108, 111, 112, 113, 114, 115, 116, 117, 119,
                       120, 200, 202, 207, 212, 250, 251, 252, 253, 254, 255, 256, 257, 258, 259,
                       261, 262};
  const auto weapons = Lines(DataDir() / "text" / "\xE6\xAD\xA6\xE5\x99\xA8\xE3\x81\xAE\xE9\x87\x8D\xE3\x81\x95.txt");
  EXPECT_FALSE(weapons.empty());
  for (const std::string& line : weapons) {
    if (!IsTableRow(line) || line == "QRPX2") continue;
    const auto cells = Cells(line);
    if (cells.size() > 1 && !cells[1].empty() && std::stoi(cells[1]) >= 0) ids.insert(std::stoi(cells[1]));
  }
  for (const auto& entry : fs::directory_iterator(DataDir() / "text" / "\xE3\x82\xB7\xE3\x83\x8A\xE3\x83\xAA\xE3\x82\xAA"))
    for (const std::string& line : Lines(entry.path()))
      if (line.rfind("sound ", 0) == 0) ids.insert(std::stoi(line.substr(6)));
  return ids;
}

TEST(ContentAssetsTest, EverySoundEffectNamedHasItsOwnFile) {
  const auto effects = ReadList(DataDir() / "se" / "list.txt");
  ASSERT_FALSE(effects.empty()) << "run the build first";
  std::map<std::string, int> fileOwner;
  for (int id : SoundsNamed()) {
    const auto e = effects.find(id);
    ASSERT_NE(e, effects.end()) << "sound effect " << id << " has no file";
    EXPECT_GT(ReadAll(DataDir() / "se" / e->second).size(), 44u) << e->second;
    const auto [it, fresh] = fileOwner.emplace(e->second, id);
    EXPECT_TRUE(fresh) << "effects " << it->second << " and " << id << " share " << e->second;
  }
}

TEST(ContentAssetsTest, EveryMusicTrackHasItsOwnTune) {
  const auto music = ReadList(DataDir() / "music" / "list.txt");
  ASSERT_FALSE(music.empty()) << "run the build first";
  std::map<std::string, int> tuneOwner;  // wave bytes -> track
  // The camp, the backgrounds' tracks, ice, lava, the pattern floor, the shop, the alarm and
  // the two monster houses.
  for (int track : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 20, 21, 22, 23}) {
    const auto m = music.find(track);
    ASSERT_NE(m, music.end()) << "track " << track << " has no file";
    const std::string wave = ReadAll(DataDir() / "music" / m->second);
    ASSERT_GT(wave.size(), 44u) << m->second;
    const auto [it, fresh] = tuneOwner.emplace(wave, track);
    EXPECT_TRUE(fresh) << "tracks " << it->second << " and " << track << " play the same tune";
  }
}

}  // namespace content_assets_test
