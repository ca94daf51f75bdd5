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
#include "tools/game_floor_population.h"

namespace {

class TurnBench {
 public:
  bool Start() {
    if (!std::filesystem::exists(std::filesystem::path(VELMIRA_GAME_DIR) / "data" / "text"))
      return false;
    CFile::SetBaseFolder(std::string(VELMIRA_GAME_DIR) + "/");
    std::string dungeon;
    if (LoadSystemData(system_, &dungeon) != 0) return false;
    factory_ = InstallGameServiceFactory();
    factory_->monsterTable = &system_.monsters;
    factory_->abilityTables = &system_.abilities;
    game_ = std::make_unique<SGameResource>();
    definitions_ = std::make_unique<CSystemDefinitionServices>(system_);
    game_->definitions = definitions_.get();
    if (auto* items = dynamic_cast<CItemControl*>(game_->items.get())) {
      const CItemDefinitions& defs = system_.items;
      items->SetDefinitionSource(
          [&defs](uint16_t kind) { return static_cast<int>(defs.GetItemDef(kind).category); }, nullptr);
    }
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
    int template_ = -1;
    for (int s = CCharacterControl::kFirstMonsterSlot; s < roster.GetUsedCount(); ++s)
      if (roster.GetSlot(s).kind == 3) template_ = s;
    int x = 5, y = 4;
    for (int s = CCharacterControl::kFirstMonsterSlot; s < CCharacterControl::kSlots; ++s) {
      SMonster& m = roster.GetSlot(s);
      if (m.IsPresent()) {
        m.sleepDepth = 0;
        continue;
      }
      if (template_ < 0) break;
      // The next free walkable cell in column order.
      for (; x < 59; ++x, y = 4) {
        for (; y < 40; ++y)
          if (map.GetCell(x, y).IsWalkable() && roster.FindCharacterAt(x, y) == -1) break;
        if (y < 40) break;
      }
      if (x >= 59) break;
      m = roster.GetSlot(template_);
      m.SetOwner(&roster);
      m.x = x;
      m.y = y;
      m.sleepDepth = 0;
      roster.RegisterSlot(s);
    }
  }

  void Turn() {
    CCharacterControl& roster = CharactersOf(*game_);
    roster.MoveCharacters(*game_, false, -1);
    for (int s = 0; s < roster.GetUsedCount(); ++s) roster.GetSlot(s).motionQueue.clear();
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
  int turns = 0;
  bench.Build(seed);
  for (auto _ : state) {
    if (++turns % 100 == 0) {
      state.PauseTiming();
      bench.Build(++seed);
      state.ResumeTiming();
    }
    bench.Turn();
  }
}
BENCHMARK(BM_MonsterTurnThinking)->Unit(benchmark::kMicrosecond);

}  // namespace
