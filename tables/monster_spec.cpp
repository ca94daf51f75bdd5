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
    if (value < 1000000000000LL) value = value * 10 + (text[i] - '0');
    ++i;
  }
  if (i == start) return false;
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  if (value < INT32_MIN + 1) value = INT32_MIN + 1;
  out = static_cast<int>(value);
  return true;
}

}  // namespace

void SMonsterSpec::Reset() { *this = SMonsterSpec(); }

bool SMonsterSpec::IsFixedOfFamily(int family) const {
  return !attributeFlag && monster / 4 == family;
}

int SMonsterSpec::Parse(const std::string& specText, const std::string& options,
                        CFormulaEvaluator& eval, CErrorLog& log) {
  const INameLookup& names = GetNameLookup();
  static const std::string& kFloorWord = SJ("フロア出現");
  if (specText == kFloorWord) {
    floorFlag = true;
  } else {
    std::string name = specText;
    const bool family = !name.empty() && name[0] == '@';
    if (family) name.erase(0, 1);
    const uint16_t id = names.FindMonsterIdByName(name);
    if (id != kNoId) {
      monster = id;
      level = -1;
      attributeFlag = false;
      familyFlag = family;
    } else {
      // attribute keyword "," level (1-4); the at sign means nothing here.
      const size_t comma = name.find(',');
      const std::string keyword = name.substr(0, comma);
      const uint32_t flag = names.ParseMonsterAttribute(keyword);
      if (flag == 0) {
        log.ReportDetail(SJ("存在しないモンスター属性です"), keyword);
        return 1;
      }
      int n = 0;
      level = -1;
      if (comma != std::string::npos && ReadDecimal(std::string_view(name).substr(comma + 1), n)) {
        level = n - 1;
      }
      monster = static_cast<int>(flag);
      attributeFlag = true;
      familyFlag = false;
    }
  }

  for (const std::string& part : spectext::OptionParts(options)) {
    const unsigned char first = static_cast<unsigned char>(part[0]);
    if (first >= '0' && first <= '9') continue;
    if (sjis::IsLeadByte(first)) {
      if (names.LookupAbilityId(part) == kNoId) {
        log.ReportDetail(SJ("存在しない特技です"), part);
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
      // A fresh list: "base" in a level cell inherits nothing.
      SValueModifierList fresh;
      eval.ParseModifierList(value, fresh);
      levelChange = fresh;
    } else if (key == "capacity") {
      SValueModifierList fresh;
      eval.ParseModifierList(value, fresh);
      capacity = fresh;
    } else if (key == "sleep") {
      const int code = names.ParseInitialSleep(value);
      if (code < 0) {
        log.ReportDetail(SJ("存在しない初期眠りです"), value);
        sleep = 0;
      } else {
        sleep = code;
      }
    } else if (key == "item") {
      std::string_view valueCursor = value;
      const std::string itemCell = ReadTextField(valueCursor);
      SItemSpec held;
      if (held.Parse(itemCell, std::string(valueCursor), eval, log) == 0) heldItem = held;
    } else if (key == "drop") {
      SChance fresh(0, 1);
      eval.ParseChance(value, fresh);
      drop = fresh;
    } else if (key == "boss") {
      boss = true;
    } else {
      log.ReportDetail(SJ("モンスター指定のオプションが不正です"), options);
    }
  }
  return 0;
}
