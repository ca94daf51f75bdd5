// Monster entries in table cells: a monster name, "@" and a name for any level
// variant of its family, an attribute keyword "," level, or "フロア出現", followed by
// option cells such as Lv:+=1;sleep:深い;item:<item spec>;drop:50;boss. Resolving a
// spec into a monster on a floor is done by the monster code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tables/item_spec.h"
#include "tables/log_note.h"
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

// A monster cell as its text alone gives it (names looked up, option words read, the log
// entries that earns); its level, capacity, held item and drop formulas are left for the
// floor the cell is used on. A table row read again for every floor reads its cell once
// this way.
struct SMonsterSpecDraft {
  enum Name : uint8_t { kFloorAppear, kMonster, kAttribute };
  Name name = kMonster;
  int monster = kNoId;  // the id, or the attribute's flag
  int level = -1;
  bool familyFlag = false;
  bool refused = false;  // neither a monster nor an attribute: the cell gives no monster entry
  std::string abilities;
  bool setsSleep = false;
  int sleep = -1;
  bool boss = false;
  // The options that evaluate formulas, in their order; each replaces its field.
  struct SOption {
    enum Kind : uint8_t { kLevel, kCapacity, kHeldItem, kDrop };
    Kind kind = kLevel;
    std::string cell;  // kLevel, kCapacity, kDrop
    SItemSpecDraft heldItem;  // kHeldItem, its notes moved into the monster's
    bool operator==(const SOption&) const = default;
  };
  std::vector<SOption> options;
  std::vector<SLogNote> notes;

  // As SMonsterSpec::Parse reads its two texts.
  void Read(const std::string& spec, const std::string& optionsText);
  // What SMonsterSpec::Parse leaves in `out` without writing the notes: 1 when refused
  // (`out` untouched), else 0.
  int Apply(CFormulaEvaluator& eval, SMonsterSpec& out) const;

  bool operator==(const SMonsterSpecDraft&) const = default;
};
