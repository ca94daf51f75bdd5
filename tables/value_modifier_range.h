// A dice range bound to a table key, with the limits that key allows.
#pragma once

#include <cstdint>

#include "tables/dice_range.h"

struct SBoundedRange : SDiceRange {
  int32_t boundLow = INT32_MIN;
  int32_t boundHigh = INT32_MAX;
  uint32_t countLimit = UINT32_MAX;

  SBoundedRange() = default;
  SBoundedRange(int32_t low_, int32_t high_, uint32_t count_, int32_t boundLow_,
                int32_t boundHigh_, uint32_t countLimit_)
      : SDiceRange(low_, high_, count_),
        boundLow(boundLow_), boundHigh(boundHigh_), countLimit(countLimit_) {}

  // Stores min and max, each raised to boundLow and then lowered to boundHigh, and the
  // count lowered to countLimit.
  void Set(int32_t min, int32_t max, uint32_t count_);
};
