// The storage floor (the camp's item storage shown as one room) and the goal floor, laid
// from fixed plans instead of the phase machine.
#include "floor/floor_generator.h"
#include "game/game_resource.h"
#include "game/rand.h"
#include "tables/no_id.h"

namespace {

// 0 keep, 1 void, 2 room floor, 3 corridor floor.
constexpr uint8_t kGoalPlan[16][9] = {
    {0, 0, 1, 1, 1, 1, 1, 0, 0}, {0, 0, 1, 3, 3, 3, 1, 0, 0}, {0, 0, 1, 2, 3, 2, 1, 0, 0},
    {0, 1, 1, 1, 2, 1, 1, 1, 0}, {1, 1, 2, 2, 3, 2, 2, 1, 1}, {1, 0, 2, 3, 3, 3, 2, 0, 1},
    {1, 0, 3, 3, 3, 3, 3, 0, 1}, {1, 0, 2, 3, 3, 3, 2, 0, 1}, {1, 1, 2, 2, 3, 2, 2, 1, 1},
    {0, 1, 1, 1, 2, 1, 1, 1, 0}, {0, 0, 0, 1, 2, 1, 0, 0, 0}, {0, 0, 1, 1, 2, 1, 1, 0, 0},
    {0, 0, 1, 2, 2, 2, 1, 0, 0}, {0, 0, 1, 2, 2, 2, 1, 0, 0}, {0, 0, 1, 2, 2, 2, 1, 0, 0},
    {0, 0, 1, 1, 1, 1, 1, 0, 0}};
// Laid at (17,14), it overlaps the last two columns of kGoalPlan. Its middle row writes room floor
// at (17,16) and (18,16), replacing a kept cell and a void cell, which opens the goal room towards
// the second stairs.
constexpr uint8_t kGoalExtension[5][9] = {{0, 0, 0, 0, 0, 0, 0, 0, 0},
                                          {0, 0, 0, 0, 0, 2, 3, 2, 0},
                                          {2, 2, 2, 2, 2, 3, 3, 3, 0},
                                          {0, 0, 0, 0, 0, 2, 3, 2, 0},
                                          {0, 0, 0, 0, 0, 0, 0, 0, 0}};

// A plan value of 0 leaves the terrain as the caller filled it, but room, visited and explored are
// still written for the whole rectangle. Cell [1][3] of kGoalPlan laid at (10,10) gives (13,11)
// terrain 6.
template <size_t Rows>
void LayPattern(CMapControl& map, const uint8_t (&plan)[Rows][9], int left, int top) {
  for (size_t r = 0; r < Rows; ++r)
    for (int c = 0; c < 9; ++c) {
      SMapCell& cell = map.GetAreaCell(left + c, top + static_cast<int>(r));
      switch (plan[r][c]) {
        case 1: cell.terrain = 0; break;
        case 2: cell.terrain = 5; break;
        case 3: cell.terrain = 6; break;
        default: break;
      }
      cell.room = 0;
      cell.visited = 1;
      cell.explored = 1;
    }
}

}  // namespace

// Returns 0 when done, or 1 when no resident could be spawned. By then the room, stairs and items
// are already laid, but character -1 has not been moved.
int CFloorGenerator::BuildStorageFloor(SGameResource& game, IFloorPopulation& population) {
  population_ = &population;
  CMapControl& map = MapOf(game);
  game.advice.Obtain(17);
  game.rand.SetSeed(0);
  game.ReloadCreatureTables();
  map.background = 0;
  ResetArea(game);
  for (int y = 0; y < kAreaHeight; ++y)
    for (int x = 0; x < kAreaWidth; ++x) map.GetAreaCell(x, y).terrain = 0;
  auto roomCell = [&](int x, int y) {
    SMapCell& cell = map.GetAreaCell(x, y);
    cell.terrain = 5;
    cell.room = 0;
    cell.visited = 1;
    cell.explored = 1;
  };
  for (int y = 10; y <= 18; ++y)
    for (int x = 10; x <= 18; ++x) roomCell(x, y);
  // The room loop ends at row 18, so the stairs cell below the middle of the bottom row needs its
  // own roomCell call.
  stairs_ = {14, 19};
  roomCell(14, 19);
  // Objects use map coordinates, 5 columns and 4 rows beyond those of GetAreaCell: area (14,19)
  // becomes (19,23), the cell on which character -1 is set below.
  map.SetObject(14 + 5, 19 + 4, IMapControl::kObjectStairs, 1, true);
  for (int y = 10; y <= 18; ++y)
    for (int x = 10; x <= 18; ++x) {
      // The storage grid is indexed by area column and row less 10.
      const uint16_t item = population.TakeStoredItem(x - 10, y - 10);
      if (item != kNoId)
        map.SetObject(x + 5, y + 4, IMapControl::kObjectItem, item, true);
    }
  population.ClearTraps();
  const int keeper = population.SpawnResident();
  if (keeper < 0) return 1;
  population.SetCell(keeper, {19, 18});
  population.SetFacing(keeper, 0);
  population.SetCell(-1, {19, 23});
  population.SetFacing(-1, 4);
  map.ForgetKeptAnswers();
  map.UpdateExplored(19, 23);
  return 0;
}

int CFloorGenerator::BuildPatternFloor(SGameResource& game, IFloorPopulation& population) {
  population_ = &population;
  CMapControl& map = MapOf(game);
  game.rand.SetSeed(game.runSeed);
  game.ReloadCreatureTables();
  map.background = 34;
  ResetArea(game);
  for (int y = 0; y < kAreaHeight; ++y)
    for (int x = 0; x < kAreaWidth; ++x) map.GetAreaCell(x, y).terrain = 3;
  LayPattern(map, kGoalPlan, 10, 10);
  stairs_ = {14, 11};
  map.SetObject(14 + 5, 11 + 4, IMapControl::kObjectStairs, 1, true);
  // With goals 30 and 50, floor 30 gets the second stairs and the extension, while floor 50 does
  // not. An empty goal list leaves 0.
  int deepest = 0;
  for (int32_t goal : game.baseData.goalFloors) deepest = std::max(deepest, goal);
  if (game.floor < deepest) {
    map.SetObject(23 + 5, 16 + 4, IMapControl::kObjectStairs, 0, true);
    LayPattern(map, kGoalExtension, 17, 14);
  }
  map.SetObject(14 + 5, 11 + 4, IMapControl::kObjectStairs, 1, true);
  population.ClearTraps();
  std::vector<SPoint> cells;
  map.CollectAreaCells(cells, 19, 20, 4, 2, -1);
  size_t next = 0;
  // A spec that yields no item uses up no cell: if the second of three fails, the third lands on
  // cells[1]. The collected cells are already map coordinates, so no offset is added.
  for (const SItemSpec& spec : game.dungeonData.floor.rewardItems) {
    if (next >= cells.size()) break;
    const uint16_t item = population.CreateFromAppearEntry(spec, true);
    if (item == kNoId) continue;
    map.SetObject(cells[next].x, cells[next].y, IMapControl::kObjectItem, item, true);
    ++next;
  }
  CollectRoomCells(map.scratch, map, 0, 0, IMapControl::kWidth, IMapControl::kHeight, -1,
                   game.rand, true, false);
  population.SetCell(-1, {19, 27});
  population.SetFacing(-1, 4);
  map.ForgetKeptAnswers();
  map.UpdateExplored(19, 27);
  // The temporary object occupies the cell next to character -1 while PlaceAllies runs, so it has
  // to be removed only after that call.
  const int object = population.AddObject();
  if (object >= 0) population.SetCell(object, {19, 26});
  PlaceAllies(game);
  if (object >= 0) population.RemoveCharacter(object);
  return 0;
}
