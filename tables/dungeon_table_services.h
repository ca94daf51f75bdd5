// What the floor, item, monster and configuration tables need of the game beyond the
// table host: the other loaded tables, item definitions, map image names, the current
// floor's shop restriction, and the dungeon override maps of item definitions,
// abilities and monster records. Those belong to higher folders, so the tables reach
// them through this interface; the master game state implements it beside
// IDungeonTableHost. Every operation has a neutral default (nothing known, nothing
// stored) so a host without the game behind it still loads the tables.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tables/no_id.h"

class CErrorLog;
class IDungeonTableHost;
struct SDungeonBaseData;
struct SDungeonFloorData;

// The fields of an item definition that the tables read or that the item configuration
// table may change.
struct SItemDefFields {
  uint16_t category = 0;
  uint16_t rank = 0;
  uint16_t appearWeight = 0;  // default weight of the kind in the item table
  int16_t baseValue = 0;
  uint16_t maxValue = 0;
  uint16_t value5 = 0;        // value of cell 5 of the item definitions (a pen's range)
  uint16_t value7 = 0;        // value of cell 7
  std::string name;
  std::string text9;          // the text of cell 9
  std::string description;

  bool operator==(const SItemDefFields&) const = default;
};

enum class EAbilityKind { kWeapon, kShield, kCharacter };

// The changeable part of a weapon, shield or character ability.
struct SAbilityFields {
  int16_t cost = 0;
  int16_t value = 0;
  uint32_t extraValue = 0;
  std::vector<std::string> texts;

  bool operator==(const SAbilityFields&) const = default;
};

// The changeable part of a monster record.
struct SMonsterFields {

  uint16_t baseLevel = 1;
  uint16_t allyMaxLevel = 1;
  std::array<uint16_t, 5> values{};  // the five values after the two levels
  uint32_t experience = 0;
  uint16_t afterAttributes = 0;      // the 16-bit field that follows the attribute flags
  uint16_t heldItem = kNoId;
  bool promotable = false;
  std::array<uint16_t, 9> skills{kNoId, kNoId, kNoId, kNoId, kNoId,
                                 kNoId, kNoId, kNoId, kNoId};
  uint16_t skillChance = 0;
  uint32_t attributes = 0;
  int behaviour = 0;
  int initialSleep = 0;
  int size = 0;                      // 0 m, 1 s, 2 l, 4 p
  int16_t afterSleep = 0;            // the 16-bit field that follows the initial sleep
  std::string name;
  std::string shortName;
  std::string description;

  bool operator==(const SMonsterFields&) const = default;
};

class IDungeonTableServices {
 public:
  virtual ~IDungeonTableServices() = default;

  // --- the other tables of the dungeon, as loaded for the current floor ---
  virtual const SDungeonFloorData* GetFloorTable() const { return nullptr; }
  virtual const SDungeonBaseData* GetBaseTable() const { return nullptr; }

  // --- names and definitions ---
  // The definition of an item kind; `builtinOnly` skips the dungeon's override. False
  // for a kind without a definition.
  virtual bool GetItemDef(uint16_t kind, bool builtinOnly, SItemDefFields& out) const;
  // The two fields of the definition (the dungeon's override included) that the item
  // table reads for every row: without the texts a whole definition copies.
  virtual bool GetItemAppearance(uint16_t kind, uint16_t& category, uint16_t& appearWeight) const;
  // Number of a map image (tile set) name; -1 for any other text.
  virtual int GetMapImageNumber(const std::string& name) const;
  // Item categories the current floor's shop is restricted to; empty: every category.
  virtual const std::set<int>& GetFloorShopCategories() const;

  // --- dungeon overrides fed by the configuration tables ---
  // Each setter keeps a record that is already stored: the first row reaching a record
  // wins.
  virtual void ClearItemOverrides() {}
  virtual void SetItemOverride(uint16_t kind, const SItemDefFields& def);
  virtual void ClearAbilityOverrides() {}
  // Built-in record of an ability; false for an id without one.
  virtual bool GetAbility(EAbilityKind kind, uint16_t id, SAbilityFields& out) const;
  virtual void SetAbilityOverride(EAbilityKind kind, uint16_t id, const SAbilityFields& rec);
  // The character ability whose mark is the next character at the cursor (two bytes for
  // a lead byte); the cursor moves past it. Unknown: 0xFFFF, logged when a log is given.
  virtual uint16_t ParseAbilityMark(std::string_view& cursor, CErrorLog* log) const;
  virtual void ClearMonsterOverrides() {}
  // The monster's current record (the dungeon's when stored, else the built-in one);
  // false for an id without a monster.
  virtual bool GetMonsterRecord(uint16_t id, SMonsterFields& out) const;
  virtual void SetMonsterOverride(uint16_t id, const SMonsterFields& rec);
  // Behaviour code of a keyword; an unknown keyword logs "存在しない行動です" and gives 0.
  virtual int ParseBehaviour(const std::string& keyword, CErrorLog& log) const;
};

// The services of a host that offers them (the game state implements both interfaces),
// else one shared neutral instance.
IDungeonTableServices& GetTableServices(IDungeonTableHost& host);
