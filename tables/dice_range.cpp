#include "tables/dice_range.h"

#include "tables/random_source.h"

int32_t SDiceRange::Roll(IRandomSource& rand) const {
  if (low >= high) return low;
  const uint32_t n = count == 0 ? 1 : count;
  // high - low + 1 fits 32 unsigned bits except for the full int range, where it wraps to
  // 0: the source then makes no draw and every "draw" is 0.
  const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(high) - low + 1);
  uint64_t sum = 0;
  for (uint32_t i = 0; i < n; ++i) sum += rand.Get(span);
  return static_cast<int32_t>(static_cast<int64_t>(low) + static_cast<int64_t>(sum / n));
}
