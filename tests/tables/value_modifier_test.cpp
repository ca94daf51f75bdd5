/*
 * Checks how text cells from data tables become value modifiers, ranges, chances and plain fields,
 * and how those then change numbers. A CFormulaEvaluator parses each cell into an object the
 * caller passes in, whose old contents supply the word "base", so the state left by one call is
 * often the input of the next. Problems in a cell are not returned but gathered in the evaluator
 * as pending errors, a code with a text, until TakeErrorMessages empties them. The first tests
 * build modifiers directly and pin the arithmetic, the truncation and the clamps that the later
 * cell tests rely on.
 */
#include "tables/value_modifier.h"

#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <vector>

#include "platform/sjis.h"
#include "tables/chance.h"
#include "tables/formula_evaluator.h"
#include "tables/value_modifier_binding.h"
#include "tables/value_modifier_range.h"

namespace value_modifier_test {

// Keeps only the codes, in the order of the pending errors. Comparing the whole vector also fixes
// how many errors there are, so an extra or repeated one fails the test.
std::vector<int> Codes(const CFormulaEvaluator& eval) {
  std::vector<int> codes;
  for (const auto& e : eval.PendingErrors()) codes.push_back(e.code);
  return codes;
}

// ---------------------------------------------------------------- applying modifiers

TEST(SValueModifierTest, OperationsOnIntFields) {
  // Each row gives the operation, its operand, the field before and the field after. Fractions
  // take part in the arithmetic and are dropped only from the result: 3 + 2.5 is 5.5 and is stored
  // as 5. INT32_MIN with remainder -1 has a row because that division is undefined in plain int
  // arithmetic, its quotient being one too large.
  struct SCase { int op; double x; int32_t start; int32_t expected; };
  const std::vector<SCase> cases = {
      {SValueModifier::kSet, 7.9, 3, 7},
      {SValueModifier::kAdd, 2.5, 3, 5},
      {SValueModifier::kSubtract, 10, 3, -7},
      {SValueModifier::kMultiply, 1.5, -3, -4},  // -4.5 truncated toward zero
      {SValueModifier::kDivide, 2, 7, 3},
      {SValueModifier::kDivide, 0, 7, 7},      // skipped
      {SValueModifier::kRemainder, 3.9, -7, -1},  // integer part 3, dividend's sign
      {SValueModifier::kRemainder, 0.5, 7, 7},    // integer part 0: skipped
      {SValueModifier::kRemainder, -1, INT32_MIN, 0},
      {SValueModifier::kAdd, 1, INT32_MAX, INT32_MAX},  // saturates, never wraps
      {SValueModifier::kNone, 5, 3, 3},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "op " << c.op << " x " << c.x << " v " << c.start);
    // ApplyToInt changes its argument in place, so the constant row is copied first.
    int32_t v = c.start;
    SValueModifier(c.op, c.x).ApplyToInt(v);
    EXPECT_EQ(v, c.expected);
  }
}

// The arguments after the operand are the minimum, then the maximum. Every modifier with an
// operation clamps, even when the operation itself is skipped.
TEST(SValueModifierTest, ClampAppliesMaxThenMinButNotForOpNone) {
  int32_t v = 50;
  SValueModifier(SValueModifier::kAdd, 10, 0, 40).ApplyToInt(v);
  EXPECT_EQ(v, 40);
  v = 50;
  // The crossed bounds reveal the order: 1 passes the maximum 3 and is then raised to the minimum
  // 5. With the minimum applied first, the result would be 3.
  SValueModifier(SValueModifier::kSet, 1, 5, 3).ApplyToInt(v);  // min above max
  EXPECT_EQ(v, 5);
  v = 50;
  SValueModifier(SValueModifier::kNone, 0, 0, 10).ApplyToInt(v);
  EXPECT_EQ(v, 50);
  v = 50;
  SValueModifier(SValueModifier::kDivide, 0, 0, 10).ApplyToInt(v);  // skipped, still clamped
  EXPECT_EQ(v, 10);
}

// The result has to be limited before it is narrowed to the field: 10 - 20 cast straight to 16
// unsigned bits would be 65526 instead of 0.
TEST(SValueModifierTest, UnsignedFieldsSaturateAtZeroInsteadOfWrapping) {
  uint16_t u16 = 10;
  SValueModifier(SValueModifier::kSubtract, 20).ApplyToUshort(u16);
  EXPECT_EQ(u16, 0);
  uint32_t u32 = 10;
  SValueModifier(SValueModifier::kSubtract, 20).ApplyToUint(u32);
  EXPECT_EQ(u32, 0u);
  u16 = 65000;
  SValueModifier(SValueModifier::kMultiply, 2).ApplyToUshort(u16);
  EXPECT_EQ(u16, 65535);
  int16_t s16 = -30000;
  SValueModifier(SValueModifier::kSubtract, 10000).ApplyToShort(s16);
  EXPECT_EQ(s16, -32768);
  // Bounds outside the field's range saturate too.
  u16 = 5;
  // The maximum of -1 pulls 5 below what the field can hold, so it ends at the field's own lowest
  // value.
  SValueModifier(SValueModifier::kAdd, 0, INT32_MIN, -1).ApplyToUshort(u16);
  EXPECT_EQ(u16, 0);
  u16 = 5;
  // The minimum of 70000 lifts 5 past the 16-bit range, which leaves 65535 and not the wrapped
  // 4464.
  SValueModifier(SValueModifier::kAdd, 0, 70000, INT32_MAX).ApplyToUshort(u16);
  EXPECT_EQ(u16, 65535);
  // A negative min on an unsigned field never applies.
  u32 = 3;
  // Compared as unsigned numbers, the minimum -10 would become 4294967286 and push the 3 up, so
  // the comparison has to keep the sign.
  SValueModifier(SValueModifier::kAdd, 0, -10, 100).ApplyToUint(u32);
  EXPECT_EQ(u32, 3u);
}

// Converting a double that lies outside the target integer type is undefined in C++, so the
// limiting must happen while the result is still a double.
TEST(SValueModifierTest, HugeResultsSaturateInEveryFieldType) {
  // Results far outside every integer type, of either sign, end at the type's limits.
  struct SCase {
    int op;
    double x;
    bool high;  // the result lies above the range (else below it)
  };
  const double inf = std::numeric_limits<double>::infinity();
  const SCase cases[] = {
      {SValueModifier::kSet, 1e300, true},       {SValueModifier::kSet, -1e300, false},
      {SValueModifier::kMultiply, 1e300, true},  {SValueModifier::kMultiply, -1e300, false},
      {SValueModifier::kAdd, 1e20, true},        {SValueModifier::kSubtract, 1e20, false},
      {SValueModifier::kSet, inf, true},         {SValueModifier::kSet, -inf, false},
      {SValueModifier::kDivide, 1e-300, true},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "op " << c.op << " x " << c.x);
    // The fields start at a positive value so that a product or quotient takes the sign of the
    // operand. From 0, a multiplication would never leave the range.
    int32_t i32 = 5;
    SValueModifier(c.op, c.x).ApplyToInt(i32);
    EXPECT_EQ(i32, c.high ? INT32_MAX : INT32_MIN);
    int16_t i16 = 5;
    // The default clamp is as wide as a 32-bit int, so for the 16-bit fields it is the type's own
    // limits that decide the final value.
    SValueModifier(c.op, c.x).ApplyToShort(i16);
    EXPECT_EQ(i16, c.high ? INT16_MAX : INT16_MIN);
    uint16_t u16 = 5;
    SValueModifier(c.op, c.x).ApplyToUshort(u16);
    EXPECT_EQ(u16, c.high ? UINT16_MAX : 0);
    // The default clamp of a modifier ends at the largest int, so an unsigned 32-bit
    // field stops there.
    uint32_t u32 = 5;
    SValueModifier(c.op, c.x).ApplyToUint(u32);
    EXPECT_EQ(u32, c.high ? static_cast<uint32_t>(INT32_MAX) : 0u);
  }
}

// A double field keeps its fraction as long as its integer part lies within the bounds. Only when
// the integer part is outside does the value become the bound itself.
TEST(SValueModifierTest, DoubleFormComparesIntegerPartAndTakesBoundsExactly) {
  double d = 9.7;
  SValueModifier(SValueModifier::kAdd, 0.2, 0, 9).ApplyToDouble(d);
  EXPECT_DOUBLE_EQ(d, 9.9);  // integer part 9 is not above 9
  // 9.9 + 0.2 is 10.1, whose integer part 10 is above 9, so the value becomes exactly 9 and loses
  // its fraction.
  SValueModifier(SValueModifier::kAdd, 0.2, 0, 9).ApplyToDouble(d);
  EXPECT_DOUBLE_EQ(d, 9);
  d = 7.5;
  // Remainder works on integer parts even for doubles: 7.5 and 2.9 count as 7 and 2, which leaves
  // 1.
  SValueModifier(SValueModifier::kRemainder, 2.9).ApplyToDouble(d);
  EXPECT_DOUBLE_EQ(d, 1);
  d = -0.5;
  SValueModifier(SValueModifier::kSet, -0.5, 0, 10).ApplyToDouble(d);
  EXPECT_DOUBLE_EQ(d, -0.5);  // integer part 0 is not below 0
}

// Each item clamps its own result before the next step, and the clamp of the list comes last,
// once, over the outcome of the items.
TEST(SValueModifierListTest, AppliesItemsThenListClamp) {
  SValueModifierList list;
  list.Push(SValueModifier(SValueModifier::kMultiply, 3));
  list.Push(SValueModifier(SValueModifier::kAdd, 1, INT32_MIN, 20));
  list.max = 15;
  list.min = 2;
  int32_t v = 9;
  list.ApplyToInt(v);  // 27, 28 -> 20 -> 15
  EXPECT_EQ(v, 15);
  v = 0;
  list.ApplyToInt(v);  // 0, 1 -> 2
  EXPECT_EQ(v, 2);
  double d = 0;
  list.ApplyToDouble(d);
  EXPECT_DOUBLE_EQ(d, 2);
}

// The SetOnly calls replace the items with a single one but leave max and min of the list alone.
// Only Clear puts the limits back to the full int range.
TEST(SValueModifierListTest, SetOnlyKeepsListClampAndClearResetsIt) {
  SValueModifierList list;
  list.Push(SValueModifier(SValueModifier::kAdd, 5));
  list.Push(SValueModifier(SValueModifier::kAdd, 5));
  list.max = 100;
  list.min = 10;
  list.SetOnlyDivide(4);
  ASSERT_EQ(list.items.size(), 1u);
  EXPECT_EQ(list.items[0], SValueModifier(SValueModifier::kDivide, 4, INT32_MIN, INT32_MAX));
  EXPECT_EQ(list.max, 100);
  EXPECT_EQ(list.min, 10);
  list.SetOnlyZero();
  EXPECT_EQ(list.items[0], SValueModifier(SValueModifier::kSet, 0));
  list.SetOnlyRemainder(3);
  EXPECT_EQ(list.items[0].op, SValueModifier::kRemainder);
  EXPECT_FALSE(list.IsEmpty());
  list.Clear();
  EXPECT_TRUE(list.items.empty());
  EXPECT_EQ(list.max, INT32_MAX);
  EXPECT_EQ(list.min, INT32_MIN);
  EXPECT_TRUE(list.IsEmpty());
  // A default-built modifier does not make the list count as filled, so IsEmpty is not the same
  // question as items.empty().
  list.Push(SValueModifier());
  EXPECT_TRUE(list.IsEmpty());
}

// ---------------------------------------------------------------- modifier cells

class ModifierCellTest : public ::testing::Test {
 protected:
  // Fixes the word "floor" at 10 for the formulas in these cells, so "floor/5" gives 2.
  void SetUp() override { eval.SetFloor(10, 0); }
  // GoogleTest builds a new fixture for each test, but within one test the errors pile up across
  // parses.
  CFormulaEvaluator eval;
  SValueModifierList list;
};

TEST_F(ModifierCellTest, ParsesOperationsOperandsAndLimits) {
  // The limits in braces belong to their own item only, here the 99 on the multiplication. A
  // formula without an operator is a set, so "=7" and "9" give the same kind of item.
  eval.ParseModifierList("+=2;*=1.5{lmax=99};-=floor/5;/=4;%=3;=7;9;base*2", list);
  EXPECT_TRUE(eval.PendingErrors().empty());
  const std::vector<SValueModifier> expected = {
      {SValueModifier::kAdd, 2},
      {SValueModifier::kMultiply, 1.5, INT32_MIN, 99},
      {SValueModifier::kSubtract, 2},
      {SValueModifier::kDivide, 4},
      {SValueModifier::kRemainder, 3},
      {SValueModifier::kSet, 7},
      {SValueModifier::kSet, 9},
      {SValueModifier::kSet, 0},  // base is 0 inside modifier formulas
  };
  EXPECT_EQ(list.items, expected);
}

// The list is both the source of "base" and the place where the result goes, so the old items must
// outlive the rewriting. Each "base" part then inserts them again.
TEST_F(ModifierCellTest, BaseRepeatsTheInheritedItems) {
  list.Push(SValueModifier(SValueModifier::kAdd, 1));
  list.Push(SValueModifier(SValueModifier::kMultiply, 2));
  list.max = 50;
  eval.ParseModifierList("base;base", list);
  const std::vector<SValueModifier> expected = {
      {SValueModifier::kAdd, 1}, {SValueModifier::kMultiply, 2},
      {SValueModifier::kAdd, 1}, {SValueModifier::kMultiply, 2}};
  EXPECT_EQ(list.items, expected);
  EXPECT_EQ(list.max, 50);  // the owner's clamp stays

  // The list now holds the four items from the parse before, so "base" brings four and the
  // addition of floor becomes the fifth.
  eval.ParseModifierList("base;+=floor", list);
  ASSERT_EQ(list.items.size(), 5u);
  EXPECT_EQ(list.items[4], SValueModifier(SValueModifier::kAdd, 10));

  // With nothing to inherit, "base" adds no item.
  SValueModifierList fresh;
  eval.ParseModifierList("base", fresh);
  EXPECT_TRUE(fresh.items.empty());
}

TEST_F(ModifierCellTest, APlainNumberCellIsOneSetLikeItsSpelledOutForm) {
  // A cell of digits alone takes a short path; it must leave the list as "=digits" does:
  // the inherited items dropped, one set with an unlimited clamp, the list's clamp kept.
  for (const std::string digits : {"0", "7", "150", "000012", "999999999999999",
                                   "2147483648", "1234567890123456"}) {
    // Both lists get the same old item and the same limits, so any difference afterwards comes
    // from the way the cell was read.
    SValueModifierList shortPath;
    SValueModifierList spelled;
    for (SValueModifierList* l : {&shortPath, &spelled}) {
      l->Push(SValueModifier(SValueModifier::kAdd, 3));
      l->max = 40;
      l->min = 2;
    }
    eval.ParseModifierList(digits, shortPath);
    eval.ParseModifierList("=" + digits, spelled);
    // The digits include leading zeros, one more than INT32_MAX and a 16-digit number, where a
    // short path could part from the full formula reading.
    EXPECT_EQ(shortPath, spelled) << digits;
    ASSERT_EQ(shortPath.items.size(), 1u) << digits;
    EXPECT_EQ(shortPath.items[0].op, SValueModifier::kSet) << digits;
    EXPECT_EQ(shortPath.max, 40);
    EXPECT_TRUE(eval.PendingErrors().empty()) << digits;
  }
  // Anything else besides digits still goes the whole way.
  eval.ParseModifierList("12a", list);
  EXPECT_FALSE(eval.PendingErrors().empty());
}

// A list cell holds at most sixteen items. The surplus is dropped from the end without an error,
// so the last operand left is 16.
TEST_F(ModifierCellTest, SeventeenItemsKeepSixteen) {
  std::string cell;
  // Builds "+=1;+=2;" and so on up to 17, with the separator before every part but the first.
  for (int i = 1; i <= 17; ++i) cell += (i > 1 ? ";+=" : "+=") + std::to_string(i);
  eval.ParseModifierList(cell, list);
  ASSERT_EQ(list.items.size(), 16u);
  EXPECT_EQ(list.items.back().operand, 16);
  EXPECT_TRUE(eval.PendingErrors().empty());
}

TEST_F(ModifierCellTest, LimitsAndTheirErrors) {
  // Crossed limits in a cell are settled while parsing: the minimum 5 comes down to the maximum 2.
  // A modifier built directly keeps crossed bounds, and there the minimum wins.
  eval.ParseModifierList("+=3{lmin=5,lmax=2}", list);
  ASSERT_EQ(list.items.size(), 1u);
  EXPECT_EQ(list.items[0], SValueModifier(SValueModifier::kAdd, 3, 2, 2));
  EXPECT_TRUE(eval.PendingErrors().empty());

  eval.ParseModifierList("+=1{lmin=-5}", list);
  EXPECT_EQ(list.items[0], SValueModifier(SValueModifier::kAdd, 1, -5, INT32_MAX));

  // The unknown name and the unreadable number each report an error with the text of the
  // operation, without the braces. The good limit beside them still counts, and the failed lmax
  // leaves the maximum open.
  eval.ParseModifierList("+=1{top=5,lmax=x,lmin=3}", list);
  ASSERT_EQ(list.items.size(), 1u);
  EXPECT_EQ(list.items[0], SValueModifier(SValueModifier::kAdd, 1, 3, INT32_MAX));
  ASSERT_EQ(eval.PendingErrors().size(), 2u);
  EXPECT_EQ(eval.PendingErrors()[0], (CFormulaEvaluator::SError{6, "+=1"}));
  EXPECT_EQ(eval.PendingErrors()[1], (CFormulaEvaluator::SError{6, "+=1"}));
  // Pending errors survive the next parse, so they are taken out once they have been checked.
  eval.TakeErrorMessages();

  // Huge limits saturate instead of overflowing.
  eval.ParseModifierList("+=1{lmax=99999999999999}", list);
  EXPECT_EQ(list.items[0].max, INT32_MAX);
}

TEST_F(ModifierCellTest, EmptyOperationPartIsAnAddOfOneWithAnError) {
  // The empty part between the two separators still takes its place in the list, so the
  // multiplication stays third.
  eval.ParseModifierList("+=2;;*=3", list);
  ASSERT_EQ(list.items.size(), 3u);
  EXPECT_EQ(list.items[1], SValueModifier(SValueModifier::kAdd, 1));
  EXPECT_EQ(Codes(eval), std::vector<int>{9});
}

TEST_F(ModifierCellTest, TwoByteNamesAreNotCutAtTheirSecondByte) {
  // The second byte of "ボ" is the code of "{".
  const std::string boss = sjis::FromUtf8("ボス");
  // Makes sure the name really contains the awkward byte; without it the test would prove nothing.
  ASSERT_NE(boss.find('{'), std::string::npos);
  eval.SetVariable(boss, 4, true);
  // The variable is 4, so the operand is 8, and the brace after the name must still be found as
  // the start of the limits.
  eval.ParseModifierList("+=" + boss + "*2{lmax=5}", list);
  ASSERT_EQ(list.items.size(), 1u);
  EXPECT_EQ(list.items[0], SValueModifier(SValueModifier::kAdd, 8, INT32_MIN, 5));
  EXPECT_TRUE(eval.PendingErrors().empty());
  EXPECT_DOUBLE_EQ(eval.Evaluate(boss + "[max=3]"), 3);
}

TEST_F(ModifierCellTest, DivisionAndRemainderByZeroLeaveTheValue) {
  // The operand 0.5 belongs here because remainder uses integer parts, and its integer part is 0.
  for (const char* cell : {"%=0", "/=0", "%=0.5"}) {
    SCOPED_TRACE(cell);
    eval.ParseModifierList(cell, list);
    int32_t v = 17;
    list.ApplyToInt(v);
    EXPECT_EQ(v, 17);
  }
}

// The negative result has to reach the list's clamp with its sign. Had -10 been stored in the
// unsigned field between the two steps, it would have wrapped to a large number and been cut to
// 100 instead of ending at 0.
TEST_F(ModifierCellTest, UnsignedFieldBelowZeroEndsAtZeroUnderListMaximum) {
  eval.ParseModifierList("-=20", list);
  list.max = 100;
  uint16_t u16 = 10;
  list.ApplyToUshort(u16);
  EXPECT_EQ(u16, 0);
  uint32_t u32 = 10;
  list.ApplyToUint(u32);
  EXPECT_EQ(u32, 0u);
}

// The text of a formula error is the formula after the operator, unlike a limit error, which names
// the whole operation. The item is still added, here with operand 1.
TEST_F(ModifierCellTest, FormulaErrorsCarryTheFormulaText) {
  eval.ParseModifierList("+=1/0", list);
  ASSERT_EQ(eval.PendingErrors().size(), 1u);
  EXPECT_EQ(eval.PendingErrors()[0], (CFormulaEvaluator::SError{2, "1/0"}));
  EXPECT_EQ(list.items[0], SValueModifier(SValueModifier::kAdd, 1));
}

// ---------------------------------------------------------------- range and chance cells

TEST(RangeCellTest, OneTwoAndThreeParts) {
  CFormulaEvaluator eval;
  eval.SetFloor(4, 0);
  // The arguments are low, high and count, followed by the lowest and highest value allowed and
  // the largest count.
  SBoundedRange range(0, 0, 1, 0, 100, 10);
  eval.ParseRange("3", range);
  EXPECT_EQ(range.low, 3);
  EXPECT_EQ(range.high, 3);
  EXPECT_EQ(range.count, 1u);
  eval.ParseRange("2,8,3", range);
  EXPECT_EQ(range.low, 2);
  EXPECT_EQ(range.high, 8);
  EXPECT_EQ(range.count, 3u);
  // The old range is 2 to 8 and floor is 4, so the ends become 2 - 1 = 1 and 8 + 4 = 12. The count
  // left out goes back to 1 and does not keep the old 3.
  eval.ParseRange("base-1,base+floor", range);  // each with its own old value as base
  EXPECT_EQ(range.low, 1);
  EXPECT_EQ(range.high, 12);
  EXPECT_EQ(range.count, 1u);
  EXPECT_TRUE(eval.PendingErrors().empty());
}

// Ends and counts that are too large or too small are pulled to the bounds silently, whereas a
// negative count is reported and becomes 1.
TEST(RangeCellTest, BoundsLimitTheRangeAndNegativeCountIsAnError) {
  CFormulaEvaluator eval;
  SBoundedRange range(0, 0, 1, 1, 50, 5);
  eval.ParseRange("-4,80,9", range);
  EXPECT_EQ(range.low, 1);
  EXPECT_EQ(range.high, 50);
  EXPECT_EQ(range.count, 5u);
  EXPECT_TRUE(eval.PendingErrors().empty());
  eval.ParseRange("2,3,-1", range);
  EXPECT_EQ(range.count, 1u);
  ASSERT_EQ(eval.PendingErrors().size(), 1u);
  EXPECT_EQ(eval.PendingErrors()[0], (CFormulaEvaluator::SError{7, "-1"}));
  eval.TakeErrorMessages();
  SBoundedRange wide;
  // An end that does not fit 32 bits comes out as INT32_MIN, unlike modifier limits, which stop at
  // the nearest end of the range.
  eval.ParseRange("1,10^12[max=1e13]", wide);  // beyond 32 bits
  EXPECT_EQ(wide.high, INT32_MIN);
}

// One number is a percentage, so the denominator becomes 100; two numbers are a fraction as
// written.
TEST(ChanceCellTest, PercentFractionAndErrors) {
  CFormulaEvaluator eval;
  SChance chance(0, 1);
  eval.ParseChance("25", chance);
  EXPECT_EQ(chance.numerator, 25u);
  EXPECT_EQ(chance.denominator, 100);
  eval.ParseChance("1,3", chance);
  EXPECT_EQ(chance.numerator, 1u);
  EXPECT_EQ(chance.denominator, 3);
  EXPECT_TRUE(eval.PendingErrors().empty());

  eval.ParseChance("-5", chance);
  EXPECT_EQ(chance.numerator, 0u);
  EXPECT_EQ(chance.denominator, 100);
  ASSERT_EQ(eval.PendingErrors().size(), 1u);
  EXPECT_EQ(eval.PendingErrors()[0], (CFormulaEvaluator::SError{7, "-5"}));
  eval.TakeErrorMessages();

  // Only the bad part is replaced: the numerator 3 stays, and the denominator falls back to 100.
  eval.ParseChance("3,-2", chance);
  EXPECT_EQ(chance.numerator, 3u);
  EXPECT_EQ(chance.denominator, 100);
  ASSERT_EQ(eval.PendingErrors().size(), 1u);
  EXPECT_EQ(eval.PendingErrors()[0], (CFormulaEvaluator::SError{7, ""}));
  eval.TakeErrorMessages();

  // The number would fit 32 unsigned bits, but the limit is the signed range, so it is refused and
  // the numerator becomes 0.
  eval.ParseChance("3000000000", chance);  // does not fit a signed 32-bit number
  EXPECT_EQ(chance.numerator, 0u);
  EXPECT_EQ(Codes(eval), std::vector<int>{7});
}

// ---------------------------------------------------------------- binding tables

struct SBoundRecord {
  bool flag = true;
  int32_t level = 5;
  uint32_t money = 100;
  SBoundedRange range{0, 0, 1, 0, 99, 10};
  SValueModifierList list;
  SChance chance{0, 1};
};

// Each test starts from a fresh record, while the calls inside a test build on each other's
// results.
class BoundSetterTest : public ::testing::Test {
 protected:
  SBoundRecord record;
  CFormulaEvaluator eval;
};

// The comparison is case-sensitive. Each call flips the flag left by the one before, so a setter
// that did nothing would be noticed.
TEST_F(BoundSetterTest, BoolIsOffOnlyForEmptyOrExactOff) {
  SetBoundFlag(record.flag, "off");
  EXPECT_FALSE(record.flag);
  SetBoundFlag(record.flag, "OFF");
  EXPECT_TRUE(record.flag);
  SetBoundFlag(record.flag, "");
  EXPECT_FALSE(record.flag);
  SetBoundFlag(record.flag, "on");
  EXPECT_TRUE(record.flag);
}

TEST_F(BoundSetterTest, NumbersUseTheOldValueAsBaseAndAreClamped) {
  // The level goes from 5 to 15, then 15 * 100 = 1500 is cut to 99, and -4 is raised to 1, all
  // without an error.
  SetBoundInt(record.level, 1, 99, "base*3", eval);
  EXPECT_EQ(record.level, 15);
  SetBoundInt(record.level, 1, 99, "base*100", eval);
  EXPECT_EQ(record.level, 99);
  SetBoundInt(record.level, 1, 99, "-4", eval);
  EXPECT_EQ(record.level, 1);

  SetBoundUint(record.money, 10u, 1000u, "base+5", eval);
  EXPECT_EQ(record.money, 105u);
  SetBoundUint(record.money, 10u, 1000u, "base*100", eval);
  EXPECT_EQ(record.money, 1000u);
  // 1000 - 2000 is negative, which an unsigned field rejects with an error instead of raising it
  // to the minimum 10 as the signed setter does.
  SetBoundUint(record.money, 10u, 1000u, "base-2000", eval);  // refused: the old value stays
  EXPECT_EQ(record.money, 1000u);
  EXPECT_EQ(Codes(eval), std::vector<int>{7});
}

TEST_F(BoundSetterTest, RangeListAndChance) {
  SetBoundRange(record.range, "2,200,3", eval);
  EXPECT_EQ(record.range.low, 2);
  EXPECT_EQ(record.range.high, 99);
  EXPECT_EQ(record.range.count, 3u);

  record.list.max = 10;
  // The list has no items yet, so "base" adds none and only the addition remains, while the limit
  // set on the list stays.
  SetBoundModifiers(record.list, "+=2;base", eval);
  ASSERT_EQ(record.list.items.size(), 1u);
  EXPECT_EQ(record.list.max, 10);

  SetBoundChance(record.chance, "1,8", eval);
  EXPECT_EQ(record.chance.numerator, 1u);
  EXPECT_EQ(record.chance.denominator, 8);
}

// ---------------------------------------------------------------- configuration fields

TEST(ConfigurationFieldTest, EmptyCellKeepsBaseKeepsButClamps) {
  CFormulaEvaluator eval;
  uint16_t u16 = 500;
  // An empty cell skips the clamp as well: 500 stays although the maximum is 100. The word "base"
  // counts as a real cell and brings the value down to 100.
  ParseModifiedUshort(u16, "", eval, 0, 100);
  EXPECT_EQ(u16, 500);
  ParseModifiedUshort(u16, "base", eval, 0, 100);
  EXPECT_EQ(u16, 100);
  ParseModifiedUshort(u16, "base;-=30", eval, 0, 100);
  EXPECT_EQ(u16, 70);
  ParseModifiedUshort(u16, "-=500", eval, 0, 100);  // replaces the current value
  EXPECT_EQ(u16, 0);

  int16_t s16 = 10;
  // 10 * -2 is -20, which the minimum raises to -15.
  ParseModifiedShort(s16, "base;*=-2", eval, -15, 15);
  EXPECT_EQ(s16, -15);

  uint32_t u32 = 7;
  ParseModifiedUint(u32, "base;+=floor", eval, 0, 1000);  // floor unset: errors, +0
  EXPECT_EQ(u32, 7u);
  EXPECT_FALSE(eval.PendingErrors().empty());
}

// Both ends of a range belong to it. The first number is tested against the low and high cells,
// the second against the optional last cell, and both tests have to pass.
TEST(InRangeCellsTest, FloorRangesWithAnOptionalSecondRange) {
  CFormulaEvaluator eval;
  EXPECT_TRUE(InRangeCells(5, 0, "", "", "", eval));
  EXPECT_FALSE(InRangeCells(0, 0, "", "", "", eval));  // default low is 1
  EXPECT_TRUE(InRangeCells(5, 0, "3", "5", "", eval));
  EXPECT_FALSE(InRangeCells(6, 0, "3", "5", "", eval));
  EXPECT_TRUE(InRangeCells(5, 2, "3", "5", "1,2", eval));
  EXPECT_FALSE(InRangeCells(5, 3, "3", "5", "1,2", eval));
  EXPECT_FALSE(InRangeCells(9, 2, "3", "5", "1,2", eval));
  // A single number in the last cell is only a lower end, so 7 passes "2". In a range cell, a
  // single number sets both ends.
  EXPECT_TRUE(InRangeCells(5, 7, "3", "5", "2", eval));  // no max: open upward
  EXPECT_TRUE(eval.PendingErrors().empty());
}

}  // namespace
