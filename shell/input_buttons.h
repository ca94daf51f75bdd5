// The bits of the input mask that the key handling hands the scenes each frame: one bit per
// virtual button. The direction buttons mean the same to every scene; what the other
// buttons do each scene names for itself.
#pragma once

#include <cstdint>

namespace button {

inline constexpr uint32_t kUp = 0x400;
inline constexpr uint32_t kLeft = 0x800;
inline constexpr uint32_t kDown = 0x1000;
inline constexpr uint32_t kRight = 0x2000;
inline constexpr uint32_t kUpLeft = 0x8000;
inline constexpr uint32_t kUpRight = 0x10000;
inline constexpr uint32_t kDownLeft = 0x20000;
inline constexpr uint32_t kDownRight = 0x40000;
// Every one of the 24 virtual buttons.
inline constexpr uint32_t kAll = 0xFFFFFF;

}  // namespace button
