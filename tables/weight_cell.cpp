/*
 * Applies a weight cell to its base through a seeded modifier list, provided the cell parses
 * without error.
 */
#include "tables/weight_cell.h"

#include "tables/formula_evaluator.h"
#include "tables/value_modifier.h"

int32_t ApplyWeightCell(std::string_view cell, int32_t base, CFormulaEvaluator& eval,
                        int32_t min, int32_t max) {
  if (cell.empty()) return base;
  const bool earlierError = eval.errorFlag;
  // Cleared so that an earlier cell's error is not taken for this one's; the old state is merged
  // back below.
  eval.errorFlag = false;
  SValueModifierList list;
  list.Push(SValueModifier(SValueModifier::kSet, static_cast<double>(base)));
  eval.ParseModifierList(std::string(cell), list);
  list.min = min;
  list.max = max;
  const bool failed = eval.errorFlag;
  eval.errorFlag = earlierError || failed;
  if (failed) return base;
  int32_t weight = base;
  list.ApplyToInt(weight);
  return weight;
}
