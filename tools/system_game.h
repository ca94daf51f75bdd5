// A game state over the shipped system data outside the application (the simulator, the
// benchmarks and the integration tests): the service factory with the system's monster and
// ability tables, the skill classes and names, the definition services and the item
// control's definitions, wired the way the application wires them at start-up. The caller
// owns every piece and sets the base folder first.
#pragma once

#include <memory>

#include "game/ability_catalog.h"
#include "game/game_resource.h"
#include "items/item_control.h"
#include "items/system_data_loader.h"
#include "items/system_definition_services.h"
#include "records/game_service_factory.h"

// 0 ready; 1 the system data did not load (the game state exists all the same).
inline int StartGameOnSystemData(SSystemData& system, std::shared_ptr<CGameServiceFactory>& factory,
                                 std::unique_ptr<SGameResource>& game,
                                 std::unique_ptr<CSystemDefinitionServices>& definitions) {
  factory = InstallGameServiceFactory();
  factory->monsterTable = &system.monsters;
  factory->abilityTables = &system.abilities;
  // The skill classes and ability names come from the system's ability table, read when
  // they are asked for: without them every skill has no class, and a companion who learns
  // skills as she grows learns none (a replay of her run then parts from the run).
  const CAbilityControl& abilities = system.abilities;
  factory->skillClassSource = [&abilities](uint16_t id) {
    if (!abilities.HasAbility(CAbilityControl::kCharacterTable, id)) return -1;
    return static_cast<int>(abilities.GetAbility(CAbilityControl::kCharacterTable, id).cost);
  };
  factory->abilityNameSource = [&abilities](uint16_t id) { return abilities.GetAbilityName(id, false); };
  game = std::make_unique<SGameResource>();
  if (LoadSystemData(system, &game->dungeonName) != 0) return 1;
  definitions = std::make_unique<CSystemDefinitionServices>(system);
  game->definitions = definitions.get();
  game->abilities = std::make_unique<CAbilityCatalog>(system.abilities);
  CItemControl& items = ItemsOf(*game);
  items.SetDefinitions(&system.items);
  items.SetAbilities(&system.abilities);
  return 0;
}
