// Ids and values that the turn engine's files share.
#pragma once

#include <cstdint>

#include "game/game_services.h"  // kHeroine
#include "game/message_waits.h"

