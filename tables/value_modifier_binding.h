// Setting a table's field from a cell, with the range its key permits. The tables find
// the field of a keyword themselves (tables/bound_keys.h) and set it through these.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tables/value_modifier.h"
#include "tables/chance.h"
#include "tables/value_modifier_range.h"

class CFormulaEvaluator;

// Bool: false for an empty cell or exactly "off", true for any other text.
void SetBoundFlag(bool& field, const std::string& cell);
// EvaluateInt / EvaluateUint with the old value as base, then clamped to [low, high].
void SetBoundInt(int32_t& field, int32_t low, int32_t high, const std::string& cell,
                 CFormulaEvaluator& eval);
void SetBoundUint(uint32_t& field, uint32_t low, uint32_t high, const std::string& cell,
                  CFormulaEvaluator& eval);
void SetBoundRange(SBoundedRange& field, const std::string& cell, CFormulaEvaluator& eval);
// The list keeps its own clamp.
void SetBoundModifiers(SValueModifierList& field, const std::string& cell,
                       CFormulaEvaluator& eval);
void SetBoundChance(SChance& field, const std::string& cell, CFormulaEvaluator& eval);

// Configuration fields: an empty cell leaves the field; else the field becomes the
// cell's modifier list (seeded with "set to the current value", so "base" stands for
// it) applied to the field within [min, max].
void ParseModifiedUshort(uint16_t& field, const std::string& cell, CFormulaEvaluator& eval,
                         int min, int max);
void ParseModifiedShort(int16_t& field, const std::string& cell, CFormulaEvaluator& eval,
                        int min, int max);
void ParseModifiedUint(uint32_t& field, const std::string& cell, CFormulaEvaluator& eval,
                       int min, int max);

// Whether a row applies: low <= value <= high with low from the min cell (default 1)
// and high from the max cell (default INT32_MAX); when the second range cell
// ("min,max") is not empty, the second value must also lie in it.
bool InRangeCells(int value, int secondValue, std::string_view minCell,
                  std::string_view maxCell, std::string_view secondRangeCell,
                  CFormulaEvaluator& eval);
