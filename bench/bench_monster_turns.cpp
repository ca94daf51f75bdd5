// The thinking of one dungeon turn: every ally and monster of a full roster takes its
// turn (speed gauge, waking, target and skill choice, destination and step choice, the
// steps themselves) on a generated floor of the first built-in dungeon, with the shipped
// monster and ability tables, the heroine standing still. The goal, together with the
// drawing of the floor, is 1 ms or less per turn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "characters/character_control.h"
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
#include "tables/system_records.h"
#include "tools/game_floor_population.h"
#include "tools/system_game.h"

namespace {

class TurnBench {
 public:
  bool Start() {
    if (!std::filesystem::exists(std::filesystem::path(VELMIRA_GAME_DIR) / "data" / "text"))
      return false;
    CFile::SetBaseFolder(std::string(VELMIRA_GAME_DIR) + "/");
    if (StartGameOnSystemData(system_, factory_, game_, definitions_) != 0) return false;
    game_->dungeonName = sjis::FromUtf8("初心の迷宮");
    game_->floor = 5;
    if (game_->dungeonData.LoadAll(*game_, "") != 0) return false;
    population_ = std::make_unique<CGameFloorPopulation>(*game_);
    return true;
  }

  // A new floor, its monsters woken and the roster filled to its 32 monster slots.
  void Build(uint32_t seed) {
    SGameResource& game = *game_;
    game.characters->ResetForNewFloor(game.saveVersion);
    game.map->Clear();
    game.items->LeaveFloor(game);
    uint32_t seedA = FloorSeed(seed, game.floor, 0);
    uint32_t seedB = SecondFloorSeed(static_cast<uint16_t>(seed), game.floor, 0);
    CFloorGenerator generator;
    for (int calls = 0; generator.Make(game, *population_, seedA, seedB) != 0 && calls < 64; ++calls) {
      ++seedA;
      seedB = (seedB + 1) & 0xFFFF;
    }
    CCharacterControl& roster = CharactersOf(game);
    const CMapControl& map = MapOf(game);
    // Every free monster slot gets an ordinary monster of the shipped table on the next
    // free walkable cell (column order), awake, like a floor after a long fight.
    const int types = roster.GetMonsterTypeCount();
    int x = 5, y = 4;
    for (int s = CCharacterControl::kFirstMonsterSlot; s < CCharacterControl::kSlots; ++s) {
      SMonster& m = roster.GetSlot(s);
      if (m.IsPresent()) {
        m.sleepDepth = 0;
        continue;
      }
      if (types <= 24) break;
      for (; x < 59; ++x, y = 4) {
        for (; y < 40; ++y)
          if (map.GetCell(x, y).IsWalkable() && roster.FindCharacterAt(x, y) == -1) break;
        if (y < 40) break;
      }
      if (x >= 59) break;
      m.Reset();
      m.kind = 3;
      m.monsterType = 24 + s % (types - 24);
      const MonsterRecord& record = roster.GetMonsterRecord(m.monsterType);
      m.maxHp = std::max<int>(record.maxHp, 1);
      m.hp = static_cast<int>(m.maxHp);
      m.x = x;
      m.y = y;
      m.direction = s & 7;
      roster.RegisterSlot(s);
      ++y;
    }
  }

  // One turn; the number of steps the characters took.
  int Turn() {
    CCharacterControl& roster = CharactersOf(*game_);
    roster.MoveCharacters(*game_, false, -1);
    int steps = 0;
    for (int s = 0; s < roster.GetUsedCount(); ++s) {
      steps += static_cast<int>(roster.GetSlot(s).motionQueue.size());
      roster.GetSlot(s).motionQueue.clear();
    }
    return steps;
  }
  int CountMonsters() {
    CCharacterControl& roster = CharactersOf(*game_);
    int n = 0;
    for (int s = CCharacterControl::kFirstMonsterSlot; s < roster.GetUsedCount(); ++s)
      n += roster.GetSlot(s).kind == 3 ? 1 : 0;
    return n;
  }

 private:
  SSystemData system_;
  std::shared_ptr<CGameServiceFactory> factory_;
  std::unique_ptr<SGameResource> game_;
  std::unique_ptr<CSystemDefinitionServices> definitions_;
  std::unique_ptr<CGameFloorPopulation> population_;
};

void BM_MonsterTurnThinking(benchmark::State& state) {
  TurnBench bench;
  if (!bench.Start()) {
    state.SkipWithError("the build's game folder holds no data (build game_data first)");
    return;
  }
  uint32_t seed = 1;
  int64_t turns = 0, steps = 0, monsters = 0;
  bench.Build(seed);
  monsters = bench.CountMonsters();
  for (auto _ : state) {
    if (++turns % 100 == 0) {
      state.PauseTiming();
      bench.Build(++seed);
      monsters += bench.CountMonsters();
      state.ResumeTiming();
    }
    steps += bench.Turn();
  }
  state.counters["monsters_per_floor"] = static_cast<double>(monsters) / static_cast<double>(turns / 100 + 1);
  state.counters["steps_per_turn"] = static_cast<double>(steps) / static_cast<double>(std::max<int64_t>(turns, 1));
}
BENCHMARK(BM_MonsterTurnThinking)->Unit(benchmark::kMicrosecond);

}  // namespace
