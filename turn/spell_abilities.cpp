#include "turn/ability_table.h"

void InstallSpellAbilities(SAbilityTable&) {}
