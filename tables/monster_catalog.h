// What the choice of monsters on a floor needs of the monster definitions, which sit
// above the tables: the characters' code implements it.
#pragma once

#include <vector>

class IMonsterCatalog {
 public:
  virtual ~IMonsterCatalog() = default;
  // True when the monster id has a record (its name is not empty).
  virtual bool MonsterExists(int id) const = 0;
  // Every monster id that has the attribute flag; empty when none has it.
  virtual std::vector<int> GetMonstersWithAttribute(int attributeFlag) const = 0;
};
