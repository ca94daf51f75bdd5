// The weight cell of the appearance rows (item, monster-house): a modifier cell applied
// to a base weight.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CFormulaEvaluator;

// `base`, or, for a non-empty cell, the cell's modifiers (after "set to base", so the
// item "base" keeps it) applied to `base` and kept within [min, max]. A cell whose
// formulas fail keeps `base`. The evaluator's error flag still records the failure.
int32_t ApplyWeightCell(std::string_view cell, int32_t base, CFormulaEvaluator& eval,
                        int32_t min = INT32_MIN, int32_t max = INT32_MAX);
