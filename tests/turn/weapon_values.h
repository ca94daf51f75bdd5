// The item fixture's tables answering the values of the weapon abilities a test sets.
#pragma once

#include <map>

#include "items/item_fixture.h"

namespace combatfixture {

class CWeaponValues : public itemtest::CFixtureTables {
 public:
  std::map<uint16_t, int16_t> values;
  bool GetAbility(EAbilityKind kind, uint16_t id, SAbilityFields& out) const override {
    const bool known = CFixtureTables::GetAbility(kind, id, out);
    auto it = values.find(id);
    if (kind != EAbilityKind::kWeapon || it == values.end()) return known;
    out.value = it->second;
    return true;
  }
};

}  // namespace combatfixture
