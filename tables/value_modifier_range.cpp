/*
 * Keeps a dice range within its key's limits; boundHigh wins if the bounds cross.
 */
#include "tables/value_modifier_range.h"

#include <algorithm>

void SBoundedRange::Set(int32_t min, int32_t max, uint32_t count_) {
  low = std::min(std::max(min, boundLow), boundHigh);
  high = std::min(std::max(max, boundLow), boundHigh);
  count = std::min(count_, countLimit);
}
