/*
 * Translates between the loaded tables' own records and the plain field structs that the dungeon
 * tables use. Getters check the id, then copy a record out; setters check the id, start from an
 * existing record, replace the fields the struct carries and store the result as an override. An
 * unknown id makes a getter return false with its output untouched, and makes a setter do nothing.
 * Only a reference to the data is held, so the data must outlive this object.
 */
#include "items/system_definition_services.h"

#include "characters/monster_definition.h"
#include "items/system_data_loader.h"

namespace {

int TableOf(EAbilityKind kind) {
  switch (kind) {
    case EAbilityKind::kWeapon: return CAbilityControl::kWeaponTable;
    case EAbilityKind::kShield: return CAbilityControl::kShieldTable;
    case EAbilityKind::kCharacter: break;
  }
  // The character kind leaves the switch by its break and ends here, as would a value outside the
  // enumeration.
  return CAbilityControl::kCharacterTable;
}

}  // namespace

bool CSystemDefinitionServices::GetItemDef(uint16_t kind, bool builtinOnly,
                                           SItemDefFields& out) const {
  if (kind >= data_.items.GetCount()) return false;
  const SItemDef& def = data_.items.GetItemDef(kind, builtinOnly);
  out.category = def.category;
  out.rank = def.rank;
  out.appearWeight = def.appearWeight;
  out.baseValue = def.base;
  out.maxValue = def.max;
  out.value5 = def.power;
  // The appearance weight goes out twice, as appearWeight and as value7. SetItemOverride reads
  // back value7 alone, so a caller that wants to change the weight must change that one.
  out.value7 = def.appearWeight;
  out.name = def.name;
  out.text9 = def.reading;
  out.description = def.description;
  return true;
}

bool CSystemDefinitionServices::GetItemAppearance(uint16_t kind, uint16_t& category,
                                                  uint16_t& appearWeight) const {
  if (kind >= data_.items.GetCount()) return false;
  const SItemDef& def = data_.items.GetItemDef(kind, false);
  category = def.category;
  appearWeight = def.appearWeight;
  return true;
}

void CSystemDefinitionServices::ClearItemOverrides() { data_.items.ClearOverrides(); }

void CSystemDefinitionServices::SetItemOverride(uint16_t kind, const SItemDefFields& fields) {
  if (kind >= data_.items.GetCount()) return;
  // The category and sort key are not changed by a dungeon: they come from the kind.
  SItemDef def = data_.items.GetItemDef(kind, true);
  // The copy begins from the definition fetched with builtinOnly set, and every field the struct
  // can change is assigned. Empty or zero fields therefore replace the old values; they do not
  // mean "keep".
  def.rank = fields.rank;
  def.base = fields.baseValue;
  def.max = fields.maxValue;
  def.power = fields.value5;
  def.appearWeight = fields.value7;
  def.name = fields.name;
  def.reading = fields.text9;
  def.description = fields.description;
  data_.items.SetOverrideDefinition(kind, def);
}

void CSystemDefinitionServices::ClearAbilityOverrides() { data_.abilities.ClearOverrides(); }

bool CSystemDefinitionServices::GetAbility(EAbilityKind kind, uint16_t id,
                                           SAbilityFields& out) const {
  const int table = TableOf(kind);
  if (!data_.abilities.HasAbility(table, id)) return false;
  const SAbilityData& record = data_.abilities.GetAbility(table, id, true);
  out.cost = record.cost;
  out.value = record.value;
  // The signed value travels as unsigned bits and SetAbilityOverride casts it back: -5 goes out as
  // 4294967291 and returns as -5.
  out.extraValue = static_cast<uint32_t>(record.extra);
  // Texts are not reported by this getter, and any left in the caller's struct are dropped. A
  // caller that reads, edits and stores a record must fill them in itself, since the setter passes
  // on whatever is there.
  out.texts.clear();
  return true;
}

void CSystemDefinitionServices::SetAbilityOverride(EAbilityKind kind, uint16_t id,
                                                   const SAbilityFields& fields) {
  const int table = TableOf(kind);
  if (!data_.abilities.HasAbility(table, id)) return;
  SAbilityData record = data_.abilities.GetAbility(table, id, true);
  record.cost = fields.cost;
  record.value = fields.value;
  record.extra = static_cast<int32_t>(fields.extraValue);
  data_.abilities.SetAbilityOverride(table, id, record, fields.texts);
}

uint16_t CSystemDefinitionServices::ParseAbilityMark(std::string_view& cursor,
                                                     CErrorLog* log) const {
  return data_.abilities.ParseAbilityMark(cursor, log);
}

void CSystemDefinitionServices::ClearMonsterOverrides() { data_.monsters.ClearOverrides(); }

bool CSystemDefinitionServices::GetMonsterRecord(uint16_t id, SMonsterFields& out) const {
  if (id >= data_.monsters.GetTypeCount()) return false;
  const MonsterRecord& record = data_.monsters.GetMonsterRecord(id);
  out.baseLevel = record.baseLevel;
  out.allyMaxLevel = record.allyMaxLevel;
  // The order of these five is a contract with SetMonsterOverride, which takes them back by index
  // 0 to 4.
  out.values = {record.expGrowth, record.magic, record.maxHp, record.attack, record.defence};
  out.experience = record.experience;
  out.afterAttributes = record.dropChance;
  out.heldItem = record.dropItem;
  out.promotable = record.promotable != 0;
  for (size_t i = 0; i < record.skills.size(); ++i) out.skills[i] = record.skills[i];
  // Index 8 is reserved for the heart ability. The loop above must stay below it, or a normal
  // skill would be overwritten here and lost.
  out.skills[8] = record.heartAbility;
  out.skillChance = record.skillChance;
  out.attributes = record.attributes;
  out.behaviour = record.behaviour;
  out.initialSleep = record.initialSleep;
  out.size = record.sizeClass;
  // The cast makes large values negative: 65535 reads as -1, and the setter's cast turns -1 into
  // 65535 again.
  out.afterSleep = static_cast<int16_t>(record.extraValue);
  out.name = record.name;
  out.shortName = record.shortName;
  out.description = record.description;
  return true;
}

void CSystemDefinitionServices::SetMonsterOverride(uint16_t id, const SMonsterFields& fields) {
  if (id >= data_.monsters.GetTypeCount()) return;
  // Starts from the record the table answers with now, so anything SMonsterFields does not carry
  // keeps its present value.
  MonsterRecord record = data_.monsters.GetMonsterRecord(id);
  record.baseLevel = fields.baseLevel;
  record.allyMaxLevel = fields.allyMaxLevel;
  record.expGrowth = fields.values[0];
  record.magic = fields.values[1];
  record.maxHp = fields.values[2];
  record.attack = fields.values[3];
  record.defence = fields.values[4];
  record.experience = fields.experience;
  record.dropChance = fields.afterAttributes;
  record.dropItem = fields.heldItem;
  // Any non-zero value was read as true, so a round trip stores 1 whatever the number was.
  record.promotable = fields.promotable ? 1 : 0;
  for (size_t i = 0; i < record.skills.size(); ++i) record.skills[i] = fields.skills[i];
  record.heartAbility = fields.skills[8];
  record.skillChance = fields.skillChance;
  // The casts from here to extraValue keep the low 16 bits only.
  record.attributes = static_cast<uint16_t>(fields.attributes);
  record.behaviour = static_cast<uint16_t>(fields.behaviour);
  record.initialSleep = static_cast<uint16_t>(fields.initialSleep);
  record.sizeClass = static_cast<uint16_t>(fields.size);
  record.extraValue = static_cast<uint16_t>(fields.afterSleep);
  record.name = fields.name;
  record.shortName = fields.shortName;
  record.description = fields.description;
  data_.monsters.SetMonsterOverride(id, record);
}

int CSystemDefinitionServices::ParseBehaviour(const std::string& keyword, CErrorLog& log) const {
  // The leading :: is needed because this method's own name hides the free function. The log is
  // passed as a pointer there, though the interface takes a reference.
  return ::ParseBehaviour(keyword, &log);
}
