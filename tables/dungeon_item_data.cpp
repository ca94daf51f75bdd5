#include "tables/dungeon_item_data.h"

#include <array>

#include "platform/sjis.h"
#include "shell/error_log.h"
#include "tables/dungeon_floor_data.h"
#include "tables/dungeon_table_host.h"
#include "tables/dungeon_table_services.h"
#include "tables/formula_evaluator.h"
#include "tables/item_spec.h"
#include "tables/name_lookup.h"
#include "tables/text_field.h"
#include "tables/value_modifier_binding.h"
#include "tables/weight_cell.h"

namespace {

bool SwitchOn(std::string_view cell) { return !cell.empty() && cell != "off"; }

}  // namespace

SDungeonItemData::SDungeonItemData() { Reset(0, 0); }

SDungeonItemData::~SDungeonItemData() = default;

std::string SDungeonItemData::GetFileName() const { return "item.txt"; }

void SDungeonItemData::Reset(int, int) {
  floorItems.Reset();
  shopItems.Reset();
  changeItems.Reset();
  treasureItems.Reset();
}

void SDungeonItemData::ParseLine(IDungeonTableHost& host, CFormulaEvaluator& eval,
                                 const std::string& key, std::string_view cursor) {
  // floor, shop, change, treasure
  std::array<bool, 4> on{};
  for (bool& s : on) s = SwitchOn(ReadTextCell(cursor));
  if (!on[0] && !on[1] && !on[2] && !on[3]) return;

  const std::string weightCell = ReadTextField(cursor);
  const std::string firstFloor = ReadTextField(cursor);
  const std::string lastFloor = ReadTextField(cursor);
  const std::string subFloors = ReadTextField(cursor);
  IDungeonTableServices& services = GetTableServices(host);
  const SDungeonFloorData* floorTable = services.GetFloorTable();
  const int floor =
      floorTable ? floorTable->GetItemTableFloor(host.GetFloor()) : host.GetFloor();
  if (!InRangeCells(floor, host.GetSubFloor(), firstFloor, lastFloor, subFloors, eval)) return;

  std::array<SAppearItem*, 4> tables = {&floorItems, &shopItems, &changeItems, &treasureItems};
  const std::set<int>& shopKinds = services.GetFloorShopCategories();
  CErrorLog& log = host.GetErrorLog();

  if (!key.empty() && key[0] == '@') {
    const std::string keyword = key.substr(1);
    const int32_t weight = ApplyWeightCell(weightCell, 100, eval);
    // A shop restricted to some categories keeps its own choice of kinds.
    if (!shopKinds.empty()) on[1] = false;
    const auto each = [&](auto apply) {
      for (size_t i = 0; i < tables.size(); ++i) {
        if (on[i]) apply(*tables[i]);
      }
    };
    static const std::string& kReset = SJ("初期化");
    if (keyword == kReset) {
      each([&](SAppearItem& t) { t.ResetKindWeights(weight); });
    } else if (IsAllKeyword(keyword)) {
      each([&](SAppearItem& t) {
        for (int k = 0; k < SAppearItem::kKinds; ++k) t.SetKindWeight(k, weight);
      });
    } else if (IsNoneKeyword(keyword)) {
      each([&](SAppearItem& t) {
        for (int k = 0; k < SAppearItem::kKinds; ++k) t.SetKindWeight(k, 0);
      });
    } else {
      const int category = GetNameLookup().GetItemCategoryNumber(keyword);
      if (category == 0) {
        log.ReportDetail(SJ("存在しない種類です"), keyword);
        return;
      }
      each([&](SAppearItem& t) { t.SetKindWeight(category, weight); });
    }
    return;
  }

  if (IsNoneKeyword(key)) {
    for (SAppearItem* t : tables) t->Reset();
    return;
  }

  SItemSpec spec;
  if (spec.Parse(key, std::string(cursor), eval, log) != 0) return;
  if (spec.typeFlag) {
    log.WriteLine(SJ("種類設定はできません"));
    return;
  }
  if (spec.appear != SItemSpec::kFixed) {
    log.WriteLine(SJ("ランダム設定はできません"));
    return;
  }
  // A kind without a definition reads as the blank record: category 0, weight 0.
  SItemDefFields def;
  if (!services.GetItemDef(spec.item, false, def)) def = SItemDefFields();
  const int32_t weight = ApplyWeightCell(weightCell, def.appearWeight, eval);
  const int category = def.category;
  if (on[0]) floorItems.AddEntry(category, spec, weight);
  if (on[1] && (shopKinds.empty() || shopKinds.count(category) != 0)) {
    shopItems.AddEntry(category, spec, weight);
  }
  if (on[2]) changeItems.AddEntry(category, spec, weight);
  if (on[3]) treasureItems.AddEntry(category, spec, weight);
}
