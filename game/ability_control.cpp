/*
 * Loads the weapon, shield and character ability tables, the skill list and the composition
 * recipes, and answers lookups, slot states, costs and counts from them. ReadList has to run
 * before ReadComposition, and it reads the skills before the ability lines, because ability names
 * resolve against item kinds and skills alike. An id leads through a table's lookup to a position,
 * and the position to a record or its override, so two ids with one position count as the same
 * ability. Slot states decide what a slot costs, and the cost decides whether anything counts at
 * all. Prepared counts are checked against a revision number that table and override changes
 * renew.
 */
#include "game/ability_control.h"

#include <algorithm>
#include <atomic>
#include <set>

#include "game/ability_ids.h"
#include "platform/sjis.h"
#include "shell/error_log.h"
#include "shell/file.h"
#include "tables/name_lookup.h"
#include "tables/no_id.h"
#include "tables/system_data.h"
#include "tables/text_field.h"

namespace {

// Handed out by reference where no record exists, so a caller gets a readable record instead of a
// null pointer. Its position of -1 tells it from a read record, whose positions count from 0.
const SAbilityData kZeroRecord = [] {
  SAbilityData record;
  record.position = -1;
  return record;
}();

// An empty line is skipped too, which is why ReadAbilityLine may look at line[0] without a test.
bool IsSkippedLine(std::string_view line) {
  return line.empty() || (line.size() >= 2 && line[0] == '/' && line[1] == '/');
}

// The first character of a text: two bytes for a lead byte with its trail, else one.
std::string_view FirstCharacter(std::string_view text) {
  if (text.empty()) return {};
  // A lead byte at the very end of the text counts as one byte, so the cut stays inside the text.
  const size_t len =
      sjis::IsLeadByte(static_cast<unsigned char>(text[0])) && text.size() >= 2 ? 2 : 1;
  return text.substr(0, len);
}

// The first byte goes low and the second high, with 0 for a missing one: "A" gives 0x0041, the
// bytes 0x82 0xA0 give 0xA082. Filling markToId_ and searching it both depend on this one packing.
uint16_t MarkKey(std::string_view mark) {
  const auto b0 = mark.size() > 0 ? static_cast<unsigned char>(mark[0]) : 0u;
  const auto b1 = mark.size() > 1 ? static_cast<unsigned char>(mark[1]) : 0u;
  return static_cast<uint16_t>(b0 | (b1 << 8));
}

std::string WithLine(const char* utf8, const std::string& text, int line) {
  char number[32];
  std::snprintf(number, sizeof number, ",line=%d)", line);
  return SJ(utf8) + "(" + text + number;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Reading

uint64_t CAbilityControl::NextRevision() {
  // One counter serves all controls, so two of them never draw the same revision and counts
  // prepared by one do not pass for the other's.
  static std::atomic<uint64_t> next{1};
  return next++;
}

void CAbilityControl::Revise() { revision_ = NextRevision(); }

// What the ability file's lines tell the lines after them.
struct CAbilityControl::SReading {
  size_t current = 0;  // 0 weapon, 1 shield, 2 character
  // Number of the next record in the current table. Continuation lines and unknown names do not
  // advance it.
  int position = 0;
  // Stays set across a table change, down to the end of the file.
  bool sawMagicOrSkill = false;
  std::string_view lastMagicOrSkill;
  std::vector<uint16_t> marksOfTable;                    // MarkKey of each mark, sorted
  std::vector<std::pair<int, uint16_t>> characterMarks;  // (position, id)
  // Per table: the position of each id's first record (the lookup is built from it).
  std::array<std::vector<uint16_t>, 3> firstPositions;
  // The -1 of a table without records gives its lookup the size 0, as long as no alias enlarges
  // it.
  std::array<int, 3> maxIds{-1, -1, -1};
  // The ability a continuation line extends. It is kNoId at the start of a table and after an
  // unknown name, and continuation lines are then dropped.
  uint16_t lastId = kNoId;
  int lastStage = 0;
};

// Returns 0 on success, 1 or -1 when the ability file cannot be read or fails its header check, 2
// or -2 for the skill file. With 1 or -1 the old data stays; with 2 or -2 the skill list is
// already empty while the old tables remain. The revision is renewed in each case.
int CAbilityControl::ReadList(const std::string& abilityPath, const std::string& skillPath) {
  Revise();
  CFile abilityFile;
  if (abilityFile.Read(abilityPath) != 0) {
    Debug(SJ("能力データが読み込めませんでした"));
    return 1;
  }
  if (CheckDataHeader(abilityFile) != 0) return -1;

  skills_.clear();
  skillText_.Clear();
  skillIds_.Reset(0);
  CFile skillFile;
  if (skillFile.Read(skillPath) != 0) {
    Debug(SJ("skillファイルが読み込めませんでした"));
    return 2;
  }
  if (CheckDataHeader(skillFile) != 0) return -2;
  ReadSkillLines(skillFile);

  // A fresh table drops overrides and aliases along with the records. The text pool is cleared in
  // the same step because the text entries refer into it.
  for (STable& table : tables_) table = STable{};
  tableText_.Clear();
  tableText_.Reserve(abilityFile.GetSize());
  markToId_.clear();
  SReading reading;
  std::string_view line;
  while (abilityFile.ReadLineView(line) == 0) {
    if (!IsSkippedLine(line)) ReadAbilityLine(line, reading);
  }
  FinishTables(reading);
  return 0;
}

// A skill's id is kFirstSkillId plus its place in the list, so the order of the lines fixes the
// ids. Skipped lines take no place, but a line with an empty name does.
void CAbilityControl::ReadSkillLines(CFile& skillFile) {
  // Every text is kept in one pool and every record in one array sized from the file, so
  // reading makes a few allocations instead of a node and a string per line.
  skillText_.Reserve(skillFile.GetSize());
  skills_.reserve(CountLines(skillFile));
  std::string_view line;
  while (skillFile.ReadLineView(line) == 0) {
    if (IsSkippedLine(line)) continue;
    // Without a tab, find gives npos and the whole line becomes the name, with the description
    // left empty.
    const size_t tab = line.find('\t');
    SSkill skill;
    skill.name = skillText_.Add(line.substr(0, tab));
    if (tab != std::string_view::npos) skill.description = skillText_.Add(line.substr(tab + 1));
    skills_.push_back(skill);
  }
  // Each name keeps its first id.
  skillIds_.Reset(skills_.size());
  // The index gets names back through this function, so a place given to it must remain valid in
  // skills_ while the index is in use.
  const auto skillName = [this](uint32_t place) { return skillText_.View(skills_[place].name); };
  for (size_t place = 0; place < skills_.size(); ++place) {
    skillIds_.Add(skillName(static_cast<uint32_t>(place)), static_cast<uint32_t>(place), skillName);
  }
}

// Reads the rest of the line as further names for `id`. Empty cells are passed over, and an
// unknown name is logged without ending the list. When a table names an alias twice, the first
// target stays.
void CAbilityControl::AddAliases(std::string_view& cursor, STable& table, uint16_t id) {
  while (!cursor.empty()) {
    const std::string alias(ReadTextCell(cursor));
    if (alias.empty()) continue;
    const uint16_t aliasId = LookupAbilityId(alias);
    if (aliasId == kNoId) {
      Debug(SJ("CAbilityControl::ReadList 存在しない別名です") + alias);
      continue;
    }
    table.aliases.emplace(aliasId, id);
  }
}

// A line is a table separator, a continuation or a record. The cells of a record are name, mark,
// cost, stack count, value, extra, the text of stage 0, then aliases; the reads below must keep
// that order, since each one moves the cursor.
void CAbilityControl::ReadAbilityLine(std::string_view line, SReading& reading) {
  if (line[0] == '@') {
    // The first '@' line leads from weapons to shields, the second from shields to characters.
    reading.current = reading.current == 0 ? 1 : 2;
    reading.position = 0;
    // Marks have to differ only within one table, so the check starts afresh.
    reading.marksOfTable.clear();
    reading.lastId = kNoId;
    return;
  }
  STable& table = tables_[reading.current];
  auto addText = [&](uint16_t id, int stage, std::string_view text) {
    table.texts.push_back({id, stage, tableText_.Add(text)});
  };
  std::string_view cursor(line);
  const std::string name(ReadTextCell(cursor));
  if (name.empty()) {
    // A continuation line: the next stage's text of the ability before it.
    if (reading.lastId == kNoId) return;
    // Cells 2 to 6 are the mark and the four numbers, which belong to the first line of the
    // ability; they are read past to reach the text in cell 7.
    for (int cell = 2; cell <= 6; ++cell) ReadTextCell(cursor);
    ++reading.lastStage;
    addText(reading.lastId, reading.lastStage, ReadTextCell(cursor));
    AddAliases(cursor, table, reading.lastId);
    return;
  }
  const uint16_t id = LookupAbilityId(name);
  if (id == kNoId) {
    Debug(SJ("CAbilityControl::ReadList 存在しないアイテムです") + name);
    // Otherwise the continuation lines of the unknown ability would be added to the one before it.
    reading.lastId = kNoId;
    return;
  }
  std::string_view markText = ReadTextCell(cursor);
  using namespace std::string_view_literals;
  if (markText == "mg"sv) {
    markText = SJ("魔");
    reading.lastMagicOrSkill = markText;
    reading.sawMagicOrSkill = true;
  } else if (markText == "sk"sv) {
    markText = SJ("技");
    reading.lastMagicOrSkill = markText;
    reading.sawMagicOrSkill = true;
  } else if (markText.empty()) {
    markText = reading.lastMagicOrSkill;
  }
  SAbilityData record;
  record.cost = static_cast<int16_t>(ScanDecimal(ReadTextCell(cursor)));
  const int stack = ScanDecimal(ReadTextCell(cursor));
  // A count of 0 or less becomes kNoStacking, a value SlotState tests for before it calculates
  // with the count.
  record.stackCount = stack <= 0 ? SAbilityData::kNoStacking : static_cast<uint8_t>(stack & 0xFF);
  record.value = static_cast<int16_t>(ScanDecimal(ReadTextCell(cursor)));
  record.extra = ScanDecimal(ReadTextCell(cursor));
  // The mark field holds one character: a longer cell keeps its first character only.
  const std::string_view mark = FirstCharacter(markText);
  std::copy(mark.begin(), mark.end(), record.mark.begin());
  // The mg and sk marks are shared by many records, so from the first of them on a repeated mark
  // is not reported.
  if (!reading.sawMagicOrSkill) {
    // A mark of at most two bytes without a NUL is told apart by its key alone.
    std::vector<uint16_t>& marks = reading.marksOfTable;
    const uint16_t key = MarkKey(mark);
    const auto at = std::lower_bound(marks.begin(), marks.end(), key);
    if (at != marks.end() && *at == key) {
      Debug(SJ("印が被ってます:") + std::string(mark));
    } else {
      // Inserting at the lower bound keeps the list sorted for the next search.
      marks.insert(at, key);
    }
  }
  const size_t current = reading.current;
  const int position = reading.position;
  record.position = static_cast<int16_t>(position);
  table.records.push_back(record);
  std::vector<uint16_t>& first = reading.firstPositions[current];
  // Growing to at least double the size avoids a resize per line when ids rise one by one: with
  // 200 entries, id 300 makes it 400, not 301.
  if (id >= first.size()) first.resize(std::max<size_t>(id + 1u, first.size() * 2), kNoId);
  // The lookup leads to an id's first record only. A later record of the same id still takes a
  // position and counts in the table size.
  if (first[id] == kNoId) first[id] = static_cast<uint16_t>(position);
  reading.maxIds[current] = std::max<int>(reading.maxIds[current], id);
  // Only the character table feeds the map from marks to ids, so ParseAbilityMark does not know
  // weapon or shield marks.
  if (current == 2) reading.characterMarks.emplace_back(position, id);
  addText(id, 0, ReadTextCell(cursor));
  AddAliases(cursor, table, id);
  // Has to advance with each record pushed, because GetAbility uses the position as the index into
  // the records.
  ++reading.position;
  reading.lastId = id;
  reading.lastStage = 0;
}

// Turns what was collected into sorted texts, a lookup by id and the mark map. It waits for the
// last line because an alias takes precedence over the id's own record, even one that is read
// later.
void CAbilityControl::FinishTables(const SReading& reading) {
  for (size_t t = 0; t < tables_.size(); ++t) {
    STable& table = tables_[t];
    // One text per (id, stage): the one read last, as the lines overwrite each other.
    std::stable_sort(table.texts.begin(), table.texts.end(), [](const STextEntry& a, const STextEntry& b) {
      return a.id != b.id ? a.id < b.id : a.stage < b.stage;
    });
    // The stable sort leaves equal keys in file order, so the last of a run is the latest. Kept
    // entries move forward in place, which works because `kept` never passes `i`: of the keys A A
    // B, entries 1 and 2 end up at 0 and 1.
    size_t kept = 0;
    for (size_t i = 0; i < table.texts.size(); ++i) {
      const bool lastOfKey = i + 1 == table.texts.size() || table.texts[i + 1].id != table.texts[i].id ||
                             table.texts[i + 1].stage != table.texts[i].stage;
      if (lastOfKey) table.texts[kept++] = table.texts[i];
    }
    table.texts.resize(kept);

    // An id's own entry, unless it is an alias: then the entry it names (none when that id
    // has no entry).
    const std::vector<uint16_t>& first = reading.firstPositions[t];
    const auto positionOf = [&first](uint16_t id) { return id < first.size() ? first[id] : kNoId; };
    // The lookup must reach the largest alias as well, which is the last key of the ordered map:
    // with own ids up to 40 and an alias 60 it gets 61 entries.
    size_t size = static_cast<size_t>(reading.maxIds[t] + 1);
    if (!table.aliases.empty()) size = std::max<size_t>(size, table.aliases.rbegin()->first + 1u);
    table.lookup.assign(size, kNoId);
    // The list can be longer than the lookup from its growth, or shorter when an alias is the
    // largest id; entries not copied stay kNoId.
    std::copy_n(first.begin(), std::min(first.size(), size), table.lookup.begin());
    // The target is looked up among the own records and not in the lookup being changed, so the
    // order of the aliases does not matter and a chain of aliases is not followed.
    for (const auto& [id, target] : table.aliases) table.lookup[id] = positionOf(target);
  }

  const STable& characters = tables_[2];
  for (const auto& [pos, id] : reading.characterMarks) {
    const std::string mark = characters.records[static_cast<size_t>(pos)].Mark();
    // When several abilities share a mark, the one read first keeps it, since emplace does not
    // replace an entry.
    if (!mark.empty()) markToId_.emplace(MarkKey(mark), id);
  }
}

// Returns 0 on success, 1 for an unreadable file and -1 for a failed header check; both failures
// leave the old recipes in place. The cells are result, duplicate count, base and materials. A
// line with any error gives no recipe, but the lines after it are still read.
int CAbilityControl::ReadComposition(const std::string& path) {
  CFile file;
  if (file.Read(path) != 0) {
    Debug(SJ("特殊合成データが読み込めませんでした"));
    return 1;
  }
  if (CheckDataHeader(file) != 0) return -1;
  recipes_.clear();
  const INameLookup& names = GetNameLookup();
  std::string line;
  int lineNumber = 1;  // the header line
  while (file.ReadLine(line) == 0) {
    // Counted before the skip, so that blank and comment lines are included and the logged number
    // fits the file.
    ++lineNumber;
    if (IsSkippedLine(line)) continue;
    int errors = 0;
    std::string_view cursor(line);

    const std::string resultCell = ReadTextField(cursor);
    const uint16_t result = names.GetItemKindByName(resultCell);
    if (result == kNoId) {
      Debug(WithLine("特殊合成：存在しないアイテムです", resultCell, lineNumber));
      ++errors;
    }

    const std::string countCell = ReadTextField(cursor);
    // An empty cell leaves the mode off and the count at -1. Any number switches the mode on, 0 as
    // well.
    bool setMode = false;
    int count = -1;
    if (!countCell.empty()) {
      bool digits = false;
      count = ScanDecimal(countCell, &digits);
      setMode = true;
      if (!digits) {
        Debug(WithLine("特殊合成：重複の指定が不正です", countCell, lineNumber));
        ++errors;
      }
    }

    const std::string baseCell = ReadTextField(cursor);
    // 0 stands for no category: it is the answer for an unknown category name, and further down it
    // tells a base given as a single item kind from one given as a category.
    int category = 0;
    uint16_t baseKind = kNoId;
    if (!baseCell.empty() && baseCell[0] == '@') {
      const std::string categoryName = baseCell.substr(1);
      category = names.GetItemCategoryNumber(categoryName);
      if (category == 0) {
        Debug(WithLine("特殊合成：存在しない種類です", categoryName, lineNumber));
        ++errors;
      }
    } else {
      baseKind = names.GetItemKindByName(baseCell);
      if (baseKind == kNoId) {
        Debug(WithLine("特殊合成：存在しないアイテムです", baseCell, lineNumber));
        ++errors;
      }
    }

    std::vector<uint16_t> abilities;
    while (!cursor.empty()) {
      const std::string material = ReadTextField(cursor);
      // The first empty cell ends the materials, and later cells of the line are not looked at.
      if (material.empty()) break;
      const uint16_t id = LookupAbilityId(material);
      if (id == kNoId) {
        Debug(WithLine("特殊合成：存在しないアイテムです", material, lineNumber));
        ++errors;
        // Goes on with the next cell, so one line can report several unknown materials.
        continue;
      }
      abilities.push_back(id);
    }
    // Also reached when materials were given but none of them was known.
    if (abilities.empty()) {
      char text[64];
      std::snprintf(text, sizeof text, "(line=%d)", lineNumber);
      Debug(SJ("特殊合成：素材が指定されていません") + text);
      ++errors;
    }
    if (errors != 0) continue;

    SCompositionRecipe recipe;
    if (category != 0) {
      recipe.InitForCategory(result, static_cast<uint16_t>(category), abilities, setMode, count);
    } else {
      recipe.InitForKind(result, baseKind, abilities, setMode, count);
    }
    recipes_.push_back(std::move(recipe));
  }
  return 0;
}

// ---------------------------------------------------------------------------------
// Names

uint16_t CAbilityControl::LookupAbilityId(const std::string& name, CErrorLog* log) const {
  // An item kind wins over a skill of the same name. The log hears of a name only when both
  // searches fail, and a null log keeps the failure silent.
  const uint16_t kind = GetNameLookup().GetItemKindByName(name);
  if (kind != kNoId) return kind;
  const uint16_t skill = FindSkillId(name);
  if (skill == kNoId && log != nullptr) log->ReportDetail(SJ("存在しない特技です"), name);
  return skill;
}

uint16_t CAbilityControl::FindSkillId(const std::string& name) const {
  const uint32_t place = skillIds_.Find(
      name, [this](uint32_t p) { return skillText_.View(skills_[p].name); });
  // The reverse of the subtraction in SkillOf; both are cut to 16 bits and have to agree.
  return place == CNameIndex::kNone ? kNoId : static_cast<uint16_t>(kFirstSkillId + place);
}

const CAbilityControl::SSkill* CAbilityControl::SkillOf(uint16_t id, bool withDescription) const {
  // Ids are 16 bits wide: in a list longer than that, later skills take the ids of earlier
  // ones, and the latest one (holding a description, when one is asked for) answers.
  const size_t first = static_cast<uint16_t>(id - kFirstSkillId);
  if (first >= skills_.size()) return nullptr;
  // The highest place that shares this id: with 70000 skills and first = 100, 69899 / 65536 is 1,
  // so the search starts at 65636 and goes on to 100.
  size_t place = first + (skills_.size() - 1 - first) / 0x10000 * 0x10000;
  for (;; place -= 0x10000) {
    if (!withDescription || skills_[place].description.size != 0) return &skills_[place];
    // Tested before the step down, since an unsigned place below `first` would wrap instead of
    // becoming negative.
    if (place < 0x10000 + first) return nullptr;
  }
}

std::string CAbilityControl::GetSkillName(uint16_t id) const {
  const SSkill* skill = SkillOf(id, false);
  return skill == nullptr ? std::string() : std::string(skillText_.View(skill->name));
}

std::string CAbilityControl::GetSkillDescription(uint16_t id) const {
  const SSkill* skill = SkillOf(id, true);
  return skill == nullptr ? std::string() : std::string(skillText_.View(skill->description));
}

std::string CAbilityControl::GetSkillCategoryName(int category) {
  static const char* const kNames[] = {"基本技", "攻撃技", "強化技", "補助技", "特殊技"};
  if (category < 0 || category > 4) return {};
  return SJ(kNames[category]);
}

std::string CAbilityControl::GetAbilityName(uint16_t id, bool suffix) const {
  std::string name;
  // Ids up to 370 get their names from the itemNames_ callback, and the name stays empty while
  // none is set. Higher ids are looked up in the skill list, with a fixed word for those it cannot
  // name.
  if (id <= 370) {
    if (itemNames_) name = itemNames_(id);
  } else {
    name = GetSkillName(id);
    if (name.empty()) name = SJ("不明");
  }
  // Ids from 458 up never take the suffix, even when asked; GetSkillMpCost divides the ids at the
  // same border.
  if (suffix && id < 458) name += SJ("の能力");
  return name;
}

// Lists the same skills as CanSkillUseItem. One added here alone would count as using an item
// while no category is accepted for it.
bool CAbilityControl::SkillUsesItem(uint16_t skill) {
  switch (skill) {
    case ability::kReadScroll:
    case ability::kShadowShot:
    case ability::kQuickShadowShot:
    case ability::kVolley:
    case ability::kDrinkPotion:
    case ability::kThrowPotion:
    case ability::kPiercingThrow:
    case ability::kWaveStaff: return true;
    default:
      return false;
  }
}

bool CAbilityControl::CanSkillUseItem(uint16_t skill, int category) {
  switch (skill) {
    case ability::kReadScroll: return category == 6;
    case ability::kShadowShot:
    case ability::kQuickShadowShot:
    case ability::kVolley: return category == 3;
    case ability::kDrinkPotion:
    case ability::kThrowPotion: return category == 5;
    case ability::kWaveStaff: return category == 7;
    case ability::kPiercingThrow: return true;
    default: return false;
  }
}

int CAbilityControl::GetOncePerFloorFlagIndex(uint16_t skill) {
  // The place in this list is the index into the caller's flags, so reordering it would tie
  // existing flags to other skills: 463 has flag 0, 512 has flag 10. The loop bound has to follow
  // the length.
  static const uint16_t kSkills[] = {463, 483, 484, 486, 487, 490, 491, 492, 505, 508, 512};
  for (int i = 0; i < 11; ++i) {
    if (kSkills[i] == skill) return i;
  }
  return -1;
}

// Only a set flag blocks a skill. A skill outside the list, a null array or one too short for the
// index all allow it.
bool CAbilityControl::CanActivateSkill(uint16_t skill, const uint8_t* flags, size_t flagCount) {
  const int index = GetOncePerFloorFlagIndex(skill);
  if (index < 0 || flags == nullptr || static_cast<size_t>(index) >= flagCount) return true;
  return flags[index] == 0;
}

// The distance counts the same in both directions: ranks 5 and 2 give (3 + 1) * 50 = 200, equal
// ranks give 50.
int CAbilityControl::GetRewriteCost(int itemRank, int kindRank) {
  const int difference = itemRank > kindRank ? itemRank - kindRank : kindRank - itemRank;
  return (difference + 1) * 50;
}

// ---------------------------------------------------------------------------------
// Tables

bool CAbilityControl::HasAbilityTable(int category) {
  return category == kWeaponTable || category == kShieldTable || category == kCharacterTable;
}

// Maps the table constants to the order in which the file's sections fill the array. Any other
// value gives null, which the callers test for.
const CAbilityControl::STable* CAbilityControl::TableOf(int table) const {
  switch (table) {
    case kWeaponTable: return &tables_[0];
    case kShieldTable: return &tables_[1];
    case kCharacterTable: return &tables_[2];
    default: return nullptr;
  }
}

CAbilityControl::STable* CAbilityControl::TableOf(int table) {
  // The cast only takes back the const added for this call, as the object is not const here.
  return const_cast<STable*>(static_cast<const CAbilityControl*>(this)->TableOf(table));
}

// Needed for texts, which are stored under the main id; records are reached through the lookup,
// where aliases are already resolved. An id that is no alias, or an unknown table, gives the id
// back unchanged.
uint16_t CAbilityControl::ResolveAlias(int table, uint16_t id) const {
  const STable* t = TableOf(table);
  if (t == nullptr || id == kNoId) return id;
  const auto it = t->aliases.find(id);
  return it == t->aliases.end() ? id : it->second;
}

// An alias and its target give the same position, which is why the counting methods compare
// positions and not ids. kNoId means that the table or the record does not exist.
uint16_t CAbilityControl::GetAbilityIndex(int table, uint16_t id) const {
  const STable* t = TableOf(table);
  if (t == nullptr || id >= t->lookup.size()) return kNoId;
  return t->lookup[id];
}

bool CAbilityControl::HasAbility(int table, uint16_t id) const {
  return GetAbilityIndex(table, id) != kNoId;
}

int CAbilityControl::GetTableSize(int table) const {
  const STable* t = TableOf(table);
  return t == nullptr ? 0 : static_cast<int>(t->records.size());
}

// Overrides are kept by position, so one holds for an ability's aliases too; baseOnly reads past
// them. A missing record is logged and answered with kZeroRecord, so callers that expect gaps ask
// HasAbility first.
const SAbilityData& CAbilityControl::GetAbility(int table, uint16_t id, bool baseOnly) const {
  const STable* t = TableOf(table);
  const uint16_t position = GetAbilityIndex(table, id);
  if (t != nullptr && position != kNoId) {
    if (!baseOnly && !t->overrides.empty()) {
      const auto it = t->overrides.find(position);
      if (it != t->overrides.end()) return it->second;
    }
    if (position < t->records.size()) return t->records[position];
  }
  const char* what = table == kWeaponTable   ? "不正な武器能力データにアクセスしました"
                     : table == kShieldTable ? "不正な盾能力データにアクセスしました"
                                             : "不正なキャラクタ能力データにアクセスしました";
  Debug(SJ(what) + std::to_string(id) + "," + std::to_string(position));
  return kZeroRecord;
}

std::string CAbilityControl::GetAbilityText(int table, uint16_t id, int stage,
                                            bool baseOnly) const {
  const STable* t = TableOf(table);
  // A missing ability gives an empty text without a log entry. The message at the end is for an
  // ability that exists but has no text at this stage.
  if (t == nullptr || !HasAbility(table, id)) return {};
  const uint16_t main = ResolveAlias(table, id);
  // For an ability that does not stack, every stage asked for is answered with the text of stage
  // 0.
  if (GetAbility(table, main, baseOnly).stackCount == SAbilityData::kNoStacking) stage = 0;
  if (!baseOnly) {
    const auto it = t->overrideTexts.find({main, stage});
    if (it != t->overrideTexts.end()) return it->second;
  }
  // The binary search relies on the order by id and then stage that FinishTables leaves.
  const auto it = std::lower_bound(t->texts.begin(), t->texts.end(), std::make_pair(main, stage),
                                   [](const STextEntry& e, const std::pair<uint16_t, int>& key) {
                                     return e.id != key.first ? e.id < key.first : e.stage < key.second;
                                   });
  if (it != t->texts.end() && it->id == main && it->stage == stage) {
    return std::string(tableText_.View(it->text));
  }
  const char* what = table == kWeaponTable   ? "不正な武器能力テキストにアクセスしました"
                     : table == kShieldTable ? "不正な盾能力テキストにアクセスしました"
                                             : "不正なキャラクター能力テキストにアクセスしました";
  Debug(SJ(what) + std::to_string(id) + "," + std::to_string(stage));
  return {};
}

void CAbilityControl::SetAbilityOverride(int table, uint16_t id, const SAbilityData& record,
                                         const std::vector<std::string>& texts) {
  STable* t = TableOf(table);
  const uint16_t position = GetAbilityIndex(table, id);
  if (t == nullptr || position == kNoId) return;
  const uint16_t main = ResolveAlias(table, id);
  // Comes after the checks, so a refused override does not make prepared counts stale.
  Revise();
  // An override already set for this position stays until ClearOverrides, because emplace does not
  // replace it. The same holds for each stage's text.
  t->overrides.emplace(position, record);
  for (size_t stage = 0; stage < texts.size(); ++stage) {
    t->overrideTexts.emplace(std::make_pair(main, static_cast<int>(stage)), texts[stage]);
  }
}

void CAbilityControl::ClearOverrides() {
  Revise();
  for (STable& t : tables_) {
    t.overrides.clear();
    t.overrideTexts.clear();
  }
}

// Takes one mark off the cursor even when it is unknown, so a loop over a string of marks always
// moves on. kNoId alone therefore does not mean the end; an empty cursor does.
uint16_t CAbilityControl::ParseAbilityMark(std::string_view& cursor, CErrorLog* log) const {
  if (cursor.empty()) return kNoId;
  const std::string_view mark = FirstCharacter(cursor);
  cursor.remove_prefix(mark.size());
  const auto it = markToId_.find(MarkKey(mark));
  if (it != markToId_.end()) return it->second;
  if (log != nullptr) log->ReportDetail(SJ("存在しない特技です"), mark);
  return kNoId;
}

int CAbilityControl::GetSkillMpCost(uint16_t skill) const {
  const SAbilityData& record = GetAbility(kCharacterTable, skill);
  // Skills above 457 carry their MP cost in the extra column. For the others it follows from the
  // ability cost: 3 gives 3 * 5 + 5 = 20, and 0 or less gives 5.
  if (skill > 457) return record.extra;
  return std::max<int>(record.cost, 0) * 5 + 5;
}

// ---------------------------------------------------------------------------------
// Slots and counting

int CAbilityControl::SlotState(int table, const uint16_t* sequence, int length,
                               int slot) const {
  if (slot < 0 || slot >= length) return kSlotInactive;
  const uint16_t position = GetAbilityIndex(table, sequence[slot]);
  if (position == kNoId) return kSlotInactive;
  const int stack = GetAbility(table, sequence[slot]).stackCount;
  // Abilities that do not stack are active in every slot, repeats included, and skip the counting
  // below.
  if (stack == SAbilityData::kNoStacking) return kSlotNoStacking;
  // Each earlier slot with the same position uses up one of the stack. With a stack count of 3 the
  // first copy has 2 left and the second 1, both incomplete; the third has 0 and is complete; a
  // fourth has -1 and is inactive. The number of earlier copies goes above the low byte, where
  // SlotText reads it as the text stage.
  int left = stack - 1;
  int earlier = 0;
  for (int i = 0; i < slot; ++i) {
    if (GetAbilityIndex(table, sequence[i]) == position) {
      --left;
      ++earlier;
    }
  }
  if (left == 0) return stack == 1 ? kSlotSingle : earlier * 256 + kSlotComplete;
  if (left > 0) return earlier * 256 + kSlotIncomplete;
  return kSlotInactive;
}

int CAbilityControl::GetItemSlotState(const SItemAbilities& item, int slot) const {
  if (!HasAbilityTable(item.category)) return kSlotInactive;
  // The item's own kind is slot 0, ahead of its ten slots, so it uses up the stack first.
  std::array<uint16_t, 11> sequence{};
  sequence[0] = item.kind;
  std::copy(item.slots.begin(), item.slots.end(), sequence.begin() + 1);
  return SlotState(item.category, sequence.data(), static_cast<int>(sequence.size()), slot);
}

// The item's own kind is free, and so is a slot that is inactive because its stack is used up. The
// first empty slot ends the sum, so the slots have to be filled without gaps.
int CAbilityControl::GetItemAbilityCost(const SItemAbilities& item) const {
  if (!HasAbilityTable(item.category)) return 0;
  int cost = 0;
  for (int slot = 1; slot <= 10; ++slot) {
    const uint16_t id = item.slots[static_cast<size_t>(slot - 1)];
    if (id == kNoId) break;
    if (GetItemSlotState(item, slot) != kSlotInactive) cost += GetAbility(item.category, id).cost;
  }
  return cost;
}

int CAbilityControl::CountItemAbility(const SItemAbilities& item, uint16_t id) const {
  if (!HasAbilityTable(item.category)) return 0;
  const uint16_t position = GetAbilityIndex(item.category, id);
  if (position == kNoId) return 0;
  // Abilities beyond the item's capacity switch every ability off, its own kind too.
  if (GetItemAbilityCost(item) > item.slotCount) return 0;
  int count = GetAbilityIndex(item.category, item.kind) == position ? 1 : 0;
  // Sealing switches off the added abilities only; the item's own kind still counts.
  if (!item.sealed) {
    for (uint16_t slot : item.slots) {
      if (slot == kNoId) break;
      if (GetAbilityIndex(item.category, slot) == position) ++count;
    }
  }
  return std::min<int>(count, GetAbility(item.category, id).stackCount);
}

// An inactive state is answered before the id is used, so callers pass kNoId with it. For the
// others the part of the state above the low byte chooses the stage.
std::string CAbilityControl::SlotText(int table, uint16_t id, int state, bool firstLine) const {
  if (state == kSlotInactive) return SJ("#n効果なし");
  std::string text = GetAbilityText(table, id, state >> 8);
  // The loop steps by whole Shift-JIS characters, because a trail byte can equal the backslash and
  // would otherwise be taken for the start of a break. The minimum of 1 keeps it moving.
  if (firstLine) {
    // A line break is a line feed or the two characters "\n" of the text markup.
    for (size_t i = 0; i < text.size(); i += std::max<size_t>(1, sjis::CharLength(text, i))) {
      if (text[i] == '\n' || (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n')) {
        text.resize(i);
        break;
      }
    }
  }
  return text;
}

std::string CAbilityControl::GetItemSlotText(const SItemAbilities& item, int slot,
                                             bool firstLine) const {
  const int state = GetItemSlotState(item, slot);
  // Has to come before the slot is used as an index: a slot out of range is reported as inactive
  // and ends here.
  if (state == kSlotInactive) return SlotText(item.category, kNoId, state, firstLine);
  const uint16_t id = slot == 0 ? item.kind : item.slots[static_cast<size_t>(slot - 1)];
  return SlotText(item.category, id, state, firstLine);
}

std::string CAbilityControl::GetCharacterSlotText(const SCharacterAbilities& character,
                                                  int slot, bool firstLine) const {
  const int state = GetCharacterSlotState(character, slot);
  if (state == kSlotInactive) return SlotText(kCharacterTable, kNoId, state, firstLine);
  // Slots 0 to 7 are the innate abilities and 8 to 17 the learned ones, so learned[0] is slot 8.
  const uint16_t id = slot < 8 ? character.innate[static_cast<size_t>(slot)]
                               : character.learned[static_cast<size_t>(slot - 8)];
  return SlotText(kCharacterTable, id, state, firstLine);
}

int CAbilityControl::GetCharacterSlotState(const SCharacterAbilities& character,
                                           int slot) const {
  // The innate abilities come first and use up the stack first, so a learned copy of an innate
  // ability can be inactive.
  std::array<uint16_t, 18> sequence{};
  std::copy(character.innate.begin(), character.innate.end(), sequence.begin());
  std::copy(character.learned.begin(), character.learned.end(), sequence.begin() + 8);
  return SlotState(kCharacterTable, sequence.data(), static_cast<int>(sequence.size()), slot);
}

// Learned abilities cost only where their slot is active, and an empty slot among them is passed
// over without ending the sum. Innate ones, when asked for, cost their full amount without a look
// at the slot state.
int CAbilityControl::GetCharacterAbilityCost(const SCharacterAbilities& character,
                                             bool withInnate) const {
  int cost = 0;
  for (int i = 0; i < 10; ++i) {
    const uint16_t id = character.learned[static_cast<size_t>(i)];
    if (id == kNoId) continue;
    if (GetCharacterSlotState(character, 8 + i) != kSlotInactive) {
      cost += GetAbility(kCharacterTable, id).cost;
    }
  }
  if (withInnate) {
    for (uint16_t id : character.innate) {
      if (id != kNoId && HasAbility(kCharacterTable, id)) {
        cost += GetAbility(kCharacterTable, id).cost;
      }
    }
  }
  return cost;
}

int CAbilityControl::CountCharacterAbility(const SCharacterAbilities& character,
                                           uint16_t id) const {
  if (!character.hasMonsterType) return 0;
  const uint16_t position = GetAbilityIndex(kCharacterTable, id);
  if (position == kNoId) return 0;
  // Only learned abilities are held against the capacity, but exceeding it switches the innate
  // ones off as well.
  if (GetCharacterAbilityCost(character, false) > character.capacity) return 0;
  int count = 0;
  for (uint16_t innate : character.innate) {
    if (innate == kNoId) break;
    if (GetAbilityIndex(kCharacterTable, innate) == position) ++count;
  }
  for (uint16_t learned : character.learned) {
    if (learned == kNoId) break;
    if (GetAbilityIndex(kCharacterTable, learned) == position) ++count;
  }
  return std::min<int>(count, GetAbility(kCharacterTable, id).stackCount);
}

int CAbilityControl::CountCharacterAbilityUnsealed(const SCharacterAbilities& character,
                                                   uint16_t id) const {
  if (!character.hasMonsterType || character.sealed || character.substitute) return 0;
  return CountCharacterAbility(character, id);
}

// Counts all abilities of a character in one pass, so that a later question need not walk the
// slots again. The counts are filled even when `countable` is false, so whoever reads them has to
// test that first.
void CAbilityControl::PrepareCounts(const SCharacterAbilities& character,
                                    SCharacterAbilityCounts& counts) const {
  counts.abilityRevision = revision_;
  counts.learnedCost = GetCharacterAbilityCost(character, false);
  counts.totalCost = GetCharacterAbilityCost(character, true);
  counts.countable = character.hasMonsterType && counts.learnedCost <= character.capacity;
  counts.present = 0;
  counts.positionMask = 0;
  counts.positions.fill(kNoId);
  counts.counts.fill(0);
  // The innate slots up to the first empty one, then the learned ones up to theirs, as
  // CountCharacterAbility walks them.
  auto add = [&](uint16_t id) {
    const uint16_t position = GetAbilityIndex(kCharacterTable, id);
    if (position == kNoId) return;
    size_t i = 0;
    while (i < counts.present && counts.positions[i] != position) ++i;
    if (i == counts.present) {
      counts.positions[i] = position;
      // One bit per position modulo 64. A clear bit proves that a position is absent; a set one
      // does not prove it present, since positions 3 and 67 share bit 3.
      counts.positionMask |= uint64_t{1} << (position & 63);
      ++counts.present;
    }
    ++counts.counts[i];
  };
  for (uint16_t innate : character.innate) {
    if (innate == kNoId) break;
    add(innate);
  }
  for (uint16_t learned : character.learned) {
    if (learned == kNoId) break;
    add(learned);
  }
  // The stack limit belongs to the position, whichever of its ids is asked for.
  for (size_t i = 0; i < counts.present; ++i) {
    const uint16_t position = counts.positions[i];
    const STable& table = tables_[2];
    // Finds the record by position, override first, because GetAbility would need an id and only
    // positions are kept here.
    const auto it = table.overrides.find(position);
    const SAbilityData& record = it != table.overrides.end() ? it->second
                                 : position < table.records.size() ? table.records[position]
                                                                   : kZeroRecord;
    counts.counts[i] = static_cast<int16_t>(std::min<int>(counts.counts[i], record.stackCount));
  }
}

void CAbilityControl::PrepareCounts(const SItemAbilities& item, SItemAbilityCounts& counts) const {
  // The copied item and the revision are what CountItemAbility compares to see whether these
  // counts still hold.
  counts.set = item;
  counts.revision = revision_;
  counts.positions.fill(kNoId);
  counts.countable = HasAbilityTable(item.category) && GetItemAbilityCost(item) <= item.slotCount;
  if (!counts.countable) return;
  counts.positions[0] = GetAbilityIndex(item.category, item.kind);
  if (item.sealed) return;
  size_t n = 1;
  for (uint16_t slot : item.slots) {
    if (slot == kNoId) break;
    // An ability without a record is stored as kNoId, which matches no question, as the count
    // returns early for such an id.
    counts.positions[n++] = GetAbilityIndex(item.category, slot);
  }
}

int CAbilityControl::CountItemAbility(const SItemAbilities& item, uint16_t id,
                                      SItemAbilityCounts& counts) const {
  if (!HasAbilityTable(item.category)) return 0;
  // Prepares again when the item differs or the tables or overrides have changed, so one counts
  // object can serve changing items at the price of a new pass.
  if (counts.revision != revision_ || !(counts.set == item)) PrepareCounts(item, counts);
  if (!counts.countable) return 0;
  const uint16_t position = GetAbilityIndex(item.category, id);
  if (position == kNoId) return 0;
  int count = 0;
  for (uint16_t slot : counts.positions) count += slot == position ? 1 : 0;
  if (count == 0) return 0;
  return std::min<int>(count, GetAbility(item.category, id).stackCount);
}

// Equal counts cancel out: with one of each, or none at all, neither this nor IsIceNatured is
// true.
bool CAbilityControl::IsFireNatured(const SCharacterAbilities& character) const {
  return CountCharacterAbilityUnsealed(character, ability::kFireNature) >
         CountCharacterAbilityUnsealed(character, ability::kIceNature);
}

bool CAbilityControl::IsIceNatured(const SCharacterAbilities& character) const {
  return CountCharacterAbilityUnsealed(character, ability::kIceNature) >
         CountCharacterAbilityUnsealed(character, ability::kFireNature);
}

// Returns false when the item is unchanged. Gold plating and the extra slot change a field of the
// item instead of taking a slot, and leave the last added ability reset. The cost is not held
// against slotCount here; an excess shows when abilities are counted.
bool CAbilityControl::AddItemAbility(SItemAbilities& item, uint16_t id) {
  ResetLastAdded();
  if (!HasAbilityTable(item.category) || !HasAbility(item.category, id)) return false;
  if ((item.category == kWeaponTable && id == ability::kWeaponGoldPlated) ||
      (item.category == kShieldTable && id == ability::kShieldGoldPlated)) {
    if (item.plating >= 5) return false;
    item.plating = 5;
    return true;
  }
  if (id == ability::kExtraSlot) {
    if (item.slotCount >= 99) return false;
    ++item.slotCount;
    return true;
  }
  // The newest ability goes to the front and the others move back by one; when all slots are
  // filled, the last one drops out.
  std::move_backward(item.slots.begin(), item.slots.end() - 1, item.slots.end());
  item.slots[0] = id;
  lastAdded_ = id;
  if (id == ability::kDigging && (item.category == kWeaponTable || item.category == kShieldTable)) {
    item.stateByte = 0;
  }
  return true;
}

bool CAbilityControl::AddCharacterAbility(SCharacterAbilities& character, uint16_t id) {
  ResetLastAdded();
  if (!character.hasMonsterType || !HasAbility(kCharacterTable, id)) return false;
  // As with items, the newest goes first and a full list loses its last ability. The innate
  // abilities are not touched.
  std::move_backward(character.learned.begin(), character.learned.end() - 1,
                     character.learned.end());
  character.learned[0] = id;
  lastAdded_ = id;
  return true;
}

// Here `slot` counts from 0 within item.slots, while the slot state methods use 0 for the item's
// own kind, so their slot 1 is slot 0 here. The gap has to be closed because costs and counts stop
// at the first kNoId.
void CAbilityControl::RemoveAbilitySlot(SItemAbilities& item, int slot) {
  if (slot < 0 || slot >= static_cast<int>(item.slots.size())) return;
  std::move(item.slots.begin() + slot + 1, item.slots.end(), item.slots.begin() + slot);
  item.slots.back() = kNoId;
}

// The first matching recipe in file order wins. -1 means that none matches or that the item is
// registered.
int CAbilityControl::FindRecipeResult(const SItemAbilities& item, bool registered) const {
  if (registered) return -1;
  for (const SCompositionRecipe& recipe : recipes_) {
    // A recipe that would give the kind the item already has is passed over, so a later one can
    // still match.
    if (recipe.result < 0 || recipe.result == item.kind) continue;
    if (recipe.Match(item.kind, item.category, item.slots)) return recipe.result;
  }
  return -1;
}
