/*
 * Walks a flight cell by cell until a cell stops it or its range runs out, and looks up who stands
 * on a cell. The tracer returns only the end cell, not why the flight ended there.
 */
#include "items/item_control.h"
#include "turn/flight_path.h"

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/ability_ids.h"
#include "game/game_resource.h"
#include "game/item_flags.h"

namespace {

bool StopsFlight(SGameResource& game, int x, int y, bool stopAtObjects, bool stopAtPillars) {
  // Must come first, since the flight can step off the grid and GetCell needs a valid cell.
  if (!CMapControl::IsInGrid(x, y)) return true;
  const SMapCell& cell = game.map->GetCell(x, y);
  if (cell.terrain <= 2) return true;
  CCharacterControl& roster = CharactersOf(game);
  const SPlayer& heroine = roster.GetPlayer();
  if (heroine.x == x && heroine.y == y) return true;
  const int slot = roster.FindLivingSlotAt(x, y);
  if (slot >= 0) {
    const SMonster& c = roster.GetSlot(slot);
    // A character that lets the flight pass does not end the test: an object on its cell can still
    // stop it.
    if (c.CountAbilityUnsealed(ability::kPassThrough) == 0 && !c.IsFloatingOnWater(game)) return true;
  }
  if (stopAtObjects) {
    if (cell.object == IMapControl::kObjectItem &&
        (game.items->GetFlags(cell.objectValue) & item_flag::kShopGoods) == 0)
      return true;
    if (cell.object == IMapControl::kObjectStairs) return true;
    if (cell.object == IMapControl::kObjectTrap && cell.objectKnown != 0) return true;
  }
  return stopAtPillars && cell.object == IMapControl::kObjectPillar;
}

}  // namespace

SPoint TraceFlightPath(SGameResource& game, int& range, int x, int y, int direction,
                       bool stopAtObjects, bool stopAtPillars) {
  int dx = 0, dy = 0;
  GetDirectionVector(direction, dx, dy);
  SPoint at{x + dx, y + dy};
  // Range 1 ends here, on the untested neighbour cell. Range 3 from (5, 5) with dx 1 tests (6, 5)
  // and (7, 5), then returns (8, 5) untested.
  if (--range <= 0) return at;
  for (;;) {
    --range;
    if (StopsFlight(game, at.x, at.y, stopAtObjects, stopAtPillars)) return at;
    at.x += dx;
    at.y += dy;
    if (range <= 0) return at;
  }
}

int FindLivingCharacterAt(SGameResource& game, int x, int y) {
  CCharacterControl& roster = CharactersOf(game);
  const SPlayer& heroine = roster.GetPlayer();
  // Unlike StopsFlight, this needs hp above 0, so a flight can stop at a fallen heroine without
  // finding her here.
  if (heroine.x == x && heroine.y == y && heroine.hp > 0) return kHeroine;
  return roster.FindLivingSlotAt(x, y);
}
