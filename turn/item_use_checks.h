// The small steps every item-use handler shares: putting back an item whose use was
// refused, spending one use of an item, refusing a sealed item, destroying the item that
// lies on a cell, and taking an item off the heroine's cell.
#pragma once

#include <cstdint>
#include <string>

struct SGameResource;
struct SPlayer;

namespace itemuse {

// A used item that is not used up goes back where it belongs: a temporary item is
// deleted, one in the bag, in a bagged pot or under the heroine stays, one taken off the
// floor goes back onto her cell (or, where nothing may lie, falls around her).
void DisposeUsedItem(SGameResource& game, uint16_t item);
// Spends one use: a scroll with uses left loses one and is put back; any other item is
// deleted from the bag, the pot or the cell that holds it. An item taken off the floor to
// be used (held nowhere any more) is deleted as well, so no record is left behind.
void ConsumeItemUse(SGameResource& game, uint16_t item);
// A sealed item refuses its use: sound 87, its name + "は\n封印されていて　" + the verb
// ("使えなかった。" when empty), and the item is put back. False for an unsealed item.
bool RefuseSealedItem(SGameResource& game, uint16_t item, const std::string& verb);
// The item lying on the cell is deleted and the cell's object removed; a shop item
// destroyed by a character (source not 0xFFFF; -1 the heroine) takes its shop price off the
// shop's ledger.
void DestroyItemOnCell(SGameResource& game, int x, int y, int source);

// When the heroine's cell holds the item as its object, the object is taken off the cell
// (the item is in her hands now); true when it was there.
bool LiftFromHeroineCell(SGameResource& game, uint16_t item);
// The item's name as messages show it.
std::string ItemName(SGameResource& game, uint16_t item);

SPlayer& Heroine(SGameResource& game);
// A message with the normal delay; sound -1 none.
void Post(SGameResource& game, const std::string& text, int sound = -1);

}  // namespace itemuse
