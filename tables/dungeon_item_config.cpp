/*
 * Each row is turned into item kinds, and each kind's definition is changed and stored as an
 * override. The key gives one kind by name or, after "@", the kinds whose built-in category
 * matches. The cells then modify a copy of the built-in definition, which goes to the table
 * services. ClearGameData empties that store, and Reset has nothing to do because no state is held
 * here.
 */
#include "tables/dungeon_item_config.h"

#include <vector>

#include "platform/sjis.h"
#include "shell/error_log.h"
#include "tables/dungeon_table_host.h"
#include "tables/dungeon_table_services.h"
#include "tables/formula_evaluator.h"
#include "tables/name_lookup.h"
#include "tables/no_id.h"
#include "tables/text_field.h"
#include "tables/value_modifier_binding.h"

std::string SDungeonItemConfig::GetFileName() const { return "config_item.txt"; }

void SDungeonItemConfig::Reset(int, int) {}

void SDungeonItemConfig::ClearGameData(IDungeonTableHost& host) {
  GetTableServices(host).ClearItemOverrides();
}

void SDungeonItemConfig::ParseLine(IDungeonTableHost& host, CFormulaEvaluator& eval,
                                   const std::string& key, std::string_view cursor) {
  CErrorLog& log = host.GetErrorLog();
  IDungeonTableServices& services = GetTableServices(host);
  const INameLookup& names = GetNameLookup();

  std::vector<uint16_t> kinds;
  if (!key.empty() && key[0] == '@') {
    const std::string categoryName = key.substr(1);
    const int category = names.GetItemCategoryNumber(categoryName);
    // Category 0 means the name is unknown, so blank definitions of category 0 can never be
    // selected by an "@" row.
    if (category == 0) {
      log.ReportDetail(SJ("存在しないアイテム種類です"), categoryName);
      return;
    }
    for (int kind = 0; kind < kItemKindLimit; ++kind) {
      SItemDefFields def;
      if (services.GetItemDef(static_cast<uint16_t>(kind), true, def) &&
          def.category == category) {
        kinds.push_back(static_cast<uint16_t>(kind));
      }
    }
  } else {
    const uint16_t kind = names.GetItemKindByName(key);
    if (kind == kNoId) {
      log.ReportDetail(SJ("存在しないアイテム名です"), key);
      return;
    }
    kinds.push_back(kind);
  }

  const bool recording = eval.recordErrors;
  bool first = true;
  for (uint16_t kind : kinds) {
    SItemDefFields def;
    // A kind without a built-in definition starts from a blank one, so its cells apply to zeros
    // and empty texts.
    if (!services.GetItemDef(kind, true, def)) def = SItemDefFields();
    // Every kind reads the same cells; their formula errors are logged once.
    if (!first) eval.recordErrors = false;
    first = false;
    // Reading consumes the view, so each kind starts again from its own copy of the row's cells.
    std::string_view cells = cursor;
    ParseModifiedUshort(def.rank, ReadTextField(cells), eval, 0, INT32_MAX);
    ParseModifiedShort(def.baseValue, ReadTextField(cells), eval, 0, 9999);
    ParseModifiedUshort(def.maxValue, ReadTextField(cells), eval, 0, 9999);
    ParseModifiedUshort(def.value5, ReadTextField(cells), eval, 0, 999);
    ParseModifiedUshort(def.value7, ReadTextField(cells), eval, 0, 9999);
    def.name = ReadTextField(cells);
    def.text9 = ReadTextField(cells);
    def.description = ReadTextField(cells);
    // This leaves the loop instead of returning, so that the caller's error recording setting is
    // restored below.
    if (eval.errorFlag) break;  // a faulty row changes no kind
    services.SetItemOverride(kind, def);
  }
  eval.recordErrors = recording;
}
