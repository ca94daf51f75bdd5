// Phase 12 of the generator: items, money, traps, monsters, the shop, the monster house,
// the treasure room and the box; and the check of the characters' cells after the phase
// machine. Creation goes through the population services of the roster, items and traps.
#include <algorithm>

#include "floor/floor_generator.h"
#include "game/game_resource.h"
#include "game/rand.h"
#include "tables/no_id.h"
#include "tables/random_source.h"
#include "tables/trap_kinds.h"

namespace {

// Gives 0, 1, ..., count - 1, so a count of 3 yields 0, 1, 2. The max guards the cast: a negative
// count would turn into a huge size_t, and here it gives an empty list.
std::vector<int> IndexList(int count) {
  std::vector<int> list(static_cast<size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) list[static_cast<size_t>(i)] = i;
  return list;
}

}  // namespace

// Weighted draw over the specialty shops. With weights 3 and 5 an r of 2 stops at the first shop
// (3 > 2) and an r of 3 goes on to the second (8 > 3); the strict comparison means a shop of
// weight 0 is not picked. When no shop is chosen the categories stay empty, which StockShop reads
// as "any category".
void CFloorGenerator::ChooseSpecialtyShop(SGameResource& game) {
  game.shopCategories.clear();
  const auto& shops = game.dungeonData.floor.specialtyShops;
  if (shops.empty()) return;
  int64_t sum = 0;
  for (const auto& shop : shops) sum += shop.weight;
  const int64_t r = Draw(game.rand, static_cast<int>(std::clamp<int64_t>(sum, 0, INT32_MAX)));
  int64_t running = 0;
  for (const auto& shop : shops) {
    running += shop.weight;
    if (running > r) {
      game.shopCategories = shop.kinds;
      return;
    }
  }
}

void CFloorGenerator::GiveRewardItems(SGameResource& game) {
  const SDungeonFloorData& settings = game.dungeonData.floor;
  const int k = static_cast<int>(settings.rewardItems.size());
  int n = settings.rewardItemCount.Roll(game.rand);
  // A roll of 0 means the whole list. The entries are shuffled only when some will be left out, so
  // a full hand-out keeps the order of the settings.
  if (n == 0) n = k;
  std::vector<int> order = IndexList(k);
  if (n < k) ShuffleInts(order, game.rand);
  IFloorPopulation& pop = *population_;
  for (int i = 0; i < std::min(n, k); ++i) {
    const uint16_t item = pop.CreateFromAppearEntry(settings.rewardItems[order[i]], true);
    if (item == kNoId) continue;
    // An item the bag refuses lands at the heroine without the announcement, but it is counted
    // like the others.
    if (!pop.AddToBag(item))
      pop.DropAtHeroine(item);
    else
      pop.AnnounceObtained(item);
    pop.CountInitialItem(item);
  }
}

// Pairs the i-th entry of the order with the i-th cell of the shuffled scratch list. A pair that
// fails is not tried again, so fewer items than rolled may end up on the floor.
void CFloorGenerator::PlaceFixedItems(SGameResource& game) {
  const SDungeonFloorData& settings = game.dungeonData.floor;
  CMapControl& map = MapOf(game);
  IFloorPopulation& pop = *population_;
  const int k = static_cast<int>(settings.fixedItems.size());
  int n = settings.fixedItemCount.Roll(game.rand);
  if (n == 0) n = k;
  std::vector<int> order = IndexList(k);
  if (n < k) ShuffleInts(order, game.rand);
  CMapControl::ShufflePoints(map.scratch, game.rand);
  // The roll may exceed both the entries and the cells; the smallest of the three keeps order[i]
  // and scratch[i] in range, and a negative roll counts as 0.
  const size_t count = std::min({static_cast<size_t>(std::max(n, 0)), order.size(), map.scratch.size()});
  for (size_t i = 0; i < count; ++i) {
    const uint16_t item = pop.CreateFromAppearEntry(settings.fixedItems[order[i]], true);
    if (item == kNoId) continue;
    const SPoint p = map.scratch[i];
    SMapCell& cell = map.GetCell(p.x, p.y);
    // A shopRoom_ below 0 means there is no shop, so the room is compared only when one is set.
    // Without this test ordinary items would lie among the shop's goods.
    if (cell.object == 0 && !(shopRoom_ >= 0 && cell.room == shopRoom_)) {
      map.SetObject(p.x, p.y, IMapControl::kObjectItem, item, true);
      pop.CountInitialItem(item);
    } else {
      // The item exists before its cell is checked, so a refused one has to be deleted here or it
      // would remain without a place on the map.
      pop.DeleteItem(item);
    }
  }
  // Puts the cells just used back among the others. The shuffle also draws from the game's random
  // source, so leaving it out would change what is drawn afterwards.
  CMapControl::ShufflePoints(map.scratch, game.rand);
}

// Walks the shuffled cells and the shuffled specs with separate indexes. A count of 0 asks for the
// whole list; a count above its length ends when the entries run out. Populate calls it for the
// bosses and then for the fixed monsters.
void CFloorGenerator::PlaceListedMonsters(SGameResource& game,
                                          const std::vector<SMonsterSpec>& specs, int count,
                                          bool boss) {
  CMapControl& map = MapOf(game);
  IFloorPopulation& pop = *population_;
  CMapControl::ShufflePoints(map.scratch, game.rand);
  std::vector<int> order = IndexList(static_cast<int>(specs.size()));
  ShuffleInts(order, game.rand);
  int n = count == 0 ? static_cast<int>(specs.size()) : count;
  size_t entry = 0;
  for (size_t i = 0; i < map.scratch.size() && entry < order.size() && n > 0; ++i) {
    const SPoint p = map.scratch[i];
    if (pop.FindPlacementCell(-1, p, 5, 0, -1).x < 0) continue;
    const int slot = pop.SpawnFromSpec(specs[static_cast<size_t>(order[entry])]);
    // Neither entry nor n has moved yet, so a spec that failed to spawn is tried again on the next
    // cell.
    if (slot < 0) continue;
    pop.SetCell(slot, p);
    pop.SetBoss(slot, boss);
    pop.CountInitialMonster(slot);
    --n;
    ++entry;
  }
}

// Picks the cells for the goods, fills them, settles where the keepers stand and spawns them.
// shopRoom_ must hold the shop's room beforehand, since the cells are tested against it. Returns 1
// as soon as a keeper cannot be spawned, otherwise 0.
int CFloorGenerator::StockShop(SGameResource& game, int c, int r) {
  const SDungeonFloorData& settings = game.dungeonData.floor;
  CMapControl& map = MapOf(game);
  IFloorPopulation& pop = *population_;
  CRand& rand = game.rand;
  const SBounds b = GetRoomBounds(c, r, map);
  // Bounds and sections are in area coordinates; map cells lie 5 further right and 4 further down.
  // With left 10 and right 20 the centre column is 10 + 5 + 5 = 20. If that point is off the grid,
  // the centre of the section serves instead.
  int cx = b.left + (b.right - b.left) / 2 + 5;
  int cy = b.top + (b.bottom - b.top) / 2 + 4;
  if (!CMapControl::IsInGrid(cx, cy)) {
    const SFloorSection& room = Rm(c, r);
    cx = room.x + room.width / 2 + 5;
    cy = room.y + room.height / 2 + 4;
  }
  auto goodsCell = [&](int x, int y) {
    const SMapCell& cell = map.GetCell(x, y);
    return cell.terrain >= 5 && cell.terrain <= 19 &&
           map.CanPlaceObject(x, y, IMapControl::kObjectItem) && cell.room == shopRoom_;
  };
  std::vector<SPoint> around;
  map.CollectAreaCells(around, cx, cy, 4, 2, -1);
  // At least one cell is asked for, even when the roll gives 0.
  int g = std::max(1, settings.shopGoodsCount.Roll(rand));
  std::vector<SPoint> goods;
  for (const SPoint& p : around) {
    const int t = map.GetCell(p.x, p.y).terrain;
    if (g == 0 && (t < 5 || t > 19)) break;
    if (g > 0 && goodsCell(p.x, p.y)) {
      goods.push_back(p);
      --g;
    }
  }
  // When the first area gave too few cells, squares of side 7, 9, 11, 13 and 15 around the centre
  // are searched; side 7 runs from cx - 3 to cx + 3. Each larger square covers the smaller ones
  // again, hence the check for cells already taken.
  for (int side = 7; side <= 15 && g > 0; side += 2)
    for (int x = cx - side / 2; x <= cx + side / 2 && g > 0; ++x)
      for (int y = cy - side / 2; y <= cy + side / 2 && g > 0; ++y)
        if (goodsCell(x, y) &&
            std::find(goods.begin(), goods.end(), SPoint{x, y}) == goods.end()) {
          goods.push_back({x, y});
          --g;
        }
  // Fixed goods are handed out first, so the cells are shuffled to keep them from gathering near
  // the centre.
  CMapControl::ShufflePoints(goods, rand);
  std::vector<int> order = IndexList(static_cast<int>(settings.shopFixedItems.size()));
  ShuffleInts(order, rand);
  int n = settings.shopFixedItemCount.Roll(rand);
  if (n == 0) n = static_cast<int>(order.size());
  size_t next = 0;
  for (const SPoint& p : goods) {
    if (!map.CanPlaceObject(p.x, p.y, IMapControl::kObjectItem)) continue;
    uint16_t item = kNoId;
    // Fixed goods come first, up to the roll or the end of their list. An entry that cannot be
    // created still uses up its turn, and its cell stays empty.
    if (n > 0 && next < order.size()) {
      item = pop.CreateFromAppearEntry(settings.shopFixedItems[static_cast<size_t>(order[next++])],
                                       false);
      --n;
    } else {
      // Draws until a candidate fits the categories chosen by ChooseSpecialtyShop. A failed
      // creation costs a try too, and rejected candidates are deleted. The cap of 256 ends the
      // search when nothing fits, and the cell is then left empty.
      for (int tries = 0; tries < 256; ++tries) {
        const uint16_t candidate = pop.CreateShopAppearItem();
        if (candidate == kNoId) continue;
        if (game.shopCategories.empty() ||
            game.shopCategories.count(pop.GetItemCategory(candidate))) {
          item = candidate;
          break;
        }
        pop.DeleteItem(candidate);
      }
    }
    if (item == kNoId) continue;
    pop.CountShopItem(item);
    pop.MarkShopGoods(item);
    map.SetObject(p.x, p.y, IMapControl::kObjectItem, item, true);
  }
  // Runs only when no keeper cell was set beforehand; MakeMapTextShop sets them to the entrance
  // cells. Otherwise the keeper goes to the first fitting cell of the 3 by 3 block around the
  // first goods cell, read row by row.
  if (keeperCells_[0].x < 0 && keeperCells_[1].x < 0) {
    shopFloorLimit_ = true;
    SPoint keeper{cx, cy};
    if (!goods.empty()) {
      // The keeper stands on the shop's own floor: a cell of the block that is wall or
      // lies outside the room would only send the floor back to the start.
      const SPoint first = goods.front();
      bool found = false;
      for (int y = first.y - 1; y <= first.y + 1 && !found; ++y)
        for (int x = first.x - 1; x <= first.x + 1 && !found; ++x) {
          const SMapCell& cell = map.GetCell(x, y);
          if (cell.object != IMapControl::kObjectItem && cell.terrain >= 5 &&
              cell.room == shopRoom_) {
            keeper = {x, y};
            found = true;
          }
        }
    }
    // A room without a floor cell at its centre (a ring of sections) still has its keeper
    // on its own floor: the first free cell of the room.
    const SMapCell& chosen = map.GetCell(keeper.x, keeper.y);
    if (chosen.terrain < 5 || chosen.room != shopRoom_) {
      bool found = false;
      for (int y = 0; y < kAreaHeight && !found; ++y)
        for (int x = 0; x < kAreaWidth && !found; ++x) {
          const SMapCell& cell = map.GetAreaCell(x, y);
          if (cell.room == shopRoom_ && cell.terrain >= 5 && cell.object == 0) {
            keeper = {x + 5, y + 4};
            found = true;
          }
        }
    }
    // keeperCells_ holds area coordinates, the same as MakeMapTextShop stores, so the offsets come
    // off here and go back on when the keeper is set down.
    keeperCells_[0] = {keeper.x - 5, keeper.y - 4};
  }
  for (const SPoint& keeper : keeperCells_) {
    if (keeper.x < 0) continue;
    const int slot = pop.SpawnMonster(20);
    if (slot < 0) return 1;
    // The keeper's level follows the floor number, capped at 99: floor 120 gives level 99.
    pop.SetLevel(slot, std::min(game.floor, 99));
    pop.SetKind(slot, 4);
    pop.SetCell(slot, {keeper.x + 5, keeper.y + 4});
    pop.SetSleepDepth(slot, 0);
  }
  return 0;
}

// Fills the house in three steps: items and money, then traps on the cells that follow, then
// monsters on a freshly collected list. The index i runs on from the first step to the second, so
// traps start behind the items.
void CFloorGenerator::PopulateMonsterHouse(SGameResource& game, int c, int r) {
  const SDungeonFloorData& settings = game.dungeonData.floor;
  CMapControl& map = MapOf(game);
  IFloorPopulation& pop = *population_;
  CRand& rand = game.rand;
  const SBounds b = GetRoomBounds(c, r, map);
  std::vector<SPoint> cells;
  CollectRoomCells(cells, map, b.left + 5, b.top + 4, b.right - b.left, b.bottom - b.top,
                   houseRoom_, rand, false, false);
  int nI = settings.houseItemCount.Roll(rand);
  int nM = settings.houseMoneyCount.Roll(rand);
  // The counts are zeroed after both rolls, so the rule does not shift the random numbers used
  // further down.
  if (game.specialRule.rulesEnabled && game.specialRule.deleteHouseItems) nI = nM = 0;
  size_t i = 0;
  int attempt = 0;
  while (nI + nM > 0 && i < cells.size()) {
    const SPoint p = cells[i];
    if (map.GetCell(p.x, p.y).object != 0) {
      ++i;
      continue;
    }
    ++attempt;
    // Attempts 1 to 3 make items, 4 to 7 money, 8 to 11 items and so on, as bit 4 of the counter
    // flips. With 5 items and 2 money the order is three items, two money, two items; once one
    // kind has run out the other fills the rest.
    const bool money = nI == 0 || ((attempt & 4) != 0 && nM > 0);
    uint16_t item = kNoId;
    if (money) {
      item = pop.CreateGold(0);
      --nM;
    } else {
      item = pop.CreateFloorAppearItem();
      --nI;
    }
    // The count has dropped but i has not moved, so the same cell serves the next attempt. The
    // loop still ends, because failures use up the counts.
    if (item == kNoId) continue;
    map.SetObject(p.x, p.y, IMapControl::kObjectItem, item, true);
    pop.CountInitialItem(item);
    ++i;
  }
  int nT = settings.houseTrapCount.Roll(rand);
  for (; nT > 0 && i < cells.size(); ++i) {
    const SPoint p = cells[i];
    if (map.GetCell(p.x, p.y).object != 0) continue;
    pop.PlaceRandomTrap(p.x, p.y);
    // An attempt counts whether or not a trap was laid, unlike in ScatterTraps.
    --nT;
  }
  int nE = settings.houseMonsterCount.Roll(rand);
  CollectRoomCells(cells, map, b.left + 5, b.top + 4, b.right - b.left, b.bottom - b.top,
                   houseRoom_, rand, false, true);
  const uint8_t room = static_cast<uint8_t>(Rm(c, r).kind);
  for (const SPoint& p : cells) {
    if (nE <= 0) break;
    if (pop.FindPlacementCell(-1, p, 5, 0, -1).x < 0 || map.GetCell(p.x, p.y).room != room)
      continue;
    int slot = -1;
    // A named house draws from its own monster table up to 15 times; if none of them spawns, or
    // the house has no name, a random monster of the floor is used. When that fails as well the
    // filling stops.
    if (!houseName_.empty())
      for (int t = 0; t < 15 && slot < 0; ++t) {
        const SAppearMonster& table = game.dungeonData.monsterHouse.FindHouse(houseName_);
        slot = pop.SpawnFromSpec(table.Choose(rand));
      }
    if (slot < 0) slot = pop.SpawnRandomMonster();
    if (slot < 0) break;
    pop.SetCell(slot, p);
    // House monsters get sleep depth 6, where StockShop gives its keepers 0.
    pop.SetSleepDepth(slot, 6);
    --nE;
    pop.CountInitialMonster(slot);
  }
  houseRoom_ = Rm(c, r).kind;
}

// Runs the phase in a fixed order. The steps share the random source, the scratch cell list and
// the room numbers, so moving one changes what later ones draw and which cells they find free.
// Special rooms are filled before the scattering, which works around what already lies there.
void CFloorGenerator::Populate(SGameResource& game) {
  const SDungeonFloorData& settings = game.dungeonData.floor;
  CRand& rand = game.rand;
  population_->SetInitialTrapPlacement(true);
  GiveRewardItems(game);
  PlaceFixedItems(game);
  // A treasure room that cannot be filled ends the phase at once, with stairs_.x set to -1 and the
  // remaining steps skipped.
  if (roles_[kRoleTreasure].requested && !FillTreasureRoom(game)) {
    stairs_.x = -1;
    return;
  }
  MakeRequestedShop(game);
  if (!shopMade_ && mapTextShopRoom_ >= 0) MakeMapTextShop(game);
  PlaceListedMonsters(game, settings.bossMonsters, settings.bossMonsterCount.Roll(rand), true);
  PlaceListedMonsters(game, settings.fixedMonsters, settings.fixedMonsterCount.Roll(rand), false);
  AddRequestedBox();
  FillMonsterHouse(game);
  ScatterItemsAndMoney(game);
  ScatterTraps(game);
  PlaceSplitRoomTraps(game);
  // The pillars continue through the scratch list from the place where the monsters stopped, so
  // the list must not be shuffled between these two calls.
  const size_t walked = ScatterMonsters(game);
  if (!lavaFloor_) PlaceIcePillars(game, walked);
  // Comes last because it scans the map for items, and so reaches those of the shop, the house and
  // the treasure room too.
  SoakAndFreezeItems(game);
}

bool CFloorGenerator::FillTreasureRoom(SGameResource& game) {
  const SDungeonFloorData& settings = game.dungeonData.floor;
  CMapControl& map = MapOf(game);
  IFloorPopulation& pop = *population_;
  CRand& rand = game.rand;
  const SRoleSlot& treasure = roles_[kRoleTreasure];
  std::vector<SPoint> cells;
  // The role's column and row are read here as an area cell, the corner of a 3 by 3 block.
  CollectRoomCells(cells, map, treasure.column + 5, treasure.row + 4, 3, 3, -1, rand, false, false);
  if (cells.empty()) return false;
  map.SetObject(cells[0].x, cells[0].y, IMapControl::kObjectWarp, 0, true);
  const bool moneyOnly = settings.treasureMoneyOnlyChance.Test(rand);
  // Nine cells less the one for the warp leave 8, which is the upper limit; the lower limit
  // ensures that at least one item is tried.
  int itemsLeft = std::clamp(settings.treasureItemCount.Roll(rand), 1, 8);
  for (size_t i = 1; i < cells.size() && itemsLeft > 0; ++i) {
    uint16_t item = kNoId;
    if (moneyOnly) {
      item = pop.CreateGold(0);
      if (item != kNoId) {
        const int value = pop.GetItemValue(item);
        // Adds the value once more, rounded up to an even amount: 100 has 100 added, 101 has 102
        // added.
        pop.AddItemValue(item, value + value % 2);
      }
    } else if (Draw(rand, 10) == 0) {
      item = pop.CreateGold(0);
    } else {
      item = pop.CreateFloorAppearItem();
    }
    if (item == kNoId) break;
    pop.CountInitialItem(item);
    map.SetObject(cells[i].x, cells[i].y, IMapControl::kObjectItem, item, true);
    --itemsLeft;
  }
  return true;
}

// Looks for the section that carries the shop role and stocks it. If there is none the request is
// withdrawn and shopMade_ stays false, which lets Populate try the shop of a fixed map.
void CFloorGenerator::MakeRequestedShop(SGameResource& game) {
  shopMade_ = false;
  if (!roles_[kRoleShop].requested || rows_ <= 0) return;
  bool found = false;
  for (int row = 0; row < rows_ && !found; ++row)
    for (int column = 0; column < columns_ && !found; ++column)
      if (Rm(column, row).value == kRoleShop) {
        found = true;
        StockShop(game, column, row);
      }
  shopMade_ = found;
  if (!found) roles_[kRoleShop].requested = false;
}

void CFloorGenerator::MakeMapTextShop(SGameResource& game) {
  // The shop of a fixed map: a room with one or two entrance cells.
  CMapControl& map = MapOf(game);
  int room = mapTextShopRoom_;
  int entrances = 0;
  keeperCells_ = {SPoint{-1, -1}, SPoint{-1, -1}};
  for (int y = 0; y < kAreaHeight && room >= 0; ++y)
    for (int x = 0; x < kAreaWidth && room >= 0; ++x) {
      if (map.GetAreaCell(x, y).room != room) continue;
      for (int dir : {0, 2, 4, 6}) {
        int dx = 0, dy = 0;
        GetDirectionVector(dir, dx, dy);
        const SMapCell& neighbour = map.GetCell(x + 5 + dx, y + 4 + dy);
        // An entrance is a room cell with a floor neighbour that belongs to another room. The
        // break below counts a cell once even if it has several such neighbours.
        if (neighbour.terrain < 5 || neighbour.room == room) continue;
        if (entrances < 2)
          keeperCells_[static_cast<size_t>(entrances)] = {x, y};
        else
          room = -1;
        ++entrances;
        break;
      }
    }
  if (entrances == 0 || room < 0) return;
  // Section (0, 0) is made to cover the whole area under this room's number, so that StockShop can
  // work on a room that came from no section grid.
  Rm(0, 0).kind = room;
  Rm(0, 0).x = Rm(0, 0).y = 0;
  Rm(0, 0).width = kAreaWidth;
  Rm(0, 0).height = kAreaHeight;
  // Set before the stocking because StockShop accepts only cells of shopRoom_, and taken back if a
  // keeper could not be spawned.
  shopRoom_ = room;
  if (StockShop(game, 0, 0) == 0) {
    roles_[kRoleShop].requested = true;
    shopMade_ = true;
  } else {
    shopRoom_ = -1;
  }
}

void CFloorGenerator::AddRequestedBox() {
  if (!boxRequested_ || boxCell_.x < 0) return;
  IFloorPopulation& pop = *population_;
  const int slot = pop.AddBox(-1);
  if (slot < 0) {
    // Without a slot the request and the cell are both cleared, so nothing later counts on a box
    // that is not there.
    boxRequested_ = false;
    boxCell_ = {-1, -1};
  } else {
    pop.SetCell(slot, {boxCell_.x + 5, boxCell_.y + 4});
    pop.SetInView(slot, false);
  }
}

// Tries the house of the section grid first. Clearing the request when that is ruled out or not
// found is what opens the way to the house of a fixed map, which again borrows section (0, 0).
void CFloorGenerator::FillMonsterHouse(SGameResource& game) {
  SRoleSlot& house = roles_[kRoleMonsterHouse];
  if (!game.dungeonData.floor.monsterHouseChance.IsNever() && house.requested && rows_ > 0) {
    bool found = false;
    for (int row = 0; row < rows_ && !found; ++row)
      for (int column = 0; column < columns_ && !found; ++column)
        if (Rm(column, row).value == kRoleMonsterHouse) {
          found = true;
          PopulateMonsterHouse(game, column, row);
        }
    if (!found) house.requested = false;
  } else {
    house.requested = false;
  }
  if (house.requested || mapTextHouseRoom_ < 0) return;
  Rm(0, 0).kind = mapTextHouseRoom_;
  Rm(0, 0).x = Rm(0, 0).y = 0;
  Rm(0, 0).width = kAreaWidth;
  Rm(0, 0).height = kAreaHeight;
  PopulateMonsterHouse(game, 0, 0);
  houseRoom_ = mapTextHouseRoom_;
  houseName_.clear();
  // Marks the house as present; ScatterMonsters reads this flag when it lowers the monster count.
  house.requested = true;
}

void CFloorGenerator::ScatterItemsAndMoney(SGameResource& game) {
  const SDungeonFloorData& settings = game.dungeonData.floor;
  CMapControl& map = MapOf(game);
  IFloorPopulation& pop = *population_;
  int itemsLeft = settings.itemCount.Roll(game.rand);
  int moneyLeft = settings.moneyCount.Roll(game.rand);
  const std::vector<SPoint>& list = map.scratch;
  if (list.empty()) return;
  // Items and then money take the room cells in the order the list holds them.
  size_t at = 0;
  auto scatter = [&](int& left, bool money) {
    for (int looked = 0; looked < 255 && left > 0; ++looked) {
      // The position is shared by both calls, so money goes on where the items stopped. It is
      // raised before use, which leaves the first cell of the list out.
      if (++at >= list.size()) break;
      const SPoint p = list[at];
      const SMapCell& cell = map.GetCell(p.x, p.y);
      if (cell.object != 0 || (shopRoom_ >= 0 && cell.room == shopRoom_)) continue;
      const uint16_t item = money ? pop.CreateGold(0) : pop.CreateFloorAppearItem();
      // Occupied cells and shop cells cost nothing, but a failed creation uses up one of the
      // count. Each call looks at no more than 255 cells.
      --left;
      if (item == kNoId) continue;
      map.SetObject(p.x, p.y, IMapControl::kObjectItem, item, true);
      pop.CountInitialItem(item);
    }
  };
  scatter(itemsLeft, false);
  scatter(moneyLeft, true);
}

void CFloorGenerator::ScatterTraps(SGameResource& game) {
  const SDungeonFloorData& settings = game.dungeonData.floor;
  CMapControl& map = MapOf(game);
  std::vector<SPoint>& list = map.scratch;
  int trapsLeft = settings.trapCount.Roll(game.rand);
  CMapControl::ShufflePoints(list, game.rand);
  for (size_t i = 1; i < list.size() && trapsLeft > 0; ++i) {
    const SPoint p = list[i];
    const SMapCell& cell = map.GetCell(p.x, p.y);
    if (cell.object != 0) continue;
    // Rooms numbered 128 to 254 are the ones the maze setting governs.
    if (cell.room >= 128 && cell.room <= 254 && !settings.trapsInMazes) continue;
    if (cell.terrain == 19 && !settings.trapsOnEntrances) continue;
    // Only a trap that was really laid lowers the count; a refused cell just leads on to the next.
    if (population_->PlaceRandomTrap(p.x, p.y) == 0) --trapsLeft;
  }
}

void CFloorGenerator::PlaceSplitRoomTraps(SGameResource& game) {
  // A room split by water may get a blow-away trap on its first free cell.
  CMapControl& map = MapOf(game);
  // The splits use indexes 1 and 2, as in AssignRooms. Each one is tested against the chance
  // separately and gets one trap at most.
  for (int index = 1; index <= 2; ++index) {
    const SWaterSplit& split = splits_[index];
    if (!split.requested || !InGrid(split.column, split.row)) continue;
    if (!game.dungeonData.floor.blowAwayTrapInSplitRoomChance.Test(game.rand)) continue;
    const SBounds bounds = GetRoomBounds(split.column, split.row, map);
    std::vector<SPoint> cells;
    CollectRoomCells(cells, map, bounds.left + 5, bounds.top + 4, bounds.right - bounds.left,
                     bounds.bottom - bounds.top,
                     static_cast<int8_t>(Rm(split.column, split.row).kind), game.rand, true, false);
    for (const SPoint& p : cells)
      if (map.CanPlaceObject(p.x, p.y, IMapControl::kObjectTrap) &&
          population_->PlaceTrap(p.x, p.y, item_kind::kBlowAwayTrap,
                                 population_->DrawTrapUses(item_kind::kBlowAwayTrap)) == 0)
        break;
  }
}

size_t CFloorGenerator::ScatterMonsters(SGameResource& game) {
  const SDungeonFloorData& settings = game.dungeonData.floor;
  CMapControl& map = MapOf(game);
  IFloorPopulation& pop = *population_;
  std::vector<SPoint>& list = map.scratch;
  int monstersLeft = settings.monsterCount.Roll(game.rand);
  if (settings.fewerMonstersWithHouse && roles_[kRoleMonsterHouse].requested)
    monstersLeft -= monstersLeft / 4;
  const SPoint heroine = pop.GetCell(-1);
  // Kept free of monsters when the floor asks; a second pass over the list lets them in.
  int heroineRoom = map.GetCell(heroine.x, heroine.y).room;
  CMapControl::ShufflePoints(list, game.rand);
  size_t walk = 0;
  while (monstersLeft > 0) {
    if (++walk >= list.size()) {
      if (heroineRoom == -1) break;
      // Room -1 matches no room number, so the start room is open on the second walk. Reaching the
      // end again finds -1 here and stops the loop, even with monsters left over.
      heroineRoom = -1;
      walk = 0;
      continue;
    }
    const SPoint p = list[walk];
    const SPoint found = pop.FindPlacementCell(-1, p, 5, 2, -1);
    if (found.x < 0) continue;
    const int room = map.GetCell(found.x, found.y).room;
    if (room == 255) continue;
    if (settings.noMonsterInStartRoom && room == heroineRoom) continue;
    const int slot = pop.SpawnRandomMonster();
    if (slot < 0) break;
    pop.SetCell(slot, p);
    --monstersLeft;
    pop.CountInitialMonster(slot);
  }
  return walk;
}

void CFloorGenerator::PlaceIcePillars(SGameResource& game, size_t walk) {
  CMapControl& map = MapOf(game);
  IFloorPopulation& pop = *population_;
  const std::vector<SPoint>& list = map.scratch;
  // The draw gives 0 to 3 pillars on an ice floor and 0 or 1 elsewhere. Each turn uses one up even
  // when its cell is refused, so fewer may appear.
  int pillarsLeft = iceFloor_ ? Draw(game.rand, 4) : Draw(game.rand, 2);
  for (; pillarsLeft > 0; --pillarsLeft) {
    if (++walk >= list.size()) break;
    const SPoint p = list[walk];
    const SPoint found = pop.FindPlacementCell(-1, p, 5, 2, -1);
    if (found.x < 0) continue;
    const SMapCell& cell = map.GetCell(found.x, found.y);
    if ((shopRoom_ >= 0 && cell.room == shopRoom_) || cell.object != 0) continue;
    const int slot = pop.AddObject();
    if (slot < 0) break;
    pop.SetCell(slot, p);
  }
}

void CFloorGenerator::SoakAndFreezeItems(SGameResource& game) {
  // Items in water get wet; on an ice or big-room floor every second item met freezes.
  CMapControl& map = MapOf(game);
  int itemsMet = 0;
  for (int y = 0; y < IMapControl::kHeight; ++y)
    for (int x = 0; x < IMapControl::kWidth; ++x) {
      const SMapCell& cell = map.GetCell(x, y);
      if (cell.object != IMapControl::kObjectItem) continue;
      if (map.IsWaterCell(x, y)) population_->MakeWet(cell.objectValue);
      // Counting starts at 0, so of five items the first, third and fifth freeze, in row order
      // over the whole map.
      if ((iceFloor_ || bigRoomFloor_) && itemsMet % 2 == 0) population_->Freeze(cell.objectValue);
      ++itemsMet;
    }
}

// Goes through slots 0 to 36 and settles characters that have no cell, stand on the heroine or on
// terrain below 5, or share a cell. Returns 1 at once when a shopkeeper of kind 4 or a box is
// badly placed, leaving later slots unchecked; otherwise 0.
int CFloorGenerator::FixCharacterPositions(SGameResource& game) {
  CMapControl& map = MapOf(game);
  IFloorPopulation& pop = *population_;
  const SPoint heroine = pop.GetCell(-1);
  for (int i = 0; i < 37; ++i) {
    const int kind = pop.GetKind(i);
    if (kind == 0) continue;
    const SPoint at = pop.GetCell(i);
    if (at.x == -1 || at.y == -1) {
      if (kind == 2) {
        // An ally without a cell is placed by the allies' search, never removed (with no
        // cell found it waits off the map, as a warped ally would).
        pop.PlaceRandomly(i, map.scratch, -1);
        continue;
      }
      pop.RemoveCharacter(i);
      continue;
    }
    if (at == heroine || map.GetCell(at.x, at.y).terrain < 5) {
      if (kind == 4 || kind == 7) return 1;
      if (kind == 2) {
        pop.WarpAlly(i);
        continue;
      }
      // Adding 4 within eight directions turns the facing round: 6 becomes 10 & 7 = 2.
      const int facing = pop.GetFacing(i);
      if (pop.FindPlacementCell(i, at, pop.GetTerrainLimit(i), 0, (facing + 4) & 7).x < 0)
        pop.RemoveCharacter(i);
      continue;
    }
    // Compares only with lower slots, which have been through this loop already, and handles the
    // first one found on the same cell.
    for (int j = 0; j < i; ++j) {
      if (pop.GetKind(j) == 0 || !(pop.GetCell(j) == at)) continue;
      const SPoint found = pop.FindPlacementCell(j, at, 5, 2, -1);
      if (found.x >= 0) {
        pop.SetCell(i, found);
      } else if (kind == 2) {
        // Two allies on one cell with no room around: the later one is warped, as an
        // ally on the heroine's cell is; an ally is never removed.
        pop.WarpAlly(i);
      } else if (pop.GetKind(j) == 2) {
        // An ally is never the one that goes: the other character does.
        pop.RemoveCharacter(i);
      } else {
        // With no room around and no ally involved, the lower slot is removed and the later
        // character keeps the cell.
        pop.RemoveCharacter(j);
      }
      break;
    }
  }
  return 0;
}
