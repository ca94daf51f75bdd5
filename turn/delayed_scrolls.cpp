/*
 * Carries out scroll effects on the floor, its characters and the heroine's gear.
 * ApplyDelayedScrollEffect looks up the scroll's kind and either calls a helper or does the work
 * in place, and answers 1 only after a plating attempt on a real target. The helpers change the
 * map, the roster and the item table directly; drops that need a search for room go to the
 * consequence queue instead. Where water, walls or the heroine's cell change, her view is
 * refreshed afterwards. The monster house draws its monsters through g_spawner, which has to be
 * installed beforehand with SetMonsterSpawner.
 */
#include "turn/delayed_scrolls.h"

#include <string>
#include <utility>
#include <vector>

#include "characters/character.h"
#include "characters/character_control.h"
#include "characters/condition_inflict.h"
#include "floor/floor_placement.h"
#include "floor/map_control.h"
#include "game/ability_ids.h"
#include "game/game_resource.h"
#include "game/item_flags.h"
#include "game/sound_ids.h"
#include "game/terrain_ids.h"
#include "items/item_control.h"
#include "items/item_kinds.h"
#include "items/spell_circle_control.h"
#include "items/trap_control.h"
#include "platform/sjis.h"
#include "tables/no_id.h"
#include "turn/action_queue.h"
#include "turn/eat_drink.h"
#include "turn/item_use_checks.h"
#include "turn/movement_actions.h"
#include "turn/scroll_actions.h"
#include "turn/turn_ids.h"

namespace itemuse {
namespace {
constexpr int kHouseSleep = 6;
constexpr int kMaxHouseMonsters = 16;

// Null until SetMonsterSpawner is called; BuildMonsterHouse checks for that and then uses only
// monsters already on the floor.
MonsterSpawner g_spawner = nullptr;

using Cells = std::vector<std::pair<int, int>>;

void RefreshHeroineView(SGameResource& game) {
  const SPlayer& h = Heroine(game);
  MapOf(game).UpdateExplored(h.x, h.y);
  game.map->InvalidateView();
}

// Every grid cell of the room, row by row, each losing its stepped-on mark.
Cells RoomCells(SGameResource& game, int room) {
  Cells cells;
  for (int y = 0; y < IMapControl::kHeight; ++y)
    for (int x = 0; x < IMapControl::kWidth; ++x) {
      SMapCell& cell = game.map->GetCell(x, y);
      if (cell.room != room) continue;
      cell.visited = 0;
      cells.emplace_back(x, y);
    }
  return cells;
}

void FreezeFloor(SGameResource& game) {
  game.fadeInRequest = 32;
  CCharacterControl& roster = CharactersOf(game);
  // Characters come before the water freezes: IsFloatingOnWater has to find the cell still as
  // water. The branches exclude one another, so a character that floods on defeat is frozen but
  // not weakened, even if it is also fire natured.
  for (int slot = 0; slot < ICharacterControl::kSlots; ++slot) {
    SMonster& c = roster.GetSlot(slot);
    if (c.GetKind() == 0) continue;
    if (c.CountAbilityUnsealed(ability::kFloodsOnDefeat) > 0) {
      InflictFreeze(game, slot, 1.0);
    } else if (c.IsFireNatured()) {
      c.AttackDownBy(20);
      c.DefenceDownBy(20);
    } else if (c.IsFloatingOnWater(game)) {
      SMapCell& cell = game.map->GetCell(c.x, c.y);
      // The item in the cell of a floating character is deleted along with it. The item goes first
      // and the cell after, because the cell holds the only index used to find it.
      if (cell.object == IMapControl::kObjectItem) {
        game.items->DeleteItem(game, cell.objectValue);
        ClearCellObject(cell);
      }
      roster.RemoveCharacter(slot, game);
    }
  }
  MapOf(game).FreezeWater();
  RefreshHeroineView(game);
  CItemControl& items = ItemsOf(game);
  // Reaches items lying on the floor and, below, the entries of the bag. Items inside a pot or in
  // a monster's hand get no call of their own here.
  for (int y = 0; y < IMapControl::kHeight; ++y)
    for (int x = 0; x < IMapControl::kWidth; ++x) {
      const SMapCell& cell = game.map->GetCell(x, y);
      if (cell.object == IMapControl::kObjectItem) items.GetItem(cell.objectValue).Freeze();
    }
  for (uint16_t b : game.bag)
    if (b != kNoId) items.GetItem(b).Freeze();
  Post(game, SJ("フロアの水がすべて凍った！"), se::kCold);
}

void DryFloor(SGameResource& game) {
  game.fadeInRequest = 32;
  MapOf(game).EvaporateWater();
  RefreshHeroineView(game);
  CCharacterControl& roster = CharactersOf(game);
  for (int slot = 0; slot < ICharacterControl::kSlots; ++slot) {
    SMonster& c = roster.GetSlot(slot);
    if (c.GetKind() == 0) continue;
    // Integer halves keep this from killing: 7 HP lose 3 and leave 4, and 1 HP loses nothing.
    // Unlike in FreezeFloor the two tests are separate, so one character can suffer both.
    if (c.CountAbilityUnsealed(ability::kFloodsOnDefeat) > 0) c.hp -= c.hp / 2;
    if (c.IsIceNatured()) {
      c.AttackDownBy(20);
      c.DefenceDownBy(20);
    }
  }
  CItemControl& items = ItemsOf(game);
  // Goes through the whole list of used items, not just the floor and the bag, and clears both
  // marks at once.
  for (uint16_t i : items.GetUsedItems())
    items.GetItem(i).flags &= static_cast<uint16_t>(~(item_flag::kWet | item_flag::kFrozen));
  Post(game, SJ("フロアの水がすべて蒸発した！"));
}

// A random open cell of the floor (terrain 5 or above) that no character stands on; false
// when none.
bool PlaceAtRandom(SGameResource& game, int& outX, int& outY) {
  std::vector<SPoint> cells;
  for (int y = 0; y < IMapControl::kHeight; ++y)
    for (int x = 0; x < IMapControl::kWidth; ++x)
      if (game.map->GetCell(x, y).terrain >= 5) cells.push_back({x, y});
  const CCharacterControl& roster = CharactersOf(game);
  SPoint out{-1, -1};
  const CellTaken taken = [&roster](int x, int y, int me) { return roster.IsCellTaken(x, y, me); };
  // outX and outY are written only on success; on false the caller's values stay as they were.
  if (PlaceRandomly(MapOf(game), taken, cells, -1, game.rand, out) != 0) return false;
  outX = out.x;
  outY = out.y;
  return true;
}

// Puts the character on a random free cell (it stays where it is when there is none) and
// takes a quarter of its HP.
void ScatterOne(SGameResource& game, SCharacter& c) {
  int x = 0;
  int y = 0;
  if (PlaceAtRandom(game, x, y)) {
    c.x = x;
    c.y = y;
  }
  // Taken whether or not a cell was found. The quarter is rounded down, so 10 HP become 8, and
  // with 3 HP or less nothing is lost.
  c.hp -= c.hp / 4;
}

void Scatter(SGameResource& game) {
  CCharacterControl& roster = CharactersOf(game);
  for (int slot = 0; slot < roster.GetUsedCount(); ++slot) {
    SMonster& c = roster.GetSlot(slot);
    // Only characters of kind 3 are moved, and those that cannot be moved keep their place, HP and
    // sleep. The heroine follows on her own below.
    if (c.GetKind() != 3 || c.IsImmovable(game, false)) continue;
    ScatterOne(game, c);
    // A scattered monster wakes, and its destination is dropped because it was chosen from the
    // cell it has just left.
    c.sleepDepth = 0;
    c.destinationX = -1;
    c.destinationY = -1;
  }
  SPlayer& h = Heroine(game);
  if (!h.IsImmovable(game, false)) {
    ScatterOne(game, h);
    RefreshHeroineView(game);
  }
  struct SLifted {
    uint16_t item;
    int x, y;
  };
  // All items are lifted before the first is put back. This frees their old cells for the others
  // and keeps an item from being met and moved twice. Shop goods stay where they are.
  std::vector<SLifted> lifted;
  for (int y = 0; y < IMapControl::kHeight; ++y)
    for (int x = 0; x < IMapControl::kWidth; ++x) {
      SMapCell& cell = game.map->GetCell(x, y);
      if (cell.object != IMapControl::kObjectItem) continue;
      if ((game.items->GetFlags(cell.objectValue) & item_flag::kShopGoods) != 0) continue;
      lifted.push_back({cell.objectValue, x, y});
      ClearCellObject(cell);
    }
  std::vector<SPoint> open;
  for (int y = 0; y < IMapControl::kHeight; ++y)
    for (int x = 0; x < IMapControl::kWidth; ++x)
      if (game.map->GetCell(x, y).terrain >= 5) open.push_back({x, y});
  // Characters do not block a cell for an item, so this test answers false for each cell, unlike
  // the one in PlaceAtRandom.
  const CellTaken nobody = [](int, int, int) { return false; };
  for (const SLifted& l : lifted) {
    const SPoint cell = PickSpawnCell(MapOf(game), nobody, open, 5, -1, game.rand);
    // No cell found: the item falls from where it lay. A cell that takes an item gets it directly;
    // for any other the item falls from that cell. In all three cases the lifted item is handed
    // on, since no cell refers to it any more.
    if (cell.x < 0) {
      ConsequenceQueueOf(game).Push(ItemFallEntry(l.item, l.x, l.y));
    } else if (MapOf(game).CanPlaceObject(cell.x, cell.y, IMapControl::kObjectItem)) {
      ItemsOf(game).PutItemOnFloor(game, l.item, cell.x, cell.y, false);
    } else {
      ConsequenceQueueOf(game).Push(ItemFallEntry(l.item, cell.x, cell.y));
    }
  }
}

void BuildMonsterHouse(SGameResource& game) {
  CCharacterControl& roster = CharactersOf(game);
  CMapControl& map = MapOf(game);
  const SPlayer& h = Heroine(game);
  const int room = game.map->GetCell(h.x, h.y).room;
  std::vector<int> existing;
  // Listed before the spawner runs, so that a monster spawned below is not counted among those
  // already present and gathered a second time.
  for (int slot = CCharacterControl::kFirstMonsterSlot; slot < roster.GetUsedCount(); ++slot)
    if (roster.GetSlot(slot).GetKind() == 3) existing.push_back(slot);
  Cells cells = RoomCells(game, room);
  ShufflePairs(cells, game.rand);
  size_t nextCell = 0;
  size_t nextExisting = 0;
  // At most 16 attempts, each using up one cell of the shuffled list even if the placement fails.
  // The spawner is asked first each time; when it yields nothing the next existing monster is
  // fetched, and the loop ends when those run out too.
  for (int n = 0; n < kMaxHouseMonsters && nextCell < cells.size(); ++n) {
    int slot = g_spawner != nullptr ? g_spawner(game) : -1;
    const bool spawned = slot >= 0;
    if (!spawned) {
      if (nextExisting >= existing.size()) break;
      slot = existing[nextExisting++];
    }
    const auto [cx, cy] = cells[nextCell++];
    int x = -1;
    int y = -1;
    SMonster& m = roster.GetSlot(slot);
    if (roster.FindPlacementCell(game, slot, cx, cy, 0, x, y)) {
      m.x = x;
      m.y = y;
      m.sleepDepth = kHouseSleep;
      m.newlyJoined = 1;  // newly placed: it skips its first action
      m.StartMotion(characters::kMotionAppear);
    } else if (spawned && m.x == -1) {
      roster.RemoveCharacter(slot, game);
    }
  }
  // Shuffled again, so that items and traps do not follow the order in which the monsters got
  // their cells.
  ShufflePairs(cells, game.rand);
  // Get(n) gives 0 to n - 1. That makes 1 to 5 items, 0 to 2 lots of gold (draws of 0 and 1 give
  // none, 2 and 3 one, 4 two) and 9 to 11 traps.
  int itemCount = static_cast<int>(game.rand.Get(5)) + 1;
  int goldCount = static_cast<int>(game.rand.Get(5)) / 2;
  int trapCount = static_cast<int>(game.rand.Get(3)) + 9;
  CItemControl& items = ItemsOf(game);
  for (auto [x, y] : cells) {
    // Items come first, then gold, then traps, so the trap count reaching 0 means that all three
    // are done. A small room may run out of cells before that. An item that could not be created
    // still counts as placed.
    if (trapCount <= 0) break;
    if (itemCount > 0 || goldCount > 0) {
      if (!map.CanPlaceObject(x, y, IMapControl::kObjectItem)) continue;
      const uint16_t item = itemCount > 0 ? items.CreateFloorAppearItem(game) : items.CreateGold(game, 0);
      if (item != kNoId) map.SetObject(x, y, IMapControl::kObjectItem, item, true);
      if (itemCount > 0)
        --itemCount;
      else
        --goldCount;
      continue;
    }
    if (!map.CanPlaceObject(x, y, IMapControl::kObjectTrap)) continue;
    TrapsOf(game).PlaceRandomTrap(game, x, y);
    --trapCount;
  }
  map.SetMonsterHouse(room, std::string());
  game.lastRoom = -1;
}

// In a corridor the nine cells around and under the heroine are cleaned, otherwise her whole room.
void Clean(SGameResource& game) {
  game.fadeInRequest = 32;
  const SPlayer& h = Heroine(game);
  const SMapCell& here = game.map->GetCell(h.x, h.y);
  const bool corridor = !here.IsInRoom();
  Cells cells;
  std::set<int> characters;
  if (corridor) {
    for (int y = h.y - 1; y <= h.y + 1; ++y)
      for (int x = h.x - 1; x <= h.x + 1; ++x) cells.emplace_back(x, y);
    CollectAdjacentCharacters(characters, game, true, true);
  } else {
    cells = RoomCells(game, here.room);
    CollectRoomCharacters(characters, game, true, true);
  }
  for (auto [x, y] : cells) {
    // The nine cells are built without regard to the edge of the map, so those outside have to be
    // dropped before the grid is read.
    if (!CMapControl::IsInGrid(x, y)) continue;
    DestroyItemOnCell(game, x, y, -1);  // the heroine cleans: shop goods leave the ledger
    SpellCirclesOf(game).Remove(game, x, y);
    SMapCell& cell = game.map->GetCell(x, y);
    // Follows the item's destruction, which needs the index in the cell. What is cleared now is
    // the likes of traps; warps and stairs stay, as they lead off the floor.
    if (cell.object != IMapControl::kObjectWarp && cell.object != IMapControl::kObjectStairs) ClearCellObject(cell);
  }
  CCharacterControl& roster = CharactersOf(game);
  for (int slot : characters) {
    SMonster& c = roster.GetSlot(slot);
    // The held item is deleted before its holder, and no defeat entry is pushed, so these
    // characters drop nothing.
    if (c.HasHeldItem()) {
      game.items->DeleteItem(game, static_cast<uint16_t>(c.heldItem));
      c.heldItem = -1;
    }
    roster.RemoveCharacter(slot, game);
  }
  Post(game, corridor ? SJ("周りがキレイになった！") : SJ("部屋がキレイになった！"));
}

}  // namespace

void SetMonsterSpawner(MonsterSpawner spawner) { g_spawner = spawner; }

bool SendsHouseBelow(SGameResource& game, int x, int y) {
  const SMapCell& cell = game.map->GetCell(x, y);
  return !cell.IsInRoom() || cell.terrain == terrain::kShopFloor;
}

int ApplyDelayedScrollEffect(SGameResource& game, uint16_t scroll, uint16_t target, int readX, int readY) {
  CItemControl& items = ItemsOf(game);
  const int kind = items.Get(scroll).kind;
  const int base = items.GetItemDef(kind).base;
  switch (kind) {
    case item_kind::kFreezingScroll: FreezeFloor(game); break;
    case item_kind::kMapScroll:
      game.fadeInRequest = 32;
      MapOf(game).RevealMap();
      // Uncovered cells may hold a monster house whose sleepers must stay asleep.
      CharactersOf(game).MarkMonsterHouseSleepers(game);
      Post(game, SJ("フロアの状態が判明した！"));
      break;
    case item_kind::kScatterScroll: Scatter(game); break;
    case item_kind::kDryingScroll: DryFloor(game); break;
    case item_kind::kWeaponStrengtheningScroll:
    case item_kind::kShieldStrengtheningScroll: {
      const uint16_t item = kind == item_kind::kWeaponStrengtheningScroll ? game.weapon : game.shield;
      if (item == kNoId) break;
      SItem& record = items.GetItem(item);
      // The name is taken before the change, so that the message can set the old one against the
      // new.
      const std::string before = ItemsOf(game).GetMessageName(game, item);
      const int oldValue = record.value;
      record.Strengthen(base, game.rand, items.GetItemDef(record.kind));
      if (record.value > oldValue)
        Post(game, before + SJ("は\n") + ItemsOf(game).GetMessageName(game, item) + SJ("に強化された。"));
      else
        Post(game, before + SJ("は強化できなかった。"));
      // The curse is lifted even if the strengthening had no effect.
      if (record.Has(item_flag::kCursed)) {
        record.flags &= static_cast<uint16_t>(~item_flag::kCursed);
        Post(game, SJ("呪いが解けた。"), se::kCurseLifted);
      }
      break;
    }
    case item_kind::kGoldPlatingScroll: {
      if (target == kNoId) break;
      const std::string name = ItemsOf(game).GetMessageName(game, target);
      if (items.GetItem(target).ApplyPlating() != 0)
        Post(game, name + SJ("が\n金でメッキされた！"));
      else
        Post(game, name + SJ("には効果が無かった。"));
      return 1;
    }
    case item_kind::kMonsterHouseScroll:
      // Settled before the choice below, which must judge the cell of the reading and takes the
      // heroine's present cell only when none was given.
      if (readX < 0) {
        readX = Heroine(game).x;
        readY = Heroine(game).y;
      }
      if (SendsHouseBelow(game, readX, readY))
        game.houseRequest = 0;
      else
        BuildMonsterHouse(game);
      break;
    case item_kind::kWallCrumblingScroll:
      game.fadeInRequest = 32;
      MapOf(game).CollapseWalls();
      RefreshHeroineView(game);
      Post(game, SJ("フロアの壁がすべて崩れた！"), se::kWallDug);
      break;
    case item_kind::kCleaningScroll: Clean(game); break;
    default: break;
  }
  return 0;
}

}  // namespace itemuse
