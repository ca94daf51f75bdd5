// "config_monster.txt": changes built-in monster records for this dungeon only: levels,
// values, experience, held item, skills, attributes, behaviour, sleep, size and texts.
#pragma once

#include <string>

#include "tables/dungeon_data.h"

struct SDungeonMonsterConfig : SDungeonData {
  std::string GetFileName() const override;
  void ParseLine(IDungeonTableHost& host, CFormulaEvaluator& eval, const std::string& key,
                 std::string_view cursor) override;
  void Reset(int floor, int subFloor) override;
  // Empties the character control's dungeon monster records.
  void ClearGameData(IDungeonTableHost& host) override;
};
