// Precompiled once, with the test framework's headers, for the test programs of game/ and
// up: the game state's header and what it brings in are read by nearly every test there.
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
