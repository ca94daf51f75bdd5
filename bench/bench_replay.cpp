// Turns per second of replay re-execution: a bot run of the first built-in dungeon is
// recorded by `dungeon_sim run --record` into a game folder of the benchmark's own, then
// `dungeon_sim replay` re-executes its package without drawing: every floor from its
// snapshot, every logged command through the turn engine's pass loop, every later floor
// start compared with its snapshot. The figure is the tool's `turns_per_s` (loading the
// game data and the package is left out). Goal: 20,000 turns per second or more.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string RunTool(const std::string& arguments) {
  const std::filesystem::path tool =
      std::filesystem::path(VELMIRA_GAME_DIR).parent_path() / "tools" / "dungeon_sim";
  FILE* pipe = popen((tool.string() + " " + arguments + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return "";
  std::string out;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

std::string Value(const std::string& out, const std::string& key) {
  const size_t at = out.find(key + " ");
  if (at == std::string::npos) return "";
  const size_t end = out.find('\n', at);
  return out.substr(at + key.size() + 1, end == std::string::npos ? end : end - at - key.size() - 1);
}

void BM_ReplayReExecution(benchmark::State& state) {
  const std::filesystem::path tool =
      std::filesystem::path(VELMIRA_GAME_DIR).parent_path() / "tools" / "dungeon_sim";
  if (!std::filesystem::exists(tool)) {
    state.SkipWithError("build the dungeon_sim target first");
    return;
  }
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("bench_replay_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::create_directory_symlink(std::filesystem::path(VELMIRA_GAME_DIR) / "data",
                                            folder / "data");
  const std::string recorded =
      RunTool("run --dungeon 初心の迷宮 --seed 9 --turns 20000 --bot 9 --record --game " +
              folder.string());
  const std::string package = Value(recorded, "package");
  if (package.rfind("temp\\", 0) != 0) {
    state.SkipWithError("dungeon_sim recorded no package");
    std::filesystem::remove_all(folder);
    return;
  }
  const std::string path = (folder / "temp" / package.substr(5)).string();
  double sum = 0;
  int runs = 0;
  long long turns = 0;
  for (auto _ : state) {
    const std::string out = RunTool("replay " + path + " --game " + folder.string());
    const std::string speed = Value(out, "turns_per_s");
    if (speed.empty() || out.find("DIFFER") != std::string::npos) {
      state.SkipWithError("the replay did not reproduce the run");
      break;
    }
    sum += std::strtod(speed.c_str(), nullptr);
    turns = std::strtoll(Value(out, "turns").c_str(), nullptr, 10);
    ++runs;
  }
  state.counters["turns_per_s"] = runs > 0 ? sum / runs : 0;
  state.counters["turns"] = static_cast<double>(turns);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ReplayReExecution)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
