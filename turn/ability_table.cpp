/*
 * Fills one shared table on the first call; a later Set of an id replaces the earlier.
 */
#include "turn/ability_table.h"

const SAbilityTable& AbilityHandlers() {
  static const SAbilityTable table = [] {
    SAbilityTable t;
    InstallStrikeAbilities(t);
    InstallMoveAbilities(t);
    InstallSpellAbilities(t);
    InstallSupportAbilities(t);
    return t;
  }();
  return table;
}
