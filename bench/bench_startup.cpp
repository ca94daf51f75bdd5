// What a start of the dungeon simulator costs when it does real work: the processor time
// (user and system, from the finished child's resource usage) of `dungeon_sim` commands
// that load the system data and a dungeon and stop at once (a run of 0 turns, a catalog of
// one floor, one floor built and printed), against that of an empty program linked the same
// way (bench/startup_baseline.cpp), the two started in turn so that both see the same
// machine. Starting any process costs the kernel's exec, page faults and exit; the goal is
// that such a command costs at most 3 ms where the empty program costs 0.5 ms, that is
// kStartGoal starts of the empty program. The usage printout alone loads nothing and is no
// start-up of a command, so it is not timed here.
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

constexpr double kStartGoal = 6.0;
constexpr int kStartsPerIteration = 10;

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

// The commands timed, by the benchmark's argument.
const std::vector<std::vector<std::string>>& Commands() {
  static const std::vector<std::vector<std::string>> commands = {
      {"run", "--dungeon", "初心の迷宮", "--seed", "1", "--turns", "0"},
      {"catalog", "--dungeon", "初心の迷宮", "--seeds", "1-1", "--floors", "1-1"},
      {"floor", "--dungeon", "初心の迷宮", "--seed", "1", "--floor", "1"},
  };
  return commands;
}

void BM_SimulatorCommandStart(benchmark::State& state) {
  const std::filesystem::path sim = BuildFolder() / "tools" / "dungeon_sim";
  const std::filesystem::path empty = BuildFolder() / "bench" / "startup_baseline";
  if (!std::filesystem::exists(sim) || !std::filesystem::exists(empty)) {
    state.SkipWithError("build the dungeon_sim and startup_baseline targets first");
    return;
  }
  const std::vector<std::string>& command = Commands()[static_cast<size_t>(state.range(0))];
  state.SetLabel(command[0]);
  double simMs = 0, emptyMs = 0;
  long starts = 0;
  for (auto _ : state) {
    for (int i = 0; i < kStartsPerIteration; ++i) {
      const double s = RunOnce(sim, command);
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
  benchgoal::ExpectRatioAtMost(state, "dungeon_sim " + command[0] + " start", "per_empty_start",
                               simMs, emptyMs, kStartGoal);
}
BENCHMARK(BM_SimulatorCommandStart)
    ->Unit(benchmark::kMillisecond)
    ->DenseRange(0, 2)
    ->Iterations(3)
    ->Repetitions(3);

}  // namespace
