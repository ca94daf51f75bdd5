// Keys of the play records' item maps: items linked to group 12 or 13 are counted apart
// from the plain item type.
#pragma once

#include <cstdint>

// (group << 16) | type for the groups 12 and 13, else the type.
inline uint32_t CountItemKey(uint16_t type, uint16_t group) {
  return (group == 12 || group == 13) ? (static_cast<uint32_t>(group) << 16) | type : type;
}
