// The floor population lives with the floor entry now; tools keep including it from here.
#pragma once

#include "turn/game_floor_population.h"
