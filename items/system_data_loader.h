// The game's built-in definitions read once at start-up from "data\text\": the item kinds
// and weapon values, the ability tables with the skills and the special-synthesis
// recipes, the monster types and the camp shop list. The loader lives here, above every
// folder whose reader it calls (game, characters, items); the master game state owns one
// SSystemData and hands it to LoadSystemData.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "characters/monster_table.h"
#include "game/ability_control.h"
#include "items/item_definitions.h"
#include "items/system_name_lookup.h"
#include "tables/system_data.h"

struct SSystemData {
  SSystemData();
  // Uninstalls its name lookup when that is the installed one, so no lookup is left
  // pointing at freed tables.
  ~SSystemData();
  SSystemData(const SSystemData&) = delete;
  SSystemData& operator=(const SSystemData&) = delete;

  CItemDefinitions items;
  CAbilityControl abilities;
  CMonsterTable monsters;
  std::vector<SBaseShopEntry> baseShop;
  // Answers the dungeon tables' name lookups from the data above.
  CSystemNameLookup names{items, abilities, monsters};
};

// The files in the order they are read.
inline constexpr const char* kSystemDataFiles[] = {
    "アイテム.txt", "能力.txt", "composition.txt", "武器の重さ.txt", "モンスター.txt", "拠点店.txt",
};

// Reads every system table into `data` (each reader runs even after another failed),
// installs `data.names` as the process-wide name lookup, maps the monster skill sets
// through the ability tables and empties `dungeonName` (the run's dungeon, when given).
// 0 when every file was read; 1 after one error box naming the files that failed.
int LoadSystemData(SSystemData& data, std::string* dungeonName = nullptr);

// The names (CP932) of the files that failed in the last LoadSystemData.
const std::vector<std::string>& GetFailedSystemDataFiles();
