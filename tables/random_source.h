// The draws that table code makes (weighted choices, chances, dice ranges, shuffles) go
// through this interface, so that the tables stay below the game state that owns the
// generator. The game's generator implements it; tests count draws through it.
#pragma once

#include <cstdint>
#include <vector>

class IRandomSource {
 public:
  virtual ~IRandomSource() = default;
  // raw % n as unsigned; 0 when n is 0, and then no raw value is drawn.
  virtual uint32_t Get(uint32_t n) = 0;
};

// Front-to-back Fisher-Yates: for i = 0 .. n-1, j = i + Get(n - i), swap i and j.
// Exactly n draws (the last one is always Get(1)); replays depend on that count.
void ShuffleInts(std::vector<int>& values, IRandomSource& rand);
