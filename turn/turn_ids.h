// Ids and values that the turn engine's files share.
#pragma once

#include <cstdint>

#include "game/message_waits.h"

// The heroine where a character slot is asked for.
inline constexpr int kHeroine = 0xFFFF;

