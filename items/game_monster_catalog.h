// The monster records of the definitions the game state was given, as the floor choice
// (tables/floor_choice.h) asks for them when it resolves a monster spec.
#pragma once

#include <vector>

#include "tables/monster_catalog.h"

struct SGameResource;

class CGameMonsterCatalog : public IMonsterCatalog {
 public:
  explicit CGameMonsterCatalog(const SGameResource& game) : game_(game) {}
  bool MonsterExists(int id) const override;
  std::vector<int> GetMonstersWithAttribute(int flag) const override;

 private:
  const SGameResource& game_;
};
