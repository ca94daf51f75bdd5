/*
 * Rows that cover the current floor become weighted monster entries. ClearGameData must run before
 * rows are used, because it works out the effective floor that UseRow tests their ranges against,
 * and Reset leaves that floor and the loop count alone. ReadRow turns text into a row that is
 * independent of the floor, and UseRow evaluates it for the host's present state. The monster ids
 * are gathered separately from the entries, so they include monsters that do not appear on this
 * floor.
 */
#include "tables/dungeon_monster_data.h"

#include <memory>

#include "platform/sjis.h"
#include "shell/error_log.h"
#include "tables/dungeon_base_data.h"
#include "tables/dungeon_floor_data.h"
#include "tables/dungeon_table_host.h"
#include "tables/dungeon_table_services.h"
#include "tables/formula_evaluator.h"
#include "tables/monster_spec.h"
#include "tables/name_lookup.h"
#include "tables/no_id.h"
#include "tables/text_field.h"
#include "tables/value_modifier_binding.h"
#include "tables/value_modifier_convert.h"

SDungeonMonsterData::SDungeonMonsterData() { Reset(0, 0); }

SDungeonMonsterData::~SDungeonMonsterData() = default;

std::string SDungeonMonsterData::GetFileName() const { return "monster.txt"; }

void SDungeonMonsterData::Reset(int, int) { monsters.Reset(); }

// With start 10 and loop 5 to 8, floor 10 stays 10 with no loops. Floor 11 becomes 5 with one
// loop, floor 14 becomes 8, and floor 15 is 5 again with two loops.
int32_t SDungeonMonsterData::ApplyLoop(int32_t floor, int32_t loopStart, int32_t loopFirst,
                                       int32_t loopLast, int32_t& loops) {
  loops = 0;
  if (floor <= loopStart) return floor;
  // 64-bit arithmetic: the loop values come from the table and may be extreme.
  const int64_t d = int64_t{floor} - loopStart - 1;
  const int64_t span = int64_t{loopLast} - loopFirst + 1;
  // A span of zero or less must not reach the division. With start 10 and loop 5 to 3, floor 12
  // gives 6 and the count stays 0.
  if (span > 0) {
    loops = SaturateInt<int32_t>(d / span + 1);
    // The distance is never negative here, because floors up to the start have already returned,
    // so the remainder lies between 0 and span - 1.
    return SaturateInt<int32_t>(loopFirst + d % span);
  }
  return SaturateInt<int32_t>(loopFirst + d);
}

void SDungeonMonsterData::ClearGameData(IDungeonTableHost& host) {
  IDungeonTableServices& services = GetTableServices(host);
  int32_t floor = host.GetFloor();
  if (const SDungeonFloorData* f = services.GetFloorTable()) {
    // A positive base monster floor replaces the host's floor before the loop rule is applied, so
    // it can be wrapped as well.
    if (f->baseMonsterFloor > 0) floor = f->baseMonsterFloor;
  }
  static const SDungeonBaseData defaults;
  const SDungeonBaseData* base = services.GetBaseTable();
  // Without a base table, the default loop values of a fresh one apply.
  if (!base) base = &defaults;
  effectiveFloor = ApplyLoop(floor, base->loopStartFloor, base->loopFirstFloor,
                             base->loopLastFloor, loopCount);
}

namespace {

// A monster table row as its text gives it.
class CMonsterRow final : public SDungeonData::CRow {
 public:
  std::string weightCell;
  uint16_t id = kNoId;  // the monster the key names, whatever the row's floors
  std::string firstFloor;
  std::string lastFloor;
  std::string subFloors;
  SMonsterSpecDraft spec;

  // Compares the cell texts, not their evaluated results, so two spellings of one number count as
  // different rows.
  bool Same(const CRow& other) const override {
    const auto* o = dynamic_cast<const CMonsterRow*>(&other);
    return o != nullptr && weightCell == o->weightCell && id == o->id &&
           firstFloor == o->firstFloor && lastFloor == o->lastFloor &&
           subFloors == o->subFloors && spec == o->spec;
  }
};

}  // namespace

void SDungeonMonsterData::ParseLine(IDungeonTableHost& host, CFormulaEvaluator& eval,
                                    const std::string& key, std::string_view cursor) {
  // The result can be used without a null test, since ReadRow here makes a row for every line.
  UseRow(host, eval, *ReadRow(key, cursor));
}

std::unique_ptr<SDungeonData::CRow> SDungeonMonsterData::ReadRow(const std::string& key,
                                                                std::string_view cursor) const {
  auto row = std::make_unique<CMonsterRow>();
  row->weightCell = ReadTextField(cursor);
  // An unknown name is stored as kNoId without a message, and UseRow then keeps it out of the id
  // set.
  row->id = GetNameLookup().FindMonsterIdByName(key);
  row->firstFloor = ReadTextField(cursor);
  row->lastFloor = ReadTextField(cursor);
  row->subFloors = ReadTextField(cursor);
  row->spec.Read(key, std::string(cursor));
  return row;
}

void SDungeonMonsterData::UseRow(IDungeonTableHost& host, CFormulaEvaluator& eval,
                                 const CRow& base) {
  const auto& row = static_cast<const CMonsterRow&>(base);
  // An empty weight cell leaves the weight at 100.
  int32_t weight = 100;
  if (!row.weightCell.empty()) eval.EvaluateInt(row.weightCell, weight);

  // The id set names every monster of the file, whatever floors its rows cover.
  if (row.id != kNoId) monsters.ids.insert(row.id);

  // Only the floor is wrapped by the loop; the sub floor is the host's own.
  if (!InRangeCells(effectiveFloor, host.GetSubFloor(), row.firstFloor, row.lastFloor,
                    row.subFloors, eval)) {
    return;
  }

  CErrorLog& log = host.GetErrorLog();
  SMonsterSpec spec;
  WriteNotes(row.spec.notes, log);
  if (row.spec.Apply(eval, spec) != 0) return;
  // An entry has to name a definite monster, so a specification with this flag is logged and adds
  // nothing.
  if (spec.floorFlag) {
    log.WriteLine(SJ("ランダム設定はできません"));
    return;
  }
  monsters.AddEntry(spec, weight);
}
