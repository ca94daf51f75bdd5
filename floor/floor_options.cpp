// Phase 1 of the generator: the floor's terrain style and the options rolled for it
// (waterway, soft walls, dark view, special rooms, the box, a named layout).
#include "floor/floor_generator.h"
#include "game/game_resource.h"
#include "game/rand.h"

// Uses a generator of its own, seeded from the run or fixed seed and the floor, so the same floor
// gets the same answer each time and `game.rand` does not advance. A set map image wins, then lava
// (32 or 33), then ice (30 or 31), then a drawn background.
int ChooseFloorLayoutKind(const SGameResource& game, int floor, int sub) {
  const SDungeonFloorData& settings = game.dungeonData.floor;
  const uint32_t base =
      settings.fixedSeed >= 0 ? static_cast<uint32_t>(settings.fixedSeed) : game.runSeed;
  CRand rand(FloorSeed(base, floor, sub));
  if (settings.mapImage != -1) return settings.mapImage;
  if (settings.lavaFloorChance.Test(rand)) return 32 + static_cast<int>(rand.Get(2));
  if (settings.iceFloorChance.Test(rand)) return 30 + static_cast<int>(rand.Get(2));
  // Neighbouring floors share a background: with an interval of 3, floors 1 to 3 become group 0
  // and floors 4 to 6 group 1. Lava and ice were tested before this, floor by floor.
  const int interval = game.baseData.mapBackgroundInterval;
  if (interval > 0) {
    if (sub > 0)
      sub = (sub - 1) / interval;
    else
      floor = (floor - 1) / interval;
  }
  // Reseeding with the group's number makes the draw equal across the group.
  rand.SetSeed(FloorSeed(base, floor, sub));
  return static_cast<int>(rand.GetRange(1, 20));
}

void CFloorGenerator::RequestMonsterHouse(SGameResource& game, bool roll) {
  const SDungeonFloorData& settings = game.dungeonData.floor;
  bool requested = roll ? settings.monsterHouseChance.Test(game.rand) : true;
  // The override follows the roll, so the chance is still tested when a house is forced.
  if (game.houseRequest >= 0) requested = true;
  roles_[kRoleMonsterHouse].requested = requested;
  houseName_.clear();
  if (requested && settings.specialHouseChance.Test(game.rand)) {
    const SSpecialMonsterHouse& houses = game.dungeonData.monsterHouse;
    houseName_ = houses.ChooseHouseName(game.rand);
    const auto it = houses.houses.find(houseName_);
    // A special house may bring its own layout, which takes precedence in the search of
    // ApplyFloorOptions; the house must be rolled before that search.
    if (it != houses.houses.end()) forcedLayout_ = it->second.layout;
  }
}

// The tests share `game.rand`, so adding, removing or reordering one changes every later roll of
// the same seed.
void CFloorGenerator::ApplyFloorOptions(SGameResource& game) {
  if (game.IsStorageRun()) return;
  const SDungeonFloorData& settings = game.dungeonData.floor;
  CRand& rand = game.rand;
  CMapControl& map = MapOf(game);
  if (layoutKind_ == 30 || layoutKind_ == 31) iceFloor_ = true;
  if (layoutKind_ == 32 || layoutKind_ == 33) lavaFloor_ = true;
  if (layoutKind_ == 34) patternFloor_ = true;

  if (settings.waterwayFloorChance.Test(rand)) {
    waterway_ = 1;
    if (settings.fullWaterwayFloorChance.Test(rand)) {
      waterway_ = 2;
      for (int y = 0; y < kAreaHeight; ++y)
        for (int x = 0; x < kAreaWidth; ++x) map.GetAreaCell(x, y).terrain = 4;
    } else if (settings.halfWaterwayFloorChance.Test(rand)) {
      // Bounds are inclusive, and one of them is moved to leave the left, right, upper or lower
      // part dry.
      int x0 = 0, x1 = kAreaWidth - 1, y0 = 0, y1 = kAreaHeight - 1;
      switch (Draw(rand, 4)) {
        case 0: x0 = 27; break;
        case 1: x1 = 26; break;
        case 2: y0 = 18; break;
        default: y1 = 17; break;
      }
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) map.GetAreaCell(x, y).terrain = 4;
    }
  }
  if (settings.softWallFloorChance.Test(rand)) map.softWallFloor = 1;
  if (waterway_ > 0 && settings.waterSplitRoomChance.Test(rand)) {
    splits_[1].requested = true;
    splits_[1].across = Draw(rand, 2) == 0;
    // A second split needs the first, a one in three draw and the chance once more.
    if (Draw(rand, 3) == 0 && settings.waterSplitRoomChance.Test(rand)) {
      splits_[2].requested = true;
      splits_[2].across = Draw(rand, 2) == 0;
    }
  }
  map.background = layoutKind_;
  darkFloor_ = settings.sightLimitChance.Test(rand);
  RequestMonsterHouse(game, true);
  roles_[kRoleShop].requested = settings.shopChance.Test(rand);
  if (game.floorOptionRequest >= 0) roles_[kRoleShop].requested = true;
  roles_[kRoleMaze].requested = settings.mazeChance.Test(rand);
  roles_[kRoleTreasure].requested = settings.treasureRoomChance.Test(rand);
  roles_[kRolePillar].requested = settings.pillarRoomChance.Test(rand);
  boxRequested_ = settings.boxChance.Test(rand);

  int layout = -1;
  const SDungeonFloorData::SpecialFloorEntry* options = nullptr;
  // Two rounds over 21 records: the first takes only certain entries, the second rolls the others,
  // so i = 25 rolls record 4. A certain entry thus beats an earlier uncertain one. A forced layout
  // ends the search at once and brings no options.
  for (int i = 0; i <= 41 && layout < 0; ++i) {
    const SDungeonFloorData::SpecialFloorEntry& entry =
        settings.specialFloors[static_cast<size_t>(i % 21)];
    if (i % 21 == 0 && forcedLayout_ == 0) continue;  // record 0 is "no named layout"
    if (forcedLayout_ != 0) {
      layout = forcedLayout_;
    } else if (entry.chance.IsCertain()) {
      layout = i % 21;
      options = &entry;
    } else if (i >= 21 && game.floorOptionRequest < 0 && entry.chance.Test(rand)) {
      layout = i % 21;
      options = &entry;
    }
  }
  if (layout < 0) return;
  if (options != nullptr) {
    // This can only add a monster house, while the shop and treasure settings below replace the
    // earlier roll either way.
    if (options->monsterHouseSet && options->monsterHouseChance.Test(rand))
      RequestMonsterHouse(game, false);
    if (options->shopSet) roles_[kRoleShop].requested = options->shopChance.Test(rand);
    if (options->treasureRoomSet)
      roles_[kRoleTreasure].requested = options->treasureRoomChance.Test(rand);
  }
  namedLayout_ = layout;
  if (BuildLayout(game, layout) != 0) {
    phase_ = 0;
    return;
  }
  KeepHiddenRoomsApart();
  // Only the special name goes; the request for a monster house stays.
  if (settings.noSpecialHouseOnSpecialFloor) houseName_.clear();
}
