// Numbers as message texts show them: full-width digits.
#pragma once

#include <cstdint>
#include <string>

// The decimal digits of n in full-width characters ("０".."９"), the ASCII "-" before a
// negative number; 0 gives "０".
std::string ToFullWidthNumber(int64_t n);
std::string ToFullWidthNumberUnsigned(uint32_t n);
