// "item.txt": which items can appear on the current floor, and how often, lying on the
// floor, in shops, from changes and as treasure. Rows carry floor ranges and switches for
// the four situations; "@" rows set the weights of whole item categories.
#pragma once

#include <string>

#include "tables/appear_item.h"
#include "tables/dungeon_data.h"

struct SDungeonItemData : SDungeonData {
  SAppearItem floorItems;
  SAppearItem shopItems;
  SAppearItem changeItems;
  SAppearItem treasureItems;

  SDungeonItemData();
  ~SDungeonItemData() override;

  std::string GetFileName() const override;
  void ParseLine(IDungeonTableHost& host, CFormulaEvaluator& eval, const std::string& key,
                 std::string_view cursor) override;
  std::unique_ptr<CRow> ReadRow(const std::string& key, std::string_view cursor) const override;
  void UseRow(IDungeonTableHost& host, CFormulaEvaluator& eval, const CRow& row) override;
  bool ReadsRowsOnce() const override { return true; }
  const char* RowsCheckName() const override { return "item_table_rows"; }
  // Empties the four tables (the floor is not used: rows select by their own ranges).
  void Reset(int floor, int subFloor) override;
};
