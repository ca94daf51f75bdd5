// Whole dungeon turns against a crowd: the heroine of a new run of the first built-in
// dungeon on a plain floor (no named layout, special rooms, shop, water, traps or monster
// house; no one but the monsters) with 0, 8, 16
// or 30 monsters of the floor's own appearance table, called awake onto random cells. Every
// turn goes through the headless pass loop with the game's real services, as a headless
// run plays it: she strikes a monster next to her, or walks on (a new random way when a
// wall stops her); the monsters think, walk, strike back and use their skills. Between
// turns, outside the timing, she is healed and fed, and a defeated monster is replaced, so
// the crowd keeps its size. The figure is turns per CPU-second (`turns_per_s`), only turns
// that passed counted. Goals: 40,000 or more with nobody about, 20,000 or more with 30.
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
#include "platform/sjis.h"
#include "shell/file.h"
#include "tools/game_floor_population.h"
#include "tools/system_game.h"
#include "turn/headless_turns.h"
#include "turn/monster_spawning.h"
#include "turn/turn_battle_services.h"

namespace {

constexpr int kWalk = 6, kAttack = 8, kFace = 3;
constexpr int kFloor = 4;  // a generated floor (floor 3 is drawn by hand)

uint32_t StillClock() { return 0; }

class CCrowdBench {
 public:
  bool Start() {
    if (!std::filesystem::exists(std::filesystem::path(VELMIRA_GAME_DIR) / "data" / "text"))
      return false;
    CFile::SetBaseFolder(std::string(VELMIRA_GAME_DIR) + "/");
    if (StartGameOnSystemData(system_, factory_, game_, definitions_) != 0) return false;
    SGameResource& game = *game_;
    const std::string dungeon = sjis::FromUtf8("初心の迷宮");
    game.dungeonName = dungeon;
    game.runSeed = 1;
    game.floor = 1;
    if (game.dungeonData.LoadAll(game, "") != 0) return false;
    game.rand.SetSeed(1);
    game.items->ShuffleUnknownNames(game.rand);
    game.SetupRun(dungeon, 1, 0);
    game.SetupNewRunPlayer();
    battle_ = std::make_unique<CTurnBattleServices>(game);
    game.battleServices = battle_.get();
    game.playMode = SGameResource::kPlayModeReplay;  // no action log is written
    game.presentationOff = true;
    game.timeSource = &StillClock;
    headless_ = std::make_unique<CHeadlessTurns>(game);
    return true;
  }
  ~CCrowdBench() {
    if (game_) game_->battleServices = nullptr;
  }

  // A new plain floor holding exactly `monsters` monsters; false when it could not be built.
  bool NewFloor(uint32_t seed, int monsters) {
    SGameResource& game = *game_;
    monsters_ = monsters;
    game.BeginFloor();
    game.floor = kFloor;
    game.subFloor = 0;
    game.dungeonData.LoadFloor(game, "");
    SDungeonFloorData& f = game.dungeonData.floor;
    f.fixedMap.clear();
    for (SChance* chance : {&f.shopChance, &f.monsterHouseChance, &f.specialHouseChance,
                            &f.treasureRoomChance, &f.mazeChance, &f.puddleRoomChance,
                            &f.pondRoomChance, &f.arenaChance, &f.springChance, &f.pillarRoomChance,
                            &f.hiddenRoomChance, &f.waterwayFloorChance, &f.waterSplitRoomChance,
                            &f.lavaFloorChance, &f.iceFloorChance, &f.fullWaterwayFloorChance,
                            &f.halfWaterwayFloorChance, &f.sightLimitChance, &f.bigRoomSightLimitChance,
                            &f.bonusStairsChance, &f.boxChance})
      *chance = SChance();
    for (SDungeonFloorData::SpecialFloorEntry& layout : f.specialFloors) layout.chance = SChance();
    game.floorOptionRequest = -1;
    f.trapCount.Set(0, 0, 1);
    f.spawnInterval = 1 << 30;
    game.baseData.floorTurnLimit = 0;
    game.characters->ResetForNewFloor(game.saveVersion);
    game.map->Clear();
    game.items->LeaveFloor(game);
    CGameFloorPopulation population(game);
    CFloorGenerator generator;
    generator.errorBox = [](std::string_view) {};
    if (generator.BuildFloor(game, population, FloorSeed(seed, kFloor, 0),
                             SecondFloorSeed(static_cast<uint16_t>(seed), kFloor, 0), 64) != 0)
      return false;
    headless_->EnterFloor();
    CCharacterControl& roster = CharactersOf(game);
    for (int slot = CCharacterControl::kFirstMonsterSlot; slot < roster.GetUsedCount(); ++slot)
      if (roster.GetSlot(slot).IsPresent()) roster.RemoveCharacter(slot, game);
    Refill();
    direction_ = static_cast<int>(Next(8));
    for (int slot = CCharacterControl::kFirstMonsterSlot; slot < roster.GetUsedCount(); ++slot)
      if (roster.GetSlot(slot).IsPresent() && roster.GetSlot(slot).kind != 3) return false;
    return CountMonsters() == monsters;
  }

  int CountMonsters() {
    CCharacterControl& roster = CharactersOf(*game_);
    int n = 0;
    for (int slot = CCharacterControl::kFirstMonsterSlot; slot < roster.GetUsedCount(); ++slot) {
      const SMonster& m = roster.GetSlot(slot);
      n += m.kind == 3 && !m.IsDefeated() ? 1 : 0;
    }
    return n;
  }

  // Between turns: the heroine healed and fed, the crowd back to its size.
  void Keep() {
    SGameResource& game = *game_;
    SPlayer& heroine = CharactersOf(game).GetPlayer();
    heroine.hp = heroine.GetMaxHP(game);
    heroine.fullness = 100;
    heroine.bad = {};
    Refill();
  }

  // One command; true when a turn passed.
  bool Turn() {
    SGameResource& game = *game_;
    CCharacterControl& roster = CharactersOf(game);
    const SPlayer& heroine = roster.GetPlayer();
    const int32_t before = game.floorTurns;
    const int x = heroine.x, y = heroine.y;
    int target = -1;
    for (int d = 0; d < 8 && target < 0; ++d) {
      int dx = 0, dy = 0;
      GetDirectionVector(d, dx, dy);
      const int slot = roster.FindLivingSlotAt(x + dx, y + dy);
      if (slot >= CCharacterControl::kFirstMonsterSlot && roster.GetSlot(slot).kind == 3) target = d;
    }
    if (target >= 0) {
      headless_->Play(SActionRecord{kFace, target, 0, 0, ""});
      headless_->Play(SActionRecord{kAttack, target, 0, 0, ""});
    } else {
      headless_->Play(SActionRecord{kWalk, direction_, 0, 0, ""});
      if (heroine.x == x && heroine.y == y) direction_ = static_cast<int>(Next(8));
    }
    return game.floorTurns != before;
  }

 private:
  void Refill() {
    SGameResource& game = *game_;
    const CMapControl& map = MapOf(game);
    const SPlayer& heroine = CharactersOf(game).GetPlayer();
    for (int tries = 0; tries < 4096 && CountMonsters() < monsters_; ++tries) {
      const int x = static_cast<int>(Next(IMapControl::kWidth));
      const int y = static_cast<int>(Next(IMapControl::kHeight));
      if (!map.GetCell(x, y).IsWalkable() || (std::abs(x - heroine.x) <= 1 && std::abs(y - heroine.y) <= 1))
        continue;
      SpawnRandomMonsterAt(game, x, y, false, 1);
    }
  }
  // splitmix64: the bench's own choices, apart from the game's generator.
  uint64_t Next(uint64_t n) {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return (z ^ (z >> 31)) % n;
  }

  SSystemData system_;
  std::shared_ptr<CGameServiceFactory> factory_;
  std::unique_ptr<SGameResource> game_;
  std::unique_ptr<CSystemDefinitionServices> definitions_;
  std::unique_ptr<CTurnBattleServices> battle_;
  std::unique_ptr<CHeadlessTurns> headless_;
  uint64_t state_ = 1;
  int monsters_ = 0;
  int direction_ = 0;
};

void BM_CrowdedTurns(benchmark::State& state) {
  const int monsters = static_cast<int>(state.range(0));
  CCrowdBench bench;
  if (!bench.Start()) {
    state.SkipWithError("the build's game folder holds no data (build game_data first)");
    return;
  }
  uint32_t seed = 1;
  if (!bench.NewFloor(seed, monsters)) {
    state.SkipWithError("the floor could not be built with its crowd alone");
    return;
  }
  int64_t turns = 0, commands = 0, crowd = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh floor now and then, so one floor's shape does not decide the figure.
    if (++commands % 500 == 0 && !bench.NewFloor(++seed, monsters)) {
      state.SkipWithError("a floor could not be built with its crowd alone");
      break;
    }
    bench.Keep();
    crowd += bench.CountMonsters();
    state.ResumeTiming();
    turns += bench.Turn() ? 1 : 0;
  }
  state.counters["turns_per_s"] = benchmark::Counter(static_cast<double>(turns), benchmark::Counter::kIsRate);
  state.counters["monsters"] = static_cast<double>(crowd) / static_cast<double>(std::max<int64_t>(commands, 1));
  state.counters["turns_per_command"] =
      static_cast<double>(turns) / static_cast<double>(std::max<int64_t>(commands, 1));
}
BENCHMARK(BM_CrowdedTurns)->Arg(0)->Arg(8)->Arg(16)->Arg(30)->Unit(benchmark::kMicrosecond);

// The same commands a fixed number of times, so that two builds counted under callgrind
// (instructions inside the turn) play exactly the same commands on the same floors.
void BM_CrowdedTurnsCounted(benchmark::State& state) { BM_CrowdedTurns(state); }
BENCHMARK(BM_CrowdedTurnsCounted)->Arg(0)->Arg(8)->Arg(16)->Arg(30)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
