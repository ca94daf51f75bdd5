/*
 * Answers skill class and ability name queries from the ability control and keeps no result of its
 * own.
 */
#include "game/ability_catalog.h"

int CAbilityCatalog::GetSkillClass(uint16_t id) const {
  if (!abilities_.HasAbility(CAbilityControl::kCharacterTable, id)) return -1;
  return abilities_.GetAbility(CAbilityControl::kCharacterTable, id).cost;
}

std::string CAbilityCatalog::GetAbilityName(uint16_t id) const {
  return abilities_.GetAbilityName(id, false);
}
