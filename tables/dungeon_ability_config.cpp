/*
 * Turns each row into one ability record and hands it to the table services as an override. The
 * key picks the ability kind, then the cells are consumed from left to right: name, cost, value,
 * extra value, texts. Nothing is kept in this object, so clearing goes through the services as
 * well.
 */
#include "tables/dungeon_ability_config.h"

#include "tables/item_categories.h"
#include "platform/sjis.h"
#include "shell/error_log.h"
#include "tables/dungeon_table_host.h"
#include "tables/dungeon_table_services.h"
#include "tables/formula_evaluator.h"
#include "tables/name_lookup.h"
#include "tables/no_id.h"
#include "tables/text_field.h"
#include "tables/value_modifier_binding.h"

std::string SDungeonAbilityConfig::GetFileName() const { return "config_ability.txt"; }

// Empty because a row leaves nothing in this object; the overrides are dropped by ClearGameData().
void SDungeonAbilityConfig::Reset(int, int) {}

void SDungeonAbilityConfig::ClearGameData(IDungeonTableHost& host) {
  GetTableServices(host).ClearAbilityOverrides();
}

void SDungeonAbilityConfig::ParseLine(IDungeonTableHost& host, CFormulaEvaluator& eval,
                                      const std::string& key, std::string_view cursor) {
  CErrorLog& log = host.GetErrorLog();
  IDungeonTableServices& services = GetTableServices(host);
  const INameLookup& names = GetNameLookup();

  bool store = true;
  EAbilityKind kind = EAbilityKind::kWeapon;
  switch (names.GetItemCategoryNumber(key)) {
    case item_category::kWeapon: kind = EAbilityKind::kWeapon; break;
    case item_category::kShield: kind = EAbilityKind::kShield; break;
    case item_category::kSoul: kind = EAbilityKind::kCharacter; break;
    default:
      // The rest of the row is still read, so its errors are still reported.
      log.ReportDetail(SJ("武器、盾、魂の壺しか指定できません"), key);
      store = false;
      break;
  }

  const std::string abilityName = ReadTextField(cursor);
  const uint16_t id = names.LookupAbilityId(abilityName);
  if (id == kNoId) {
    log.ReportDetail(SJ("存在しない特技です"), abilityName);
    return;
  }
  SAbilityFields record;
  // Start from the record the services hold for this ability, or from default fields if they hold
  // none.
  if (!services.GetAbility(kind, id, record)) record = SAbilityFields();
  ParseModifiedShort(record.cost, ReadTextField(cursor), eval, 0, 99);
  ParseModifiedShort(record.value, ReadTextField(cursor), eval, INT32_MIN, INT32_MAX);
  ParseModifiedUint(record.extraValue, ReadTextField(cursor), eval, 0, INT32_MAX);
  // The row's remaining cells replace the old texts, so a row without any leaves none.
  record.texts.clear();
  while (!cursor.empty()) record.texts.push_back(ReadTextField(cursor));
  if (!store || eval.errorFlag) return;
  services.SetAbilityOverride(kind, id, record);
}
