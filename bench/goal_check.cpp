/*
 * Collects the figures benchmarks hand in under a key, then compares each key's median with its
 * goal once all benchmarks have run. Both entry points also show the figure as a counter and store
 * it in one table shared by the process. A missed goal goes to stderr and turns the exit code to
 * 1.
 */
#include "bench/goal_check.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace benchgoal {

namespace {

struct SRun {
  benchmark::IterationCount iterations;
  double value;
};

struct SGoal {
  double most = 0;
  bool ratio = true;
  std::vector<SRun> runs;
};

std::map<std::string, SGoal>& Goals() {
  static std::map<std::string, SGoal> goals;
  return goals;
}

void Record(benchmark::State& state, const std::string& key, double value, double most,
            bool ratio) {
  // Runs with the same key are judged together and the last goal given applies, so cases with
  // different arguments need different keys.
  SGoal& goal = Goals()[key];
  goal.most = most;
  goal.ratio = ratio;
  // The count is read here, so the call belongs after the timing loop.
  goal.runs.push_back({state.iterations(), value});
}

}  // namespace

void ExpectRatioAtMost(benchmark::State& state, const std::string& key, const char* counter,
                       double measured, double baseline, double most) {
  // A baseline too small to time is no measurement; the run then counts as far over.
  const double ratio = baseline > 0 ? measured / baseline : 1e9;
  state.counters[counter] = ratio;
  Record(state, key, ratio, most, true);
}

void ExpectAtMost(benchmark::State& state, const std::string& key, const char* counter,
                  double measured, double most) {
  state.counters[counter] = measured;
  Record(state, key, measured, most, false);
}

int ReportMissedGoals() {
  int missed = 0;
  for (const auto& [key, goal] : Goals()) {
    if (goal.runs.empty()) continue;
    benchmark::IterationCount largest = 0;
    // The library may call a benchmark with growing iteration counts before the run it reports;
    // only runs with the largest count are judged.
    for (const SRun& run : goal.runs) largest = std::max(largest, run.iterations);
    std::vector<double> values;
    for (const SRun& run : goal.runs)
      if (run.iterations == largest) values.push_back(run.value);
    std::sort(values.begin(), values.end());
    // For an even number of runs this is the upper middle value: index 2 of 4.
    const double median = values[values.size() / 2];
    if (median <= goal.most) continue;
    ++missed;
    std::fprintf(stderr, "goal missed: %s %s %.3f, goal %.3f or less (median of %zu runs)\n",
                 key.c_str(), goal.ratio ? "ratio" : "value", median, goal.most, values.size());
  }
  return missed;
}

}  // namespace benchgoal

// The benchmarks' main: runs them as the library's own main does, then judges the goals.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return benchgoal::ReportMissedGoals() == 0 ? 0 : 1;
}
