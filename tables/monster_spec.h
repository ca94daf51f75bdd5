// Monster entries in table cells: a monster name, "@" and a name for any level
// variant of its family, an attribute keyword "," level, or "フロア出現", followed by
// option cells such as Lv:+=1;sleep:深い;item:<item spec>;drop:50;boss. Resolving a
// spec into a monster on a floor is done by the monster code.
#pragma once

#include <cstdint>
#include <string>

#include "tables/item_spec.h"
#include "tables/value_modifier.h"
#include "tables/chance.h"
#include "tables/no_id.h"

class CErrorLog;
class CFormulaEvaluator;

struct SMonsterSpec {

  int monster = kNoId;  // monster id; with attributeFlag an attribute's flag
  int level = -1;       // level variant 0-3 for the attribute form; -1 any
  bool familyFlag = false;     // "@" form: any existing level variant of the family
  bool attributeFlag = false;  // attribute form
  bool floorFlag = false;      // "フロア出現"
  SValueModifierList levelChange;
  SValueModifierList capacity;
  int sleep = -1;  // initial sleep code; -1 keeps the monster's own
  bool boss = false;
  std::string abilities;  // ability names, each followed by ","
  SItemSpec heldItem;
  SChance drop{0, 1};  // chance that the held item is given

  void Reset();
  // 0 done, 1 refused (an unknown name that is no attribute either). Option errors are
  // logged but do not refuse.
  int Parse(const std::string& spec, const std::string& options, CFormulaEvaluator& eval,
            CErrorLog& log);
  // Not an attribute spec, and its monster id / 4 is the family.
  bool IsFixedOfFamily(int family) const;

  bool operator==(const SMonsterSpec&) const = default;


};
