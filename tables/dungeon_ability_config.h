// "config_ability.txt": changes built-in weapon, shield and character abilities for this
// dungeon only: cost, value, extra value and texts.
#pragma once

#include <string>

#include "tables/dungeon_data.h"

struct SDungeonAbilityConfig : SDungeonData {
  std::string GetFileName() const override;
  void ParseLine(IDungeonTableHost& host, CFormulaEvaluator& eval, const std::string& key,
                 std::string_view cursor) override;
  void Reset(int floor, int subFloor) override;
  // Empties the ability control's dungeon records and texts.
  void ClearGameData(IDungeonTableHost& host) override;
};
