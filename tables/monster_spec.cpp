/*
 * Turns a monster cell into a record through a draft. Read decides whether the text is the floor
 * keyword, a monster name or an attribute with a level, and keeps formula options as text; Apply
 * sets the matching fields and evaluates those options in their order. A held item carries an item
 * draft of its own, read and applied along with the monster's. Parse joins the steps for a single
 * use and writes the notes even when the cell is refused, since they hold the reason.
 */
#include "tables/monster_spec.h"

#include <string_view>
#include <vector>

#include "platform/sjis.h"
#include "shell/error_log.h"
#include "tables/formula_evaluator.h"
#include "tables/name_lookup.h"
#include "tables/no_id.h"
#include "tables/spec_text.h"
#include "tables/text_field.h"

namespace {

// An optional "-" and decimal digits at the start of `text`; false without a digit.
// Saturates instead of overflowing.
bool ReadDecimal(std::string_view text, int& out) {
  size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  const size_t start = i;
  long long value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    // Digits past this bound are consumed but not added, so value stays below 10^13 and cannot
    // overflow before it is clamped.
    if (value < 1000000000000LL) value = value * 10 + (text[i] - '0');
    ++i;
  }
  if (i == start) return false;
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  // The lower limit is one above INT32_MIN so that the caller can subtract 1 from the result
  // without overflow.
  if (value < INT32_MIN + 1) value = INT32_MIN + 1;
  out = static_cast<int>(value);
  return true;
}

}  // namespace

void SMonsterSpec::Reset() { *this = SMonsterSpec(); }

bool SMonsterSpec::IsFixedOfFamily(int family) const {
  // Four consecutive ids form a family: 8 to 11 all give family 2. With attributeFlag set, monster
  // holds an attribute flag instead of an id, so the division would mean nothing.
  return !attributeFlag && monster / 4 == family;
}

int SMonsterSpec::Parse(const std::string& specText, const std::string& options,
                        CFormulaEvaluator& eval, CErrorLog& log) {
  SMonsterSpecDraft draft;
  draft.Read(specText, options);
  WriteNotes(draft.notes, log);
  return draft.Apply(eval, *this);
}

void SMonsterSpecDraft::Read(const std::string& specText, const std::string& optionsText) {
  const INameLookup& names = GetNameLookup();
  const auto note = [this](const std::string& message, const std::string& detail) {
    notes.push_back(SLogNote{SLogNote::kReportDetail, message, detail});
  };
  static const std::string& kFloorWord = SJ("フロア出現");
  if (specText == kFloorWord) {
    name = kFloorAppear;
  } else {
    std::string text = specText;
    const bool family = !text.empty() && text[0] == '@';
    if (family) text.erase(0, 1);
    // The whole text is tried as a monster name before it is cut at a comma, so a name wins over
    // an attribute keyword.
    const uint16_t id = names.FindMonsterIdByName(text);
    if (id != kNoId) {
      name = kMonster;
      monster = id;
      level = -1;
      familyFlag = family;
    } else {
      // attribute keyword "," level (1-4); the at sign means nothing here.
      const size_t comma = text.find(',');
      const std::string keyword = text.substr(0, comma);
      const uint32_t flag = names.ParseMonsterAttribute(keyword);
      if (flag == 0) {
        note(SJ("存在しないモンスター属性です"), keyword);
        refused = true;
        return;
      }
      int n = 0;
      level = -1;
      if (comma != std::string::npos && ReadDecimal(std::string_view(text).substr(comma + 1), n)) {
        // Levels are stored from 0: a cell ending in ",3" gives 2. Without a comma or a digit
        // after it, level stays -1.
        level = n - 1;
      }
      name = kAttribute;
      monster = static_cast<int>(flag);
      familyFlag = false;
    }
  }

  for (const std::string& part : spectext::OptionParts(optionsText)) {
    const unsigned char first = static_cast<unsigned char>(part[0]);
    // A part that starts with a digit is skipped without a note.
    if (first >= '0' && first <= '9') continue;
    if (sjis::IsLeadByte(first)) {
      if (names.LookupAbilityId(part) == kNoId) {
        note(SJ("存在しない特技です"), part);
        continue;
      }
      abilities += part;
      abilities += ',';
      continue;
    }
    const size_t colon = part.find(':');
    const std::string key = part.substr(0, colon);
    const std::string value =
        colon == std::string::npos ? std::string() : part.substr(colon + 1);
    if (key == "Lv" || key == "LV") {
      options.push_back(SOption{SOption::kLevel, value, {}});
    } else if (key == "capacity") {
      options.push_back(SOption{SOption::kCapacity, value, {}});
    } else if (key == "sleep") {
      const int code = names.ParseInitialSleep(value);
      // Set before the code is checked, so an unknown word is logged and still overwrites the
      // record's sleep with 0.
      setsSleep = true;
      if (code < 0) {
        note(SJ("存在しない初期眠りです"), value);
        sleep = 0;
      } else {
        sleep = code;
      }
    } else if (key == "item") {
      std::string_view valueCursor = value;
      const std::string itemCell = ReadTextField(valueCursor);
      SOption held{SOption::kHeldItem, std::string(), {}};
      held.heldItem.Read(itemCell, std::string(valueCursor));
      // The held item's notes join this draft's list at this point, which keeps the log in option
      // order. They are then cleared there so that the entries are held once, as applying the item
      // draft writes no notes.
      notes.insert(notes.end(), held.heldItem.notes.begin(), held.heldItem.notes.end());
      held.heldItem.notes.clear();
      options.push_back(std::move(held));
    } else if (key == "drop") {
      options.push_back(SOption{SOption::kDrop, value, {}});
    } else if (key == "boss") {
      boss = true;
    } else {
      note(SJ("モンスター指定のオプションが不正です"), optionsText);
    }
  }
}

int SMonsterSpecDraft::Apply(CFormulaEvaluator& eval, SMonsterSpec& out) const {
  if (refused) return 1;
  switch (name) {
    case kFloorAppear:
      // Only the flag is set here, and the other two forms do not clear it, so a reused record
      // needs Reset first.
      out.floorFlag = true;
      break;
    case kMonster:
      out.monster = monster;
      // The level and both flags are written even though they are fixed here, so values from an
      // earlier attribute cell do not survive.
      out.level = -1;
      out.attributeFlag = false;
      out.familyFlag = familyFlag;
      break;
    case kAttribute:
      out.level = level;
      out.monster = monster;
      out.attributeFlag = true;
      out.familyFlag = false;
      break;
  }
  out.abilities += abilities;
  if (setsSleep) out.sleep = sleep;
  if (boss) out.boss = true;
  // When an option is repeated the last one wins, because each case builds a new value and then
  // replaces the field.
  for (const SOption& option : options) {
    switch (option.kind) {
      case SOption::kLevel: {
        // A fresh list: "base" in a level cell inherits nothing.
        SValueModifierList fresh;
        eval.ParseModifierList(option.cell, fresh);
        out.levelChange = fresh;
        break;
      }
      case SOption::kCapacity: {
        SValueModifierList fresh;
        eval.ParseModifierList(option.cell, fresh);
        out.capacity = fresh;
        break;
      }
      case SOption::kHeldItem: {
        SItemSpec held;
        // A refused item leaves out.heldItem as it was, including one set by an earlier item
        // option.
        if (option.heldItem.Apply(eval, held) == 0) out.heldItem = held;
        break;
      }
      case SOption::kDrop: {
        // The starting values are what "base" in the cell's formulas reads. "1,8" gives 1 in 8,
        // and "25" alone gives 25 in 100.
        SChance fresh(0, 1);
        eval.ParseChance(option.cell, fresh);
        out.drop = fresh;
        break;
      }
    }
  }
  return 0;
}
