#include "turn/action_handlers.h"
#include "turn/action_queue.h"
#include "turn/eat_drink.h"
#include "turn/group_damage.h"
#include "turn/scroll_actions.h"

void InstallItemUseHandlers(CActionQueue& queue) {
  queue.SetHandler(itemuse::kEatKind, &itemuse::RunEat);
  queue.SetHandler(itemuse::kDrinkKind, &itemuse::RunDrink);
  queue.SetHandler(itemuse::kReadScrollKind, &itemuse::RunReadScroll);
  queue.SetHandler(itemuse::kGroupDamageKind, &itemuse::RunGroupDamage);
  queue.SetHandler(itemuse::kGroupRockfallKind, &itemuse::RunGroupRockfall);
  queue.SetHandler(itemuse::kEraseAbilityKind, &itemuse::RunEraseAbility);
}
