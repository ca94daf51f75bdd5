// "header.txt": how a dungeon presents itself and the conditions of entering it (the
// description, difficulty, what may be carried in, which character is played, which
// companions may or must come along) and the base dungeon whose tables every other table
// of this dungeon includes first.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tables/dungeon_data.h"

struct SDungeonHeaderData : SDungeonData {
  static constexpr uint8_t kNoCharacter = 255;

  std::vector<std::string> description;  // "説明": one line per row
  int32_t difficulty = -1;               // "難易度"
  int32_t carryInCount = 0;              // "持ち込み数"
  int32_t carryInMoney = 0;              // "持ち込み金額"
  std::set<int> carryInKinds;            // "持ち込み種類": item category numbers 0-19
  uint8_t player = kNoCharacter;         // "プレイヤー": companion code
  int32_t minCompanionCount = 0;         // "仲間人数最小"
  int32_t companionCount = 0;            // "仲間人数"
  std::set<uint8_t> forcedCompanions;    // "強制仲間"
  std::set<uint8_t> forbiddenCompanions; // "禁止仲間"
  std::string baseDungeon;               // "基本ダンジョン"

  SDungeonHeaderData();

  std::string GetFileName() const override;
  void ParseLine(IDungeonTableHost& host, CFormulaEvaluator& eval, const std::string& key,
                 std::string_view cursor) override;
  void Reset(int floor, int subFloor) override;
};
