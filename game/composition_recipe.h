// One special-synthesis recipe of "composition.txt": an item of the given kind or category
// whose abilities meet the requirement turns into a fresh item of the result kind.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "tables/no_id.h"

struct SCompositionRecipe {
  int16_t result = -1;         // result kind; -1 invalid
  uint16_t baseKind = kNoId;  // 0xFFFF any kind
  uint16_t category = 0;       // 0 any category
  std::vector<uint16_t> list;  // list mode: every listed ability needs its own slot
  std::set<uint16_t> set;      // set mode: slots holding any of these count
  bool setMode = false;
  int count = -1;              // required matches; -1 = the length of the list

  void InitForKind(int resultKind, uint16_t kind, const std::vector<uint16_t>& abilities,
                   bool useSet, int required);
  void InitForCategory(int resultKind, uint16_t itemCategory,
                       const std::vector<uint16_t>& abilities, bool useSet, int required);
  // Stores the abilities as the list or the set; a count of -1 becomes the number of
  // abilities; an empty requirement makes the recipe invalid.
  void SetRequirements(const std::vector<uint16_t>& abilities, bool useSet, int required);
  // True when an item of `kind` and `itemCategory` with these ability slots qualifies.
  bool Match(uint16_t kind, int itemCategory, const std::array<uint16_t, 10>& slots) const;
};
