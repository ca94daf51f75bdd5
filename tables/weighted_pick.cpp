#include "tables/weighted_pick.h"

#include <cstddef>

#include "tables/random_source.h"

int PickWeightedByTotal(const std::vector<int32_t>& weights, int32_t total, IRandomSource& rand) {
  // The total is a signed count in the tables; the draw takes it as unsigned like every
  // other bound, and the running sum is kept wide so that no sum of weights overflows.
  const int64_t r = total == 0 ? 0 : static_cast<int64_t>(rand.Get(static_cast<uint32_t>(total)));
  int64_t sum = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    sum += weights[i];
    if (sum > r) return static_cast<int>(i);
  }
  return -1;
}

int PickWeighted(const std::vector<int32_t>& weights, IRandomSource& rand) {
  int64_t sum = 0;
  for (int32_t w : weights) sum += w;
  // The sum is a 32-bit total for the draw; data that overflows it wraps like the tables'
  // own arithmetic rather than being undefined.
  return PickWeightedByTotal(weights, static_cast<int32_t>(static_cast<uint32_t>(sum)), rand);
}
