// "monster_house.txt": the named monster houses available on the current floor. A house
// row ("#" and a name) opens a house with its weight and options (a layout, a waterway);
// the member rows after it fill that house's own monster table.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tables/appear_monster.h"
#include "tables/dungeon_data.h"

class IRandomSource;

struct SSpecialMonsterHouse : SDungeonData {
  struct House {
    SAppearMonster monsters;
    bool waterway = false;
    int32_t layout = 0;  // floor layout number; 0 none
    bool operator==(const House&) const = default;
  };

  std::vector<std::string> names;  // in file order; a name can occur twice
  std::vector<int32_t> weights;    // parallel to the names
  int32_t total = 0;
  std::map<std::string, House> houses;
  std::string currentHouse;        // the house member rows join; empty when none

  SSpecialMonsterHouse();
  ~SSpecialMonsterHouse() override;

  std::string GetFileName() const override;
  void ParseLine(IDungeonTableHost& host, CFormulaEvaluator& eval, const std::string& key,
                 std::string_view cursor) override;
  std::unique_ptr<CRow> ReadRow(const std::string& key, std::string_view cursor) const override;
  void UseRow(IDungeonTableHost& host, CFormulaEvaluator& eval, const CRow& row) override;
  bool ReadsRowsOnce() const override { return true; }
  const char* RowsCheckName() const override { return "monster_house_table_rows"; }
  // Empties the houses, names and weights; the current house name stays.
  void Reset(int floor, int subFloor) override;

  void AddHouseName(const std::string& name, int32_t weight);
  // The named house's monster table; for an unknown name one shared empty table.
  const SAppearMonster& FindHouse(const std::string& name) const;
  // A name drawn by weight; empty when nothing is drawn.
  std::string ChooseHouseName(IRandomSource& rand) const;
};
