// The small steps every item use of the heroine shares: returning a used item to where it
// belongs, spending one use, refusing a sealed item, destroying the item on a cell, and
// taking an item off the heroine's cell.
#pragma once

#include <cstdint>
#include <string>

struct SGameResource;
struct SMapCell;

namespace usecheck {

// A used item that is not used up goes back where it belongs: a temporary item is
// deleted; one in the bag, in a bagged pot or under the heroine stays; any other item (it
// was taken off the floor to be used) goes back onto her cell, or falls around it when no
// item may lie there.
void DisposeUsedItem(SGameResource& game, uint16_t item);
// Spends one use: a scroll with uses left loses one and is disposed of; any other item is
// deleted from its bag slot or from the bagged pot holding it; an item found nowhere is
// left alone.
void ConsumeItemUse(SGameResource& game, uint16_t item);
// True (after sound 87, the refusal and the item disposed of) when the item is sealed. An
// empty verb reads "使えなかった。".
bool RefuseSealedItem(SGameResource& game, uint16_t item, const std::string& verb);
// Deletes the item lying on the cell and clears the cell's object. A shop item destroyed
// by a character (source not 0xFFFF) leaves the shop ledger first.
void DestroyItemOnCell(SGameResource& game, int x, int y, int source);

// The cell loses its object (the item, trap or circle lying there).
void ClearCellObject(SMapCell& cell);
// When the heroine's cell holds the item as its object, the object is taken off the cell
// (the item is in her hands now); true when it was there.
bool LiftFromHeroineCell(SGameResource& game, uint16_t item);

// The item's name as messages show it.
std::string ItemName(SGameResource& game, uint16_t item);

}  // namespace usecheck
