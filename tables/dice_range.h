// A value range rolled as the average of several draws: count 1 is uniform, larger counts
// bunch the values around the middle.
#pragma once

#include <cstdint>

class IRandomSource;

struct SDiceRange {
  int32_t low = 0;
  int32_t high = 0;
  uint32_t count = 1;

  SDiceRange() = default;
  SDiceRange(int32_t lo, int32_t hi, uint32_t cnt = 1) : low(lo), high(hi), count(cnt) {}

  // low when low >= high (no draw); else the truncated mean of `count` draws (0 counts
  // as 1) over high - low + 1 values, added to low.
  int32_t Roll(IRandomSource& rand) const;
};
