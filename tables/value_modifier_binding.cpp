#include "tables/value_modifier_binding.h"

#include <algorithm>

#include "tables/formula_evaluator.h"

template <class T>
T* BindingTable::Find(const std::string& key) {
  const auto it = m_entries.find(key);
  if (it == m_entries.end()) return nullptr;
  return std::get_if<T>(&it->second);
}

void BindingTable::Add(const std::string& key, bool* field) { m_entries[key] = field; }

void BindingTable::AddInt(const std::string& key, int32_t* field, int32_t low, int32_t high) {
  m_entries[key] = SIntField{field, low, high};
}

void BindingTable::AddInt(const std::string& key, uint32_t* field, uint32_t low,
                          uint32_t high) {
  m_entries[key] = SUintField{field, low, high};
}

void BindingTable::Add(const std::string& key, SBoundedRange* field) { m_entries[key] = field; }

void BindingTable::Add(const std::string& key, SValueModifierList* field) {
  m_entries[key] = field;
}

void BindingTable::Add(const std::string& key, SChance* field) { m_entries[key] = field; }

void SetBoundFlag(bool& field, const std::string& cell) {
  // Only an empty cell or exactly "off" switches off ("OFF" means on).
  field = !(cell.empty() || cell == "off");
}

void SetBoundInt(int32_t& field, int32_t low, int32_t high, const std::string& cell,
                 CFormulaEvaluator& eval) {
  int32_t value = field;
  eval.EvaluateInt(cell, value);
  if (value < low) value = low;
  if (value > high) value = high;
  field = value;
}

void SetBoundUint(uint32_t& field, uint32_t low, uint32_t high, const std::string& cell,
                  CFormulaEvaluator& eval) {
  uint32_t value = field;
  eval.EvaluateUint(cell, value);
  if (value < low) value = low;
  if (value > high) value = high;
  field = value;
}

void SetBoundRange(SBoundedRange& field, const std::string& cell, CFormulaEvaluator& eval) {
  eval.ParseRange(cell, field);
}

void SetBoundModifiers(SValueModifierList& field, const std::string& cell,
                       CFormulaEvaluator& eval) {
  eval.ParseModifierList(cell, field);
}

void SetBoundChance(SChance& field, const std::string& cell, CFormulaEvaluator& eval) {
  eval.ParseChance(cell, field);
}

int BindingTable::SetBool(const std::string& key, const std::string& cell,
                          CFormulaEvaluator&) {
  bool** entry = Find<bool*>(key);
  if (entry == nullptr) return 1;
  SetBoundFlag(**entry, cell);
  return 0;
}

int BindingTable::SetInt(const std::string& key, const std::string& cell,
                         CFormulaEvaluator& eval) {
  SIntField* entry = Find<SIntField>(key);
  if (entry == nullptr) return 1;
  SetBoundInt(*entry->field, entry->low, entry->high, cell, eval);
  return 0;
}

int BindingTable::SetUint(const std::string& key, const std::string& cell,
                          CFormulaEvaluator& eval) {
  SUintField* entry = Find<SUintField>(key);
  if (entry == nullptr) return 1;
  SetBoundUint(*entry->field, entry->low, entry->high, cell, eval);
  return 0;
}

int BindingTable::SetRange(const std::string& key, const std::string& cell,
                           CFormulaEvaluator& eval) {
  SBoundedRange** entry = Find<SBoundedRange*>(key);
  if (entry == nullptr) return 1;
  SetBoundRange(**entry, cell, eval);
  return 0;
}

int BindingTable::SetModifierList(const std::string& key, const std::string& cell,
                                  CFormulaEvaluator& eval) {
  SValueModifierList** entry = Find<SValueModifierList*>(key);
  if (entry == nullptr) return 1;
  SetBoundModifiers(**entry, cell, eval);
  return 0;
}

int BindingTable::SetChance(const std::string& key, const std::string& cell,
                            CFormulaEvaluator& eval) {
  SChance** entry = Find<SChance*>(key);
  if (entry == nullptr) return 1;
  SetBoundChance(**entry, cell, eval);
  return 0;
}

int BindingTable::Set(const std::string& key, const std::string& cell,
                      CFormulaEvaluator& eval) {
  const auto it = m_entries.find(key);
  if (it == m_entries.end()) return 1;
  switch (it->second.index()) {
    case 0: return SetBool(key, cell, eval);
    case 1: return SetInt(key, cell, eval);
    case 2: return SetUint(key, cell, eval);
    case 3: return SetRange(key, cell, eval);
    case 4: return SetModifierList(key, cell, eval);
    default: return SetChance(key, cell, eval);
  }
}

namespace {

template <class T, class Apply>
void ParseModified(T& field, const std::string& cell, CFormulaEvaluator& eval, int min,
                   int max, Apply apply) {
  if (cell.empty()) return;
  SValueModifierList list;
  list.Push(SValueModifier(SValueModifier::kSet, static_cast<double>(field)));
  eval.ParseModifierList(cell, list);
  list.min = min;
  list.max = max;
  apply(list, field);
}

}  // namespace

void ParseModifiedUshort(uint16_t& field, const std::string& cell, CFormulaEvaluator& eval,
                         int min, int max) {
  ParseModified(field, cell, eval, min, max,
                [](const SValueModifierList& l, uint16_t& f) { l.ApplyToUshort(f); });
}

void ParseModifiedShort(int16_t& field, const std::string& cell, CFormulaEvaluator& eval,
                        int min, int max) {
  ParseModified(field, cell, eval, min, max,
                [](const SValueModifierList& l, int16_t& f) { l.ApplyToShort(f); });
}

void ParseModifiedUint(uint32_t& field, const std::string& cell, CFormulaEvaluator& eval,
                       int min, int max) {
  ParseModified(field, cell, eval, min, max,
                [](const SValueModifierList& l, uint32_t& f) { l.ApplyToUint(f); });
}

bool InRangeCells(int value, int secondValue, std::string_view minCell,
                  std::string_view maxCell, std::string_view secondRangeCell,
                  CFormulaEvaluator& eval) {
  // Most rows leave some of these cells empty: only a filled one is made a formula text.
  const auto inRange = [&eval](int v, std::string_view lowCell, std::string_view highCell) {
    int32_t low = 1;
    int32_t high = INT32_MAX;
    if (!lowCell.empty()) eval.EvaluateInt(std::string(lowCell), low);
    if (!highCell.empty()) eval.EvaluateInt(std::string(highCell), high);
    return low <= v && v <= high;
  };
  const bool first = inRange(value, minCell, maxCell);
  if (secondRangeCell.empty() || !first) return first;
  const size_t comma = secondRangeCell.find(',');
  const std::string_view lowCell = secondRangeCell.substr(0, comma);
  const std::string_view highCell =
      comma == std::string_view::npos ? std::string_view() : secondRangeCell.substr(comma + 1);
  return inRange(secondValue, lowCell, highCell);
}
