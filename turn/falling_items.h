// Items coming to rest on the floor: a fall spreads items over the free cells around a
// centre (action kind 11), a landing brings one thrown or flung item down on its cell
// (kind 12), and a flush turns the item a landing could not place into a fall (kind 13).
// Drops of defeated characters, broken pots, trips and released souls all end here.
#pragma once

#include <cstdint>
#include <vector>

class CActionQueue;
struct SGameResource;
struct SItem;


// Kind 11 with one item; `thrown` marks a thrown item (a thrown trap may go off where it
// lands). Always 0.
int PushDropItem(CActionQueue& queue, uint16_t item, int x, int y, bool announce, bool thrown);
// Kind 11 with every listed item in list order. Always 0.
int PushDropItems(CActionQueue& queue, const std::vector<uint16_t>& items, int x, int y,
                  bool announce);
// Kind 12: the item flies from (fromX, fromY) and comes down on (x, y); `thrownPot` lets
// a pot crack as a thrown one does. Always 0.
int PushItemLanding(CActionQueue& queue, uint16_t item, int fromX, int fromY, int x, int y,
                    bool thrownPot, bool announce);
// Kind 13: the item waiting over its landing cell (SGameResource::thrownItem) falls beside
// it. Always 0.
int PushFlushLanding(CActionQueue& queue);

int RunDropItem(CActionQueue& queue, SGameResource& game);
int RunItemLanding(CActionQueue& queue, SGameResource& game);
int RunFlushLanding(CActionQueue& queue, SGameResource& game);

// A pot with its cracked mark set.
bool IsCrackedPot(const SItem& item);
// A drying pot with room left laid on water drinks the connected water and loses one of
// its capacity; true when it did.
bool DrainWaterWithPot(SGameResource& game, uint16_t pot, int x, int y);
