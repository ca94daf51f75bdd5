/*
 * Builds one dungeon floor by running numbered phases until a layout passes its checks, then hands
 * the finished map to the game. BuildFloor calls Make with changing seeds; Make clears the
 * generator's state at phase 0, carves and decorates, and returns to phase 0 when the stairs, the
 * map check or the final character positions fail. The phases pass their results on through the
 * sections, rooms and role slots and through the map's cells, so their order is fixed. Publish
 * runs once, after success, and settles terrain and visibility before play.
 */
#include "floor/floor_generator.h"

#include <algorithm>

#include "game/game_resource.h"
#include "game/rand.h"
#include "game/terrain_ids.h"
#include "platform/sjis.h"
#include "shell/error_log.h"

CFloorGenerator::CFloorGenerator() { ClearRequests(); }

// A bound of zero or less gives 0 without drawing. The guard also matters for the cast: -3 as an
// unsigned bound would be 4294967293.
int CFloorGenerator::Draw(CRand& rand, int n) const {
  return n <= 0 ? 0 : static_cast<int>(rand.Get(static_cast<uint32_t>(n)));
}

int CFloorGenerator::DrawRange(CRand& rand, int a, int b) const {
  return static_cast<int>(rand.GetRange(static_cast<uint32_t>(a), static_cast<uint32_t>(b)));
}

// Counts distinct room numbers, because neighbouring sections can share one room: numbers 1, 1 and
// 2 make two rooms. A section's kind tells its type, while the kind in rooms_ is the room's
// number.
int CFloorGenerator::GetRoomCount() const {
  std::vector<int> numbers;
  for (int c = 0; c < columns_; ++c)
    for (int r = 0; r < rows_; ++r) {
      const int kind = sections_[c * kRows + r].kind;
      if (kind != 2 && kind != 4) continue;
      const int number = rooms_[c * kRows + r].kind;
      if (std::find(numbers.begin(), numbers.end(), number) == numbers.end())
        numbers.push_back(number);
    }
  return static_cast<int>(numbers.size());
}

void CFloorGenerator::ClearRequests() {
  for (SRoleSlot& slot : roles_) slot = SRoleSlot{};
  sections_.fill(SFloorSection{});
  rooms_.fill(SFloorSection{});
  splits_.fill(SWaterSplit{});
  columns_ = 0;
  rows_ = 0;
  stairs_ = {0, 0};
}

// Returns the generator and the area to a blank state before each pass, so no request of a
// rejected layout leaks into the next. The area becomes solid wall, terrain 2, from which the
// later phases carve.
void CFloorGenerator::ResetArea(SGameResource& game) {
  stairs_ = {0, 0};
  boxRequested_ = false;
  boxCell_ = {-1, -1};
  layoutKind_ = 0;
  namedLayout_ = 0;
  waterway_ = 0;
  iceFloor_ = bigRoomFloor_ = lavaFloor_ = patternFloor_ = false;
  forcedLayout_ = 0;
  mapTextHouseRoom_ = mapTextShopRoom_ = houseRoom_ = -1;
  houseName_.clear();
  shopRoom_ = -1;
  keeperCells_ = {SPoint{-1, -1}, SPoint{-1, -1}};
  shopFloorLimit_ = false;
  mazeMaxArea_ = game.dungeonData.floor.mazeMaxArea;
  darkFloor_ = false;
  ClearRequests();
  starts_.clear();
  CMapControl& map = MapOf(game);
  for (int y = 0; y < kAreaHeight; ++y)
    for (int x = 0; x < kAreaWidth; ++x) {
      SMapCell& cell = map.GetAreaCell(x, y);
      cell = SMapCell{};
      cell.terrain = 2;
    }
  if (population_ != nullptr) population_->SetCell(-1, {-1, -1});
}

// Makes up to maxCalls calls of Make and returns 0 on the first success. With a fixed seed and
// three calls, the first uses the fixed seed, the second the caller's seeds unchanged and the
// third seedA + 1. The error message appears at most once.
int CFloorGenerator::BuildFloor(SGameResource& game, IFloorPopulation& population,
                                uint32_t seedA, uint32_t seedB, int maxCalls) {
  auto show = [this](std::string_view text) {
    if (errorBox != nullptr)
      errorBox(text);
    else
      ShowErrorBox(text);
  };
  bool useFixedSeed = true;
  bool shown = false;
  for (int call = 0; call < maxCalls; ++call) {
    if (call > 0) {
      // Nothing of a failed call stays: Make clears only from its second pass on.
      population.ResetRosterForNewFloor();
      MapOf(game).Clear();
      game.items.Lower().LeaveFloor(game);
    }
    if (Make(game, population, seedA, seedB, useFixedSeed) == 0) return 0;
    if (useFixedSeed && game.dungeonData.floor.fixedSeed >= 0) {
      show(SJ("ダンジョンが作成できませんでした"));
      shown = true;
      useFixedSeed = false;
      continue;
    }
    ++seedA;
    // seedB is kept to 16 bits, so 0xFFFF is followed by 0.
    seedB = (seedB + 1) & 0xFFFF;
  }
  if (!shown) show(SJ("ダンジョンが作成できませんでした"));
  return 1;
}

// Returns 1 only when the attempt limit is exceeded. All random draws come from game.rand, so
// adding or removing one in a layout phase changes the layout a given seed produces.
int CFloorGenerator::Make(SGameResource& game, IFloorPopulation& population, uint32_t seedA,
                          uint32_t seedB, bool useFixedSeed) {
  population_ = &population;
  SDungeonFloorData& settings = game.dungeonData.floor;
  if (useFixedSeed && settings.fixedSeed >= 0) {
    const uint32_t fixed = static_cast<uint32_t>(settings.fixedSeed);
    seedA = FloorSeed(fixed, game.floor, game.subFloor);
    seedB = FloorSeed(fixed & 0xFFFF, game.floor, game.subFloor) & 0xFFFF;
  }
  game.rand.SetSeed(seedA);
  ChooseSpecialtyShop(game);
  game.ReloadCreatureTables();
  population.ClearTraps();
  population.SetMonsterCapacity(settings.maxMonsters);
  // This must come before the next test, which drops a pending floor option when shops are ruled
  // out. It writes to the dungeon's own settings, not to a copy.
  if (game.baseData.noShopOnLastFloor && game.IsGoalFloor(game.floor + 1, 0))
    settings.shopChance = SChance(0, 0);
  if (settings.shopChance.IsNever()) game.floorOptionRequest = -1;

  phase_ = 0;
  int counter = 0;
  bool firstPass = true;
  for (;;) {
    while (phase_ != 14) {
      const int before = phase_;
      switch (phase_) {
        case 0:
          if (!firstPass) {
            population.ResetRosterForNewFloor();
            MapOf(game).Clear();
            game.items.Lower().LeaveFloor(game);
          }
          firstPass = false;
          ResetArea(game);
          if (phasePause != nullptr) phasePause();
          if (counter > kAttemptLimit) {
            attempts_ = counter;
            return 1;
          }
          ++counter;
          attempts_ = counter;
          break;
        case 1:
          layoutKind_ = ChooseFloorLayoutKind(game, game.floor, game.subFloor);
          ApplyFloorOptions(game);
          break;
        case 2:
          // A floor drawn by hand; without a readable text the floor is built at random.
          if (!settings.fixedMap.empty() && ReadMapText(settings.fixedMap, game) == 0) break;
          phase_ = 3;
          break;
        case 3:
          BuildSectionGrid(game, false);
          break;
        case 4:
          AssignRooms(game);
          break;
        case 5:
          LinkSections(game);
          break;
        case 6:
          CarveRooms(game);
          break;
        case 7:
          CarveCorridors(game);
          break;
        case 8:
          DecorateRooms(game);
          break;
        case 9:
          AddUnbreakableWalls(game);
          break;
        case 10:
          SplitRoomsWithWater(game);
          break;
        case 11: {
          const int stairsFailed = PlaceStairs(game);
          // The result is ignored because a floor may do without its box.
          PlaceBox(game, -1, -1);
          population.SetCell(-1, {-1, -1});
          if (stairsFailed != 0 || !CheckMap(game)) {
            phase_ = 0;
          } else {
            // Reseeding makes the population independent of how many draws and failed layouts came
            // before. The high half is from seedA and the low half from seedB: 0x12345678 and
            // 0x9ABC give 0x12349ABC.
            game.rand.SetSeed((seedA & 0xFFFF0000u) | (seedB & 0xFFFFu));
            phase_ = 12;
          }
          break;
        }
        case 12:
          Populate(game);
          break;
        default:
          break;
      }
      // A phase that assigned phase_ has chosen its successor; otherwise the next number follows.
      // Phase 13 has no work and leads to 14, the end.
      if (phase_ == before) ++phase_;
    }
    if (FixCharacterPositions(game) == 1) {
      // The attempt counter is not reset, so these restarts count towards the same limit.
      phase_ = 0;
      continue;
    }
    break;
  }
  Publish(game);
  return 0;
}

// ---------------------------------------------------------------- publishing

void CFloorGenerator::MarkShopFloor(SGameResource& game) {
  CMapControl& map = MapOf(game);
  for (int y = 0; y < kAreaHeight; ++y)
    for (int x = 0; x < kAreaWidth; ++x) {
      SMapCell& cell = map.GetAreaCell(x, y);
      if (shopRoom_ >= 0 && cell.room == shopRoom_ && cell.terrain >= 5) {
        // Without the limit the whole shop room is marked. With it, a cell qualifies only if goods
        // lie on it or on one of its eight neighbours.
        bool mark = !shopFloorLimit_;
        for (int dy = -1; dy <= 1 && !mark; ++dy)
          for (int dx = -1; dx <= 1 && !mark; ++dx) {
            const SMapCell& n = map.GetCell(x + 5 + dx, y + 4 + dy);
            mark = n.object == IMapControl::kObjectItem && population_->IsShopGoods(n.objectValue);
          }
        if (mark) {
          cell.terrain = terrain::kShopFloor;
          // Clearing the pending terrain keeps HidePendingCells, which runs next, from covering
          // the shop floor with wall.
          cell.pendingTerrain = 0;
        }
      }
      if (cell.object == IMapControl::kObjectItem &&
          (cell.terrain == 4 || (cell.terrain >= 13 && cell.terrain <= 17)))
        population_->MakeWet(cell.objectValue);
    }
}

// A nonzero pendingTerrain marks a cell to be hidden: terrain 5 moves into pendingTerrain and the
// cell shows as wall, 2. This must run once per floor, since a second run would find terrain 2 and
// erase the stored value.
void CFloorGenerator::HidePendingCells(SGameResource& game) {
  CMapControl& map = MapOf(game);
  for (int y = 0; y < IMapControl::kHeight; ++y)
    for (int x = 0; x < IMapControl::kWidth; ++x) {
      SMapCell& cell = map.GetCell(x, y);
      if (waterway_ == 2 || cell.terrain <= 2) {
        cell.pendingTerrain = 0;
      } else if (cell.pendingTerrain != 0) {
        cell.pendingTerrain = cell.terrain;
        cell.terrain = 2;
      }
    }
  population_->MarkMonsterHouseSleepers();
}

void CFloorGenerator::Publish(SGameResource& game) {
  CMapControl& map = MapOf(game);
  const SDungeonFloorData& settings = game.dungeonData.floor;
  game.floorOptionRequest = -1;
  game.houseRequest = -1;
  MarkShopFloor(game);
  HidePendingCells(game);
  if (map.softWallFloor)
    for (int x = 0; x < IMapControl::kWidth; ++x)
      for (int y = 0; y < IMapControl::kHeight; ++y) {
        SMapCell& cell = map.GetCell(x, y);
        if (cell.terrain == 1 || cell.terrain == 3 || cell.terrain == 4) cell.terrain = 2;
      }
  // Entry 0 of splits_ is not used here; only 1 and 2 add their rooms to the special ones.
  for (int i = 1; i <= 2; ++i) {
    const SWaterSplit& split = splits_[i];
    if (split.requested && InGrid(split.column, split.row))
      map.specialRooms.insert(Rm(split.column, split.row).kind);
  }
  const SRoleSlot& treasure = roles_[kRoleTreasure];
  if (treasure.requested && treasure.column >= 0 && treasure.row >= 0)
    map.specialRooms.insert(map.GetAreaCell(treasure.column, treasure.row).room);
  if (roles_[kRoleMonsterHouse].requested) map.SetMonsterHouse(houseRoom_, houseName_);
  if (roles_[kRoleShop].requested) map.shopRoom = shopRoom_;
  map.darkFloor = darkFloor_ ? 1 : 0;
  map.RebuildRoomExits();
  if (settings.mapShownFromStart) map.ExploreWholeMap(false);
  if (settings.itemPositionsShownFromStart) map.ShowItemPositions();
  if (settings.allTrapsVisible) map.RevealAllTraps();
  if (settings.corridorsVisible) {
    map.corridorsVisible = 1;
    map.InvalidateView();
  }
  if (settings.monsterPositionsKnown) map.monsterPositionsKnown = map.anyPositionKnown = 1;
  if (settings.itemPositionsKnown) map.itemPositionsKnown = map.anyPositionKnown = 1;
  game.bossOnFloor = population_->IsBossPresent() ? 1 : 0;
  const SPoint heroine = population_->GetCell(-1);
  // The build wrote the cells straight: what the map kept from them is gone.
  map.ForgetKeptAnswers();
  // She may have been placed on a cell that HidePendingCells turned into wall, so it is uncovered
  // before the explored area is worked out from her position.
  if (map.GetCell(heroine.x, heroine.y).pendingTerrain != 0) map.Uncover(heroine.x, heroine.y, -1);
  map.UpdateExplored(heroine.x, heroine.y);
  population_->MarkMonsterHouseSleepers();
  // Traps laid from now on appear during play.
  population_->SetInitialTrapPlacement(false);
  map.UpdateObjectMarks(game);
}
