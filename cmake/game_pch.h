// Precompiled once for the game's libraries from game/ up: the game state's header and
// what it brings in are read by nearly every source there, and parsing them was a large
// part of each compile.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/game_resource.h"
