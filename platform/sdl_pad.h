// Joypads through SDL2: game controllers (known layouts) and plain joysticks.
#pragma once

#include <memory>

#include "platform/input_devices.h"

namespace platform {

// Initialises SDL's joystick and game-controller parts. Null when SDL cannot; the caller
// then goes without pads.
std::unique_ptr<IJoypads> MakeSdlJoypads();

}  // namespace platform
