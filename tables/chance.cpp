#include "tables/chance.h"

#include "tables/random_source.h"

bool SChance::Test(IRandomSource& rand) const {
  if (IsNever()) return false;
  if (numerator >= static_cast<uint32_t>(denominator)) return true;
  // A negative denominator compares as a huge unsigned value above, so here it is > 0.
  return rand.Get(static_cast<uint32_t>(denominator)) < numerator;
}
