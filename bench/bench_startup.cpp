// What a start of the dungeon simulator costs: the processor time (user and system, from
// the finished child's resource usage) of `dungeon_sim` started without a command, which
// prints its usage and stops, against that of an empty program linked the same way
// (bench/startup_baseline.cpp), the two started in turn so that both see the same machine.
// Starting any process costs the kernel's exec, page faults and exit; the simulator should
// add little to that: it loads no shared libraries and reads no data before a command asks
// for it. Goal: a start costs at most kStartGoal starts of the empty program (on a quiet
// machine the empty program starts in well under a millisecond, so the simulator well under
// the 3 ms it must stay within). A second benchmark reports a whole short command (one floor
// of the first dungeon built and printed) for scale.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/goal_check.h"

extern char** environ;

namespace {

constexpr double kStartGoal = 1.6;
constexpr int kStartsPerIteration = 50;

std::filesystem::path BuildFolder() { return std::filesystem::path(VELMIRA_GAME_DIR).parent_path(); }

// Starts the program with its output thrown away, waits for it and gives its processor time
// in milliseconds (-1 when it could not be started).
double RunOnce(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return -1;
  auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void BM_SimulatorStart(benchmark::State& state) {
  const std::filesystem::path sim = BuildFolder() / "tools" / "dungeon_sim";
  const std::filesystem::path empty = BuildFolder() / "bench" / "startup_baseline";
  if (!std::filesystem::exists(sim) || !std::filesystem::exists(empty)) {
    state.SkipWithError("build the dungeon_sim and startup_baseline targets first");
    return;
  }
  double simMs = 0, emptyMs = 0;
  long starts = 0;
  for (auto _ : state) {
    for (int i = 0; i < kStartsPerIteration; ++i) {
      const double s = RunOnce(sim, {});
      const double e = RunOnce(empty, {});
      if (s < 0 || e < 0) {
        state.SkipWithError("cannot start the programs");
        return;
      }
      simMs += s;
      emptyMs += e;
      ++starts;
    }
  }
  state.counters["sim_cpu_ms"] = starts ? simMs / starts : 0;
  state.counters["empty_cpu_ms"] = starts ? emptyMs / starts : 0;
  benchgoal::ExpectRatioAtMost(state, "dungeon_sim start", "per_empty_start", simMs, emptyMs, kStartGoal);
}
BENCHMARK(BM_SimulatorStart)->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(3);

void BM_SimulatorOneFloor(benchmark::State& state) {
  const std::filesystem::path sim = BuildFolder() / "tools" / "dungeon_sim";
  if (!std::filesystem::exists(sim)) {
    state.SkipWithError("build the dungeon_sim target first");
    return;
  }
  double ms = 0;
  long runs = 0;
  for (auto _ : state) {
    const double m = RunOnce(sim, {"floor", "--dungeon", "初心の迷宮", "--seed", "1", "--floor", "1"});
    if (m < 0) {
      state.SkipWithError("cannot start dungeon_sim");
      return;
    }
    ms += m;
    ++runs;
  }
  state.counters["sim_cpu_ms"] = runs ? ms / runs : 0;
}
BENCHMARK(BM_SimulatorOneFloor)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
