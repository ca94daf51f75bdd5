#include "turn/action_handlers.h"
#include "turn/action_queue.h"

void InstallMovementHandlers(CActionQueue&) {}
