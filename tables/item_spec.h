// Item entries in table cells: an item name, a category ("@" and its name), a
// monster's heart or pot ("<monster>の心", "<monster>の壺") or an appear keyword
// ("フロア出現", "店出現", "変化出現", "宝出現"), followed by option cells such as
// count:+=2;呪 or off. Resolving a spec into an item on a floor is done by the item code.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tables/log_note.h"
#include "tables/no_id.h"
#include "tables/value_modifier.h"

class CErrorLog;
class CFormulaEvaluator;

struct SItemSpec {
  static constexpr uint16_t kFirstInvalidKind = 355;
  enum Appear : int { kFixed = 0, kFloor = 1, kShop = 2, kChange = 3, kTreasure = 4 };

  uint16_t item = kNoId;     // item kind; with typeFlag an item category number
  uint16_t monster = kNoId;  // monster id of a heart or pot
  SValueModifierList count;     // change of the item's count
  SValueModifierList capacity;  // change of the item's capacity
  std::string marks;  // kept option words (呪, 封, 未識別) and ability names, each + ","
  bool enabled = true;    // false after the option "off"
  bool typeFlag = false;  // the entry names a category ("@" form)
  int appear = kFixed;

  SItemSpec() = default;
  // A fixed item of one kind with empty lists and no options.
  explicit SItemSpec(uint16_t kind) : item(kind) {}

  void Reset();
  // 0 done, 1 refused (logged; the record is then partly filled and must not be used).
  // When `options` is empty, `spec` is split at its first cell end: the first cell is
  // the entry and the rest the options. Option errors are logged but do not refuse.
  int Parse(const std::string& spec, const std::string& options, CFormulaEvaluator& eval,
            CErrorLog& log);
  // The item kind; -1 for a category spec or a spec with an appear keyword.
  int GetFixedItemId() const;

  bool operator==(const SItemSpec&) const = default;
};

// An item cell as its text alone gives it: the names looked up and the option words
// read, with the log entries that earns; the count and capacity formulas are left for
// the floor the cell is used on (they may read it). A table row read again for every
// floor reads its cell once this way.
struct SItemSpecDraft {
  enum Name : uint8_t { kAppearWord, kCategory, kKind };
  Name name = kKind;
  int appear = SItemSpec::kFixed;  // kAppearWord
  uint16_t item = kNoId;           // kCategory, kKind
  bool setsMonster = false;        // kKind: a heart or pot names its monster
  uint16_t monster = kNoId;
  bool refused = false;            // an unknown name: the cell gives no item entry
  std::string marks;               // appended to the item entry's marks
  bool off = false;
  struct SFormula {
    bool capacity = false;  // else the count
    std::string cell;
    bool operator==(const SFormula&) const = default;
  };
  std::vector<SFormula> formulas;  // in the order the options name them
  std::vector<SLogNote> notes;     // what reading the cell logs, in order

  // As SItemSpec::Parse reads its two texts.
  void Read(const std::string& spec, const std::string& options);
  // What SItemSpec::Parse leaves in `out` without writing the notes: 1 when refused
  // (`out` untouched), else 0 with the names set and the formulas evaluated.
  int Apply(CFormulaEvaluator& eval, SItemSpec& out) const;

  bool operator==(const SItemSpecDraft&) const = default;
};

// "全て"/"すべて" 20 (all kinds), "無し"/"なし" 0 (none), a category name 1-19 its
// number, else -1.
int ParseItemKind(const std::string& text);
bool IsNoneKeyword(const std::string& text);
bool IsAllKeyword(const std::string& text);
// One cell of an item kind list: all kinds inserts 0-19, none empties the set, a kind
// inserts it, an unknown name logs "存在しないアイテムの種類です". Empty cells are skipped.
void ApplyItemKindCell(std::set<int>& kinds, const std::string& cell, CErrorLog& log);
