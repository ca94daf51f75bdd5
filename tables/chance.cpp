#include "tables/chance.h"

#include "tables/random_source.h"

bool SChance::Test(IRandomSource& rand) const {
  if (IsNever()) return false;
  if (numerator >= static_cast<uint32_t>(denominator)) return true;
  // Like the comparison above, the draw takes the denominator as unsigned.
  return rand.Get(static_cast<uint32_t>(denominator)) < numerator;
}
