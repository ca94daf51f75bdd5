// The names that dungeon-table cells refer to, answered from the loaded item definitions,
// ability tables and monster table. Installed with SetNameLookup by the start-up loader.
#pragma once

#include "tables/name_lookup.h"

class CAbilityControl;
class CItemDefinitions;
class CMonsterTable;

class CSystemNameLookup final : public INameLookup {
 public:
  CSystemNameLookup(const CItemDefinitions& items, const CAbilityControl& abilities,
                    const CMonsterTable& monsters)
      : items_(items), abilities_(abilities), monsters_(monsters) {}

  uint16_t GetItemKindByName(const std::string& name) const override;
  int GetItemCategoryNumber(const std::string& name) const override;
  uint16_t FindMonsterIdByName(const std::string& name) const override;
  // Item names first, then skill names.
  uint16_t LookupAbilityId(const std::string& name) const override;
  int GetCompanionCode(const std::string& name) const override;
  uint32_t ParseMonsterAttribute(const std::string& keyword) const override;
  int ParseInitialSleep(const std::string& keyword) const override;

 private:
  const CItemDefinitions& items_;
  const CAbilityControl& abilities_;
  const CMonsterTable& monsters_;
};
