// The definitions part of the services the dungeon tables need of the game: item
// definitions, ability records and monster records with their dungeon overrides, and
// the ability-mark and behaviour words, answered from the loaded system data. The rest
// of IDungeonTableServices (the other tables, map images, the floor's shop) keeps its
// neutral answers here; the master game state's implementation forwards the definition
// operations to an instance of this class.
#pragma once

#include "tables/dungeon_table_services.h"

struct SSystemData;

class CSystemDefinitionServices : public IDungeonTableServices {
 public:
  explicit CSystemDefinitionServices(SSystemData& data) : data_(data) {}

  bool GetItemDef(uint16_t kind, bool builtinOnly, SItemDefFields& out) const override;
  bool GetItemAppearance(uint16_t kind, uint16_t& category, uint16_t& appearWeight) const override;
  void ClearItemOverrides() override;
  void SetItemOverride(uint16_t kind, const SItemDefFields& def) override;

  void ClearAbilityOverrides() override;
  bool GetAbility(EAbilityKind kind, uint16_t id, SAbilityFields& out) const override;
  void SetAbilityOverride(EAbilityKind kind, uint16_t id, const SAbilityFields& rec) override;
  uint16_t ParseAbilityMark(std::string_view& cursor, CErrorLog* log) const override;

  void ClearMonsterOverrides() override;
  bool GetMonsterRecord(uint16_t id, SMonsterFields& out) const override;
  void SetMonsterOverride(uint16_t id, const SMonsterFields& rec) override;
  int ParseBehaviour(const std::string& keyword, CErrorLog& log) const override;

 private:
  SSystemData& data_;
};
