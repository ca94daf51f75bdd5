// Throws and shots: an item leaves a character's hand (action kind 32, 33 for arrows),
// flies in a straight line until something stops it, may be swallowed or sent back by
// the character it reaches, and then hits, misses, breaks, explodes, lands or vanishes.
// A piercing throw carries the item through every character on its line (kind 34); an
// item bolt (kind 35) always hits; the heroine's flame and frost shots (kinds 43, 44)
// aim and strike on their own.
#pragma once

#include <cstdint>

class CActionQueue;
struct SGameResource;

// A throw flies this many cells when no range is given.
inline constexpr int kThrowRange = 10;

// The thrower (a slot, -1 or 0xFFFF the heroine) throws the item in its facing
// direction: kind 33 for an arrow, else 32. Arrows, magic stones and big medals are
// thrown one off their stack. Under the circle that keeps items in the hand nothing is
// queued. 0, or 1 and nothing queued when the heroine would throw an item that is neither
// in her bag (or a pot in it) nor at her feet.
int PushThrow(CActionQueue& queue, SGameResource& game, uint16_t item, int thrower);
// The item lying on the cell is flung `range` cells in the direction (kind 32, marked as
// flung from the floor); 1 and nothing queued when the cell holds no item.
int PushThrowFromFloor(CActionQueue& queue, SGameResource& game, int x, int y, int direction,
                       int range, int thrower);
// The item flies on from the cell (kind 32, marked as thrown by an effect). Always 0.
int PushThrowFromCell(CActionQueue& queue, uint16_t item, int x, int y, int direction, int range,
                      int thrower);
int PushItemFlight(CActionQueue& queue, uint16_t item, int x, int y, int thrower, int direction);
int PushItemBolt(CActionQueue& queue, uint16_t item, int x, int y, int thrower, int direction);
int PushFlameHit(CActionQueue& queue, uint16_t item, int x, int y, int direction);
int PushFrostHit(CActionQueue& queue, uint16_t item, int x, int y, int direction);

int RunThrow(CActionQueue& queue, SGameResource& game);
int RunItemFlight(CActionQueue& queue, SGameResource& game);
int RunFlameHit(CActionQueue& queue, SGameResource& game);
int RunFrostHit(CActionQueue& queue, SGameResource& game);

// The thrown item reaches the character on (x, y): damage, explosions and the item's
// effect on it. `fromFlight` is set for a piercing throw or a bolt. 1 when there was
// nothing to hit, else 0.
int ApplyThrownItemHit(CActionQueue& queue, SGameResource& game, uint16_t item, int x, int y,
                       int direction, int thrower, bool fromFlight);
