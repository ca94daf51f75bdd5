#include "tables/dungeon_monster_data.h"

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

int32_t SDungeonMonsterData::ApplyLoop(int32_t floor, int32_t loopStart, int32_t loopFirst,
                                       int32_t loopLast, int32_t& loops) {
  loops = 0;
  if (floor <= loopStart) return floor;
  // 64-bit arithmetic: the loop values come from the table and may be extreme.
  const int64_t d = int64_t{floor} - loopStart - 1;
  const int64_t span = int64_t{loopLast} - loopFirst + 1;
  if (span > 0) {
    loops = SaturateInt<int32_t>(d / span + 1);
    return SaturateInt<int32_t>(loopFirst + d % span);
  }
  return SaturateInt<int32_t>(loopFirst + d);
}

void SDungeonMonsterData::ClearGameData(IDungeonTableHost& host) {
  IDungeonTableServices& services = GetTableServices(host);
  int32_t floor = host.GetFloor();
  if (const SDungeonFloorData* f = services.GetFloorTable()) {
    if (f->baseMonsterFloor > 0) floor = f->baseMonsterFloor;
  }
  static const SDungeonBaseData defaults;
  const SDungeonBaseData* base = services.GetBaseTable();
  if (!base) base = &defaults;
  effectiveFloor = ApplyLoop(floor, base->loopStartFloor, base->loopFirstFloor,
                             base->loopLastFloor, loopCount);
}

void SDungeonMonsterData::ParseLine(IDungeonTableHost& host, CFormulaEvaluator& eval,
                                    const std::string& key, std::string_view cursor) {
  int32_t weight = 100;
  const std::string weightCell = ReadTextField(cursor);
  if (!weightCell.empty()) eval.EvaluateInt(weightCell, weight);

  // The id set names every monster of the file, whatever floors its rows cover.
  const uint16_t id = GetNameLookup().FindMonsterIdByName(key);
  if (id != kNoId) monsters.ids.insert(id);

  const std::string firstFloor = ReadTextField(cursor);
  const std::string lastFloor = ReadTextField(cursor);
  const std::string subFloors = ReadTextField(cursor);
  if (!InRangeCells(effectiveFloor, host.GetSubFloor(), firstFloor, lastFloor, subFloors,
                    eval)) {
    return;
  }

  CErrorLog& log = host.GetErrorLog();
  SMonsterSpec spec;
  if (spec.Parse(key, std::string(cursor), eval, log) != 0) return;
  if (spec.floorFlag) {
    log.WriteLine(SJ("ランダム設定はできません"));
    return;
  }
  monsters.AddEntry(spec, weight);
}
