// The terrain codes of a map cell (SMapCell::terrain) that the rules test for by name. Codes
// up to kWater are not walkable; kFloor and above are.
#pragma once

#include <cstdint>

namespace terrain {

inline constexpr uint8_t kVoid = 0;
inline constexpr uint8_t kHardWall = 1;
inline constexpr uint8_t kDiggableWall = 2;
inline constexpr uint8_t kLava = 3;
inline constexpr uint8_t kWater = 4;
inline constexpr uint8_t kFloor = 5;
inline constexpr uint8_t kIce = 10;
inline constexpr uint8_t kShopFloor = 11;

}  // namespace terrain
