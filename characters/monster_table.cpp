/*
 * Loads the monster types from a text table and answers questions about them by id, name or
 * attribute. Reading fills one array whose index is the type id, then derives the attribute lists,
 * the name index and the catalogue numbers from it, so these hold only as long as the array is
 * unchanged. Dungeon overrides sit in a separate map that record lookups consult first, while the
 * name index, attribute lists and catalogue numbers keep describing the built-in records. Reading
 * and changes to the overrides draw a new revision.
 */
#include "characters/monster_table.h"

#include <algorithm>
#include <atomic>

#include "characters/monster_definition.h"
#include "game/ability_control.h"
#include "shell/file.h"
#include "tables/name_lookup.h"
#include "tables/no_id.h"
#include "tables/system_data.h"
#include "tables/text_field.h"

namespace {

const MonsterRecord kBlankRecord{};
const std::vector<uint16_t> kNoTypes;

// The value is cut to 16 bits before the test, so 65536 becomes 0 and then 1, just like an empty
// or zero cell.
uint16_t AtLeastOne(int value) {
  const auto v = static_cast<uint16_t>(value);
  return v == 0 ? 1 : v;
}

// Only the first character of the cell counts.
uint16_t SizeClassOf(std::string_view cell) {
  if (cell.empty()) return 0;
  switch (cell[0]) {
    case 'l': return 2;
    case 'p': return 4;
    case 's': return 1;
    default: return 0;
  }
}

}  // namespace

uint64_t CMonsterTable::NextRevision() {
  // One counter serves all tables, and being atomic it gives distinct numbers even to tables
  // revised on different threads. Starting at 1 leaves 0 free to mean no revision.
  static std::atomic<uint64_t> next{1};
  return next++;
}

int CMonsterTable::ReadMonsterTable(const std::string& path, const CAbilityControl& abilities) {
  // The revision is drawn before anything can fail, so each return path below leaves a new one.
  Revise();
  BuildMonsterKeywordMaps();
  CFile file;
  if (file.Read(path) != 0) {
    records_.push_back(MonsterRecord{});
    return 1;
  }
  records_.clear();
  // The index and the lists hold positions in records_, so they are emptied along with it, before
  // the header check can return.
  nameToType_.Reset(0);
  for (auto& list : attributeLists_) list.clear();
  if (CheckDataHeader(file) != 0) return -1;

  const INameLookup& names = GetNameLookup();
  // Room for a record a line: a family closed early adds blank records, so a strange
  // file may still grow the array, but the shipped one never does.
  records_.reserve(CountLines(file) + 3);
  // Holds the type id of the family's first rank, not the family's number: it moves in steps of 4,
  // and family + rank is the index of the next record.
  int family = 0;
  int rank = 0;
  std::string_view line;
  while (file.ReadLineView(line) == 0) {
    std::string_view cursor(line);
    const std::string_view name = line.starts_with("//") ? std::string_view() : ReadTextCell(cursor);
    if (name.empty()) {
      // Several closing lines in a row count as one, because rank is already 0 after the first.
      // With family 24 and two rows read, blanks fill 26 and 27 and the next family starts at 28.
      if (rank != 0) {
        while (rank < 4) {
          records_.push_back(MonsterRecord{});
          ++rank;
        }
        family += 4;
        rank = 0;
      }
      continue;
    }
    if (rank >= 4) {
      // A fifth row would be numbered into the next family's ids; the family is closed
      // first so type ids and table positions stay the same.
      family += 4;
      rank = 0;
    }
    // The reference holds only until the array next grows, so it must not be kept beyond this row.
    MonsterRecord& record = records_.emplace_back();
    record.name.assign(name);
    // Each ReadTextCell call takes the next cell from the cursor, so the order of these statements
    // is the column order of the file. Here any text at all means promotable.
    record.promotable = ReadTextCell(cursor).empty() ? 0 : 1;
    record.baseLevel = AtLeastOne(ScanDecimal(ReadTextCell(cursor)));
    record.allyMaxLevel = AtLeastOne(ScanDecimal(ReadTextCell(cursor)));
    record.expGrowth = AtLeastOne(ScanDecimal(ReadTextCell(cursor)));
    record.magic = static_cast<uint16_t>(ScanDecimal(ReadTextCell(cursor)));
    record.maxHp = static_cast<uint16_t>(ScanDecimal(ReadTextCell(cursor)));
    record.attack = static_cast<uint16_t>(ScanDecimal(ReadTextCell(cursor)));
    record.defence = static_cast<uint16_t>(ScanDecimal(ReadTextCell(cursor)));
    record.experience = static_cast<uint32_t>(ScanDecimal(ReadTextCell(cursor)));
    record.attributes = ParseMonsterAttributes(ReadTextCell(cursor));
    record.dropChance = static_cast<uint16_t>(ScanDecimal(ReadTextCell(cursor)));
    record.dropItem = names.GetItemKindByName(std::string(ReadTextCell(cursor)));
    const std::string_view sleep = ReadTextCell(cursor);
    record.initialSleep = sleep.empty() ? uint16_t{kSleepDefault} : ParseInitialSleep(sleep);
    record.behaviour = ParseBehaviour(ReadTextCell(cursor));
    std::string_view heartCursor = ReadTextCell(cursor);
    record.heartAbility = abilities.ParseAbilityMark(heartCursor);
    std::string_view skillCursor = ReadTextCell(cursor);
    // Marks beyond kSkillCount are ignored, and slots without a mark keep the record's default.
    for (int i = 0; i < MonsterRecord::kSkillCount && !skillCursor.empty(); ++i) {
      record.skills[static_cast<size_t>(i)] = abilities.ParseAbilityMark(skillCursor);
    }
    record.skillChance = static_cast<uint16_t>(ScanDecimal(ReadTextCell(cursor)));
    record.shortName.assign(ReadTextCell(cursor));
    record.description.assign(ReadTextCell(cursor));
    record.sizeClass = SizeClassOf(ReadTextCell(cursor));
    record.extraValue = static_cast<uint16_t>(ScanDecimal(ReadTextCell(cursor)));
    record.present = 1;

    const auto type = static_cast<uint16_t>(family + rank);
    // Types below 24 go to list 0 whatever attributes they have, so a search by attribute does not
    // return them.
    if (type < 24 || record.attributes == 0) {
      attributeLists_[0].push_back(type);
    } else {
      // Bit n leads to list n + 1, and a type with several bits stands in several lists:
      // attributes 5 puts it in lists 1 and 3.
      for (int bit = 0; bit < 6; ++bit) {
        if ((record.attributes & (1u << bit)) != 0) {
          attributeLists_[static_cast<size_t>(bit + 1)].push_back(type);
        }
      }
    }
    ++rank;
  }
  while (records_.size() % 4 != 0) records_.push_back(MonsterRecord{});
  // Each name keeps its first type.
  nameToType_.Reset(records_.size());
  for (size_t type = 0; type < records_.size(); ++type) {
    if (records_[type].present == 0) continue;
    // The index stores positions and gets the names through the callback, so it is built only
    // after the array has its final size.
    nameToType_.Add(records_[type].name, static_cast<uint32_t>(type), [this](uint32_t place) {
      return std::string_view(records_[place].name);
    });
  }
  AssignCatalogueNumbers();
  return 0;
}

// Numbers the present types from 0 without gaps. The key uses the base level of the family's first
// rank, which keeps a family together even when its later ranks have other levels; families of
// equal level follow in id order. Type 30 takes the level of type 28: at level 5 its key is 5 *
// 65536 + 30.
void CMonsterTable::AssignCatalogueNumbers() {
  std::vector<std::pair<uint32_t, size_t>> keys;
  for (size_t type = 0; type < records_.size(); ++type) {
    if (records_[type].present == 0) continue;
    const uint32_t level = records_[type - type % 4].baseLevel;
    keys.emplace_back(level * 65536u + static_cast<uint32_t>(type), type);
  }
  std::sort(keys.begin(), keys.end());
  uint16_t number = 0;
  for (const auto& [key, type] : keys) records_[type].catalogueNumber = number++;
}

const MonsterRecord& CMonsterTable::GetMonsterRecord(int type, bool baseOnly) const {
  // Overrides are looked up before the range check, so one stored for an id outside the table is
  // still found.
  if (!baseOnly && !overrides_.empty()) {
    const auto it = overrides_.find(type);
    if (it != overrides_.end()) return it->second;
  }
  if (type < 0 || type >= GetTypeCount()) return kBlankRecord;
  return records_[static_cast<size_t>(type)];
}

std::string CMonsterTable::GetMonsterName(int type, bool baseOnly) const {
  const std::string& base = GetMonsterRecord(type, true).name;
  if (baseOnly) return base;
  const std::string& current = GetMonsterRecord(type).name;
  // An override without a name shows the built-in one. The short name and the description fall
  // back in the same way.
  return current.empty() ? base : current;
}

std::string CMonsterTable::GetMonsterShortName(int type, bool baseOnly) const {
  const std::string& base = GetMonsterRecord(type, true).shortName;
  if (baseOnly) return base;
  const std::string& current = GetMonsterRecord(type).shortName;
  return current.empty() ? base : current;
}

std::string CMonsterTable::GetMonsterDescription(int type, bool baseOnly) const {
  const std::string& base = GetMonsterRecord(type, true).description;
  if (baseOnly) return base;
  const std::string& current = GetMonsterRecord(type).description;
  return current.empty() ? base : current;
}

int CMonsterTable::SetMonsterOverride(int type, const MonsterRecord& record) {
  MonsterRecord copy = record;
  copy.present = 1;
  // emplace leaves an existing entry as it is, so the first override of a type stands until
  // ClearOverrides.
  overrides_.emplace(type, std::move(copy));
  Revise();
  return 0;
}

// Searches the built-in names only; a name that an override brings in is not found here.
uint16_t CMonsterTable::FindMonsterIdByName(const std::string& name) const {
  const uint32_t place = nameToType_.Find(
      name, [this](uint32_t p) { return std::string_view(records_[p].name); });
  return place == CNameIndex::kNone ? kNoId : static_cast<uint16_t>(place);
}

// With several bits set the highest decides: 4 and 5 both give list 3. Flag 512 gives index 10,
// one past the last list, and so the empty result.
const std::vector<uint16_t>& CMonsterTable::GetMonstersWithAttribute(uint32_t flag) const {
  flag &= 0xFFFF;
  size_t index = 0;
  if (flag != 0 && flag <= 512) {
    while ((1u << index) <= flag) ++index;  // whole part of log2(flag) + 1
  }
  return index < attributeLists_.size() ? attributeLists_[index] : kNoTypes;
}

// Uses the dungeon's record where there is one. Base level 40 with a single skill of cost 2 gives
// (40 / 16 + 1 + 2) * 5 = 25.
int CMonsterTable::GetMonsterValue(int type, const CAbilityControl& abilities) const {
  const MonsterRecord& record = GetMonsterRecord(type);
  int value = record.baseLevel / 16 + 1;
  for (uint16_t skill : record.skills) {
    if (skill != kNoId &&
        abilities.HasAbility(CAbilityControl::kCharacterTable, skill)) {
      value += abilities.GetAbility(CAbilityControl::kCharacterTable, skill).cost;
    }
  }
  return std::max(value, 1) * 5;
}

void CMonsterTable::SortMonsterCatalogue(std::vector<uint16_t>& out, int mode,
                                         const std::function<int(int)>& defeatCount) const {
  out.clear();
  std::vector<std::pair<uint16_t, uint16_t>> byNumber;  // (catalogue number, type)
  for (int type = 20; type < GetTypeCount(); ++type) {
    const MonsterRecord& base = records_[static_cast<size_t>(type)];
    // Presence and catalogue number come from the built-in record, whereas the sorts below compare
    // the values of the record in force.
    if (base.present == 0 || defeatCount(type) < 1) continue;
    byNumber.emplace_back(base.catalogueNumber, static_cast<uint16_t>(type));
  }
  std::sort(byNumber.begin(), byNumber.end());
  for (const auto& entry : byNumber) out.push_back(entry.second);
  if (mode == 1) {
    // The stable sort keeps catalogue order among equal short names.
    std::stable_sort(out.begin(), out.end(), [this](uint16_t a, uint16_t b) {
      return GetMonsterRecord(a).shortName < GetMonsterRecord(b).shortName;
    });
    return;
  }
  if (mode < 2 || mode > 6) return;
  // 64-bit keys: a large experience times 4096 keeps its order instead of wrapping.
  struct SKeyed {
    uint64_t key;
    uint16_t type;
  };
  std::vector<SKeyed> keyed;
  for (size_t p = 0; p < out.size(); ++p) {
    const uint16_t type = out[p];
    const MonsterRecord& record = GetMonsterRecord(type);
    const int defeats = defeatCount(type);
    const auto position = static_cast<uint64_t>(p);
    // Types short of the needed defeats share one value, so among themselves they stay in
    // catalogue order.
    auto value = [&](int needed, uint64_t v) { return defeats < needed ? uint64_t{0xFFFF} : v; };
    uint64_t key = 0;
    switch (mode) {
      // The position in the low part settles ties by catalogue order and must stay below the
      // multiplier. Experience 300 at position 7 gives 300 * 4096 + 7 = 1228807.
      case 2: key = value(50, record.experience) * 4096u + position; break;
      case 3: key = value(100, record.baseLevel) * 65536u + position; break;
      case 4: key = value(200, record.maxHp) * 65536u + position; break;
      case 5: key = value(250, record.attack) * 65536u + position; break;
      default: key = value(300, record.defence) * 65536u + position; break;
    }
    keyed.push_back({key, type});
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const SKeyed& a, const SKeyed& b) { return a.key < b.key; });
  for (size_t i = 0; i < keyed.size(); ++i) out[i] = keyed[i].type;
}
