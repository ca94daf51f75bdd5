#include "turn/ability_table.h"

void InstallStrikeAbilities(SAbilityTable&) {}
