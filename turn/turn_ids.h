// Ids and values that the turn engine's files share.
#pragma once

#include <cstdint>

// An id field that names nothing: no item, character, skill or ability.
inline constexpr uint16_t kNone = 0xFFFF;
// The heroine where a character slot is asked for.
inline constexpr int kHeroine = 0xFFFF;

// Message waits: the normal delay, and a wait for a key.
inline constexpr int kNormalDelay = 1;
inline constexpr int kKeyWait = -1;

// Causes of death.
inline constexpr int kCauseCharacter = 4;
inline constexpr int kCauseFire = 19;
