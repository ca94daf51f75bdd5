// A chance written in the tables as numerator and denominator ("1,8" is one in eight; a
// plain number is a percentage).
#pragma once

#include <cstdint>

class IRandomSource;

struct SChance {
  uint32_t numerator = 0;
  int32_t denominator = 0;

  SChance() = default;
  SChance(uint32_t num, int32_t den) : numerator(num), denominator(den) {}

  // Succeeds without a draw: both parts non-zero and numerator >= denominator (unsigned).
  bool IsCertain() const {
    return numerator != 0 && denominator != 0 &&
           numerator >= static_cast<uint32_t>(denominator);
  }
  // Can never succeed.
  bool IsNever() const { return numerator == 0 || denominator == 0; }

  // Never when either part is 0; always, without a draw, when certain; else one draw
  // with the denominator as bound, succeeding below the numerator.
  bool Test(IRandomSource& rand) const;

  bool operator==(const SChance&) const = default;
};
