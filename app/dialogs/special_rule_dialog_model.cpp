/*
 * Moves the special rules between the process-wide record, the dialog's controls and the rule
 * file. Fill is the one path from a rule to the controls, whether the rule is the stored record, a
 * default one or that of the current run. Edits stay in the controls until Apply writes them to
 * the record and saves it. applyEnabled_ is set by edits made through these methods and cleared
 * once controls and record agree.
 */
#include "app/dialogs/special_rule_dialog_model.h"

#include "app/dialogs/dialog_host.h"
#include "shell/settings_file.h"
#include "tables/name_lookup.h"
#include "tables/no_id.h"

const std::array<CSpecialRuleDialogModel::SKindBox, 15>& CSpecialRuleDialogModel::KindBoxes() {
  static const std::array<SKindBox, 15> boxes = {{
      {1004, "武器"}, {1006, "盾"}, {1007, "お守り"}, {1010, "矢"}, {1018, "食料"},
      {1012, "水薬"}, {1017, "巻物"}, {1013, "杖"}, {1008, "ペン"}, {1014, "魔法石"},
      {1009, "心"}, {1015, "壺"}, {1016, "魂の壺"}, {1005, "翼"}, {1011, "その他"},
  }};
  return boxes;
}

CSpecialRuleDialogModel::CSpecialRuleDialogModel(ISettingsDialogHost& host,
                                                 const INameLookup& names, std::string rulePath)
    : host_(host), names_(names), rulePath_(std::move(rulePath)) {}

void CSpecialRuleDialogModel::Fill(const SSpecialRule& rule) {
  // Box i stands for category i + 1, so box 0 (武器) tests category 1 and box 14 (その他) tests 15;
  // Apply uses the same shift.
  for (size_t i = 0; i < kindChecked.size(); ++i)
    kindChecked[i] = rule.forbiddenKinds.count(static_cast<uint16_t>(i + 1)) != 0;
  deleteHouseItems = rule.deleteHouseItems;
  rulesEnabled = rule.rulesEnabled;
  monsterSkillRateText = std::to_string(rule.monsterSkillRate);
  itemDropRateText = std::to_string(rule.itemDropRate);
  monsterLevelAddText = std::to_string(rule.monsterLevelAdd);
  magicGainRateText = std::to_string(rule.magicGainRate);
  items.clear();
  for (uint16_t kind : rule.forbiddenItems) {
    std::string name = host_.GetItemName(kind);
    // A kind without a name (definitions not loaded) stays listed by its number, so
    // applying the dialog never drops it from the record.
    if (name.empty()) {
      // Kind 300 without a name is listed as "#300"; Apply reads the kind field, not this text.
      name.push_back('#');
      name += std::to_string(kind);
    }
    items.push_back({std::move(name), kind});
  }
}

void CSpecialRuleDialogModel::Open() {
  Fill(GetSpecialRule());
  typedItem.clear();
  applyEnabled_ = false;
}

void CSpecialRuleDialogModel::Defaults() {
  // Only the controls take the defaults; the record keeps its values until Apply.
  Fill(SSpecialRule());
  applyEnabled_ = true;
}

int CSpecialRuleDialogModel::Apply() {
  SSpecialRule& rule = GetSpecialRule();
  rule.forbiddenKinds.clear();
  for (size_t i = 0; i < kindChecked.size(); ++i)
    if (kindChecked[i]) rule.forbiddenKinds.insert(static_cast<uint16_t>(i + 1));
  rule.deleteHouseItems = deleteHouseItems;
  rule.rulesEnabled = rulesEnabled;
  rule.monsterSkillRate = ParseDialogSigned(monsterSkillRateText);
  rule.itemDropRate = ParseDialogSigned(itemDropRateText);
  rule.monsterLevelAdd = ParseDialogSigned(monsterLevelAddText);
  rule.magicGainRate = ParseDialogSigned(magicGainRateText);
  rule.forbiddenItems.clear();
  for (const SListEntry& e : items) rule.forbiddenItems.insert(e.kind);
  // A failed save does not stop the steps below: the record in memory is already changed, and the
  // caller gets the result.
  const int result = rule.Save(rulePath_);
  // The record keeps the values the file keeps: storing it corrects them.
  CSerialize corrected;
  corrected.Clear();
  rule.Serialize(corrected);
  // Refilling also rebuilds items, so it has to come after the loop that reads them.
  Fill(rule);
  applyEnabled_ = false;
  return result;
}

bool CSpecialRuleDialogModel::RegisterTypedItem() {
  // The copy is needed because the edit is emptied before the lookup.
  const std::string name = typedItem;
  typedItem.clear();
  if (name.empty()) return false;
  const uint16_t kind = names_.GetItemKindByName(name);
  if (kind == kNoId) return false;
  items.push_back({name, kind});
  applyEnabled_ = true;
  return true;
}

void CSpecialRuleDialogModel::RemoveItem(int index) {
  // The negative test comes first, since a cast of -1 to size_t would give a huge index.
  if (index < 0 || static_cast<size_t>(index) >= items.size()) return;
  items.erase(items.begin() + index);
  applyEnabled_ = true;
}

void CSpecialRuleDialogModel::ClearItems() {
  items.clear();
  applyEnabled_ = true;
}

bool CSpecialRuleDialogModel::LoadCurrentRun() {
  const SSpecialRule* run = host_.GetRunRule();
  if (!run) return false;
  Fill(*run);
  applyEnabled_ = true;
  return true;
}
