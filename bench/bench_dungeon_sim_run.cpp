// Turns per second of a whole headless run: `dungeon_sim run` with the test bot on the
// first built-in dungeon, no drawing, every turn through the turn engine's pass loop, the
// roster's turns and the floor entry. The tool times its own turn loop (loading the game
// data is left out); the figure is its `turns_per_s`. Goal: 20,000 turns per second or
// more on one core.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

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
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
      state.SkipWithError("cannot start dungeon_sim");
      return;
    }
    std::string out;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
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

}  // namespace
