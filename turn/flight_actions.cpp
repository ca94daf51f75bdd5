#include "turn/action_handlers.h"
#include "turn/action_queue.h"
#include "turn/falling_items.h"
#include "turn/throwing.h"

void InstallFlightHandlers(CActionQueue& queue) {
  queue.SetHandler(kActionDropItems, &RunDropItem);
  queue.SetHandler(kActionItemLanding, &RunItemLanding);
  queue.SetHandler(kActionFlushLanding, &RunFlushLanding);
  queue.SetHandler(kActionThrow, &RunThrow);
  queue.SetHandler(kActionShoot, &RunThrow);
  queue.SetHandler(kActionItemFlight, &RunItemFlight);
  queue.SetHandler(kActionItemBolt, &RunItemFlight);
  queue.SetHandler(kActionFlameHit, &RunFlameHit);
  queue.SetHandler(kActionFrostHit, &RunFrostHit);
}
