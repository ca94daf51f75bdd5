// Names the test data gives its numbered entries ("m12", "T3"): a prefix followed by the
// number in decimal. Kept out of its callers on purpose (noipa: neither inlined nor
// specialised for constant arguments): GCC 12 at -O2 and above misreads the inlined
// concatenation of a string literal and a temporary string (GCC bugs 105329 and 105651)
// and reports impossible sizes where the tests build such names.
#pragma once

#include <string>
#include <string_view>

namespace testsupport {

#if defined(__clang__)
#define VELMIRA_NUMBERED_NAME_ATTR [[gnu::noinline]]
#else
#define VELMIRA_NUMBERED_NAME_ATTR [[gnu::noipa]]
#endif
VELMIRA_NUMBERED_NAME_ATTR inline std::string NumberedName(std::string_view prefix, long long number) {
  std::string name(prefix);
  name += std::to_string(number);
  return name;
}

}  // namespace testsupport
