// The game state's view of the ability and skill tables (IAbilityCatalog), answered from
// a loaded CAbilityControl. The control must outlive the catalog.
#pragma once

#include "game/ability_control.h"
#include "game/game_services.h"

class CAbilityCatalog final : public IAbilityCatalog {
 public:
  explicit CAbilityCatalog(const CAbilityControl& abilities) : abilities_(abilities) {}

  // The class of a skill is the cost column of its character-table record (the learning
  // group of the learnable skills); -1 for an id without one.
  int GetSkillClass(uint16_t id) const override;
  std::string GetAbilityName(uint16_t id) const override;

 private:
  const CAbilityControl& abilities_;
};
