// Names that table cells refer to belong to higher folders (item definitions, monster
// definitions, abilities, characters). The tables look them up through this interface;
// the game installs its implementation once those definitions are loaded.
#pragma once

#include <cstdint>
#include <string>

class INameLookup {
 public:
  virtual ~INameLookup() = default;
  // Item kind of an item name; 0xFFFF for an unknown name.
  virtual uint16_t GetItemKindByName(const std::string& name) const = 0;
  // Item category number of a category name ("武器" 1 ...); 0 for an unknown name.
  virtual int GetItemCategoryNumber(const std::string& name) const = 0;
  // Monster type id of a monster name; 0xFFFF for an unknown name.
  virtual uint16_t FindMonsterIdByName(const std::string& name) const = 0;
  // Item kind of an item name, else the skill id of a skill name, else 0xFFFF.
  // Reports nothing: the caller logs an unknown name.
  virtual uint16_t LookupAbilityId(const std::string& name) const = 0;
  // Companion code of a playable character name; 255 for an unknown name.
  virtual int GetCompanionCode(const std::string& name) const = 0;
  // Flag of one monster attribute keyword; 0 for an unknown keyword.
  virtual uint32_t ParseMonsterAttribute(const std::string& keyword) const = 0;
  // Initial sleep code of a sleep keyword (なし/無し 0, 浅い 2, 深い 4, 瞑想 5);
  // -1 for an unknown keyword.
  virtual int ParseInitialSleep(const std::string& keyword) const = 0;
};

// The process-wide lookup the table parsers use. Until one is installed every name is
// unknown. The lookup must outlive its installation; pass nullptr to uninstall.
// Returns the lookup installed before, so a temporary one can put it back.
const INameLookup* SetNameLookup(const INameLookup* lookup);
const INameLookup& GetNameLookup();
// Changes with every installation: what was read with the names of one generation is read
// anew under another.
uint64_t GetNameLookupGeneration();
