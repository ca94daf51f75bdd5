/*
 * Turns an item cell into a record in two steps. Read looks up the names and sorts the options
 * into a draft, and Apply copies that draft into a record and evaluates the formulas kept in it.
 * Parse runs both with the notes written in between, so name errors are logged before the formulas
 * queue theirs in the evaluator. Apply changes just the fields its cell form and options concern,
 * so a record used again keeps older values unless Reset comes first. The remaining functions turn
 * item kind words into numbers and sets of numbers.
 */
#include "tables/item_spec.h"

#include <string_view>
#include <vector>

#include "items/item_kinds.h"
#include "platform/sjis.h"
#include "shell/error_log.h"
#include "tables/formula_evaluator.h"
#include "tables/name_lookup.h"
#include "tables/no_id.h"
#include "tables/spec_text.h"
#include "tables/text_field.h"

void SItemSpec::Reset() { *this = SItemSpec(); }

// A record that was never filled passes both tests and gives kNoId, not -1, so callers must tell
// the two apart.
int SItemSpec::GetFixedItemId() const {
  if (typeFlag || appear != kFixed) return -1;
  return item;
}

int SItemSpec::Parse(const std::string& specText, const std::string& optionsText,
                     CFormulaEvaluator& eval, CErrorLog& log) {
  SItemSpecDraft draft;
  draft.Read(specText, optionsText);
  WriteNotes(draft.notes, log);
  return draft.Apply(eval, *this);
}

void SItemSpecDraft::Read(const std::string& specText, const std::string& optionsText) {
  std::string spec = specText;
  std::string options = optionsText;
  if (options.empty()) {
    std::string_view cursor = specText;
    spec = ReadTextField(cursor);
    options = std::string(cursor);
  }
  const INameLookup& names = GetNameLookup();
  const auto note = [this](const std::string& message, const std::string& detail) {
    notes.push_back(SLogNote{SLogNote::kReportDetail, message, detail});
  };

  static const std::string& kFloorWord = SJ("フロア出現");
  static const std::string& kShopWord = SJ("店出現");
  static const std::string& kChangeWord = SJ("変化出現");
  static const std::string& kTreasureWord = SJ("宝出現");
  if (spec == kFloorWord) {
    name = kAppearWord;
    appear = SItemSpec::kFloor;
  } else if (spec == kShopWord) {
    name = kAppearWord;
    appear = SItemSpec::kShop;
  } else if (spec == kChangeWord) {
    name = kAppearWord;
    appear = SItemSpec::kChange;
  } else if (spec == kTreasureWord) {
    name = kAppearWord;
    appear = SItemSpec::kTreasure;
  } else if (!spec.empty() && spec[0] == '@') {
    const std::string category = spec.substr(1);
    const int number = names.GetItemCategoryNumber(category);
    // kNoId marks a missing item, so a category number must stay below it; this also makes the
    // cast to 16 bits lossless.
    if (number <= 0 || number >= kNoId) {
      note(SJ("存在しないタイプ名です"), category);
      refused = true;
      return;
    }
    name = kCategory;
    item = static_cast<uint16_t>(number);
  } else {
    // The lookups run from exact to loose: the name as written, then with the other spelling of
    // the pot character, then as a monster's heart or pot. The replaced spelling stays in spec, so
    // the pot test below and the error note both see the unified form.
    uint16_t kind = names.GetItemKindByName(spec);
    if (kind == kNoId) {
      spec = spectext::ReplaceAll(spec, SJ("壷"), SJ("壺"));
      kind = names.GetItemKindByName(spec);
    }
    if (kind == kNoId) {
      const uint16_t id = names.FindMonsterIdByName(spectext::TextBeforeLastNo(spec));
      if (id != kNoId) {
        if (sjis::Find(spec, SJ("の心")) != std::string::npos) {
          kind = item_kind::kHeart;
          setsMonster = true;
          monster = id;
        } else if (sjis::Find(spec, SJ("の壺")) != std::string::npos) {
          kind = item_kind::kSoul;
          setsMonster = true;
          monster = id;
        }
      }
    }
    // Also catches a known monster whose cell has neither the heart nor the pot ending. The last
    // kind accepted is 354.
    if (kind >= SItemSpec::kFirstInvalidKind) {
      note(SJ("存在しないアイテム名です"), spec);
      refused = true;
      return;
    }
    name = kKind;
    item = kind;
  }

  // Options never refuse the entry: a bad part is logged and the others still apply.
  for (const std::string& part : spectext::OptionParts(options)) {
    // Option words and ability names start with a two-byte character, whereas keys such as count
    // are plain ASCII, so the first byte decides how a part is read.
    if (sjis::IsLeadByte(static_cast<unsigned char>(part[0]))) {
      const bool kept = part == SJ("呪") || part == SJ("封") || part == SJ("未識別") ||
                        names.LookupAbilityId(part) != kNoId;
      if (!kept) {
        note(SJ("存在しない特技です"), part);
        continue;
      }
      marks += part;
      marks += ',';
      continue;
    }
    // "count:+=2" gives the key "count" and the value "+=2". Without a colon the value is empty,
    // and an empty count or capacity cell later clears its list.
    const size_t colon = part.find(':');
    const std::string key = part.substr(0, colon);
    const std::string value = colon == std::string::npos ? std::string() : part.substr(colon + 1);
    if (key == "count") {
      formulas.push_back(SFormula{false, value});
    } else if (key == "capacity") {
      formulas.push_back(SFormula{true, value});
    } else if (key == "off") {
      off = true;
    } else {
      note(SJ("アイテム指定のオプションが不正です"), options);
    }
  }
}

// The draft stays unchanged, so one draft can serve many records. Marks are appended, so applying
// it twice to the same record doubles them.
int SItemSpecDraft::Apply(CFormulaEvaluator& eval, SItemSpec& out) const {
  if (refused) return 1;
  switch (name) {
    case kAppearWord:
      out.appear = appear;
      break;
    case kCategory:
      out.item = item;
      out.typeFlag = true;
      break;
    case kKind:
      if (setsMonster) out.monster = monster;
      out.item = item;
      break;
  }
  out.marks += marks;
  if (off) out.enabled = false;
  // Order matters when an option is repeated: the later cell replaces the list left by the earlier
  // one, and its "base" items bring those earlier entries back in.
  for (const SFormula& formula : formulas)
    eval.ParseModifierList(formula.cell, formula.capacity ? out.capacity : out.count);
  return 0;
}

int ParseItemKind(const std::string& text) {
  if (IsAllKeyword(text)) return 20;
  if (IsNoneKeyword(text)) return 0;
  const int category = GetNameLookup().GetItemCategoryNumber(text);
  // The range check keeps a category number from being mistaken for the codes 0 (none) and 20
  // (all).
  return category >= 1 && category <= 19 ? category : -1;
}

// The keywords are asked of every table row: their converted texts are looked up once.
bool IsNoneKeyword(const std::string& text) {
  static const std::string& kNone = SJ("無し");
  static const std::string& kNoneKana = SJ("なし");
  return text == kNone || text == kNoneKana;
}

bool IsAllKeyword(const std::string& text) {
  static const std::string& kAll = SJ("全て");
  static const std::string& kAllKana = SJ("すべて");
  return text == kAll || text == kAllKana;
}

// Cells build on each other, so their order counts: all, then none, then category 4 leaves just 4
// in the set.
void ApplyItemKindCell(std::set<int>& kinds, const std::string& cell, CErrorLog& log) {
  if (cell.empty()) return;
  const int kind = ParseItemKind(cell);
  if (kind == 20) {
    for (int k = 0; k < 20; ++k) kinds.insert(k);
  } else if (kind == 0) {
    kinds.clear();
  } else if (kind > 0) {
    kinds.insert(kind);
  } else {
    log.ReportDetail(SJ("存在しないアイテムの種類です"), cell);
  }
}
