#include "turn/action_handlers.h"
#include "turn/action_queue.h"

void InstallSkillHandlers(CActionQueue&) {}
