/*
 * Registers the soul, pot and town talk handlers on one queue through a single call.
 */
#include "turn/action_handlers.h"
#include "turn/action_queue.h"
#include "turn/pot_actions.h"
#include "turn/soul_actions.h"
#include "turn/town_talk.h"

void InstallTownHandlers(CActionQueue& queue) {
  soulactions::InstallHandlers(queue);
  potactions::InstallHandlers(queue);
  towntalk::InstallHandlers(queue);
}
