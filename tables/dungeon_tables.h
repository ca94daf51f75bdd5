// The nine tables of a dungeon, in the order the game state keeps them, and the loads
// the run makes of them: all nine at a run start or a replay, the floor table and the
// creature tables at every floor change, the creature tables alone before a floor is
// generated.
#pragma once

#include <memory>
#include <string>

#include "tables/dungeon_ability_config.h"
#include "tables/dungeon_base_data.h"
#include "tables/dungeon_floor_data.h"
#include "tables/dungeon_header_data.h"
#include "tables/dungeon_item_config.h"
#include "tables/dungeon_item_data.h"
#include "tables/dungeon_monster_config.h"
#include "tables/dungeon_monster_data.h"
#include "tables/special_monster_house.h"

class IDungeonTableHost;

struct SDungeonTables {
  // Index of each table, as bit numbers of the failure masks below.
  enum Index : int {
    kHeader = 0, kBase, kFloor, kItem, kMonster, kMonsterHouse, kItemConfig, kAbilityConfig,
    kMonsterConfig, kCount,
  };

  SDungeonHeaderData header;
  SDungeonBaseData base;
  SDungeonFloorData floor;
  SDungeonItemData item;
  SDungeonMonsterData monster;
  SSpecialMonsterHouse monsterHouse;
  SDungeonItemConfig itemConfig;
  SDungeonAbilityConfig abilityConfig;
  SDungeonMonsterConfig monsterConfig;

  SDungeonData& Table(int index);
  const SDungeonData& Table(int index) const;

  // Each load returns a mask with bit Index set for every table that failed to load
  // (0 when all loaded); `storedCopyFolder` is the replay package's folder or empty.
  // Loading goes on past a failed table, which then holds its defaults.
  //
  // Every table for the host's floor and sub-floor: the header first (every other table
  // includes the base dungeon it names, so this dungeon's base must be known before any of
  // them), then the configuration tables (the item table reads the item definitions they
  // change), the base table, then the floor table and the creature tables that read it. The host's services should hand out this set's floor and base
  // tables.
  int LoadAll(IDungeonTableHost& host, const std::string& storedCopyFolder);
  // The floor table, then the creature tables.
  int LoadFloor(IDungeonTableHost& host, const std::string& storedCopyFolder);
  // The item, monster and monster-house tables, so that their formulas see the floor.
  int ReloadCreatureTables(IDungeonTableHost& host, const std::string& storedCopyFolder);
  // The floor table for a floor that is built next: a floor build reloads the creature
  // tables before it reads them (the item rows read the specialty shop it chooses), so
  // loading them here as well is left out when nobody could tell: their texts are held
  // already (no file is opened, no box shown) and none of their errors can reach the log
  // (a built-in dungeon's errors are never logged). The log's source is then put where
  // their loads would have left it. Otherwise this is LoadFloor. `creaturesLoaded` says
  // which happened; a caller that ends up building no floor loads them itself.
  int LoadFloorBeforeBuild(IDungeonTableHost& host, const std::string& storedCopyFolder,
                           bool& creaturesLoaded);
  // Each table drops a text whose files were saved again since it was read (ForgetIfChanged).
  // A new run calls it before it loads its tables; during a run the texts stay as read.
  void ForgetChangedTexts();

  // The comparison of kept parses: while one is set, a load that holds a kept parse for
  // its inputs parses the text anew all the same and hands this the table's name and
  // whether the two are equal. Set by the game's check of its kept answers.
  using KeptParseCheck = void (*)(const char* table, bool same);
  static void SetKeptParseCheck(KeptParseCheck check);

 private:
  class CCreatureParses;
  // The creature tables' parses kept per text and floor (a floor build reloads them at
  // every attempt, and every floor of a dungeon repeats a few floor ranges). A copy of the
  // tables starts with none of its own.
  struct SKeptParses {
    std::unique_ptr<CCreatureParses> parses;
    SKeptParses();
    SKeptParses(const SKeptParses&);
    SKeptParses& operator=(const SKeptParses&);
    ~SKeptParses();
  };

  int LoadInOrder(IDungeonTableHost& host, const std::string& folder,
                  std::initializer_list<int> order);

  SKeptParses m_kept;
};
