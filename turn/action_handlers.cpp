/*
 * Hands the queue to one topic installer after another, run events first; monster spawning takes
 * no queue, yet its installer runs again with every call.
 */
#include "turn/action_handlers.h"

#include "turn/action_queue.h"
#include "turn/monster_spawning.h"
#include "turn/run_events.h"

void InstallActionHandlers(CActionQueue& queue) {
  runevents::InstallHandlers(queue);
  InstallAttackHandlers(queue);
  InstallFlightHandlers(queue);
  InstallMovementHandlers(queue);
  InstallTrapHandlers(queue);
  InstallStaffHandlers(queue);
  InstallItemUseHandlers(queue);
  InstallTownHandlers(queue);
  InstallSkillHandlers(queue);
  InstallMonsterSpawning();
}
