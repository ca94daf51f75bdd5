/*
 * Brings items down to the floor through queue entries that start the drop animation in frame 0
 * and settle the item in the next. A drop entry finds a cell for each of its items and keeps it in
 * the entry's targets between the two frames. A landing entry aims at one fixed cell; an item that
 * cannot lie there, or a cracked pot, is parked in game.thrownItem while the trap or warp on that
 * cell acts. A flush entry then turns whatever is still parked into an ordinary drop.
 */
#include "turn/falling_items.h"

#include <algorithm>
#include <string>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/action_kinds.h"
#include "game/effect_kinds.h"
#include "game/game_resource.h"
#include "game/sound_ids.h"
#include "game/spell_circle_ids.h"
#include "items/item_control.h"
#include "items/item_kinds.h"
#include "items/trap_control.h"
#include "platform/sjis.h"
#include "tables/no_id.h"
#include "turn/action_queue.h"
#include "turn/effect_object.h"
#include "turn/item_use_checks.h"
#include "turn/turn_ids.h"

namespace {

bool IsTrapItem(SGameResource& game, uint16_t item) {
  return game.items->GetCategory(item) == item_category::kTrap;
}

// A box or an object (an ice pillar) standing on the cell keeps items off it.
bool HoldsBlockingCharacter(SGameResource& game, int x, int y) {
  CCharacterControl& roster = CharactersOf(game);
  const int slot = roster.FindLivingSlotAt(x, y);
  if (slot < 0) return false;
  const int kind = roster.GetSlot(slot).kind;
  return kind == characters::kKindObject || kind == characters::kKindBox;
}

bool CanTakeItem(SGameResource& game, uint16_t item, int x, int y) {
  // The grid test comes first, so the roster and the map are asked only about cells that exist.
  if (!CMapControl::IsInGrid(x, y) || HoldsBlockingCharacter(game, x, y)) return false;
  const uint8_t code = IsTrapItem(game, item) ? IMapControl::kObjectTrap : IMapControl::kObjectItem;
  return MapOf(game).CanPlaceObject(x, y, code);
}

bool HasFirePillar(SGameResource& game, int x, int y) {
  return CMapControl::IsInGrid(x, y) && game.map->GetCell(x, y).object == IMapControl::kObjectPillar;
}

void AddCellEffect(SGameResource& game, int kind, int x, int y, bool firstList) {
  SEffectObject e;
  effects::Start(e, game, kind, x, y);
  (firstList ? game.effectList1 : game.effectList2).push_back(e);
}

// The item burns up in the cell's fire pillar.
void BurnUp(SGameResource& game, uint16_t item, int x, int y) {
  AddCellEffect(game, effect_kind::kFlames, x, y, true);
  game.PostMessage(itemuse::ItemName(game, item) + SJ("は 燃え尽きた！"), -1, 1);
  game.PlaySE(se::kBurn);
  // Deleted last, because the message above still reads the item's name.
  game.items->DeleteItem(game, item);
}

// "…は地面に落ちた。" or, on a puddle, "…は水溜りに落ちた。"; traps land silently.
void AnnounceLanding(SGameResource& game, uint16_t item, int x, int y) {
  if (IsTrapItem(game, item)) return;
  const int terrain = game.map->GetCell(x, y).terrain;
  // Water of terrain 4 does not reach this point: both callers handle it first, with a splash
  // instead of a message.
  const bool puddle = terrain >= 13 && terrain <= 17;
  game.PostMessage(itemuse::ItemName(game, item) + SJ(puddle ? "は水溜りに落ちた。" : "は地面に落ちた。"), -1, 1);
}

void StartDropEffect(SGameResource& game, uint16_t item, int fromX, int fromY, int toX, int toY,
                     bool shortDrop) {
  const SItem& record = ItemsOf(game).GetItem(item);
  SEffectObject e;
  effects::StartItemDrop(e, game, fromX, fromY, toX, toY, record.category, record.kind, shortDrop);
  game.effectList1.push_back(e);
}

bool IsHeroineUnseeing(SGameResource& game) {
  const SPlayer& heroine = CharactersOf(game).GetPlayer();
  return heroine.bad.blindness != 0 || heroine.bad.hallucination != 0;
}

void SetOffTrapAt(SGameResource& game, int x, int y) {
  game.map->RevealObject(x, y);
  game.traps->StepOnTrap(x, y, game);
}

}  // namespace

bool IsCrackedPot(const SItem& item) {
  return item.category == item_category::kPot && item.extraC == 1;
}

// Returns false with nothing changed unless a drying pot with room left comes down on terrain 4.
// On success the cell is drained and the pot's value falls by one.
bool DrainWaterWithPot(SGameResource& game, uint16_t pot, int x, int y) {
  CItemControl& items = ItemsOf(game);
  SItem& record = items.GetItem(pot);
  if (record.kind != item_kind::kDryingPot || record.category != item_category::kPot) return false;
  if (!CMapControl::IsInGrid(x, y) || game.map->GetCell(x, y).terrain != 4) return false;
  const int capacity = std::clamp<int>(record.value, 0, 10);
  // The value serves as the number of usable slots, so with value 3 slot 2 must be empty;
  // otherwise lowering the value would cut off a slot in use. Zero is tested first because it
  // would give index -1.
  if (capacity == 0 || record.slots[static_cast<size_t>(capacity - 1)] != kNoId) return false;
  MapOf(game).DrainWater(x, y);
  items.ChangeValue(record, -1);
  game.map->InvalidateView();
  return true;
}

namespace {
SActionEntry DropEntry(const std::vector<uint16_t>& items, int x, int y, bool announce) {
  SActionEntry entry;
  entry.kind = action_kind::kDropItems;
  entry.X = x;
  entry.Y = y;
  entry.E = announce ? 1 : 0;
  // Each target starts at the drop point. RunDropItem overwrites it with the chosen cell, and an
  // item that finds none keeps the drop point.
  for (uint16_t item : items) entry.targets.push_back({x, y, item});
  return entry;
}
}  // namespace

int PushDropItem(CActionQueue& queue, uint16_t item, int x, int y, bool announce, bool thrown) {
  SActionEntry entry = DropEntry({item}, x, y, announce);
  entry.B = thrown ? 1 : 0;
  queue.Push(entry);
  return 0;
}

int PushDropItems(CActionQueue& queue, const std::vector<uint16_t>& items, int x, int y,
                  bool announce) {
  queue.Push(DropEntry(items, x, y, announce));
  return 0;
}

// E and B are swapped against a drop entry: here E marks a thrown pot and B asks for the message,
// while a drop has the message in E and the throw in B.
int PushItemLanding(CActionQueue& queue, uint16_t item, int fromX, int fromY, int x, int y,
                    bool thrownPot, bool announce) {
  SActionEntry entry;
  entry.kind = action_kind::kItemLanding;
  entry.A = item;
  entry.X = x;
  entry.Y = y;
  entry.E = thrownPot ? 1 : 0;
  entry.B = announce ? 1 : 0;
  // Only the coordinates of this target count; they carry the point the flight starts from.
  entry.targets.push_back({fromX, fromY, kNoId});
  queue.Push(entry);
  return 0;
}

// The entry carries no item, because the parked one is read from game.thrownItem when the entry
// runs.
int PushFlushLanding(CActionQueue& queue) {
  SActionEntry entry;
  entry.kind = action_kind::kFlushLanding;
  queue.Push(entry);
  return 0;
}

int RunDropItem(CActionQueue& queue, SGameResource& game) {
  SActionEntry& entry = queue.Current();
  if (queue.GetFrame() == 0) {
    // Blindness or hallucination only suppresses the animation; the cells are chosen all the same.
    const bool unseen = IsHeroineUnseeing(game);
    std::vector<SPoint> cells;
    MapOf(game).CollectAreaCells(cells, entry.X, entry.Y, 3, 2, -1);
    // One cursor for all the items: each candidate cell takes at most one of them.
    size_t cursor = 0;
    for (SActionEntry::STarget& t : entry.targets) {
      if (t.id == kNoId) continue;
      while (cursor < cells.size() && !CanTakeItem(game, t.id, cells[cursor].x, cells[cursor].y))
        ++cursor;
      if (cursor < cells.size()) {
        if (!unseen) StartDropEffect(game, t.id, entry.X, entry.Y, cells[cursor].x, cells[cursor].y, false);
        t.x = cells[cursor].x;
        t.y = cells[cursor].y;
        // Items are put down only in the next frame, so the map still shows this cell as vacant.
        // Without the step, two items could be given the same cell.
        ++cursor;
      } else if (!unseen) {
        StartDropEffect(game, t.id, entry.X, entry.Y, entry.X, entry.Y, false);
      }
    }
    return 1;
  }

  bool trapCellSet = false;
  SPoint trapCell;
  for (const SActionEntry::STarget& t : entry.targets) {
    // The item may have been freed since the entry was pushed.
    if (t.id == kNoId || game.items->IsFree(t.id)) continue;
    if (HasFirePillar(game, t.x, t.y)) {
      BurnUp(game, t.id, t.x, t.y);
      continue;
    }
    // Asked again although frame 0 chose the cell, since the floor may have changed since then,
    // also through items placed earlier in this loop. An item without a cell of its own is judged
    // here on the drop point.
    if (!CanTakeItem(game, t.id, t.x, t.y)) {
      // No cell takes it (never a wall or a cell off the map): it is gone for good, so
      // nothing keeps referring to it.
      game.PostMessage(itemuse::ItemName(game, t.id) + SJ("は\nどこかへ消えてしまった……。"), -1, 1);
      game.items->DeleteItem(game, t.id);
      continue;
    }
    if (game.map->GetCell(t.x, t.y).terrain == 4) {
      AddCellEffect(game, effect_kind::kWaterSplash, t.x, t.y, false);
      // Runs before the item is put down, so a drying pot comes to lie on a cell already drained.
      DrainWaterWithPot(game, t.id, t.x, t.y);
    } else if (entry.E == 1) {
      AnnounceLanding(game, t.id, t.x, t.y);
    }
    ItemsOf(game).PutItemOnFloor(game, t.id, t.x, t.y, true);
    if (entry.B == 1 && game.dungeonData.floor.thrownTrapTriggersUnderfoot) {
      trapCellSet = true;
      trapCell = {t.x, t.y};
    }
  }
  // Held back until the loop is over, so the trap cannot change items or floor while targets are
  // still being settled. It fires at most once per entry, on the last cell noted.
  if (trapCellSet) game.traps->StepOnTrap(trapCell.x, trapCell.y, game);
  return 0;
}

// Frame 1 decides the outcome: the item burns, breaks, is parked or is laid down. Only parking
// asks for a further frame, which ends at the frame 2 test.
int RunItemLanding(CActionQueue& queue, SGameResource& game) {
  SActionEntry& entry = queue.Current();
  const uint16_t item = static_cast<uint16_t>(entry.A);
  const int frame = queue.GetFrame();
  if (frame == 0) {
    const int fromX = entry.targets.empty() ? entry.X : entry.targets[0].x;
    const int fromY = entry.targets.empty() ? entry.Y : entry.targets[0].y;
    StartDropEffect(game, item, fromX, fromY, entry.X, entry.Y, entry.E != 0);
    return 1;
  }
  if (frame >= 2) return 0;  // the frame after the item was parked
  if (game.items->IsFree(item)) return 0;

  // A fire pillar burns whatever comes down on it, whether or not an item could lie there.
  if (HasFirePillar(game, entry.X, entry.Y)) {
    BurnUp(game, item, entry.X, entry.Y);
    return 0;
  }
  const bool placeable = CanTakeItem(game, item, entry.X, entry.Y);
  const bool thrownPot = entry.E == 1;
  const SChance& crack = game.baseData.potCrackChance;
  // A cracked pot takes this path even where the cell could hold it.
  if (IsCrackedPot(ItemsOf(game).GetItem(item)) || !placeable) {
    // Result 2 ends the landing with nothing parked; after any other result the pot goes on as an
    // item.
    if (thrownPot && game.items->CrackPot(game, crack.numerator, crack.denominator, item, entry.X,
                                          entry.Y) == 2)
      return 0;
    // One item waits at a time: one still waiting from an earlier landing of this pass
    // falls now, so that the trap under the new one acts on the new one alone.
    SGameResource::SThrowItem& waiting = game.thrownItem;
    if (waiting.Holds()) {
      PushDropItem(ConsequenceQueueOf(game), waiting.item, waiting.x, waiting.y, true, true);
      waiting.Clear();
    }
    // The item is parked before the trap is set off, so that the trap finds it in game.thrownItem
    // and can burn, swallow or redirect it.
    waiting.item = item;
    waiting.x = entry.X;
    waiting.y = entry.Y;
    waiting.previousX = entry.targets.empty() ? entry.X : entry.targets[0].x;
    waiting.previousY = entry.targets.empty() ? entry.Y : entry.targets[0].y;
    PushFlushLanding(TurnQueueOf(game));
    const SMapCell& cell = game.map->GetCell(entry.X, entry.Y);
    if (cell.object == IMapControl::kObjectWarp) {
      // A warp acts regardless of the circle, which silences only ordinary traps, and does so by
      // covering the heroine, not the landing cell.
      SetOffTrapAt(game, entry.X, entry.Y);
    } else if (cell.object == IMapControl::kObjectTrap &&
               !game.IsCoveredByCircle(circle::kQuietTraps, game.GetPlayer())) {
      SetOffTrapAt(game, entry.X, entry.Y);
    }
    return 1;
  }

  if (game.map->GetCell(entry.X, entry.Y).terrain == 4) {
    AddCellEffect(game, effect_kind::kWaterSplash, entry.X, entry.Y, true);
    DrainWaterWithPot(game, item, entry.X, entry.Y);
  } else if (entry.B == 1) {
    AnnounceLanding(game, item, entry.X, entry.Y);
  }
  // Rolled before the item is put down, so a pot that ends with result 2 is never laid on the
  // floor.
  if (thrownPot &&
      game.items->CrackPot(game, crack.numerator, crack.denominator, item, entry.X, entry.Y) == 2)
    return 0;
  ItemsOf(game).PutItemOnFloor(game, item, entry.X, entry.Y, true);
  // Comes after the placing, so the item already lies on the cell when the trap acts.
  if (game.dungeonData.floor.thrownTrapTriggersUnderfoot) game.traps->StepOnTrap(entry.X, entry.Y, game);
  return 0;
}

int RunFlushLanding(CActionQueue&, SGameResource& game) {
  // The trap under it may have burnt it, swallowed it or moved its landing cell.
  SGameResource::SThrowItem& waiting = game.thrownItem;
  if (!waiting.Holds()) return 0;
  // The drop is pushed as thrown and announced, and it searches for a cell around the parked
  // position as the trap left it. An item freed in the meantime is just forgotten.
  if (!game.items->IsFree(waiting.item))
    PushDropItem(ConsequenceQueueOf(game), waiting.item, waiting.x, waiting.y, true, true);
  // Cleared in either case, or the next landing would take the old item for one still waiting and
  // drop it again.
  waiting.Clear();
  return 0;
}
