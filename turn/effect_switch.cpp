#include "turn/effect_switch.h"

#include "turn/action_queue.h"

int RunSkillEffect(CActionQueue&, SGameResource&, SCharacter&, SCharacter*, int) { return 0; }
