// Floor generation: building one floor of a run from its seeds, the map phases, the
// special rooms and the population, on the real game state with the shipped system data
// and the first built-in dungeon. The goal: a median of 1 ms or less per floor on one
// core. Two sets: the dungeon's own floors 1-10 over many seeds, and the same floors with
// every special room, water and isolation option switched on for some seeds. The median
// and the 99th percentile per floor are the thread's CPU time, as the goals are: time the
// thread spends waiting for a core on a busy machine is no cost of the generation.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "floor/floor_generator.h"
#include "floor/map_control.h"
#include "game/game_resource.h"
#include "game/rand.h"
#include "items/item_control.h"
#include "items/system_data_loader.h"
#include "items/system_definition_services.h"
#include "platform/sjis.h"
#include "records/game_service_factory.h"
#include "shell/file.h"
#include "tools/game_floor_population.h"
#include "tools/system_game.h"

namespace {

double ThreadMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

class FloorBench {
 public:
  bool Start() {
    if (!std::filesystem::exists(std::filesystem::path(VELMIRA_GAME_DIR) / "data" / "text"))
      return false;
    CFile::SetBaseFolder(std::string(VELMIRA_GAME_DIR) + "/");
    if (StartGameOnSystemData(system_, factory_, game_, definitions_) != 0) return false;
    game_->dungeonName = sjis::FromUtf8("初心の迷宮");
    game_->floor = 1;
    if (game_->dungeonData.LoadAll(*game_, "") != 0) return false;
    population_ = std::make_unique<CGameFloorPopulation>(*game_);
    return true;
  }

  void LoadFloor(int floor) {
    game_->floor = floor;
    game_->subFloor = 0;
    game_->dungeonData.LoadFloor(*game_, "");
  }

  // Special rooms, water and isolation for some seeds.
  void Vary(uint32_t seed) {
    SDungeonFloorData& s = game_->dungeonData.floor;
    auto on = [&](int bit) { return ((seed * 2654435761u) >> bit) & 1; };
    s.roomJoinFrequency = on(1) ? 200 : 0;
    s.wideCorridorFrequency = on(3) ? 128 : 0;
    s.mazeChance = on(4) ? SChance(1, 1) : SChance();
    s.treasureRoomChance = on(6) ? SChance(1, 1) : SChance();
    s.monsterHouseChance = on(7) ? SChance(1, 1) : SChance();
    s.shopChance = on(8) ? SChance(1, 1) : SChance();
    s.pillarRoomChance = on(9) ? SChance(1, 1) : SChance();
    s.hiddenRoomChance = on(10) ? SChance(1, 2) : SChance();
    s.waterwayFloorChance = on(11) ? SChance(1, 1) : SChance();
    s.waterSplitRoomChance = on(15) ? SChance(1, 1) : SChance();
    s.roundRoomChance = on(19) ? SChance(1, 2) : SChance();
    s.pondRoomChance = on(20) ? SChance(1, 2) : SChance();
    s.puddleRoomChance = on(21) ? SChance(1, 2) : SChance();
    s.boxChance = on(22) ? SChance(1, 1) : SChance();
  }

  void Build(uint32_t seed, int floor) {
    SGameResource& game = *game_;
    game.characters->ResetForNewFloor(game.saveVersion);
    game.map->Clear();
    game.items->LeaveFloor(game);
    uint32_t seedA = FloorSeed(seed, floor, 0);
    uint32_t seedB = SecondFloorSeed(static_cast<uint16_t>(seed), floor, 0);
    CFloorGenerator generator;
    for (int calls = 0; generator.Make(game, *population_, seedA, seedB) != 0 && calls < 64; ++calls) {
      ++seedA;
      seedB = (seedB + 1) & 0xFFFF;
    }
    benchmark::DoNotOptimize(generator.GetStairsCell());
  }

 private:
  std::shared_ptr<CGameServiceFactory> factory_;
  SSystemData system_;
  std::unique_ptr<SGameResource> game_;
  std::unique_ptr<CSystemDefinitionServices> definitions_;
  std::unique_ptr<CGameFloorPopulation> population_;
};

void Run(benchmark::State& state, bool vary) {
  FloorBench bench;
  if (!bench.Start()) {
    state.SkipWithError("the build's game folder holds no data (build game_data first)");
    return;
  }
  std::vector<double> micros;
  uint32_t seed = 1;
  for (auto _ : state) {
    const int floor = 1 + static_cast<int>(seed % 10);
    state.PauseTiming();
    bench.LoadFloor(floor);
    if (vary) bench.Vary(seed);
    state.ResumeTiming();
    const double start = ThreadMicros();
    bench.Build(seed, floor);
    micros.push_back(ThreadMicros() - start);
    ++seed;
  }
  std::sort(micros.begin(), micros.end());
  if (!micros.empty()) {
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  }
}

void BM_FloorGeneration(benchmark::State& state) { Run(state, false); }
void BM_FloorGenerationAllOptions(benchmark::State& state) { Run(state, true); }

}  // namespace

BENCHMARK(BM_FloorGeneration)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_FloorGenerationAllOptions)->Unit(benchmark::kMicrosecond)->Iterations(2000);
