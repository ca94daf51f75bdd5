// A monster appearance table: monster specs (SMonsterSpec) with weights, chosen by weight.
// The monster table holds one per floor; the monster-house table keeps named copies.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "tables/monster_spec.h"
#include "tables/no_id.h"

class IRandomSource;

struct SAppearMonster {

  std::vector<SMonsterSpec> entries;
  std::vector<int32_t> weights;
  int32_t total = 0;
  std::set<int32_t> ids;       // monster ids the table names (filled by its table)
  SMonsterSpec defaultEntry;   // returned when nothing is chosen

  SAppearMonster();
  virtual ~SAppearMonster() = default;
  SAppearMonster(const SAppearMonster&) = default;
  SAppearMonster& operator=(const SAppearMonster&) = default;
  bool operator==(const SAppearMonster&) const = default;

  // Removes every entry, weight and id and sets the total to 0; the default entry stays.
  virtual void Reset();
  // Weight >= 0 appends the entry; a negative weight withdraws every earlier entry naming
  // the same monster, level, family flag and attribute flag.
  void AddEntry(const SMonsterSpec& spec, int32_t weight);
  bool FindId(int32_t id) const { return ids.count(id) != 0; }

  const SMonsterSpec& Choose(IRandomSource& rand) const;
  // Chooses by weight after leaving out every entry that names (not by attribute) a
  // monster of the family.
  const SMonsterSpec& ChooseExcludingFamily(int family, IRandomSource& rand) const;
  // One id drawn uniformly among the table's ids of that level variant (id mod 4);
  // kNoId when there is none.
  int32_t ChooseIdOfLevel(int level, IRandomSource& rand) const;
};
