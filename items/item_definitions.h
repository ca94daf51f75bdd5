// The item kinds of the game, read at start-up from "アイテム.txt" (line k defines kind k,
// the header line being line 1) and the weapon values from "武器の重さ.txt". A dungeon may
// override single definitions; every lookup goes through those overrides unless the
// built-in definition is asked for. The item control owns one of these.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tables/name_index.h"
#include "tables/no_id.h"
#include "tables/system_records.h"

// Condition durations that item descriptions show, by condition number, for monsters and
// for the heroine's party.
struct SConditionDurations {
  static constexpr int kCount = 34;
  std::array<uint32_t, kCount> monster{};
  std::array<uint32_t, kCount> party{};
};

class CItemDefinitions {
 public:
  static constexpr int kFalseNameFirstCategory = 5;
  static constexpr int kFalseNameLastCategory = 11;

  CItemDefinitions();

  // 0 loaded; 1 the file cannot be read (one empty definition remains, count 1); -1 the
  // header check failed (nothing changed).
  int LoadItemDefinitions(const std::string& path);
  // 0 loaded; 1 not readable (one placeholder entry); -1 header check failed.
  int LoadWeaponTable(const std::string& path);
  int ReadWeaponWeights(const std::string& path) { return LoadWeaponTable(path); }

  int GetCount() const { return static_cast<int>(defs_.size()); }
  // The override of the kind unless `baseOnly`, else the built-in definition; the empty
  // definition for a kind outside the table.
  const SItemDef& GetItemDef(int kind, bool baseOnly = false) const;
  std::string GetItemName(int kind, bool baseOnly = false) const;
  std::string GetItemReading(int kind, bool baseOnly = false) const;
  // The description with "%base", "%max" and the condition durations filled in.
  std::string GetItemDescription(int kind, const SConditionDurations& durations) const;

  // Stores a copy as the kind's override; an existing override stays (the first wins).
  int SetOverrideDefinition(int kind, const SItemDef& def);
  int SetItemOverride(int kind, const SItemDef& def) { return SetOverrideDefinition(kind, def); }
  void ClearOverrides() { overrides_.clear(); }
  bool HasOverrides() const { return !overrides_.empty(); }

  // The weapon table's values for a kind of category 1; 0 for other kinds and kinds
  // beyond the table (the sound of a non-weapon is 0 as well).
  int GetWeaponWeight(int kind) const;
  int GetWeaponSound(int kind) const;
  int GetWeaponMotion(int kind) const;

  // Kind of an item name (the first kind with the name); kNoId when unknown.
  uint16_t GetItemKindByName(const std::string& name) const;
  // First kind of a category in the file; -1 for none or a category outside 0-19.
  int GetFirstKindOfCategory(int category) const;
  // False names of categories 5-11 in file order and each kind's position in its
  // category, parallel to them. Empty lists for other categories.
  const std::vector<std::string>& GetFalseNames(int category) const;
  const std::vector<int>& GetFalseNamePositions(int category) const;

 private:
  void ComputeSortKeys();

  std::vector<SItemDef> defs_;
  std::map<int, SItemDef> overrides_;
  // The name of the definition at a place, for the name index.
  auto NameOf() const {
    return [this](uint32_t place) { return std::string_view(defs_[place].name); };
  }

  CNameIndex nameToKind_;  // kind by name, asked by every table row
  std::array<int, 20> firstKind_{};
  std::array<std::vector<std::string>, 7> falseNames_;
  std::array<std::vector<int>, 7> falseNamePositions_;
  std::vector<int> weaponWeights_;
  std::vector<int> weaponSounds_;
  std::vector<int> weaponMotions_;
};

// Replaces every occurrence of `placeholder` in `text` by the value in signed decimal.
// Matching moves character by character, so a trail byte never starts a match.
void ReplaceNumberPlaceholder(std::string& text, const std::string& placeholder,
                              long long value);
// Spell range of a pen written as a name: "無し" 0, "上" 1, "部屋" 2, "フロア" 3,
// "味方" 4; any other text 0.
int ParseSpellRangeName(std::string_view name);
