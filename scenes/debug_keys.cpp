/*
 * Maps function keys to debugging shortcuts that change the running game: levels and gold, items,
 * the revealed map, leaving the floor. Run polls the keys in a fixed order through Pushed, which
 * lets a held key act once, and most branches end the call. Leaving the floor is only reported to
 * the caller through the returned action. The latches are static, so all instances share them.
 */
#include "scenes/debug_keys.h"

#include <vector>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/game_resource.h"
#include "items/item_control.h"
#include "platform/sjis.h"
#include "tables/name_lookup.h"
#include "tables/no_id.h"
#include "turn/action_queue.h"

namespace {

std::array<bool, CDebugKeys::kKeyCount>& Latches() {
  static std::array<bool, CDebugKeys::kKeyCount> latches{};
  return latches;
}

constexpr int kDropItemAction = 11;

}  // namespace

// A key still held after this counts as newly pushed at the next poll.
void CDebugKeys::ReleaseAll() { Latches().fill(false); }

// Held over three polls, a key gives true, false, false; a poll that finds it up re-arms it.
// Without an isHeld callback every key reads as up.
bool CDebugKeys::Pushed(EKey key) {
  const bool held = isHeld && isHeld(key);
  bool& latch = Latches()[key];
  if (!held) {
    latch = false;
    return false;
  }
  if (latch) return false;
  latch = true;
  return true;
}

CDebugKeys::EAction CDebugKeys::Run(SGameResource& game) {
  if (Pushed(kF5)) {
    game.ChangePlayerLevel(1, -1, true);
    game.AddGold(10000);
    game.AddMagicPower(100, true);
    return EAction::kNone;
  }
  if (Pushed(kF6)) {
    CreateNamedItem(game);
    return EAction::kNone;
  }
  if (Pushed(kF7)) return EAction::kNone;
  if (Pushed(kF8)) {
    MapOf(game).RevealMap();
    return EAction::kNone;
  }
  // Unlike the other keys, F9 does not end the call, so F12 or F11 pushed with it still takes
  // effect.
  if (Pushed(kF9)) TakeFloorItem(game);
  if (Pushed(kF10)) return EAction::kNone;
  if (Pushed(kF12)) {
    // The number is raised before the caller is told to leave: from floor 3 it is already 21.
    game.floor += 18;
    return EAction::kLeaveFloor;
  }
  if (Pushed(kF11)) return EAction::kLeaveFloor;
  return EAction::kNone;
}

void CDebugKeys::CreateNamedItem(SGameResource& game) {
  const std::string name = askText ? askText() : std::string();
  if (name.empty()) return;
  const uint16_t kind = GetNameLookup().GetItemKindByName(name);
  if (kind == 0 || kind == kNoId) return;
  const uint16_t item = game.items->CreateRandomizedItem(game, kind);
  if (item == kNoId) return;
  const SPlayer& heroine = CharactersOf(game).GetPlayer();
  CMapControl& map = MapOf(game);
  std::vector<SPoint> cells;
  map.CollectAreaCells(cells, heroine.x, heroine.y, 5, 2, -1);
  for (const SPoint& p : cells) {
    SMapCell& cell = map.GetCell(p.x, p.y);
    // The first collected cell with terrain below 20 and no object takes the item.
    if (cell.terrain >= 20 || cell.object != 0) continue;
    cell.object = IMapControl::kObjectItem;
    cell.objectValue = item;
    cell.objectChanged = 1;
    return;
  }
  // No cell could take the item, so its record is deleted rather than left belonging to nothing.
  game.items->DeleteItem(game, item);
}

void CDebugKeys::TakeFloorItem(SGameResource& game) {
  CItemControl& items = ItemsOf(game);
  const uint16_t item = items.CreateFloorAppearItem(game);
  if (item == kNoId) return;
  const SPlayer& heroine = CharactersOf(game).GetPlayer();
  if (items.AddToBag(game, item, true) != 0) {
    // The bag is full: the item falls at her feet.
    SActionEntry drop;
    drop.kind = kDropItemAction;
    drop.X = heroine.x;
    drop.Y = heroine.y;
    drop.E = 0;
    drop.B = 0;
    drop.targets.push_back({heroine.x, heroine.y, item});
    // The fall is queued, not carried out here; the entry's target carries the item's id and her
    // cell.
    ConsequenceQueueOf(game).Push(drop);
    return;
  }
  // Merged into a stack, the record is gone and nothing is said.
  if (items.IsFree(item)) return;
  game.messages.AddMessage(game.items->GetFullName(game, item) + SJ("を手に入れた。"), -1, 1, true);
}
