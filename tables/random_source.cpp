/*
 * Each step settles one position with a value drawn from those not yet placed; three values take
 * Get(3), Get(2), Get(1).
 */
#include "tables/random_source.h"

#include <cstddef>
#include <utility>

void ShuffleInts(std::vector<int>& values, IRandomSource& rand) {
  const size_t n = values.size();
  for (size_t i = 0; i < n; ++i) {
    const size_t j = i + rand.Get(static_cast<uint32_t>(n - i));
    if (j < n) std::swap(values[i], values[j]);
  }
}
