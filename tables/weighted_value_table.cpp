/*
 * Keeps two parallel lists per category, values and weights, and draws a value by handing the
 * weights to PickWeighted and using the index it returns.
 */
#include "tables/weighted_value_table.h"

#include <cstddef>

#include "tables/weighted_pick.h"

void SWeightedValueTable::Add(int32_t category, int32_t value, int32_t weight) {
  values[category].push_back(value);
  weights[category].push_back(weight);
}

void SWeightedValueTable::RemoveCategory(int32_t category) {
  values.erase(category);
  weights.erase(category);
}

void SWeightedValueTable::Clear() {
  values.clear();
  weights.clear();
}

int32_t SWeightedValueTable::Choose(int32_t category, IRandomSource& rand) const {
  // Looks up with find because operator[] would insert a missing category and cannot be called in
  // a const method.
  const auto v = values.find(category);
  const auto w = weights.find(category);
  if (v == values.end() || w == weights.end() || v->second.empty() || w->second.empty()) return 0;
  const int i = PickWeighted(w->second, rand);
  // The two lists grow together; a pick beyond the values (lists edited apart) is none.
  if (i < 0 || static_cast<size_t>(i) >= v->second.size()) return 0;
  return v->second[static_cast<size_t>(i)];
}
