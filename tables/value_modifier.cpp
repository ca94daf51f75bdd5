/*
 * Runs arithmetic modifiers on numeric fields of several types. A list passes the field through
 * its items in order, each one working on what the one before left, and then applies its own
 * clamp. Integer fields are computed in double and narrowed back after each item, while a double
 * field is not narrowed in between. The SetOnly family swaps the items for a single modifier and
 * leaves the list's bounds alone.
 */
#include "tables/value_modifier.h"

#include <cmath>

#include "tables/value_modifier_convert.h"

namespace {

// Clamp of an integer field: max first, then min; a bound that is taken is saturated
// into the field's range, so a negative max on an unsigned field gives 0 and a min above
// the field's range gives its maximum.
template <class T>
void ClampInteger(T& value, int min, int max) {
  // Comparing in 64 bits keeps a uint32_t value and a negative bound in their true order. If min
  // lies above max, min wins because it is tested last.
  if (static_cast<int64_t>(value) > max) value = SaturateInt<T>(max);
  if (static_cast<int64_t>(value) < min) value = SaturateInt<T>(min);
}

// The double form compares the value's integer part and takes a bound exactly.
void ClampDouble(double& value, int min, int max) {
  // With max 10, a value of 10.7 stays as it is because its integer part is not above 10, while
  // 11.2 becomes 10.
  if (std::trunc(value) > max) value = max;
  if (std::trunc(value) < min) value = min;
}

// The operation in double; false when it is skipped (division or remainder by zero).
bool Compute(int op, double x, double v, double& out) {
  switch (op) {
    case SValueModifier::kSet: out = x; return true;
    case SValueModifier::kAdd: out = v + x; return true;
    case SValueModifier::kSubtract: out = v - x; return true;
    case SValueModifier::kMultiply: out = v * x; return true;
    case SValueModifier::kDivide:
      if (x == 0.0) return false;
      out = v / x;
      return true;
    case SValueModifier::kRemainder: {
      // Both sides lose their fraction first: 7.9 by 3.5 is taken as 7 by 3 and gives 1. An
      // operand of 0.5 truncates to 0 and is skipped. The result takes the sign of the value, so
      // -7 by 3 gives -1.
      const double d = std::trunc(x);
      if (d == 0.0 || std::isnan(d)) return false;
      out = std::fmod(std::trunc(v), d);
      if (out == 0.0) out = 0.0;  // a remainder by -1 is 0, never -0
      return true;
    }
    default: return false;
  }
}

template <class T>
void ApplyInteger(const SValueModifier& m, T& value) {
  if (m.op == SValueModifier::kNone) return;
  double r = 0.0;
  // When the operation is skipped the value stays, but the clamp below still runs.
  if (Compute(m.op, m.operand, static_cast<double>(value), r)) value = SaturateDouble<T>(r);
  ClampInteger(value, m.min, m.max);
}

template <class T>
void ApplyListInteger(const SValueModifierList& list, T& value) {
  // The fraction is lost after each item: 5 times 0.5 is stored as 2, and times 2 then gives 4,
  // where a double field would give 5.
  for (const SValueModifier& m : list.items) ApplyInteger(m, value);
  ClampInteger(value, list.min, list.max);
}

}  // namespace

void SValueModifier::ApplyToShort(int16_t& value) const { ApplyInteger(*this, value); }
void SValueModifier::ApplyToUshort(uint16_t& value) const { ApplyInteger(*this, value); }
void SValueModifier::ApplyToUint(uint32_t& value) const { ApplyInteger(*this, value); }
void SValueModifier::ApplyToInt(int32_t& value) const { ApplyInteger(*this, value); }

void SValueModifier::ApplyToDouble(double& value) const {
  if (op == kNone) return;
  double r = 0.0;
  if (Compute(op, operand, value, r)) value = r;
  ClampDouble(value, min, max);
}

void SValueModifierList::ApplyToShort(int16_t& value) const { ApplyListInteger(*this, value); }
void SValueModifierList::ApplyToUshort(uint16_t& value) const { ApplyListInteger(*this, value); }
void SValueModifierList::ApplyToUint(uint32_t& value) const { ApplyListInteger(*this, value); }
void SValueModifierList::ApplyToInt(int32_t& value) const { ApplyListInteger(*this, value); }

void SValueModifierList::ApplyToDouble(double& value) const {
  for (const SValueModifier& m : items) m.ApplyToDouble(value);
  ClampDouble(value, min, max);
}

void SValueModifierList::Clear() {
  items.clear();
  min = INT32_MIN;
  max = INT32_MAX;
}

// The list's clamp is not looked at: an empty list with max 10 still lowers 15 to 10 when applied.
bool SValueModifierList::IsEmpty() const {
  for (const SValueModifier& m : items) {
    if (m.op != SValueModifier::kNone) return false;
  }
  return true;
}

// The list's clamp still follows, so with min 1 the field ends at 1.
void SValueModifierList::SetOnlyZero() { SetOnly(0.0); }

void SValueModifierList::SetOnly(double value) {
  items.assign(1, SValueModifier(SValueModifier::kSet, value));
}

void SValueModifierList::SetOnlyAdd(double value) {
  items.assign(1, SValueModifier(SValueModifier::kAdd, value));
}

void SValueModifierList::SetOnlySubtract(double value) {
  items.assign(1, SValueModifier(SValueModifier::kSubtract, value));
}

void SValueModifierList::SetOnlyMultiply(double value) {
  items.assign(1, SValueModifier(SValueModifier::kMultiply, value));
}

void SValueModifierList::SetOnlyDivide(double value) {
  items.assign(1, SValueModifier(SValueModifier::kDivide, value));
}

void SValueModifierList::SetOnlyRemainder(double value) {
  items.assign(1, SValueModifier(SValueModifier::kRemainder, value));
}
