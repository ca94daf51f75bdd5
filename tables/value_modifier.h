// A value modifier is one operation with a formula operand computed when its cell was
// parsed, and its own clamp; a modifier list applies its items in order and then the
// list's clamp. Table cells change existing values (a monster's level, an item's count,
// a base setting) through these.
#pragma once

#include <cstdint>
#include <vector>

struct SValueModifier {
  enum Op : int { kNone = 0, kSet = 1, kAdd = 2, kSubtract = 3, kMultiply = 4, kDivide = 5,
                  kRemainder = 6 };

  int op = kNone;
  double operand = 0.0;
  int min = INT32_MIN;  // lower clamp applied after this operation
  int max = INT32_MAX;  // upper clamp applied after this operation

  SValueModifier() = default;
  SValueModifier(int op_, double operand_, int min_ = INT32_MIN, int max_ = INT32_MAX)
      : op(op_), operand(operand_), min(min_), max(max_) {}

  // One operation, then the clamp. The arithmetic is done in double and the result is
  // truncated toward zero, saturating at the field's limits (an unsigned field never
  // wraps below zero). Division and remainder by zero are skipped; op none does nothing,
  // not even the clamp.
  void ApplyToShort(int16_t& value) const;
  void ApplyToUshort(uint16_t& value) const;
  void ApplyToUint(uint32_t& value) const;
  void ApplyToInt(int32_t& value) const;
  void ApplyToDouble(double& value) const;

  bool operator==(const SValueModifier&) const = default;
};

struct SValueModifierList {
  std::vector<SValueModifier> items;
  int max = INT32_MAX;  // upper clamp applied after all items
  int min = INT32_MIN;  // lower clamp applied after all items

  // Every item in order, then the list's clamp (max first, then min).
  void ApplyToShort(int16_t& value) const;
  void ApplyToUshort(uint16_t& value) const;
  void ApplyToUint(uint32_t& value) const;
  void ApplyToInt(int32_t& value) const;
  void ApplyToDouble(double& value) const;

  // Removes the items and resets the clamp to the whole signed 32-bit range.
  void Clear();
  void Push(const SValueModifier& modifier) { items.push_back(modifier); }
  // True when the list has no item or every item's op is none.
  bool IsEmpty() const;

  // Each replaces all items by one modifier (with an unlimited clamp), keeping the
  // list's own clamp.
  void SetOnlyZero();
  void SetOnly(double value);
  void SetOnlyAdd(double value);
  void SetOnlySubtract(double value);
  void SetOnlyMultiply(double value);
  void SetOnlyDivide(double value);
  void SetOnlyRemainder(double value);

  bool operator==(const SValueModifierList&) const = default;
};
