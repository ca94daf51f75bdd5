/*
 * One row changes one monster: the key finds its id, the cells modify a copy of its current
 * record, and the result is stored through the table services. The cells are read strictly in
 * column order from a shared cursor, so a read that is added, dropped or moved shifts the meaning
 * of those after it. For most cells an empty text keeps the value already in the record.
 * ClearGameData empties the stored records, and nothing is kept in the table itself.
 */
#include "tables/dungeon_monster_config.h"

#include "platform/sjis.h"
#include "shell/error_log.h"
#include "tables/dungeon_table_host.h"
#include "tables/dungeon_table_services.h"
#include "tables/formula_evaluator.h"
#include "tables/item_spec.h"
#include "tables/name_lookup.h"
#include "tables/no_id.h"
#include "tables/text_field.h"
#include "tables/value_modifier_binding.h"
#include "tables/value_modifier_convert.h"

namespace {

// The OR of the attribute flags of every character of the text.
uint32_t ParseAttributes(const std::string& text, const INameLookup& names) {
  uint32_t flags = 0;
  for (size_t i = 0; i < text.size();) {
    // Steps by whole characters, since a Shift-JIS character may take two bytes and half of one
    // would match no attribute.
    const size_t len = sjis::CharLength(text, i);
    flags |= names.ParseMonsterAttribute(text.substr(i, len));
    i += len;
  }
  return flags;
}

// An optional '-' and the digits after it; false when there is no digit.
bool ParseLeadingInteger(const std::string& text, int64_t& out) {
  // Text after the digits is ignored: "-12abc" gives -12, while "-" or "abc" gives false and
  // leaves the output untouched.
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) i = 1;
  const size_t digits = i;
  int64_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Digits are dropped once the value reaches 2 to the 40th, which keeps the multiplication far
    // from the 64-bit limit. Such a value is still far too large for the caller's 16-bit field, so
    // the saturated result is the same.
    if (v < (int64_t{1} << 40)) v = v * 10 + (text[i] - '0');
  }
  if (i == digits) return false;
  out = negative ? -v : v;
  return true;
}

}  // namespace

std::string SDungeonMonsterConfig::GetFileName() const { return "config_monster.txt"; }

void SDungeonMonsterConfig::Reset(int, int) {}

void SDungeonMonsterConfig::ClearGameData(IDungeonTableHost& host) {
  GetTableServices(host).ClearMonsterOverrides();
}

void SDungeonMonsterConfig::ParseLine(IDungeonTableHost& host, CFormulaEvaluator& eval,
                                      const std::string& key, std::string_view cursor) {
  CErrorLog& log = host.GetErrorLog();
  IDungeonTableServices& services = GetTableServices(host);
  const INameLookup& names = GetNameLookup();

  const uint16_t id = names.FindMonsterIdByName(key);
  if (id == kNoId) {
    log.ReportDetail(SJ("存在しないモンスター名です"), key);
    return;
  }
  SMonsterFields rec;
  // An id without a record starts from the default one: levels 1, no held item and no skills.
  if (!services.GetMonsterRecord(id, rec)) rec = SMonsterFields();

  ParseModifiedUshort(rec.baseLevel, ReadTextField(cursor), eval, 1, 999);
  ParseModifiedUshort(rec.allyMaxLevel, ReadTextField(cursor), eval, 1, 999);
  ParseModifiedUshort(rec.values[0], ReadTextField(cursor), eval, 1, 60000);
  ParseModifiedUshort(rec.values[1], ReadTextField(cursor), eval, 0, 10);
  ParseModifiedUshort(rec.values[2], ReadTextField(cursor), eval, 1, 9999);
  ParseModifiedUshort(rec.values[3], ReadTextField(cursor), eval, 0, 9999);
  ParseModifiedUshort(rec.values[4], ReadTextField(cursor), eval, 0, 9999);
  ParseModifiedUint(rec.experience, ReadTextField(cursor), eval, 0, INT32_MAX);
  ParseModifiedUshort(rec.afterAttributes, ReadTextField(cursor), eval, 0, 256);

  const std::string item = ReadTextField(cursor);
  // The none keyword removes the held item, and an empty cell keeps it. An unknown name is logged
  // but also keeps it, and the rest of the row is still read.
  if (IsNoneKeyword(item)) {
    rec.heldItem = kNoId;
  } else if (!item.empty()) {
    const uint16_t kind = names.GetItemKindByName(item);
    if (kind == kNoId) {
      log.ReportDetail(SJ("存在しないアイテムです"), item);
    } else {
      rec.heldItem = kind;
    }
  }

  const std::string promotable = ReadTextField(cursor);
  if (!promotable.empty()) rec.promotable = promotable != "off";

  const std::string skills = ReadTextField(cursor);
  if (skills == "off") {
    for (size_t i = 0; i < 8; ++i) rec.skills[i] = kNoId;
  } else if (!skills.empty()) {
    std::string_view marks = skills;
    // Each call takes one mark and moves the view on, so the text replaces all eight slots. With
    // two marks, slots 0 and 1 are filled and the other six calls see an empty view, for which the
    // default service gives kNoId.
    for (size_t i = 0; i < 8; ++i) rec.skills[i] = services.ParseAbilityMark(marks, &log);
  }

  ParseModifiedUshort(rec.skillChance, ReadTextField(cursor), eval, 0, 256);

  // The ninth skill has its own cell after the skill chance, and only the first mark in that cell
  // is used.
  const std::string ninth = ReadTextField(cursor);
  if (ninth == "off") {
    rec.skills[8] = kNoId;
  } else if (!ninth.empty()) {
    std::string_view mark = ninth;
    rec.skills[8] = services.ParseAbilityMark(mark, &log);
  }

  const std::string attributes = ReadTextField(cursor);
  // The flags of the text replace the old set; they are not added to it.
  if (!attributes.empty()) rec.attributes = ParseAttributes(attributes, names);

  const std::string behaviour = ReadTextField(cursor);
  if (!behaviour.empty()) rec.behaviour = services.ParseBehaviour(behaviour, log);

  const std::string sleep = ReadTextField(cursor);
  if (!sleep.empty()) {
    const int code = names.ParseInitialSleep(sleep);
    if (code < 0) {
      log.ReportDetail(SJ("存在しない初期眠りです"), sleep);
      // An unknown sleep keyword sets 0, unlike an unknown item or size, which leaves the record's
      // value alone.
      rec.initialSleep = 0;
    } else {
      rec.initialSleep = code;
    }
  }

  const std::string size = ReadTextField(cursor);
  if (!size.empty()) {
    // Only the first byte decides, so "s" and "small" both give 1.
    switch (size[0]) {
      case 's': rec.size = 1; break;
      case 'm': rec.size = 0; break;
      case 'l': rec.size = 2; break;
      case 'p': rec.size = 4; break;
      default: log.ReportDetail(SJ("存在しないサイズです"), size); break;
    }
  }

  int64_t afterSleep = 0;
  if (ParseLeadingInteger(ReadTextField(cursor), afterSleep)) {
    // A number outside 16 bits is held at the limit: 70000 becomes 32767. A cell without a leading
    // number keeps the old value.
    rec.afterSleep = SaturateInt<int16_t>(afterSleep);
  }

  rec.name = ReadTextField(cursor);
  rec.shortName = ReadTextField(cursor);
  rec.description = ReadTextField(cursor);

  if (eval.errorFlag) return;  // a faulty row changes nothing
  services.SetMonsterOverride(id, rec);
}
