#include "tables/special_monster_house.h"

#include "platform/sjis.h"
#include "shell/error_log.h"
#include "tables/dungeon_floor_data.h"
#include "tables/dungeon_table_host.h"
#include "tables/dungeon_table_services.h"
#include "tables/floor_layout_names.h"
#include "tables/formula_evaluator.h"
#include "tables/monster_spec.h"
#include "tables/text_field.h"
#include "tables/value_modifier_binding.h"
#include "tables/value_modifier_convert.h"
#include "tables/weight_cell.h"
#include "tables/weighted_pick.h"

SSpecialMonsterHouse::SSpecialMonsterHouse() { Reset(0, 0); }

SSpecialMonsterHouse::~SSpecialMonsterHouse() = default;

std::string SSpecialMonsterHouse::GetFileName() const { return "monster_house.txt"; }

void SSpecialMonsterHouse::Reset(int, int) {
  houses.clear();
  names.clear();
  weights.clear();
  total = 0;
}

void SSpecialMonsterHouse::AddHouseName(const std::string& name, int32_t weight) {
  names.push_back(name);
  weights.push_back(weight);
  total = SaturateInt<int32_t>(int64_t{total} + weight);
}

const SAppearMonster& SSpecialMonsterHouse::FindHouse(const std::string& name) const {
  static const SAppearMonster empty;
  const auto it = houses.find(name);
  return it == houses.end() ? empty : it->second.monsters;
}

std::string SSpecialMonsterHouse::ChooseHouseName(IRandomSource& rand) const {
  const int index = PickWeightedByTotal(weights, total, rand);
  if (index < 0 || static_cast<size_t>(index) >= names.size()) return std::string();
  return names[static_cast<size_t>(index)];
}

void SSpecialMonsterHouse::ParseLine(IDungeonTableHost& host, CFormulaEvaluator& eval,
                                     const std::string& key, std::string_view cursor) {
  const bool houseRow = !key.empty() && key[0] == '#';
  if (!houseRow && currentHouse.empty()) return;

  const int32_t weight = ApplyWeightCell(ReadTextField(cursor), 100, eval, 0, INT32_MAX);
  const std::string firstFloor = ReadTextField(cursor);
  const std::string lastFloor = ReadTextField(cursor);
  const std::string subFloors = ReadTextField(cursor);
  const SDungeonFloorData* floorTable = GetTableServices(host).GetFloorTable();
  const int floor =
      floorTable ? floorTable->GetMonsterHouseTableFloor(host.GetFloor()) : host.GetFloor();
  const bool applies =
      InRangeCells(floor, host.GetSubFloor(), firstFloor, lastFloor, subFloors, eval);
  CErrorLog& log = host.GetErrorLog();

  if (houseRow) {
    currentHouse = key.substr(1);
    if (currentHouse.empty()) {
      log.Report(SJ("特殊モンスターハウスの名称が指定されていません"));
      return;
    }
    if (!applies) {
      currentHouse.clear();  // its member rows are ignored
      return;
    }
    AddHouseName(currentHouse, weight);
    House& house = houses.try_emplace(currentHouse).first->second;
    while (!cursor.empty()) {
      const std::string option = ReadTextField(cursor);
      const int layout = GetFloorLayoutNumber(option);
      if (layout != 0) {
        house.layout = layout;
      } else if (option == SJ("水路")) {
        house.waterway = true;
      }
    }
    return;
  }

  if (!applies) return;
  SMonsterSpec spec;
  if (spec.Parse(key, std::string(cursor), eval, log) != 0) return;
  const auto it = houses.find(currentHouse);
  if (it != houses.end()) it->second.monsters.AddEntry(spec, weight);
}
