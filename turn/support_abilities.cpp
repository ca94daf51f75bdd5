#include "turn/ability_table.h"

void InstallSupportAbilities(SAbilityTable&) {}
