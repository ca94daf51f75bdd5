/*
 * Decides what becomes of an item once its use is over or has been refused. ConsumeItemUse spends
 * the item, either lowering a scroll's count or deleting it from wherever it lies. Items that
 * survive, and sealed ones that were refused, go through DisposeUsedItem, which leaves them in the
 * inventory or returns them to the floor.
 */
#include "turn/item_use_checks.h"

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/game_resource.h"
#include "game/item_flags.h"
#include "game/sound_ids.h"
#include "items/item_control.h"
#include "items/trap_control.h"
#include "platform/sjis.h"
#include "tables/no_id.h"
#include "turn/action_queue.h"
#include "turn/movement_actions.h"
#include "turn/turn_ids.h"

namespace itemuse {

void DisposeUsedItem(SGameResource& game, uint16_t item) {
  CItemControl& items = ItemsOf(game);
  if (item == kNoId || items.Get(item).IsFree()) return;
  // Tested before the inventory search, so a temporary item is deleted wherever it is.
  if (items.Get(item).Has(item_flag::kTemporary)) {
    items.DeleteItem(game, item);
    return;
  }
  int position = 0;
  uint16_t pot = kNoId;
  if (items.FindInInventory(item, game, position, pot, true)) return;
  const ICharacter& heroine = game.GetPlayer();
  const int x = heroine.GetX();
  const int y = heroine.GetY();
  // An item may lie there and no fire pillar burns on the cell.
  if (game.map->GetCell(x, y).object == 0 && MapOf(game).CanPlaceObject(x, y, IMapControl::kObjectItem)) {
    items.PutItemOnFloor(game, item, x, y, false);
  } else {
    // With the cell taken, the item is queued as a fall from here instead of being placed at once.
    ConsequenceQueueOf(game).Push(ItemFallEntry(item, x, y));
  }
}

void ConsumeItemUse(SGameResource& game, uint16_t item) {
  CItemControl& items = ItemsOf(game);
  if (item == kNoId || items.Get(item).IsFree()) return;
  SItem& record = items.GetItem(item);
  // A scroll with value 2 survives two uses (2 to 1, 1 to 0) and is deleted by the third.
  if (record.category == item_category::kScroll && record.value > 0) {
    --record.value;
    DisposeUsedItem(game, item);
    return;
  }
  int position = 0;
  uint16_t pot = kNoId;
  if (!items.FindInInventory(item, game, position, pot, true)) {
    items.DeleteItem(game, item);
    return;
  }
  // The pot is tested first because position then counts within the pot, and could be mistaken for
  // a bag row.
  if (pot != kNoId) {
    items.RemovePotItem(game, items.GetItem(pot), position, true);
  } else if (position < SGameResource::kBagSize) {
    items.DeleteBagItem(game, position);
  } else {
    // Positions from kBagSize up mean the item underfoot; the cell is cleared so that it does not
    // keep the index of a deleted item.
    const ICharacter& heroine = game.GetPlayer();
    ClearCellObject(game.map->GetCell(heroine.GetX(), heroine.GetY()));
    items.DeleteItem(game, item);
  }
}

// True means the use must stop. The item is not spent, and an empty verb selects the general
// ending of the message.
bool RefuseSealedItem(SGameResource& game, uint16_t item, const std::string& verb) {
  if (!game.items->IsSealed(item)) return false;
  game.PlaySE(se::kSealed);
  game.PostMessage(ItemName(game, item) + SJ("は\n封印されていて　") +
                       (verb.empty() ? SJ("使えなかった。") : verb),
                   -1, 1);
  DisposeUsedItem(game, item);
  return true;
}

void DestroyItemOnCell(SGameResource& game, int x, int y, int source) {
  SMapCell& cell = game.map->GetCell(x, y);
  if (cell.object != IMapControl::kObjectItem) return;
  const uint16_t item = cell.objectValue;
  // The ledger sums the goods' shop prices; shop goods have no selling price, so the shop
  // price is what leaves it (else the shopkeeper would count the goods as stolen).
  if (source != kNoId && (game.items->GetFlags(item) & item_flag::kShopGoods) != 0)
    game.shopBookkeeping -= game.items->GetPrice(game, item, true);
  // Deleted only after the price has been read from its record.
  game.items->DeleteItem(game, item);
  ClearCellObject(cell);
}

// Only the cell is cleared; the item itself still exists, so the caller must place or delete it.
bool LiftFromHeroineCell(SGameResource& game, uint16_t item) {
  const ICharacter& heroine = game.GetPlayer();
  SMapCell& cell = game.map->GetCell(heroine.GetX(), heroine.GetY());
  if (cell.object != IMapControl::kObjectItem || cell.objectValue != item) return false;
  ClearCellObject(cell);
  return true;
}

std::string ItemName(SGameResource& game, uint16_t item) { return ItemsOf(game).GetMessageName(game, item); }

SPlayer& Heroine(SGameResource& game) { return CharactersOf(game).GetPlayer(); }

void Post(SGameResource& game, const std::string& text, int sound) { game.PostMessage(text, sound, 1); }

}  // namespace itemuse
