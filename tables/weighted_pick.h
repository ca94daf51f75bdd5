// The one rule of weighted choice used throughout the game.
#pragma once

#include <cstdint>
#include <vector>

class IRandomSource;

// r = one draw below `total` (no draw and r = 0 when the total is 0); the first index
// whose running sum of weights exceeds r, or -1. Weight-0 entries are never chosen. The
// total is used as passed, not summed from the weights.
int PickWeightedByTotal(const std::vector<int32_t>& weights, int32_t total, IRandomSource& rand);

// PickWeightedByTotal with the sum of the weights as total.
int PickWeighted(const std::vector<int32_t>& weights, IRandomSource& rand);
