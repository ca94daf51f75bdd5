// The drawing of the floor in the 640 x 480 display: floor view, the depth-sorted
// characters of a full roster and the darkness, on a generated floor (default floor
// settings) with the generated tiles and sprites. "Step" walks the heroine back and forth
// (one ring column recycled per step, the slide frames in between); "Full" redraws every
// tile each frame (the first frame of a floor or a display change). Together with one
// turn's thinking (bench_monster_turns) the goal is 1 ms or less. "AutomapStill" is the
// automap over a whole explored floor on a back surface whose frames are compared, drawn
// again with nothing changed, as on a still floor: each such frame costs the game thread
// of an idle game.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "characters/character_control.h"
#include "characters/character_draw.h"
#include "floor/floor_generator.h"
#include "floor/map_control.h"
#include "game/game_resource.h"
#include "shell/file.h"
#include "shell/image_loader.h"
#include "tests/floor/fake_floor_population.h"
#include "tests/support/fake_game_services.h"
#include "tests/shell/fake_app_services.h"

namespace {

// The real map and roster over the fake services of the other subsystems.
class CDrawFactory : public gamefake::FakeFactory {
 public:
  CharacterService CreateCharacterControl() override {
    return CharacterService::Make();
  }
};

class DrawBench {
 public:
  bool Start() {
    CFile::SetBaseFolder(std::string(VELMIRA_GAME_DIR) + "/");
    game_ = std::make_unique<SGameResource>(factory_);
    SGameResource& game = *game_;
    game.floor = 5;
    game.runSeed = 7;
    floorfake::FakePopulation population(game);
    CFloorGenerator generator;
    uint32_t seedA = 100, seedB = 7;
    for (int calls = 0; generator.Make(game, population, seedA, seedB) != 0 && calls < 64; ++calls) {
      ++seedA;
      seedB = (seedB + 1) & 0xFFFF;
    }
    CCharacterControl& roster = CharactersOf(game);
    CMapControl& map = MapOf(game);
    SPlayer& h = roster.GetPlayer();
    h.monsterType = 0;
    h.sizeClass = 4;
    h.x = population.heroine.cell.x;
    h.y = population.heroine.cell.y;
    // A full roster crowding the cells nearest the heroine (ordinary monster types of the
    // normal frame size).
    int placed = 0;
    int slot = CCharacterControl::kFirstMonsterSlot;
    for (int r = 1; r < 8 && slot < CCharacterControl::kSlots; ++r)
      for (int y = h.y - r; y <= h.y + r && slot < CCharacterControl::kSlots; ++y)
        for (int x = h.x - r; x <= h.x + r && slot < CCharacterControl::kSlots; ++x) {
          if (std::max(std::abs(x - h.x), std::abs(y - h.y)) != r) continue;
          if (!map.GetCell(x, y).IsWalkable() || roster.FindCharacterAt(x, y) != -1) continue;
          SMonster& m = roster.GetSlot(slot);
          m.Reset();
          m.kind = 3;
          m.monsterType = 36 + slot % 27;
          m.x = x, m.y = y;
          m.direction = slot & 7;
          roster.RegisterSlot(slot);
          ++slot;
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

  CMapControl& Map() { return MapOf(*game_); }

 private:
  CDrawFactory factory_;
  std::unique_ptr<SGameResource> game_;
  SPoint home_, away_;
};

void RunFloorDrawing(benchmark::State& state, bool full) {
  testsupport::CFakeAppServices services;
  services.doubleSize = true;
  DrawBench bench;
  if (!bench.Start()) {
    state.SkipWithError("no floor could be built");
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

// The automap of a whole explored floor, overlaid frame after frame on a still floor.
void BM_AutomapStill(benchmark::State& state) {
  testsupport::CFakeAppServices services;
  services.doubleSize = true;
  DrawBench bench;
  if (!bench.Start()) {
    state.SkipWithError("no floor could be built");
    return;
  }
  CMapControl& map = bench.Map();
  for (int x = 0; x < CMapControl::kWidth; ++x)
    for (int y = 0; y < CMapControl::kHeight; ++y) map.GetCell(x, y).explored = 1;
  for (int x = 0; x < CMapControl::kWidth; ++x)
    for (int y = 0; y < CMapControl::kHeight; ++y) map.UpdateGlyph(x, y, true);
  platform::CPlane back(640, 480, 0xFF000000u);
  int64_t shown = 0;
  for (auto _ : state) {
    back.BeginDeferredFrame();
    platform::Fill(back, 0xFF404040u);
    map.DrawAutomap(back, false);
    shown += back.EndDeferredFrame() ? 1 : 0;
    benchmark::ClobberMemory();
  }
  // Only the first frame shows anything.
  state.counters["shown"] = static_cast<double>(shown);
}
BENCHMARK(BM_AutomapStill)->Unit(benchmark::kMicrosecond);
