// Turns per second of a whole headless run: `dungeon_sim run` with the test bot on the
// first built-in dungeon, no drawing, every turn through the turn engine's pass loop, the
// roster's turns and the floor entry. The tool times its own turn loop (loading the game
// data is left out); the figure is its `turns_per_s`. Goal: 40,000 turns per second or
// more on one core, on every seed of every shipped dungeon.
//
// BM_DungeonSimEveryShippedDungeon plays every shipped dungeon (the storage, which is
// visited and not run, left out) on the seeds 1 to the argument, 2,000 commands of the
// bot whose seed is the run's, and reports the smallest and the median of two figures:
// the tool's `turns_per_s` and the turns played per CPU-second of the whole process (its
// start, the loading of the data and its end included; taken from the children's usage).
// Runs that end within a few turns are the smallest on the second figure: the start of a
// process and the end of a run cost the same however few turns were played.
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Runs the command through the shell and reads all it prints; false when it cannot start.
bool ReadCommand(const std::string& command, std::string& out) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return true;
}

void BM_DungeonSimRunWithTheBot(benchmark::State& state) {
  const std::filesystem::path tool =
      std::filesystem::path(VELMIRA_GAME_DIR).parent_path() / "tools" / "dungeon_sim";
  if (!std::filesystem::exists(tool)) {
    state.SkipWithError("build the dungeon_sim target first");
    return;
  }
  double sum = 0;
  int runs = 0;
  uint32_t seed = 1;
  for (auto _ : state) {
    const std::string command = tool.string() + " run --dungeon 初心の迷宮 --seed " +
                                std::to_string(seed) + " --turns 20000 --bot " +
                                std::to_string(seed);
    ++seed;
    std::string out;
    if (!ReadCommand(command, out)) {
      state.SkipWithError("cannot start dungeon_sim");
      return;
    }
    const size_t at = out.find("turns_per_s ");
    if (at == std::string::npos) {
      state.SkipWithError("dungeon_sim printed no turns_per_s");
      return;
    }
    sum += std::strtod(out.c_str() + at + 12, nullptr);
    ++runs;
  }
  state.counters["turns_per_s"] = runs > 0 ? sum / runs : 0;
}
BENCHMARK(BM_DungeonSimRunWithTheBot)->Iterations(3)->Unit(benchmark::kMillisecond);

double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BM_DungeonSimEveryShippedDungeon(benchmark::State& state) {
  const std::filesystem::path game(VELMIRA_GAME_DIR);
  const std::filesystem::path tool = game.parent_path() / "tools" / "dungeon_sim";
  const std::filesystem::path folder = game / "data" / "text" / "dungeon_traofajd";
  std::vector<std::string> dungeons;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.is_directory() && entry.path().filename() != "倉庫") dungeons.push_back(entry.path().filename().string());
  std::sort(dungeons.begin(), dungeons.end());
  if (!std::filesystem::exists(tool) || dungeons.empty()) {
    state.SkipWithError("build the dungeon_sim and game_data targets first");
    return;
  }
  const long long seeds = state.range(0);
  std::vector<double> loopRates, processRates;
  for (auto _ : state) {
    for (const std::string& dungeon : dungeons) {
      for (long long seed = 1; seed <= seeds; ++seed) {
        const std::string command = tool.string() + " run --game " + game.string() + " --dungeon " + dungeon +
                                    " --seed " + std::to_string(seed) + " --turns 2000 --bot " +
                                    std::to_string(seed);
        const double before = ChildrenCpuSeconds();
        std::string out;
        if (!ReadCommand(command, out)) {
          state.SkipWithError("cannot start dungeon_sim");
          return;
        }
        // The shell popen starts is counted with the tool; it costs the same for every run.
        const double cpu = ChildrenCpuSeconds() - before;
        const size_t rate = out.find("turns_per_s ");
        if (rate == std::string::npos || out.rfind("turns ", 0) != 0) {
          state.SkipWithError(("dungeon_sim printed no turns for " + dungeon).c_str());
          return;
        }
        const double turns = std::strtod(out.c_str() + 6, nullptr);
        loopRates.push_back(std::strtod(out.c_str() + rate + 12, nullptr));
        processRates.push_back(cpu > 0 ? turns / cpu : 0);
      }
    }
  }
  state.counters["runs"] = static_cast<double>(loopRates.size());
  state.counters["loop_turns_per_s_min"] = *std::min_element(loopRates.begin(), loopRates.end());
  state.counters["loop_turns_per_s_median"] = Median(loopRates);
  state.counters["process_turns_per_s_min"] = *std::min_element(processRates.begin(), processRates.end());
  state.counters["process_turns_per_s_median"] = Median(processRates);
}
BENCHMARK(BM_DungeonSimEveryShippedDungeon)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
