/*
 * Turns cell texts into field values and row conditions with the help of the formula evaluator.
 * The SetBound routines overwrite a field from its cell, the plain numbers being clamped here. The
 * ParseModified routines share one template that builds a temporary modifier list and applies it
 * to the field. InRangeCells changes no field and only tells whether two values pass a row's
 * limits.
 */
#include "tables/value_modifier_binding.h"

#include <algorithm>

#include "tables/formula_evaluator.h"

void SetBoundFlag(bool& field, const std::string& cell) {
  // Only an empty cell or exactly "off" switches off ("OFF" means on).
  field = !(cell.empty() || cell == "off");
}

void SetBoundInt(int32_t& field, int32_t low, int32_t high, const std::string& cell,
                 CFormulaEvaluator& eval) {
  // The evaluator works on a copy that starts as the old value, so the field itself receives only
  // the clamped result. Here high is tested last and wins if the bounds cross.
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

namespace {

// The caller's lambda picks the Apply method for the field's type. With a field of 10, a cell that
// adds 5 and a max of 12, the list sets 10, reaches 15 and ends at 12.
template <class T, class Apply>
void ParseModified(T& field, const std::string& cell, CFormulaEvaluator& eval, int min,
                   int max, Apply apply) {
  // This returns before the clamp, so an empty cell leaves even a field outside [min, max]
  // unchanged.
  if (cell.empty()) return;
  SValueModifierList list;
  list.Push(SValueModifier(SValueModifier::kSet, static_cast<double>(field)));
  eval.ParseModifierList(cell, list);
  // Set after the parse, so the caller's range holds whatever bounds the list had until then.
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
    // The defaults also serve as the starting values handed to the evaluator.
    int32_t low = 1;
    int32_t high = INT32_MAX;
    if (!lowCell.empty()) eval.EvaluateInt(std::string(lowCell), low);
    if (!highCell.empty()) eval.EvaluateInt(std::string(highCell), high);
    return low <= v && v <= high;
  };
  const bool first = inRange(value, minCell, maxCell);
  // When the first test fails, the second cell's formulas are not evaluated at all.
  if (secondRangeCell.empty() || !first) return first;
  const size_t comma = secondRangeCell.find(',');
  // The split is at the first comma. "5,8" means 5 to 8, ",8" means 1 to 8, and "5" without a
  // comma means 5 or more.
  const std::string_view lowCell = secondRangeCell.substr(0, comma);
  const std::string_view highCell =
      comma == std::string_view::npos ? std::string_view() : secondRangeCell.substr(comma + 1);
  return inRange(secondValue, lowCell, highCell);
}
