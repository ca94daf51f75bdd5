// Goals of the benchmarks. A benchmark never skips a run because it took long: a busy
// machine slows every run alike, and the library's own short estimating runs would be caught
// too. It reports what it measured and, where it has a goal, compares it with a baseline it
// measured in the same process (the same amount of the plainest work), so the goal holds
// however busy the machine is. A missed goal is printed once every benchmark has run and
// makes the program exit 1.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

namespace benchgoal {

// Reports `measured / baseline` as the counter `counter` of this run and records it under
// `key` (one key per benchmark and argument set). The goal is judged on the runs of the
// key's largest iteration count (the library's estimating runs are passed over): their
// median must be `most` or less.
void ExpectRatioAtMost(benchmark::State& state, const std::string& key, const char* counter,
                       double measured, double baseline, double most);

// A goal on a quantity that does not depend on the machine's speed (memory held); judged
// like a ratio, on the largest runs' median.
void ExpectAtMost(benchmark::State& state, const std::string& key, const char* counter,
                  double measured, double most);

// Judges every recorded goal, prints one line per missed one and returns how many missed.
int ReportMissedGoals();

}  // namespace benchgoal
