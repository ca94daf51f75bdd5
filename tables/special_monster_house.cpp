/*
 * Turns table rows into named monster houses in two stages: ReadRow parses the text without
 * touching the table or evaluating a formula, and UseRow evaluates the row for the host's floor
 * and stores the result. Rows must be used in file order, because a house row sets currentHouse
 * and the member rows after it add their monsters there. The names and weights are parallel lists
 * for the weighted draw, while the map holds the contents of each house under its name.
 */
#include "tables/special_monster_house.h"

#include <memory>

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
  // The sum is formed in 64 bits before it is narrowed, since two weights of 2000000000 already
  // exceed the 32-bit range.
  total = SaturateInt<int32_t>(int64_t{total} + weight);
}

const SAppearMonster& SSpecialMonsterHouse::FindHouse(const std::string& name) const {
  // The function returns a reference, so the table for an unknown name has to outlive the call.
  static const SAppearMonster empty;
  const auto it = houses.find(name);
  return it == houses.end() ? empty : it->second.monsters;
}

std::string SSpecialMonsterHouse::ChooseHouseName(IRandomSource& rand) const {
  const int index = PickWeightedByTotal(weights, total, rand);
  if (index < 0 || static_cast<size_t>(index) >= names.size()) return std::string();
  return names[static_cast<size_t>(index)];
}

namespace {

// A monster-house table row as its text gives it.
class CHouseRow final : public SDungeonData::CRow {
 public:
  bool houseRow = false;     // "#" and a name: opens a house
  std::string name;          // the house's name (houseRow)
  std::string weightCell;
  std::string firstFloor;
  std::string lastFloor;
  std::string subFloors;
  int layout = 0;            // the last layout option; 0 none
  bool waterway = false;
  SMonsterSpecDraft spec;    // a member row's monster

  bool Same(const CRow& other) const override {
    // A row of another class casts to null and counts as different. A field added to this class
    // must be compared here too, or a change in it goes unnoticed.
    const auto* o = dynamic_cast<const CHouseRow*>(&other);
    return o != nullptr && houseRow == o->houseRow && name == o->name &&
           weightCell == o->weightCell && firstFloor == o->firstFloor &&
           lastFloor == o->lastFloor && subFloors == o->subFloors && layout == o->layout &&
           waterway == o->waterway && spec == o->spec;
  }
};

}  // namespace

void SSpecialMonsterHouse::ParseLine(IDungeonTableHost& host, CFormulaEvaluator& eval,
                                     const std::string& key, std::string_view cursor) {
  // The temporary row lives until UseRow returns, so UseRow must copy whatever it keeps from it.
  UseRow(host, eval, *ReadRow(key, cursor));
}

std::unique_ptr<SDungeonData::CRow> SSpecialMonsterHouse::ReadRow(const std::string& key,
                                                                 std::string_view cursor) const {
  auto row = std::make_unique<CHouseRow>();
  row->houseRow = !key.empty() && key[0] == '#';
  // Both row kinds share these four leading cells, so they are read in this fixed order before the
  // kind decides how the rest of the line is understood.
  row->weightCell = ReadTextField(cursor);
  row->firstFloor = ReadTextField(cursor);
  row->lastFloor = ReadTextField(cursor);
  row->subFloors = ReadTextField(cursor);
  if (row->houseRow) {
    row->name = key.substr(1);
    while (!cursor.empty()) {
      const std::string option = ReadTextField(cursor);
      const int layout = GetFloorLayoutNumber(option);
      if (layout != 0) {
        row->layout = layout;
      } else if (option == SJ("水路")) {
        row->waterway = true;
      }
    }
    return row;
  }
  // The cursor now stands behind the sub-floor cell, so only the monster's option cells are passed
  // on.
  row->spec.Read(key, std::string(cursor));
  return row;
}

void SSpecialMonsterHouse::UseRow(IDungeonTableHost& host, CFormulaEvaluator& eval,
                                  const CRow& base) {
  // The unchecked cast requires a row made by this table's own ReadRow.
  const auto& row = static_cast<const CHouseRow&>(base);
  // A member row with no open house is dropped before any of its formulas is evaluated.
  if (!row.houseRow && currentHouse.empty()) return;

  const int32_t weight = ApplyWeightCell(row.weightCell, 100, eval, 0, INT32_MAX);
  const SDungeonFloorData* floorTable = GetTableServices(host).GetFloorTable();
  const int floor =
      floorTable ? floorTable->GetMonsterHouseTableFloor(host.GetFloor()) : host.GetFloor();
  const bool applies = InRangeCells(floor, host.GetSubFloor(), row.firstFloor, row.lastFloor,
                                    row.subFloors, eval);
  CErrorLog& log = host.GetErrorLog();

  if (row.houseRow) {
    currentHouse = row.name;
    if (currentHouse.empty()) {
      log.Report(SJ("特殊モンスターハウスの名称が指定されていません"));
      return;
    }
    if (!applies) {
      currentHouse.clear();  // its member rows are ignored
      return;
    }
    AddHouseName(currentHouse, weight);
    // A repeated name adds another weighted entry but shares one house: with weights 30 and 50, 80
    // of the total lead to it, and the members of both blocks join one monster table. An option
    // missing from the later row leaves the earlier setting in place.
    House& house = houses.try_emplace(currentHouse).first->second;
    if (row.layout != 0) house.layout = row.layout;
    if (row.waterway) house.waterway = true;
    return;
  }

  if (!applies) return;
  SMonsterSpec spec;
  // The notes are written before Apply is asked, so a refused monster still leaves its log
  // entries; rows for other floors have returned by now and log none.
  WriteNotes(row.spec.notes, log);
  if (row.spec.Apply(eval, spec) != 0) return;
  // Reset empties the houses but keeps currentHouse, so the name may have no house here; the row
  // then adds nothing.
  const auto it = houses.find(currentHouse);
  if (it != houses.end()) it->second.monsters.AddEntry(spec, weight);
}
