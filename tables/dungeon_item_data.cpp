/*
 * Rows are read into a form that does not depend on the floor, then applied to four appearance
 * tables: floor, shop, change and treasure. ReadRow interprets the text without evaluating the
 * floor range, and UseRow tests the range against the host's current floor before changing a
 * table. "@" rows set category weights, while other rows add an item entry or empty the tables.
 * ParseLine runs both steps at once for a single line. The tables accumulate from row to row, so
 * Reset has to come before the rows of a new floor and row order matters.
 */
#include "tables/dungeon_item_data.h"

#include <array>
#include <memory>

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

// An empty cell counts as off. Text other than "off" switches the situation on, so even "0" does.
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

namespace {

// An item table row as its text gives it. Its cells are views into the table's text,
// which the rows read from it are kept with: a dungeon's item table has hundreds of rows.
class CItemRow final : public SDungeonData::CRow {
 public:
  // The first four kinds come from "@" keys and act on category weights. kNone is the none keyword
  // without "@", and kEntry is an ordinary item row.
  enum Kind : uint8_t { kKindsReset, kKindsAll, kKindsNone, kKindOne, kNone, kEntry };

  std::array<bool, 4> on{};  // floor, shop, change, treasure
  std::string_view weightCell;
  std::string_view firstFloor;
  std::string_view lastFloor;
  std::string_view subFloors;
  Kind kind = kEntry;
  int category = 0;          // kKindOne; 0 an unknown category
  std::string keyword;       // kKindOne, for the unknown category's entry
  SItemSpecDraft spec;       // kEntry

  // The cast gives null for a row of another class, which then compares as different. A field
  // added to the row has to be added here too, or two differing rows would pass as equal.
  bool Same(const CRow& other) const override {
    const auto* o = dynamic_cast<const CItemRow*>(&other);
    return o != nullptr && on == o->on && weightCell == o->weightCell &&
           firstFloor == o->firstFloor && lastFloor == o->lastFloor &&
           subFloors == o->subFloors && kind == o->kind && category == o->category &&
           keyword == o->keyword && spec == o->spec;
  }
};

}  // namespace

void SDungeonItemData::ParseLine(IDungeonTableHost& host, CFormulaEvaluator& eval,
                                 const std::string& key, std::string_view cursor) {
  // ReadRow gives null for a row that is switched off everywhere, and such a row has no effect.
  if (const std::unique_ptr<CRow> row = ReadRow(key, cursor)) UseRow(host, eval, *row);
}

std::unique_ptr<SDungeonData::CRow> SDungeonItemData::ReadRow(const std::string& key,
                                                             std::string_view cursor) const {
  auto row = std::make_unique<CItemRow>();
  // The cells are consumed in column order: four switches, weight, first floor, last floor, sub
  // floors. What is left belongs to the item's own settings, so these reads cannot be reordered.
  for (bool& s : row->on) s = SwitchOn(ReadTextCell(cursor));
  // This comes before the key is looked at, so even a row that would empty the tables needs at
  // least one switch on.
  if (!row->on[0] && !row->on[1] && !row->on[2] && !row->on[3]) return nullptr;

  row->weightCell = ReadTextCell(cursor);
  row->firstFloor = ReadTextCell(cursor);
  row->lastFloor = ReadTextCell(cursor);
  row->subFloors = ReadTextCell(cursor);

  if (!key.empty() && key[0] == '@') {
    row->keyword = key.substr(1);
    static const std::string& kReset = SJ("初期化");
    if (row->keyword == kReset) {
      row->kind = CItemRow::kKindsReset;
    } else if (IsAllKeyword(row->keyword)) {
      row->kind = CItemRow::kKindsAll;
    } else if (IsNoneKeyword(row->keyword)) {
      row->kind = CItemRow::kKindsNone;
    } else {
      row->kind = CItemRow::kKindOne;
      // An unknown category is kept as 0 and not reported here, because there is no log at this
      // point. UseRow reports it, and only on floors the row covers.
      row->category = GetNameLookup().GetItemCategoryNumber(row->keyword);
    }
    return row;
  }
  if (IsNoneKeyword(key)) {
    row->kind = CItemRow::kNone;
    return row;
  }
  row->kind = CItemRow::kEntry;
  row->spec.Read(key, std::string(cursor));
  return row;
}

void SDungeonItemData::UseRow(IDungeonTableHost& host, CFormulaEvaluator& eval,
                              const CRow& base) {
  // The cast is unchecked: the row must be one that this table's ReadRow made.
  const auto& row = static_cast<const CItemRow&>(base);
  // A copy, because the shop switch may be turned off below while the row itself stays unchanged
  // for later use.
  std::array<bool, 4> on = row.on;
  IDungeonTableServices& services = GetTableServices(host);
  const SDungeonFloorData* floorTable = services.GetFloorTable();
  // The floor table may map the host's floor to another one for item rows. Without a floor table
  // the host's floor is used directly.
  const int floor =
      floorTable ? floorTable->GetItemTableFloor(host.GetFloor()) : host.GetFloor();
  if (!InRangeCells(floor, host.GetSubFloor(), row.firstFloor, row.lastFloor, row.subFloors,
                    eval))
    return;

  std::array<SAppearItem*, 4> tables = {&floorItems, &shopItems, &changeItems, &treasureItems};
  const std::set<int>& shopKinds = services.GetFloorShopCategories();
  CErrorLog& log = host.GetErrorLog();

  if (row.kind != CItemRow::kNone && row.kind != CItemRow::kEntry) {
    const int32_t weight = ApplyWeightCell(row.weightCell, 100, eval);
    // A shop restricted to some categories keeps its own choice of kinds.
    if (!shopKinds.empty()) on[1] = false;
    // Applies one change to each table whose switch is still on after the shop rule.
    const auto each = [&](auto apply) {
      for (size_t i = 0; i < tables.size(); ++i) {
        if (on[i]) apply(*tables[i]);
      }
    };
    switch (row.kind) {
      case CItemRow::kKindsReset:
        each([&](SAppearItem& t) { t.ResetKindWeights(weight); });
        break;
      case CItemRow::kKindsAll:
        each([&](SAppearItem& t) {
          for (int k = 0; k < SAppearItem::kKinds; ++k) t.SetKindWeight(k, weight);
        });
        break;
      case CItemRow::kKindsNone:
        each([&](SAppearItem& t) {
          for (int k = 0; k < SAppearItem::kKinds; ++k) t.SetKindWeight(k, 0);
        });
        break;
      // Only kKindOne can arrive here, since kNone and kEntry are excluded by the condition above.
      default:
        if (row.category == 0) {
          log.ReportDetail(SJ("存在しない種類です"), row.keyword);
          return;
        }
        each([&](SAppearItem& t) { t.SetKindWeight(row.category, weight); });
        break;
    }
    return;
  }

  if (row.kind == CItemRow::kNone) {
    // The none row empties all four tables, whichever switches are on, and discards what earlier
    // rows added.
    for (SAppearItem* t : tables) t->Reset();
    return;
  }

  SItemSpec spec;
  // The notes were collected while the row was read, without a log, so they are written out when
  // the row is used.
  WriteNotes(row.spec.notes, log);
  if (row.spec.Apply(eval, spec) != 0) return;
  if (spec.typeFlag) {
    log.WriteLine(SJ("種類設定はできません"));
    return;
  }
  // An entry must name one definite item, so specifications that leave the appearance to chance
  // are refused.
  if (spec.appear != SItemSpec::kFixed) {
    log.WriteLine(SJ("ランダム設定はできません"));
    return;
  }
  // A kind without a definition reads as the blank record: category 0, weight 0.
  uint16_t category = 0;
  uint16_t appearWeight = 0;
  // Both values are set back to 0 on failure, so the result does not depend on what a failed
  // lookup wrote into them.
  if (!services.GetItemAppearance(spec.item, category, appearWeight)) {
    category = 0;
    appearWeight = 0;
  }
  const int32_t weight = ApplyWeightCell(row.weightCell, appearWeight, eval);
  if (on[0]) floorItems.AddEntry(category, spec, weight);
  // With shop categories {3}, an item of category 5 is left out of the shop but can still enter
  // the other three tables.
  if (on[1] && (shopKinds.empty() || shopKinds.count(category) != 0)) {
    shopItems.AddEntry(category, spec, weight);
  }
  if (on[2]) changeItems.AddEntry(category, spec, weight);
  if (on[3]) treasureItems.AddEntry(category, spec, weight);
}
