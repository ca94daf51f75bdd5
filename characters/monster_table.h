// The monster types of the game, read at start-up from "モンスター.txt". Rows come in
// families of four ranks (type id = family * 4 + rank); a "//" line or a line with an
// empty first cell closes a family, the missing ranks become blank records and the next
// family starts at the next multiple of four. A dungeon's monster configuration table
// overrides whole records. The roster owns one of these.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tables/name_index.h"
#include "tables/no_id.h"
#include "tables/system_records.h"

class CAbilityControl;

class CMonsterTable {
 public:
  static constexpr int kAttributeListCount = 10;

  // 0 read; 1 the file cannot be read (one blank record is appended, nothing else
  // changes); -1 the file lacks the data header (the table is left empty). Item names
  // are looked up through the name lookup, ability marks in `abilities`.
  int ReadMonsterTable(const std::string& path, const CAbilityControl& abilities);

  int GetTypeCount() const { return static_cast<int>(records_.size()); }
  // The dungeon's record of the type unless `baseOnly`, else the table's; the blank
  // record for an id outside the table.
  const MonsterRecord& GetMonsterRecord(int type, bool baseOnly = false) const;
  std::string GetMonsterName(int type, bool baseOnly = false) const;
  std::string GetMonsterShortName(int type, bool baseOnly = false) const;
  std::string GetMonsterDescription(int type, bool baseOnly = false) const;

  // Stores a copy (marked present) unless the type already has one; 0.
  int SetMonsterOverride(int type, const MonsterRecord& record);
  void ClearOverrides() {
    overrides_.clear();
    Revise();
  }
  // Changes whenever the records or their overrides change; never 0, and never the value
  // of another table object, so what a character keeps of its record cannot be mistaken
  // for current after a change.
  uint64_t GetRevision() const { return revision_; }

  // Type id of a display name (the first type with it); kNoId when unknown.
  uint16_t FindMonsterIdByName(const std::string& name) const;
  // The types standing in the attribute list of a flag: list 0 for flag 0 or a flag
  // above 512, else the whole part of log2(flag) + 1; empty beyond the ten lists.
  const std::vector<uint16_t>& GetMonstersWithAttribute(uint32_t flag) const;
  // (base level / 16 + 1 + the cost of each skill) at least 1, times 5.
  int GetMonsterValue(int type, const CAbilityControl& abilities) const;
  static bool IsOrdinaryMonsterType(int type) { return type > 23; }

  // The monster catalogue: every type from 20 on whose built-in record is present and
  // that has been defeated at least once, in catalogue order (mode 0), by short name (1),
  // experience (2), base level (3), max HP (4), attack (5) or defence (6). A value is
  // only sorted by after 50, 100, 200, 250 or 300 defeats; types with fewer come last.
  void SortMonsterCatalogue(std::vector<uint16_t>& out, int mode,
                            const std::function<int(int type)>& defeatCount) const;

 private:
  void AssignCatalogueNumbers();
  void Revise() { revision_ = NextRevision(); }
  static uint64_t NextRevision();

  std::vector<MonsterRecord> records_;
  std::map<int, MonsterRecord> overrides_;
  CNameIndex nameToType_;  // type by name, asked by every table row
  std::array<std::vector<uint16_t>, kAttributeListCount> attributeLists_;
  uint64_t revision_ = NextRevision();
};
