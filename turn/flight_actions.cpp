/*
 * Binds the throw, shot, flight, landing and hit kinds to their Run functions on the given queue.
 * Throws and shots share RunThrow, and item flights and bolts share RunItemFlight, so changing
 * either handler affects both its kinds.
 */
#include "game/action_kinds.h"
#include "turn/action_handlers.h"
#include "turn/action_queue.h"
#include "turn/falling_items.h"
#include "turn/throwing.h"

void InstallFlightHandlers(CActionQueue& queue) {
  queue.SetHandler(action_kind::kDropItems, &RunDropItem);
  queue.SetHandler(action_kind::kItemLanding, &RunItemLanding);
  queue.SetHandler(action_kind::kFlushLanding, &RunFlushLanding);
  queue.SetHandler(action_kind::kThrow, &RunThrow);
  queue.SetHandler(action_kind::kShoot, &RunThrow);
  queue.SetHandler(action_kind::kItemFlight, &RunItemFlight);
  queue.SetHandler(action_kind::kItemBolt, &RunItemFlight);
  queue.SetHandler(action_kind::kFlameHit, &RunFlameHit);
  queue.SetHandler(action_kind::kFrostHit, &RunFrostHit);
}
