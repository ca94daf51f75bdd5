// The switch of the kept answers' check. The hot paths of a turn keep answers between
// calls (a character's ability counts, the map's room cells and glyphs), each keyed by
// what it depends on. While the switch is on (tests, and the simulator's --check-caches),
// every kept answer is worked out anew as well and the two compared; a difference is
// counted under the cache's name. Off, as in play, a kept answer costs one test of it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace cachecheck {

inline bool g_on = false;

inline bool On() { return g_on; }
void SetOn(bool on);

struct SReport {
  uint64_t checks = 0;
  uint64_t differences = 0;
  // The first difference: the cache's name and both answers.
  std::string first;
  // The comparisons made of each cache, by its name. Looked up by the caller's text as it
  // is: a checked run compares millions of times, and a name made into a string for each
  // lookup was most of its cost in the sanitized build.
  std::map<std::string, uint64_t, std::less<>> checksByCache;
};

// Counts one comparison of a kept answer with the one worked out anew; false (and the
// difference counted and, the first time, described) when they differ.
bool Compare(const char* cache, long long kept, long long rebuilt);
const SReport& Report();
void ResetReport();

}  // namespace cachecheck
