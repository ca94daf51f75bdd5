// Weighted values per item category (the floor table's item value table): a value is
// drawn for a category in proportion to its weight.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

class IRandomSource;

struct SWeightedValueTable {
  // Entry i of a category's values belongs to entry i of its weights.
  std::map<int32_t, std::vector<int32_t>> values;
  std::map<int32_t, std::vector<int32_t>> weights;

  // Appends one entry, creating the category's lists on first use.
  void Add(int32_t category, int32_t value, int32_t weight);
  void RemoveCategory(int32_t category);
  void Clear();
  // A value drawn by weight; 0 when the category has no entry or every weight is 0.
  int32_t Choose(int32_t category, IRandomSource& rand) const;

  bool operator==(const SWeightedValueTable&) const = default;
};
