/*
 * Ties six action kinds to the functions that run them; a Push function stores only the kind in
 * its entry, so the queue needs this table to find the code for it.
 */
#include "game/action_kinds.h"
#include "turn/action_handlers.h"
#include "turn/action_queue.h"
#include "turn/eat_drink.h"
#include "turn/group_damage.h"
#include "turn/scroll_actions.h"

void InstallItemUseHandlers(CActionQueue& queue) {
  queue.SetHandler(action_kind::kEat, &itemuse::RunEat);
  queue.SetHandler(action_kind::kDrink, &itemuse::RunDrink);
  queue.SetHandler(action_kind::kReadScroll, &itemuse::RunReadScroll);
  queue.SetHandler(action_kind::kGroupDamage, &itemuse::RunGroupDamage);
  queue.SetHandler(action_kind::kGroupRockfall, &itemuse::RunGroupRockfall);
  queue.SetHandler(action_kind::kEraseAbility, &itemuse::RunEraseAbility);
}
