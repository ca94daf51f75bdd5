/*
 * Forwards each name to the table or free parser that knows it, keeping no state beyond references
 * to the tables, which must outlive it.
 */
#include "items/system_name_lookup.h"

#include "characters/monster_definition.h"
#include "characters/monster_table.h"
#include "game/ability_control.h"
#include "items/item_category.h"
#include "items/item_definitions.h"
#include "tables/no_id.h"

uint16_t CSystemNameLookup::GetItemKindByName(const std::string& name) const {
  return items_.GetItemKindByName(name);
}

int CSystemNameLookup::GetItemCategoryNumber(const std::string& name) const {
  // Without the :: this method would call itself without end.
  return ::GetItemCategoryNumber(name);
}

uint16_t CSystemNameLookup::FindMonsterIdByName(const std::string& name) const {
  return monsters_.FindMonsterIdByName(name);
}

uint16_t CSystemNameLookup::LookupAbilityId(const std::string& name) const {
  const uint16_t kind = items_.GetItemKindByName(name);
  // A name that is both an item and a skill gives the item kind.
  return kind != kNoId ? kind : abilities_.FindSkillId(name);
}

int CSystemNameLookup::GetCompanionCode(const std::string& name) const {
  return ::GetCompanionCode(name);
}

uint32_t CSystemNameLookup::ParseMonsterAttribute(const std::string& keyword) const {
  return ::ParseMonsterAttribute(keyword);
}

int CSystemNameLookup::ParseInitialSleep(const std::string& keyword) const {
  // Checking the keyword first lets -1 mark an unknown word.
  return IsInitialSleepKeyword(keyword) ? ::ParseInitialSleep(keyword) : -1;
}
