// The drawing of the floor in the 640 x 480 display: floor view, the depth-sorted
// characters of a full roster and the darkness, on a generated floor of the first built-in
// dungeon with the generated tiles and sprites. "Step" walks the heroine back and forth
// (one ring column recycled per step, the slide frames in between); "Full" redraws every
// tile each frame (the first frame of a floor or a display change). Together with one
// turn's thinking (bench_monster_turns) the goal is 1 ms or less.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "characters/character_control.h"
#include "characters/character_draw.h"
#include "floor/floor_generator.h"
#include "floor/map_control.h"
#include "game/game_resource.h"
#include "items/item_control.h"
#include "items/system_data_loader.h"
#include "items/system_definition_services.h"
#include "platform/sjis.h"
#include "records/game_service_factory.h"
#include "shell/file.h"
#include "shell/image_loader.h"
#include "tables/system_records.h"
#include "tests/shell/fake_app_services.h"
#include "tools/game_floor_population.h"

namespace {

class DrawBench {
 public:
  bool Start() {
    if (!std::filesystem::exists(std::filesystem::path(VELMIRA_GAME_DIR) / "data" / "text")) return false;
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
    SGameResource& game = *game_;
    CFloorGenerator generator;
    uint32_t seedA = FloorSeed(7, game.floor, 0), seedB = SecondFloorSeed(7, game.floor, 0);
    for (int calls = 0; generator.Make(game, *population_, seedA, seedB) != 0 && calls < 64; ++calls) {
      ++seedA;
      seedB = (seedB + 1) & 0xFFFF;
    }
    CCharacterControl& roster = CharactersOf(game);
    CMapControl& map = MapOf(game);
    // Fill the roster: every free monster slot on the next free walkable cell near the
    // heroine, so the screen is crowded.
    SPlayer& h = roster.GetPlayer();
    const int types = roster.GetMonsterTypeCount();
    int placed = 0;
    for (int r = 1; r < 8 && types > 24; ++r)
      for (int y = h.y - r; y <= h.y + r; ++y)
        for (int x = h.x - r; x <= h.x + r; ++x) {
          if (std::max(std::abs(x - h.x), std::abs(y - h.y)) != r) continue;
          if (!map.GetCell(x, y).IsWalkable() || roster.FindCharacterAt(x, y) != -1) continue;
          int slot = -1;
          for (int s = CCharacterControl::kFirstMonsterSlot; s < CCharacterControl::kSlots && slot < 0; ++s)
            if (!roster.GetSlot(s).IsPresent()) slot = s;
          if (slot < 0) continue;
          SMonster& m = roster.GetSlot(slot);
          m.Reset();
          m.kind = 3;
          m.monsterType = 24 + (slot * 5) % (types - 24);
          m.sizeClass = roster.GetMonsterRecord(m.monsterType).sizeClass;
          m.x = x, m.y = y;
          m.visibleFlag = 1;
          roster.RegisterSlot(slot);
          ++placed;
        }
    map.UpdateExplored(h.x, h.y);
    roster.UpdateVisibility(game);
    // The heroine walks between her cell and a walkable neighbour.
    home_ = {h.x, h.y};
    away_ = home_;
    for (int d = 0; d < 8 && away_ == home_; ++d) {
      const int dx[8] = {1, -1, 0, 0, 1, 1, -1, -1}, dy[8] = {0, 0, 1, -1, 1, -1, 1, -1};
      if (map.GetCell(h.x + dx[d], h.y + dy[d]).IsWalkable() && roster.FindCharacterAt(h.x + dx[d], h.y + dy[d]) == -1)
        away_ = {h.x + dx[d], h.y + dy[d]};
    }
    return placed > 0;
  }

  // One frame: the slide of the current step (`phase` 0-3 of four frames) or a new step.
  void Frame(platform::CPlane& screen, int phase, bool full) {
    SGameResource& game = *game_;
    CMapControl& map = MapOf(game);
    CCharacterControl& roster = CharactersOf(game);
    SPlayer& h = roster.GetPlayer();
    if (phase == 0) {
      const SPoint to = (h.x == home_.x && h.y == home_.y) ? away_ : home_;
      h.previousX = h.x, h.previousY = h.y;
      h.x = to.x, h.y = to.y;
    }
    h.offsetX = (h.previousX - h.x) * 32 * (3 - phase) / 4;
    h.offsetY = (h.previousY - h.y) * 32 * (3 - phase) / 4;
    if (full) map.redrawAll = 1;
    map.Animate();
    roster.TickDrawClocks();
    const SViewSubject who = chardraw::ViewSubjectOf(h);
    map.DrawFloorView(screen, game, who);
    roster.DrawAll(screen, game, false);
    map.DrawDarkness(screen, who);
  }

 private:
  SSystemData system_;
  std::shared_ptr<CGameServiceFactory> factory_;
  std::unique_ptr<SGameResource> game_;
  std::unique_ptr<CSystemDefinitionServices> definitions_;
  std::unique_ptr<CGameFloorPopulation> population_;
  SPoint home_, away_;
};

void RunFloorDrawing(benchmark::State& state, bool full) {
  testsupport::CFakeAppServices services;
  services.doubleSize = true;
  DrawBench bench;
  if (!bench.Start()) {
    state.SkipWithError("the build's game folder holds no data (build game_data and gen_images_run first)");
    return;
  }
  platform::CPlane screen(640, 480, 0xFF000000u);
  bench.Frame(screen, 0, true);  // loads every sheet once
  if (GetImage(300).IsEmpty()) state.SkipWithError("generated tiles missing");
  int phase = 0;
  for (auto _ : state) {
    bench.Frame(screen, phase, full);
    phase = (phase + 1) % 4;
    benchmark::DoNotOptimize(screen.Pixels());
    benchmark::ClobberMemory();
  }
  GetImage(0, 1);
}

void BM_FloorDrawingStep(benchmark::State& state) { RunFloorDrawing(state, false); }
void BM_FloorDrawingFull(benchmark::State& state) { RunFloorDrawing(state, true); }
BENCHMARK(BM_FloorDrawingStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorDrawingFull)->Unit(benchmark::kMicrosecond);

}  // namespace
