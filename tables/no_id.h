// The value a 16-bit id field holds when it names nothing: no item, no monster kind, no
// skill or ability, no target, no form. Tables, saves and the rules all store this one value.
#pragma once

#include <cstdint>

inline constexpr uint16_t kNoId = 0xFFFF;
