// The typed evaluations and the cell parsers built on the evaluator: modifier lists,
// bounded ranges and chances.
#include <algorithm>
#include <cmath>

#include "platform/sjis.h"
#include "tables/chance.h"
#include "tables/formula_evaluator.h"
#include "tables/value_modifier.h"
#include "tables/value_modifier_convert.h"
#include "tables/value_modifier_range.h"

namespace {

constexpr size_t kMaxModifierItems = 16;
// A cell of only digits up to this long is taken on the short path of ParseModifierList.
constexpr size_t kMaxPlainDigits = 15;

// Pieces between `delim`s; an empty text gives none and a final delimiter no empty
// last piece.
std::vector<std::string> SplitCell(const std::string& text, char delim) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start < text.size()) {
    const size_t p = text.find(delim, start);
    if (p == std::string::npos) {
      parts.push_back(text.substr(start));
      break;
    }
    parts.push_back(text.substr(start, p - start));
    start = p + 1;
  }
  return parts;
}

// An optional "-" and decimal digits; stops at the first non-digit. False without a
// digit. The value saturates at the 32-bit signed limits.
bool ReadLimit(const std::string& text, int32_t& out) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  const size_t digitsStart = i;
  int64_t value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    if (value < (int64_t{1} << 40)) value = value * 10 + (text[i] - '0');
    ++i;
  }
  if (i == digitsStart) return false;
  out = SaturateInt<int32_t>(negative ? -value : value);
  return true;
}

}  // namespace

int CFormulaEvaluator::EvaluateInt(const std::string& text, int32_t& field) {
  const double r = Evaluate(text, field, INT32_MIN, INT32_MAX);
  field = SaturateDouble<int32_t>(r);
  return 0;
}

int CFormulaEvaluator::EvaluateUint(const std::string& text, uint32_t& field) {
  const double r = Evaluate(text, field, INT32_MIN, UINT32_MAX);
  if (r < 0.0) {
    AddError(kErrNegativeUnsigned, text);
    return 0;
  }
  field = SaturateDouble<uint32_t>(r);
  return 0;
}

void CFormulaEvaluator::ParseModifierList(const std::string& cell, SValueModifierList& list) {
  // Most cells are one plain whole number: a single "set" whose operand the evaluator
  // reads as itself, with no split, search or copy of the cell.
  if (!cell.empty() && cell.size() <= kMaxPlainDigits &&
      std::all_of(cell.begin(), cell.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    const double operand = Evaluate(cell, 0.0, INT32_MIN, INT32_MAX);
    list.items.clear();
    list.Push(SValueModifier(SValueModifier::kSet, operand, INT32_MIN, INT32_MAX));
    return;
  }
  const std::vector<SValueModifier> inherited = std::move(list.items);
  list.items.clear();
  std::vector<std::string> items = SplitCell(cell, ';');
  if (items.size() > kMaxModifierItems) items.resize(kMaxModifierItems);
  for (const std::string& item : items) {
    if (item == "base") {
      list.items.insert(list.items.end(), inherited.begin(), inherited.end());
      continue;
    }
    // "{" and "}" can be the second byte of a two-byte character (as in "ボ"), so
    // they are searched for on character boundaries only.
    const size_t brace = sjis::Find(item, "{");
    const std::string opPart = item.substr(0, brace);
    int32_t lmin = INT32_MIN;
    int32_t lmax = INT32_MAX;
    if (brace != std::string::npos) {
      std::string limits = item.substr(brace + 1);
      const size_t close = sjis::Find(limits, "}");
      if (close != std::string::npos) limits.resize(close);
      for (const std::string& pair : SplitCell(limits, ',')) {
        const size_t eq = pair.find('=');
        const std::string key = pair.substr(0, eq);
        int32_t value = 0;
        const bool hasValue = eq != std::string::npos && ReadLimit(pair.substr(eq + 1), value);
        if (key == "lmin" && hasValue) {
          lmin = value;
        } else if (key == "lmax" && hasValue) {
          lmax = value;
        } else {
          AddError(kErrOption, opPart);
        }
      }
    }
    int op = SValueModifier::kSet;
    std::string formula = opPart;
    if (opPart.empty()) {
      op = SValueModifier::kAdd;
    } else {
      const size_t eq = opPart.find('=');
      if (eq != std::string::npos) {
        switch (eq == 0 ? '\0' : opPart[0]) {
          case '+': op = SValueModifier::kAdd; break;
          case '-': op = SValueModifier::kSubtract; break;
          case '*': op = SValueModifier::kMultiply; break;
          case '/': op = SValueModifier::kDivide; break;
          case '%': op = SValueModifier::kRemainder; break;
          default: op = SValueModifier::kSet; break;
        }
        formula = opPart.substr(eq + 1);
      }
    }
    const double operand = Evaluate(formula, 0.0, INT32_MIN, INT32_MAX);
    list.Push(SValueModifier(op, operand, std::min(lmin, lmax), lmax));
  }
}

void CFormulaEvaluator::ParseRange(const std::string& cell, SBoundedRange& range) {
  std::vector<std::string> parts = SplitCell(cell, ',');
  if (parts.empty()) parts.emplace_back();
  int32_t low;
  int32_t high;
  uint32_t count = 1;
  const auto toInt = [](double v) {
    // Outside the signed 32-bit range (or NaN) the original conversion gave INT32_MIN.
    if (std::isnan(v) || v <= -2147483649.0 || v >= 2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(std::trunc(v));
  };
  if (parts.size() >= 2) {
    low = toInt(Evaluate(parts[0], range.low, INT32_MIN, INT32_MAX));
    high = toInt(Evaluate(parts[1], range.high, INT32_MIN, INT32_MAX));
    if (parts.size() >= 3) {
      const double c = Evaluate(parts[2], range.count, INT32_MIN, UINT32_MAX);
      if (c < 0.0) {
        AddError(kErrNegativeUnsigned, parts[2]);
        count = 1;
      } else {
        count = SaturateDouble<uint32_t>(c);
      }
    }
  } else {
    low = high = toInt(Evaluate(parts[0], range.low, INT32_MIN, INT32_MAX));
  }
  range.Set(low, high, count);
}

void CFormulaEvaluator::ParseChance(const std::string& cell, SChance& chance) {
  const size_t comma = cell.find(',');
  const std::string numText = cell.substr(0, comma);
  const auto fits = [](double v) { return v >= 0.0 && v <= 2147483647.0; };
  const double num = Evaluate(numText, chance.numerator, INT32_MIN, UINT32_MAX);
  if (fits(num)) {
    chance.numerator = static_cast<uint32_t>(num);
  } else {
    AddError(kErrNegativeUnsigned, numText);
    chance.numerator = 0;
  }
  if (comma == std::string::npos) {
    chance.denominator = 100;
    return;
  }
  const double den = Evaluate(cell.substr(comma + 1), chance.denominator, INT32_MIN, UINT32_MAX);
  if (fits(den)) {
    chance.denominator = static_cast<int32_t>(den);
  } else {
    AddError(kErrNegativeUnsigned, std::string());
    chance.denominator = 100;
  }
}
