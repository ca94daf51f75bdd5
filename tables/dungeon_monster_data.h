// "monster.txt": which monsters appear on the current floor and how often. Past the base
// table's loop start the floors wrap round the loop, so deep floors reuse the monster
// rows of shallower ones; the loop count tells monster creation how often it wrapped.
#pragma once

#include <cstdint>
#include <string>

#include "tables/appear_monster.h"
#include "tables/dungeon_data.h"

struct SDungeonMonsterData : SDungeonData {
  SAppearMonster monsters;
  int32_t effectiveFloor = 0;  // the floor that row floor ranges are tested against
  int32_t loopCount = 0;       // times the monster appearance loop has wrapped

  SDungeonMonsterData();
  ~SDungeonMonsterData() override;

  std::string GetFileName() const override;
  void ParseLine(IDungeonTableHost& host, CFormulaEvaluator& eval, const std::string& key,
                 std::string_view cursor) override;
  std::unique_ptr<CRow> ReadRow(const std::string& key, std::string_view cursor) const override;
  void UseRow(IDungeonTableHost& host, CFormulaEvaluator& eval, const CRow& row) override;
  bool ReadsRowsOnce() const override { return true; }
  const char* RowsCheckName() const override { return "monster_table_rows"; }
  void Reset(int floor, int subFloor) override;
  // Works out the effective floor and the loop count for the host's floor from the floor
  // table's base monster floor and the base table's loop.
  void ClearGameData(IDungeonTableHost& host) override;

  // The loop rule: floors above `loopStart` map into [loopFirst, loopLast]; `loops`
  // receives how many times they wrapped. A loop whose last floor lies below its first
  // maps straight on past the first floor without wrapping.
  static int32_t ApplyLoop(int32_t floor, int32_t loopStart, int32_t loopFirst,
                           int32_t loopLast, int32_t& loops);
};
