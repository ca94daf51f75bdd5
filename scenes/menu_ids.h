// Ids the menu scene's files share.
#pragma once

#include <cstdint>

// An id field that names nothing: no skill, ability, monster kind or form.
inline constexpr uint16_t kNoId = 0xFFFF;
// An item index that names no item.
inline constexpr uint16_t kNoItem = 0xFFFF;
