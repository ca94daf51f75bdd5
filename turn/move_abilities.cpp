#include "turn/ability_table.h"

void InstallMoveAbilities(SAbilityTable&) {}
