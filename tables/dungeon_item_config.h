// "config_item.txt": changes built-in item definitions for this dungeon only. Each row
// names one item, or "@" and a category for every item of it, and the cells after it
// change the rank, values and texts; the changed definitions go to the item control.
#pragma once

#include <string>

#include "tables/dungeon_data.h"

struct SDungeonItemConfig : SDungeonData {
  // Item kinds are below this number.
  static constexpr int kItemKindLimit = 371;

  std::string GetFileName() const override;
  void ParseLine(IDungeonTableHost& host, CFormulaEvaluator& eval, const std::string& key,
                 std::string_view cursor) override;
  void Reset(int floor, int subFloor) override;
  // Empties the item control's dungeon definitions.
  void ClearGameData(IDungeonTableHost& host) override;
};
