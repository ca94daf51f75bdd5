#include "turn/item_use_checks.h"

#include "floor/map_control.h"
#include "game/game_resource.h"
#include "items/item_control.h"
#include "platform/sjis.h"
#include "turn/action_queue.h"
#include "turn/falling_items.h"

namespace usecheck {

namespace {

constexpr uint16_t kNone = 0xFFFF;

}  // namespace

void ClearCellObject(SMapCell& cell) {
  cell.object = 0;
  cell.objectValue = 0;
  cell.objectKnown = 0;
  cell.objectCounter = 0;
  cell.automapMark = 0;
  cell.playerTrap = 0;
  cell.objectChanged = 1;
}

bool LiftFromHeroineCell(SGameResource& game, uint16_t item) {
  const ICharacter& heroine = game.GetPlayer();
  SMapCell& cell = game.map->GetCell(heroine.GetX(), heroine.GetY());
  if (cell.object != IMapControl::kObjectItem || cell.objectValue != item) return false;
  ClearCellObject(cell);
  return true;
}

std::string ItemName(SGameResource& game, uint16_t item) { return game.items->GetFullName(game, item); }

void DisposeUsedItem(SGameResource& game, uint16_t item) {
  CItemControl& items = ItemsOf(game);
  if (item == kNone || items.Get(item).IsFree()) return;
  int position = 0;
  uint16_t pot = kNone;
  const bool found = items.FindInInventory(item, game, position, pot, true);
  if (items.Get(item).Has(item_flag::kTemporary)) {
    if (found && pot != kNone)
      items.RemovePotItem(game, items.GetItem(pot), position, true);
    else if (found && position < SGameResource::kBagSize)
      items.DeleteBagItem(game, position);
    else {
      LiftFromHeroineCell(game, item);
      items.DeleteItem(game, item);
    }
    return;
  }
  if (found) return;
  const int x = game.GetPlayer().GetX();
  const int y = game.GetPlayer().GetY();
  const SMapCell& cell = game.map->GetCell(x, y);
  if (MapOf(game).CanPlaceObject(x, y, IMapControl::kObjectItem) && cell.object != IMapControl::kObjectPillar) {
    items.PutItemOnFloor(game, item, x, y, false);
    return;
  }
  PushDropItems(ConsequenceQueueOf(game), {item}, x, y, false);
}

void ConsumeItemUse(SGameResource& game, uint16_t item) {
  CItemControl& items = ItemsOf(game);
  SItem& record = items.GetItem(item);
  if (item == kNone || record.IsFree()) return;
  if (record.category == item_category::kScroll && record.value > 0) {
    --record.value;
    DisposeUsedItem(game, item);
    return;
  }
  int position = 0;
  uint16_t pot = kNone;
  if (!items.FindInInventory(item, game, position, pot, false)) return;
  if (pot != kNone)
    items.RemovePotItem(game, items.GetItem(pot), position, true);
  else
    items.DeleteBagItem(game, position);
}

bool RefuseSealedItem(SGameResource& game, uint16_t item, const std::string& verb) {
  if (!game.items->IsSealed(item)) return false;
  game.PlaySE(87);
  game.PostMessage(ItemName(game, item) + SJ("は\n封印されていて　") + (verb.empty() ? SJ("使えなかった。") : verb), -1,
                   1);
  DisposeUsedItem(game, item);
  return true;
}

void DestroyItemOnCell(SGameResource& game, int x, int y, int source) {
  SMapCell& cell = game.map->GetCell(x, y);
  if (cell.object != IMapControl::kObjectItem) return;
  const uint16_t item = cell.objectValue;
  if (source != kNone && (game.items->GetFlags(item) & IItemControl::kFlagShopGoods) != 0)
    game.shopBookkeeping -= game.items->GetPrice(game, item, false);
  game.items->DeleteItem(game, item);
  ClearCellObject(cell);
}

}  // namespace usecheck
