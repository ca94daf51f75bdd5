// Checks the game's own data files as the build ships them (CP932, CR LF, under the game
// folder's data/text): the ids the code reaches by number must hold fitting entries, every
// name one table uses must exist in the table that defines it, and the built-in dungeons
// must load through the real table parsers without a single logged error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "dungeon_test_host.h"
#include "platform/sjis.h"
#include "shell/file.h"
#include "support/temp_dir.h"
#include "tables/dungeon_base_data.h"
#include "tables/dungeon_data.h"
#include "tables/dungeon_header_data.h"
#include "tables/name_lookup.h"
#include "tables/text_field.h"

namespace {

namespace fs = std::filesystem;

// The path is built on the first call and kept, so the returned reference stays valid for the
// whole run.
const fs::path& TextFolder() {
  static const fs::path folder = fs::path(VELMIRA_GAME_DIR) / "data" / "text";
  return folder;
}

// Binary mode matters on Windows, where text mode would turn CR LF into a bare LF and both
// SplitCrLf and the line-end check would read the files wrongly. A file that cannot be opened
// gives an empty string rather than an error, so callers notice it as missing lines.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Lines of a converted file; lines end only at CR LF.
std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find("\r\n", pos);
    // A last line without CR LF runs to the end of the text. "a\r\nb" gives "a" and "b", while
    // "a\r\n" gives just "a", because pos then equals the size and no empty line is added.
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

// ReadTextField takes the cursor by reference and must shorten it on each call, or the loop would
// not end. An empty line gives no cells, and any other line gives at least one.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::string_view cursor = line;
  while (!cursor.empty()) cells.push_back(ReadTextField(cursor));
  return cells;
}

// Rows may stop before their last columns. A missing cell reads as an empty one, so a short row
// fails a check on its content instead of reaching past the vector.
std::string Cell(const std::vector<std::string>& cells, size_t i) {
  return i < cells.size() ? cells[i] : std::string();
}

// compare clips the range to the string's length, so a string shorter than the prefix is simply
// unequal.
bool StartsWith(const std::string& s, std::string_view prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// Accepts an optional minus and then at least one digit. "-5" passes, while "", "-", "+5" and " 5"
// do not.
bool IsNumber(const std::string& s) {
  size_t i = (!s.empty() && s[0] == '-') ? 1 : 0;
  if (i >= s.size()) return false;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

// std::stoi throws on text that is not a number and ignores letters after the digits, so IsNumber
// goes first. Anything else counts as 0: a blank cell fails a check for at least 1 but passes one
// for at least 0.
int Number(const std::string& s) { return IsNumber(s) ? std::stoi(s) : 0; }

// The characters of a mark string (one or two bytes each).
std::vector<std::string> Marks(const std::string& text) {
  std::vector<std::string> marks;
  for (size_t i = 0; i < text.size();) {
    // The second byte of a two-byte character can equal an ASCII character, so the text must be
    // walked from its start in whole characters and not searched byte by byte.
    size_t n = sjis::CharLength(text, i);
    marks.push_back(text.substr(i, n));
    i += n;
  }
  return marks;
}

// One line of the item file, with the name in cell 1 and not cell 0. The category is the number of
// "<" lines read before the row, and it stays 0 for a row without a name.
struct SItemRow {
  int category = 0;
  std::vector<std::string> cells;  // empty for "//" and "<" lines
  std::string Name() const { return Cell(cells, 1); }
};

// One accepted line of an ability table, its mark already worked out: a blank mark cell has been
// replaced by the keyword mark in force.
struct SAbilityRow {
  std::string name;
  std::string mark;
  int cost = 0;
  int extra = 0;
  bool markFromKeyword = false;  // taken from an "mg"/"sk" cell or inherited from one
};

// One slot per monster type. Slots that only fill a family up to four have present false and no
// cells, so test present before reading cells[0].
struct SMonsterRow {
  bool present = false;
  std::vector<std::string> cells;
};

// Everything the checks need, read once from the converted files.
struct SCatalogue {
  std::vector<SItemRow> items;  // index = kind; 0 money, 1 the header line
  int categorySections = 0;
  // Where a name occurs twice, the first kind is kept; the same holds for skillIds and monsterIds.
  std::map<std::string, int> itemKinds;
  std::vector<std::string> weaponLines;  // index = kind
  // Repeated names are kept here, unlike in skillIds, so that index + 371 remains the id of each
  // line.
  std::vector<std::string> skillNames;   // index 0 = id 371
  std::map<std::string, int> skillIds;
  std::vector<SAbilityRow> tables[3];    // weapon, shield, character
  std::vector<SMonsterRow> monsters;     // index = type
  std::map<std::string, int> monsterIds;

  // Kind 0 is a real answer (money), so callers must test for >= 0 and not for nonzero.
  int ItemKind(const std::string& name) const {
    auto it = itemKinds.find(name);
    return it == itemKinds.end() ? -1 : it->second;
  }
  // Item names are tried before skill names, so one id space serves both: an item gives its kind,
  // and a skill gives 371 or more. A skill that shares its name with an item cannot be reached.
  int AbilityId(const std::string& name) const {
    int kind = ItemKind(name);
    if (kind >= 0) return kind;
    auto it = skillIds.find(name);
    return it == skillIds.end() ? -1 : it->second;
  }
  // The first row with a mark owns it. Rows under one "mg" or "sk" keyword share a mark, so only
  // the first of them is found this way. An owner is -1 if the row's name is unknown.
  std::map<std::string, int> CharacterMarks() const {
    std::map<std::string, int> marks;
    for (const SAbilityRow& row : tables[2]) {
      if (!row.mark.empty() && !marks.count(row.mark)) marks[row.mark] = AbilityId(row.name);
    }
    return marks;
  }
};

std::vector<std::string> ReadLines(const std::string& name) {
  return SplitCrLf(ReadBytes(TextFolder() / name));
}

SCatalogue LoadCatalogue() {
  SCatalogue c;
  // Items: line k is kind k, the header line being kind 1; kind 0 is money.
  std::vector<std::string> lines = ReadLines("アイテム.txt");
  // Slots 0 and 1 are reserved before the loop, so lines[1], the line after the header, becomes
  // kind 2. Every later line pushes exactly one row, even a comment or a blank one; skipping any
  // would shift all kinds after it.
  c.items.resize(2);
  c.items[0].category = 16;
  c.itemKinds[SJ("ゴールド")] = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    SItemRow row;
    if (StartsWith(lines[i], "<")) {
      // A section line raises the category for the rows below it and also uses up a kind number of
      // its own.
      ++c.categorySections;
    } else if (!StartsWith(lines[i], "//")) {
      row.cells = Cells(lines[i]);
      if (!row.Name().empty()) row.category = c.categorySections;
    }
    int kind = static_cast<int>(c.items.size());
    if (!row.Name().empty() && !c.itemKinds.count(row.Name())) c.itemKinds[row.Name()] = kind;
    c.items.push_back(row);
  }
  // Weapon handling: line k is kind k as well.
  c.weaponLines = ReadLines("武器の重さ.txt");
  // The empty entry in front moves the header from index 0 to index 1, which gives these lines the
  // same numbering as the item kinds.
  c.weaponLines.insert(c.weaponLines.begin(), std::string());
  // Skills from id 371 in the order of accepted lines.
  lines = ReadLines("skill.txt");
  for (size_t i = 1; i < lines.size(); ++i) {
    // Unlike in the item file, skipped lines use up no number, so comments and blank lines can be
    // added here without moving any skill id.
    if (lines[i].empty() || StartsWith(lines[i], "//")) continue;
    // Without a TAB, find gives npos and the whole line is the name.
    std::string name = lines[i].substr(0, lines[i].find('\t'));
    // The size is read before the push below, so the first accepted line gets 371 + 0 and the
    // third gets 373.
    if (!c.skillIds.count(name)) c.skillIds[name] = 371 + static_cast<int>(c.skillNames.size());
    c.skillNames.push_back(name);
  }
  // The three ability tables.
  lines = ReadLines("能力.txt");
  int table = 0;
  // The mark of the latest "mg" or "sk" row. Neither a row with a mark of its own nor an "@" line
  // resets it, so a later blank mark cell still takes it.
  std::string keywordMark;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty() || StartsWith(line, "//")) continue;
    if (StartsWith(line, "@")) {
      // Each "@" line moves on to the next table. The clamp keeps the index inside the array of
      // three, so rows after any further "@" line still go to the character table.
      table = std::min(table + 1, 2);
      continue;
    }
    std::vector<std::string> cells = Cells(line);
    if (Cell(cells, 0).empty()) continue;  // a later stage's text
    SAbilityRow row;
    row.name = cells[0];
    std::string mark = Cell(cells, 1);
    if (mark == "mg" || mark == "sk") {
      keywordMark = mark == "mg" ? SJ("魔") : SJ("技");
      row.mark = keywordMark;
      row.markFromKeyword = true;
    } else if (mark.empty()) {
      // Before the first keyword there is nothing to take over: the mark stays empty and does not
      // count as coming from a keyword.
      row.mark = keywordMark;
      row.markFromKeyword = !keywordMark.empty();
    } else {
      row.mark = mark;
    }
    row.cost = Number(Cell(cells, 2));
    row.extra = Number(Cell(cells, 5));
    c.tables[table].push_back(row);
  }
  // Monsters in families of four; a "//" line or an empty first cell closes a family.
  lines = ReadLines("モンスター.txt");
  // family is the type number of the family's first member (0, 4, 8 and so on), not a running
  // count of families; rank is the next free place within it.
  int family = 0, rank = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> cells = Cells(lines[i]);
    if (StartsWith(lines[i], "//") || Cell(cells, 0).empty()) {
      // Only the first closing line after a family moves on, so several blank or "//" lines in a
      // row leave no empty family behind.
      if (rank != 0) {
        // Fills the family up to four slots. A family at 16 with a single row leaves 17 to 19
        // absent, and the next one starts at 20. This numbering relies on no family having more
        // than four rows.
        c.monsters.resize(family + 4);
        family += 4;
        rank = 0;
      }
      continue;
    }
    c.monsters.resize(std::max<size_t>(c.monsters.size(), family + rank + 1));
    c.monsters[family + rank] = SMonsterRow{true, cells};
    if (!c.monsterIds.count(cells[0])) c.monsterIds[cells[0]] = family + rank;
    ++rank;
  }
  // The last family may end with the file and no closing line, so the size is rounded up to a
  // multiple of four: 165 becomes (165 + 3) / 4 * 4 = 168.
  c.monsters.resize((c.monsters.size() + 3) / 4 * 4);
  return c;
}

// The catalogue is loaded once per test suite and shared by its tests through a const reference,
// so no test can change it for the next. A suite built on a derived fixture runs the same static
// functions again and gets a catalogue of its own.
class DataCatalogueTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { catalogue_ = new SCatalogue(LoadCatalogue()); }
  static void TearDownTestSuite() {
    delete catalogue_;
    catalogue_ = nullptr;
  }
  // The catalogue has already been loaded by now; with missing files it is merely almost empty. A
  // fatal failure here makes GoogleTest skip the test body, so the tests don't index into that
  // empty catalogue.
  void SetUp() override {
    ASSERT_TRUE(fs::exists(TextFolder() / "アイテム.txt"))
        << "the data files are built by the game_data target into " << TextFolder();
  }
  const SCatalogue& c() const { return *catalogue_; }
  static SCatalogue* catalogue_;
};

SCatalogue* DataCatalogueTest::catalogue_ = nullptr;

TEST_F(DataCatalogueTest, SystemFilesAreCrLfTextAndCarryTheHeaderWhereNeeded) {
  struct SCase {
    const char* file;
    bool header;
  };
  const SCase cases[] = {{"アイテム.txt", true},  {"武器の重さ.txt", true},   {"モンスター.txt", true},
                         {"能力.txt", true},      {"skill.txt", true},        {"composition.txt", true},
                         {"拠点店.txt", false},   {"advice.txt", false}};
  for (const SCase& k : cases) {
    SCOPED_TRACE(k.file);
    const std::string bytes = ReadBytes(TextFolder() / k.file);
    ASSERT_FALSE(bytes.empty());
    // Every line feed ends a row with a CR LF, except the lone line feeds that break a
    // double-quoted cell into lines; the notes of the source ("##") are gone. (No byte of a
    // two-byte character is a quote, a TAB or a line feed.)
    bool quoted = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
      // A quote opens a quoted cell only at the start of a cell, that is, at the start of the file
      // or after a TAB or line feed. Elsewhere it is plain text.
      const bool cellStart = i == 0 || bytes[i - 1] == '\t' || bytes[i - 1] == '\n';
      if (!quoted && cellStart && bytes[i] == '"') {
        quoted = true;
      } else if (quoted && bytes[i] == '"') {
        quoted = false;
      } else if (bytes[i] == '\n') {
        const bool rowEnd = i > 0 && bytes[i - 1] == '\r';
        // The two flags must differ. Outside quotes a line feed needs a CR before it (true,
        // false); inside it must stand alone (false, true). Both true means a row ended within a
        // quoted cell, and both false means a lone line feed outside one.
        ASSERT_NE(rowEnd, quoted) << (quoted ? "a row ends inside a quoted cell" : "lone LF") << " at byte " << i;
      }
    }
    EXPECT_FALSE(quoted) << "a quoted cell is left open";
    EXPECT_FALSE(StartsWith(bytes, "##"));
    const std::string first = SplitCrLf(bytes).front();
    const std::string word = first.substr(0, first.find_first_of(" \t"));
    // Works in both directions: a file listed without a header must not begin with the word
    // either.
    EXPECT_EQ(word == "QRPX2", k.header) << first;
  }
}

// Kinds and categories both come from line positions, so one line added or removed, or one section
// line lost, shifts everything after it. The ranges, inclusive at both ends, pin those positions
// down; kinds between them, such as 79 to 90, are not listed.
TEST_F(DataCatalogueTest, NineteenSectionsAndEveryReferencedKindInItsCategory) {
  EXPECT_EQ(c().categorySections, 19);
  // The last kind must stay below the skill ids.
  EXPECT_LE(c().items.size(), 371u);
  struct SRange {
    int first, last, category;
  };
  const SRange ranges[] = {
      {3, 48, 1},    {50, 78, 2},    {91, 98, 3},    {105, 112, 4},  {120, 143, 5},
      {150, 182, 6}, {190, 214, 7},  {220, 238, 8},  {250, 261, 9},  {265, 277, 10},
      {280, 293, 11}, {300, 300, 12}, {305, 305, 13}, {310, 310, 14}, {325, 349, 17},
      {355, 355, 19}, {358, 358, 19}};
  for (const SRange& r : ranges) {
    for (int kind = r.first; kind <= r.last; ++kind) {
      SCOPED_TRACE("kind " + std::to_string(kind));
      ASSERT_LT(static_cast<size_t>(kind), c().items.size());
      EXPECT_EQ(c().items[kind].category, r.category);
      EXPECT_FALSE(c().items[kind].Name().empty());
    }
  }
  // Kinds the game names itself, and the section lines the drawing rules count from.
  EXPECT_EQ(c().items[305].Name(), SJ("魂の壺"));
  EXPECT_EQ(c().items[329].Name(), SJ("ふっとびの罠"));
  // Kind 2 lies just before the weapons (3 to 48) and kind 49 between them and the shields (50 to
  // 78). Section lines keep no cells, so a shift by one row would put a filled row here.
  EXPECT_TRUE(c().items[2].cells.empty());
  EXPECT_TRUE(c().items[49].cells.empty());
  // No item of another category sneaks into the weapon or shield overlays' ranges.
  for (int kind = 3; kind <= 48; ++kind) EXPECT_EQ(c().items[kind].category, 1) << kind;
}

TEST_F(DataCatalogueTest, ItemRowsAreCompleteAndNamesAreUnique) {
  const std::set<std::string> ranges = {SJ("無し"), SJ("上"), SJ("部屋"), SJ("フロア"), SJ("味方")};
  std::set<std::string> names;
  // False names are kept per category, so two categories may share one but two items of the same
  // category may not.
  std::map<int, std::set<std::string>> falseNames;
  // Starts at 2 because money and the header line have no cells to check.
  for (size_t kind = 2; kind < c().items.size(); ++kind) {
    const SItemRow& row = c().items[kind];
    if (row.Name().empty()) continue;
    SCOPED_TRACE(sjis::ToUtf8(row.Name()) + " (kind " + std::to_string(kind) + ")");
    EXPECT_TRUE(names.insert(row.Name()).second) << "a second item of this name is unreachable";
    EXPECT_GE(Number(Cell(row.cells, 5)), 1) << "rank";
    EXPECT_FALSE(Cell(row.cells, 7).empty()) << "description";
    if (row.category == 1 || row.category == 2) {
      EXPECT_GE(Number(Cell(row.cells, 4)), 1) << "power (also the ability slots)";
    }
    if (row.category == 8) {
      EXPECT_TRUE(ranges.count(Cell(row.cells, 4))) << "spell range";
    }
    // Only categories 5 to 11 need a false name, in cell 9.
    if (row.category >= 5 && row.category <= 11) {
      const std::string f = Cell(row.cells, 9);
      EXPECT_FALSE(f.empty()) << "false name";
      EXPECT_TRUE(falseNames[row.category].insert(f).second) << "false name given twice";
    }
  }
}

TEST_F(DataCatalogueTest, WeaponHandlingLinesFollowTheWeaponKinds) {
  for (int kind = 3; kind <= 48; ++kind) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    ASSERT_LT(static_cast<size_t>(kind), c().weaponLines.size());
    std::vector<std::string> cells = Cells(c().weaponLines[kind]);
    ASSERT_GE(cells.size(), 3u);
    // IsNumber has to be asked as well, because Number turns any other text into 0, which would
    // pass as a value from 0 to 3.
    EXPECT_TRUE(IsNumber(cells[0]) && Number(cells[0]) >= 0 && Number(cells[0]) <= 3) << cells[0];
    EXPECT_TRUE(IsNumber(cells[1])) << cells[1];
    EXPECT_TRUE(IsNumber(cells[2])) << cells[2];
  }
  // The section line and everything past the weapons define no weapon.
  EXPECT_TRUE(StartsWith(c().weaponLines[2], "//"));
  for (size_t kind = 49; kind < c().weaponLines.size(); ++kind) {
    EXPECT_TRUE(c().weaponLines[kind].empty() || StartsWith(c().weaponLines[kind], "//")) << kind;
  }
}

TEST_F(DataCatalogueTest, SkillsRunFrom371WithNamesNoItemShadows) {
  // Ids 371 to 512 inclusive make 512 - 371 + 1 = 142 skills. More may follow, but fewer would
  // leave numbers without a name.
  ASSERT_GE(c().skillNames.size(), 142u) << "ids 371-512 all have behaviour";
  std::set<std::string> seen;
  for (size_t i = 0; i < c().skillNames.size(); ++i) {
    const std::string& name = c().skillNames[i];
    SCOPED_TRACE(sjis::ToUtf8(name) + " (id " + std::to_string(371 + i) + ")");
    EXPECT_FALSE(name.empty());
    EXPECT_TRUE(seen.insert(name).second) << "a repeated name keeps its first id";
    // Ability lookups try item names first: an item of the same name would hide the skill.
    EXPECT_EQ(c().ItemKind(name), -1);
  }
}

TEST_F(DataCatalogueTest, AbilityTablesNameKnownAbilitiesWithUsableMarks) {
  for (int t = 0; t < 3; ++t) {
    for (const SAbilityRow& row : c().tables[t]) {
      EXPECT_GE(c().AbilityId(row.name), 0) << "table " << t << ": " << sjis::ToUtf8(row.name);
    }
  }
  // Collects the ids that one table covers. An unknown name adds -1 to the set, but the loop above
  // has already reported it.
  auto ids = [&](int t) {
    std::set<int> s;
    for (const SAbilityRow& row : c().tables[t]) s.insert(c().AbilityId(row.name));
    return s;
  };
  const std::set<int> weapon = ids(0), shield = ids(1), character = ids(2);
  // The weapon and shield kinds whose own kind is their ability.
  for (int kind = 8; kind <= 41; ++kind) {
    if (kind != 28) {
      EXPECT_TRUE(weapon.count(kind)) << kind;
    }
  }
  for (int kind = 55; kind <= 78; ++kind) {
    if (kind != 73) {
      EXPECT_TRUE(shield.count(kind)) << kind;
    }
  }
  for (int id : {252, 255, 261, 455, 456, 457, 488}) EXPECT_TRUE(weapon.count(id)) << id;
  for (int id : {251, 261, 455, 456, 457, 489}) EXPECT_TRUE(shield.count(id)) << id;
  for (int id = 371; id <= 512; ++id) EXPECT_TRUE(character.count(id)) << id;

  // Monster rows name character abilities by mark: the marks they can use must be unique.
  std::map<std::string, int> firstOwner;
  for (const SAbilityRow& row : c().tables[2]) {
    // Rows under a keyword share its mark by design, so they are left out of the uniqueness check.
    if (row.markFromKeyword) continue;
    EXPECT_EQ(Marks(row.mark).size(), 1u) << sjis::ToUtf8(row.name);
    // emplace leaves an existing entry alone and reports added as false, which shows the second
    // use of a mark.
    auto [it, added] = firstOwner.emplace(row.mark, c().AbilityId(row.name));
    EXPECT_TRUE(added) << "mark " << sjis::ToUtf8(row.mark) << " given twice";
  }
  std::set<int> monsterSkills = {392, 435, 436, 450};
  for (int id = 394; id <= 408; ++id) monsterSkills.insert(id);
  for (int id = 410; id <= 419; ++id) monsterSkills.insert(id);
  for (int id : {421, 422, 423, 424, 426, 427, 428, 440, 441, 442, 444, 445, 446}) monsterSkills.insert(id);
  for (int id = 459; id <= 462; ++id) monsterSkills.insert(id);
  for (int id = 464; id <= 472; ++id) monsterSkills.insert(id);
  for (int id : {429, 430, 431, 432, 443}) monsterSkills.insert(id);
  const std::map<std::string, int> marks = c().CharacterMarks();
  for (int id : monsterSkills) {
    bool found = false;
    // The map runs from mark to owner, so finding a skill means scanning the values. A skill whose
    // only mark already belongs to an earlier row is not found, just as a monster row using that
    // mark would get the earlier skill.
    for (const auto& [mark, owner] : marks) found = found || owner == id;
    EXPECT_TRUE(found) << "no mark reaches skill " << id;
  }
  // Learnable skills keep their learning group in the cost column.
  for (const SAbilityRow& row : c().tables[2]) {
    int id = c().AbilityId(row.name);
    if (id >= 463 && id <= 512) {
      EXPECT_GE(row.cost, 1) << id;
      EXPECT_LE(row.cost, 4) << id;
      // A blank cell reads as 0 and passes, so only a negative number fails here, whereas a blank
      // cost fails the lower bound above.
      EXPECT_GE(row.extra, 0) << id;
    }
  }
}

// Types are numbered by position, four to a family, so family n starts at type 4n: family 10 at
// 40, family 16 at 64, family 40 at 160. The bounds 168 and 228 stand for 42 and 57 whole
// families.
TEST_F(DataCatalogueTest, MonsterFamiliesHoldTheTypesTheRulesNumber) {
  const auto& m = c().monsters;
  ASSERT_GE(m.size(), 168u);
  EXPECT_LE(m.size(), 228u);
  EXPECT_EQ(m.size() % 4, 0u);
  // An absent slot has no cells, so present is tested first and the name reads as empty.
  auto name = [&](int type) { return m[type].present ? m[type].cells[0] : std::string(); };
  EXPECT_EQ(name(0), SJ("ヴェルミラ"));
  EXPECT_EQ(name(4), "vaz");
  EXPECT_EQ(name(8), "zid");
  EXPECT_EQ(name(12), "voz");
  EXPECT_TRUE(m[16].present) << "storage keeper";
  for (int type = 17; type <= 19; ++type) EXPECT_FALSE(m[type].present) << type;
  for (int type = 20; type <= 27; ++type) EXPECT_TRUE(m[type].present) << type;
  // Families with rules of their own.
  const std::map<std::string, int> marks = c().CharacterMarks();
  // Goes from a type to its skills as the file spells them: each character of cell 16 is a mark,
  // and the character table gives the mark's owner.
  auto hasSkill = [&](int type, int id) {
    for (const std::string& mark : Marks(Cell(m[type].cells, 16))) {
      auto it = marks.find(mark);
      if (it != marks.end() && it->second == id) return true;
    }
    return false;
  };
  EXPECT_TRUE(hasSkill(40, 395)) << "family 10 pulls";
  EXPECT_TRUE(hasSkill(160, 436)) << "family 40 hatches";
  EXPECT_EQ(c().items[c().ItemKind(Cell(m[64].cells, 12))].category, 4) << "family 16 is baked";

  const std::set<std::string> attributes = {SJ("人"), SJ("獣"), SJ("飛"), SJ("吸"), SJ("死"), SJ("水"), SJ("無")};
  const std::set<std::string> sleeps = {"", SJ("なし"), SJ("無し"), SJ("浅い"), SJ("深い"), SJ("瞑想")};
  const std::set<std::string> behaviours = {SJ("通常"), SJ("不動"), SJ("逃走"), SJ("撤退"), SJ("ゴールド"), SJ("アイテム"),
                                            SJ("ランダム"), SJ("間隔"), SJ("知的"), SJ("穴掘り"), SJ("味方"), SJ("魔法陣")};
  std::set<std::string> names;
  for (size_t type = 0; type < m.size(); ++type) {
    if (!m[type].present) continue;
    const std::vector<std::string>& cells = m[type].cells;
    SCOPED_TRACE(sjis::ToUtf8(cells[0]) + " (type " + std::to_string(type) + ")");
    // Types 0 to 15, the first four families, may repeat a name; from 16 on a repeat would be
    // hidden, since the name lookup keeps the first type.
    if (type >= 16) {
      EXPECT_TRUE(names.insert(cells[0]).second) << "name given twice";
    }
    EXPECT_GE(Number(Cell(cells, 2)), 1) << "level";
    EXPECT_GE(Number(Cell(cells, 6)), 1) << "HP";
    for (const std::string& a : Marks(Cell(cells, 10))) EXPECT_TRUE(attributes.count(a)) << sjis::ToUtf8(a);
    const std::string drop = Cell(cells, 12);
    if (!drop.empty()) {
      EXPECT_GE(c().ItemKind(drop), 0) << sjis::ToUtf8(drop);
    }
    EXPECT_TRUE(sleeps.count(Cell(cells, 13))) << sjis::ToUtf8(Cell(cells, 13));
    // A blank behaviour fails, while a blank sleep cell passes, because only the sleep set holds
    // the empty string.
    EXPECT_TRUE(behaviours.count(Cell(cells, 14))) << sjis::ToUtf8(Cell(cells, 14));
    // Both mark columns use the same marks, so they are joined and checked in one pass; the limit
    // of eight below applies to cell 16 alone.
    for (const std::string& mark : Marks(Cell(cells, 15) + Cell(cells, 16))) {
      EXPECT_TRUE(marks.count(mark)) << "unknown ability mark " << sjis::ToUtf8(mark);
    }
    EXPECT_LE(Marks(Cell(cells, 16)).size(), 8u);
    if (type >= 24) {
      EXPECT_FALSE(Cell(cells, 19).empty()) << "description";
    }
  }
}

TEST_F(DataCatalogueTest, CompositionShopAndAdviceNameWhatExists) {
  std::vector<std::string> lines = ReadLines("composition.txt");
  const std::set<std::string> categories = {SJ("武器"), SJ("盾"), SJ("魂の壺"), SJ("魂")};
  int recipes = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].empty() || StartsWith(lines[i], "//")) continue;
    std::vector<std::string> cells = Cells(lines[i]);
    SCOPED_TRACE(sjis::ToUtf8(lines[i]));
    EXPECT_GE(c().ItemKind(Cell(cells, 0)), 0);
    EXPECT_TRUE(Cell(cells, 1).empty() || IsNumber(Cell(cells, 1)));
    const std::string base = Cell(cells, 2);
    // The base is either "@" with a category name, meaning the category as a whole, or the name of
    // one item.
    if (StartsWith(base, "@")) {
      EXPECT_TRUE(categories.count(base.substr(1)));
    } else {
      EXPECT_GE(c().ItemKind(base), 0);
    }
    size_t materials = 0;
    // Materials run from cell 3 to the first empty cell. They go through AbilityId because a
    // material may name a skill as well as an item.
    for (size_t k = 3; k < cells.size() && !cells[k].empty(); ++k, ++materials) {
      EXPECT_GE(c().AbilityId(cells[k]), 0) << sjis::ToUtf8(cells[k]);
    }
    EXPECT_GE(materials, 1u);
    ++recipes;
  }
  EXPECT_GE(recipes, 1);

  int offered = 0;
  // This file has no header line, so reading starts with its very first line, unlike the loop over
  // the recipes.
  for (const std::string& line : ReadLines("拠点店.txt")) {
    if (line.empty() || StartsWith(line, "//")) continue;
    std::vector<std::string> cells = Cells(line);
    EXPECT_GE(c().ItemKind(Cell(cells, 0)), 0) << sjis::ToUtf8(line);
    for (size_t k = 1; k < 4; ++k) EXPECT_TRUE(IsNumber(Cell(cells, k))) << sjis::ToUtf8(line);
    // A negative last number marks an item that is not offered from the start. Text that is no
    // number would count as 0 here, but the line above has already failed it.
    if (Number(Cell(cells, 3)) >= 0) ++offered;
  }
  EXPECT_GE(offered, 1) << "a new game must have something to order";

  // Advice entries 0-36 are unlocked by number: each needs a title and a page.
  std::vector<std::pair<std::string, int>> entries;  // title, page lines
  for (const std::string& line : ReadLines("advice.txt")) {
    if (StartsWith(line, "&")) {
      entries.emplace_back(line.substr(1), 0);
    } else if (!line.empty() && !StartsWith(line, "/") && !entries.empty()) {
      ++entries.back().second;
    }
  }
  ASSERT_GE(entries.size(), 37u);
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_FALSE(entries[i].first.empty()) << "an untitled entry is dropped and shifts the numbers: " << i;
    EXPECT_GE(entries[i].second, 1) << i;
  }
}

// Names as the game resolves them once its definitions are loaded, taken from the files.
class CatalogueNames : public INameLookup {
 public:
  // Only a reference is kept, so the catalogue must outlive this object.
  explicit CatalogueNames(const SCatalogue& c) : c_(c) {}
  uint16_t GetItemKindByName(const std::string& name) const override {
    int kind = c_.ItemKind(name);
    // 0xFFFF stands for "not found". Checked kinds stay below 371, so it cannot clash with a real
    // one, while 0 remains a valid result for money.
    return kind < 0 ? 0xFFFF : static_cast<uint16_t>(kind);
  }
  // Category numbers start at 1, which leaves 0 free for an unknown name. Different spellings may
  // share a number: both characters for the jar give 10, and the soul and its jar give 13.
  int GetItemCategoryNumber(const std::string& name) const override {
    static const std::map<std::string, int> categories = {
        {SJ("武器"), 1}, {SJ("盾"), 2},      {SJ("矢"), 3},     {SJ("食料"), 4},  {SJ("水薬"), 5},
        {SJ("巻物"), 6}, {SJ("杖"), 7},      {SJ("ペン"), 8},   {SJ("魔法石"), 9}, {SJ("壺"), 10},
        {SJ("壷"), 10},  {SJ("お守り"), 11}, {SJ("心"), 12},    {SJ("魂"), 13},   {SJ("魂の壺"), 13},
        {SJ("魂の壷"), 13}, {SJ("翼"), 14},  {SJ("大メダル"), 15}, {SJ("お金"), 16}, {SJ("罠"), 17},
        {SJ("魔法陣"), 18}};
    auto it = categories.find(name);
    return it == categories.end() ? 0 : it->second;
  }
  uint16_t FindMonsterIdByName(const std::string& name) const override {
    auto it = c_.monsterIds.find(name);
    return it == c_.monsterIds.end() ? 0xFFFF : static_cast<uint16_t>(it->second);
  }
  uint16_t LookupAbilityId(const std::string& name) const override {
    int id = c_.AbilityId(name);
    return id < 0 ? 0xFFFF : static_cast<uint16_t>(id);
  }
  // The four names head monster families 0 to 3 (types 0, 4, 8 and 12), so the code is the type
  // divided by four; 255 means that the name is no companion.
  int GetCompanionCode(const std::string& name) const override {
    if (name == SJ("ヴェルミラ")) return 0;
    if (name == "vaz") return 1;
    if (name == "zid") return 2;
    if (name == "voz") return 3;
    return 255;
  }
  // Each attribute is a bit of its own, so results can be combined with OR. An unlisted keyword
  // gives 0, and so does "無", which the monster check accepts.
  uint32_t ParseMonsterAttribute(const std::string& keyword) const override {
    static const std::map<std::string, uint32_t> flags = {
        {SJ("人"), 1}, {SJ("獣"), 2}, {SJ("飛"), 4}, {SJ("吸"), 8}, {SJ("死"), 16}, {SJ("水"), 32}};
    auto it = flags.find(keyword);
    return it == flags.end() ? 0 : it->second;
  }
  // -1 means the keyword is unknown and differs from 0, the answer for no sleep; a blank cell also
  // gives -1.
  int ParseInitialSleep(const std::string& keyword) const override {
    if (keyword == SJ("なし") || keyword == SJ("無し")) return 0;
    if (keyword == SJ("浅い")) return 2;
    if (keyword == SJ("深い")) return 4;
    if (keyword == SJ("瞑想")) return 5;
    return -1;
  }

 private:
  const SCatalogue& c_;
};

const char* const kDungeonTables[] = {"header.txt",      "base.txt",         "floor.txt",
                                      "item.txt",        "monster.txt",      "monster_house.txt",
                                      "config_item.txt", "config_ability.txt", "config_monster.txt"};

TEST_F(DataCatalogueTest, BuiltinDungeonsHaveNineMarkedTablesNamingKnownThings) {
  // Every shipped dungeon, the expert forms among them.
  std::vector<fs::path> folders;
  // Each entry of the folder is taken for a dungeon, so a stray file there fails the test because
  // no tables can be read from it.
  for (const auto& entry : fs::directory_iterator(TextFolder() / "dungeon_traofajd")) folders.push_back(entry.path());
  ASSERT_GE(folders.size(), 2u);
  for (const fs::path& folder : folders) {
    const std::string dungeon = folder.filename().string();
    for (const char* table : kDungeonTables) {
      SCOPED_TRACE(std::string(dungeon) + "/" + table);
      std::vector<std::string> lines = SplitCrLf(ReadBytes(folder / table));
      // A missing table reads as no lines at all and fails here, before lines[0] is touched.
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines[0], SDungeonData::kBuiltinMarker);
      for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty() || StartsWith(lines[i], "/")) continue;
        std::vector<std::string> cells = Cells(lines[i]);
        const std::string t = table;
        if (t == "floor.txt") {
          // A bonus-floor section header holds only its key and the floors it names.
          EXPECT_GE(cells.size(), StartsWith(cells[0], "@") ? 3u : 4u) << sjis::ToUtf8(lines[i]);
          EXPECT_TRUE(IsNumber(Cell(cells, 1))) << sjis::ToUtf8(lines[i]);
        } else if (t == "item.txt") {
          // An unknown name gives -1, which would pass the upper limit in the next check, so both
          // checks are needed.
          EXPECT_GE(c().ItemKind(cells[0]), 0) << sjis::ToUtf8(lines[i]);
          EXPECT_LT(c().ItemKind(cells[0]), 355) << "dungeon tables cannot name these kinds";
        } else if (t == "monster.txt") {
          auto it = c().monsterIds.find(cells[0]);
          // This must be an ASSERT, because the next line reads through the iterator.
          ASSERT_NE(it, c().monsterIds.end()) << sjis::ToUtf8(lines[i]);
          EXPECT_GE(it->second, 24) << "only ordinary monsters roam a floor";
        }
      }
    }
  }
}

// Header and base tables of the built-in dungeons through the real parsers. The host calls
// them user dungeons so that any row error would reach the error log.
class BuiltinDungeonLoadTest : public DataCatalogueTest {
 protected:
  void SetUp() override {
    // Both old settings are saved before anything can fail: GoogleTest runs TearDown even after a
    // fatal failure in SetUp, and TearDown puts both back.
    previousFolder_ = CFile::GetBaseFolder();
    previous_ = SetNameLookup(nullptr);  // read the installed lookup and put it back
    SetNameLookup(previous_);
    DataCatalogueTest::SetUp();
    // A failed ASSERT in the base SetUp leaves only that function, so the result has to be checked
    // here before the copying starts.
    if (HasFatalFailure()) return;
    fs::create_directories(game_.path() / "data" / "text");
    // The dungeons are loaded from a copy in a temporary folder, where the tests also look for the
    // error log, so they do not read a log from the real game folder.
    fs::copy(TextFolder() / "dungeon_traofajd", game_.path() / "data" / "text" / "dungeon_traofajd",
             fs::copy_options::recursive);
    CFile::SetBaseFolder(game_.path().string() + "/");
    names_ = std::make_unique<CatalogueNames>(c());
    SetNameLookup(names_.get());
  }
  void TearDown() override {
    // The old lookup goes back before the fixture's members are destroyed; otherwise the global
    // pointer would outlive names_.
    SetNameLookup(previous_);
    CFile::SetBaseFolder(previousFolder_);
  }

  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines = SplitCrLf(game_.Read("ErrorLog.txt"));  // UTF-8
    return lines;
  }

  // Loads the header and base tables of the built-in dungeon, which log nothing and show no box.
  void LoadCleanly(const char* utf8Dungeon, SDungeonHeaderData& header, SDungeonBaseData& base) {
    host_.dungeon = SJ(utf8Dungeon);
    // Load returns false on success. An ASSERT leaves only this helper, so callers wrap the call
    // in ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_FALSE(header.Load(host_, ""));
    ASSERT_FALSE(base.Load(host_, ""));
    // The message is evaluated only if the check fails, when at least one line exists, so back()
    // is valid.
    EXPECT_TRUE(LogLines().empty()) << LogLines().size() << " logged: " << LogLines().back();
    EXPECT_TRUE(host_.boxes.empty());
  }

  testsupport::TempDir game_;
  std::unique_ptr<CatalogueNames> names_;
  const INameLookup* previous_ = nullptr;
  std::string previousFolder_;
  dungeon_test::TestHost host_;
};

TEST_F(BuiltinDungeonLoadTest, FirstDungeonLoadsItsGoalPlayerAndStartingItems) {
  SDungeonHeaderData header;
  SDungeonBaseData base;
  ASSERT_NO_FATAL_FAILURE(LoadCleanly("初心の迷宮", header, base));
  EXPECT_FALSE(header.description.empty());
  EXPECT_EQ(header.player, 0);
  EXPECT_EQ(header.carryInCount, 0);
  EXPECT_EQ(base.goalFloors, std::vector<int32_t>{4});
  ASSERT_EQ(base.startingItems.size(), 2u);
  // The default item comes first and the one the dungeon's own table names comes second, so the
  // order is checked as well as the count.
  EXPECT_EQ(base.startingItems[0].item, SDungeonBaseData::kDefaultStartingItem);
  EXPECT_EQ(base.startingItems[1].item, c().ItemKind(SJ("回復の薬")));
  EXPECT_TRUE(base.identifiedKinds.count(150)) << "the goal's own reward is known at once";
}

TEST_F(BuiltinDungeonLoadTest, StorageRunCarriesNothingAndShowsItemsKnown) {
  SDungeonHeaderData header;
  SDungeonBaseData base;
  ASSERT_NO_FATAL_FAILURE(LoadCleanly("倉庫", header, base));
  EXPECT_TRUE(base.startingItems.empty());
  EXPECT_TRUE(base.itemPerformanceIdentified);
  EXPECT_TRUE(base.goalFloors.empty());
}

}  // namespace
