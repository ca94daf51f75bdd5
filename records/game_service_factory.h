// The factory the application installs so that the master game state is built on the
// subsystems of this program: the map, the roster, the item control, traps and spell
// circles, the action stacks, the action log, the play records, the ranking entry and the
// run's files, the message window with the select window stack. The ability catalogue
// answers from the sources it is given.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/game_services.h"

class CAbilityControl;
class CMonsterTable;

class CGameServiceFactory : public IGameServiceFactory {
 public:
  MapService CreateMapControl() override;
  CharacterService CreateCharacterControl() override;
  ItemService CreateItemControl() override;
  TrapService CreateTrapControl() override;
  SpellCircleService CreateSpellCircleControl() override;
  ActionQueueService CreateActionQueue() override;
  ActionLogService CreateActionLog() override;
  PlayDataService CreatePlayData() override;
  RankingService CreateRankingData() override;
  std::unique_ptr<IGameRecords> CreateRecords() override;
  std::unique_ptr<ISoundOutput> CreateSoundOutput() override;
  std::unique_ptr<IAbilityCatalog> CreateAbilityCatalog() override;
  std::unique_ptr<IBattleServices> CreateBattleServices(SGameResource& game) override;

  // Sources of skill classes and ability names (the ability tables); without them no
  // skill has a class and names are empty.
  std::function<int(uint16_t)> skillClassSource;
  std::function<std::string(uint16_t)> abilityNameSource;
  // The tables the roster's characters read (monster records, ability counts); not owned,
  // they must outlive the game states built by this factory. Without them every monster
  // type reads as a blank record and no character has abilities.
  const CMonsterTable* monsterTable = nullptr;
  const CAbilityControl* abilityTables = nullptr;
};

// Installs a CGameServiceFactory for game states built without a factory; returns it.
std::shared_ptr<CGameServiceFactory> InstallGameServiceFactory();
