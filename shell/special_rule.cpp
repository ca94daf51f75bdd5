/*
 * Reads and writes the rule record through one archive routine, so the order of its calls is the
 * file layout. Each set is stored as a count followed by its values in ascending order.
 */
#include "shell/special_rule.h"

void SSpecialRule::Reset() { *this = SSpecialRule(); }

namespace {

void SerializeSet(CSerialize& ar, std::set<uint16_t>& values) {
  if (ar.IsStoring()) {
    uint32_t count = static_cast<uint32_t>(values.size());
    ar.Serialize(count);
    for (uint16_t v : values) ar.Serialize(v);
    return;
  }
  // A loaded set holds exactly what the file lists.
  values.clear();
  uint32_t count = 0;
  ar.Serialize(count);
  // The failure test ends the loop early when the count exceeds the data, and the one below keeps
  // the placeholder 0 out of the set.
  for (uint32_t i = 0; i < count && !ar.IsFailed(); ++i) {
    uint16_t v = 0;
    ar.Serialize(v);
    if (!ar.IsFailed()) values.insert(v);
  }
}

}  // namespace

void SSpecialRule::Serialize(CSerialize& ar) {
  ar.Serialize(rulesEnabled);
  ar.Serialize(monsterSkillRate);
  ar.Serialize(itemDropRate);
  ar.Serialize(monsterLevelAdd);
  // Brings loaded values into range: a skill rate of 50 becomes 100, a drop rate of 130 becomes
  // 100.
  if (monsterSkillRate < 100) monsterSkillRate = 100;
  if (itemDropRate > 100) itemDropRate = 100;
  if (monsterLevelAdd < 0) monsterLevelAdd = 0;
  if (magicGainRate < 0) magicGainRate = 0;
  if (magicGainRate > 100) magicGainRate = 100;
  ar.Serialize(deleteHouseItems);
  SerializeSet(ar, forbiddenKinds);
  SerializeSet(ar, forbiddenItems);
}

bool SSpecialRule::operator==(const SSpecialRule& o) const {
  return rulesEnabled == o.rulesEnabled && forbiddenKinds == o.forbiddenKinds &&
         forbiddenItems == o.forbiddenItems && monsterSkillRate == o.monsterSkillRate &&
         itemDropRate == o.itemDropRate && monsterLevelAdd == o.monsterLevelAdd &&
         deleteHouseItems == o.deleteHouseItems && magicGainRate == o.magicGainRate;
}
