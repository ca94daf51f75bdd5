/*
 * Runs formulas through CFormulaEvaluator and checks both the number that comes back and the
 * numbered errors queued on the way. Evaluate binds "base", works the text out, applies the bounds
 * and leaves any errors pending. They pile up across calls until TakeErrorMessages or ReportErrors
 * empties the queue and clears errorFlag, so a test that evaluates several faulty formulas has to
 * drain it in between. Variables last until SetFloor, which starts again with the floor numbers
 * alone.
 */
#include "tables/formula_evaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sjis.h"
#include "shell/error_log.h"
#include "support/temp_dir.h"

namespace {

using Errors = std::vector<int>;

// Reads the pending codes in the order they were raised and leaves the queue as it is, so a second
// faulty formula would add its codes behind the first one's.
Errors Codes(const CFormulaEvaluator& eval) {
  Errors codes;
  for (const auto& e : eval.PendingErrors()) codes.push_back(e.code);
  return codes;
}

// The errors are the exact sequence of codes expected, repeats included, and not just the set of
// them.
struct SFormulaCase {
  const char* text;  // UTF-8
  double expected;
  Errors errors;
};

class CFormulaEvaluatorTest : public ::testing::Test {
 protected:
  // The floor is 7 and the sub-floor 2, so "floor*10" is 70 before its options and "FLOOR+BFloor"
  // is 9.
  void SetUp() override { eval.SetFloor(7, 2); }
  CFormulaEvaluator eval;
};

TEST_F(CFormulaEvaluatorTest, EvaluatesTableOfFormulasWithTheirErrors) {
  // Powers group from the left: "2^3^2" is 8^2 = 64. A leading minus binds tighter than the power,
  // so "-2^2" is 4. The remainder drops both fractions first: "7.9%2.5" is 7%2 = 1, and "5%0.5"
  // becomes a division by zero. "int" rounds down and "round" takes halves upwards, hence -3 and
  // -2 for -2.5. With min=5 and max=3 the maximum wins. Dividing by zero keeps the left operand.
  const std::vector<SFormulaCase> cases = {
      {"1+2*3", 7, {}},
      {"(1+2)*3", 9, {}},
      {"2^3^2", 64, {}},
      {"-2^2", 4, {}},
      {"2^-1", 0.5, {}},
      {"7%3", 1, {}},
      {"-7%3", -1, {}},
      {"7.9%2.5", 1, {}},
      {"10/0", 10, {2}},
      {"5%0.5", 0, {2}},
      {"log(0)+5", 5, {3}},
      {"log10(-1)", 0, {3}},
      {"(1+2", 0, {4}},
      {"+3", 0, {1}},
      {"1 2", 12, {}},
      {"3)", 3, {}},
      {"x", 0, {5, 10, 1}},
      {"x+4", 4, {5, 10, 1}},
      {"ちから", 0, {5, 1}},
      {"2*", 0, {1}},
      {"_", 0, {5, 1}},
      {"floor*10[min=0,max=50]", 50, {}},
      {"floor*10[min=100]", 100, {}},
      {"floor[min=5,max=3]", 3, {}},
      {"floor[foo=3]", 7, {6}},
      {"FLOOR+BFloor", 9, {}},
      {"int(-2.5)", -3, {}},
      {"round(-2.5)", -2, {}},
      {"round(2.5)", 3, {}},
      {"ceil(1.2)", 2, {}},
      {"int(2.5)^2", 4, {}},
      {"int 2.5", 0, {5, 10, 1, 5}},  // spaces go first: the name "int2", then "."
      {"sqrt(16)", 4, {}},
      {"abs -3", 3, {}},
      {"exp(0)", 1, {}},
      {"log10(1000)", 3, {}},
      {"1.5e2", 150, {}},
      {"0x10", 0, {5, 10}},  // no hexadecimal: 0, then the unknown name x10 left over
      {"base*2", 0, {}},
  };
  for (const SFormulaCase& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string text = sjis::FromUtf8(c.text);
    EXPECT_DOUBLE_EQ(eval.Evaluate(text), c.expected);
    EXPECT_EQ(Codes(eval), c.errors);
    EXPECT_EQ(eval.errorFlag, !c.errors.empty());
    // Drains the queue and lowers the flag; without this the next case would see these codes in
    // front of its own.
    eval.TakeErrorMessages();
  }
}

// A cell of digits alone reads as its number, clamped as any result is, without errors:
// the same as the number read inside a formula that leaves it unchanged.
TEST_F(CFormulaEvaluatorTest, PlainWholeNumbersReadAsInsideAFormula) {
  struct SCase {
    const char* text;
    double min, max;
  };
  // "50" and "3" fall outside their bounds and become 10 and 5, and 2147483648 is one above
  // INT32_MAX. 9007199254740993 is 2^53+1, which a double can't hold, so both ways of reading it
  // must round alike.
  const std::vector<SCase> cases = {
      {"0", -1e18, 1e18},  {"7", -1e18, 1e18},   {"0042", -1e18, 1e18},
      {"50", 0, 10},       {"3", 5, 10},         {"999999999999999", -1e18, 1e18},
      {"1234567890123456", -1e18, 1e18},         {"98765432109876543210", -1e18, 1e18},
      {"2147483648", INT32_MIN, INT32_MAX},      {"9007199254740993", -1e20, 1e20},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.text);
    // Multiplying by one keeps the value but makes the text more than digits, which gives the
    // result to compare the plain cell with.
    const double inFormula = eval.Evaluate(std::string(c.text) + "*1", 0, c.min, c.max);
    ASSERT_TRUE(Codes(eval).empty());
    const double plain = eval.Evaluate(c.text, 0, c.min, c.max);
    // The comparison is exact, so a difference in the last bit of a long number fails here.
    EXPECT_EQ(plain, inFormula);
    EXPECT_TRUE(Codes(eval).empty());
    EXPECT_FALSE(eval.errorFlag);
  }
  EXPECT_EQ(eval.Evaluate("50", 0, 0, 10), 10.0);
  EXPECT_EQ(eval.Evaluate("0042"), 42.0);
  // The base is bound for a plain number too, as for every evaluation.
  eval.Evaluate("5", 3);
  double base = 0;
  ASSERT_TRUE(eval.GetVariable("base", base));
  EXPECT_EQ(base, 3.0);
}

// The base each evaluation binds belongs to its evaluator: a copy binds its own, a new
// floor starts without one, and a defined "base" is the one the next evaluation sets.
TEST_F(CFormulaEvaluatorTest, EachEvaluatorBindsItsOwnBase) {
  eval.SetFloor(4, 0);
  EXPECT_EQ(eval.Evaluate("base+floor", 10), 14.0);
  CFormulaEvaluator copy = eval;
  // The copy carries the floor number along: 100 + 4. The original's base has to stay at 10
  // afterwards.
  EXPECT_EQ(copy.Evaluate("base+floor", 100), 104.0);
  double base = 0;
  ASSERT_TRUE(eval.GetVariable("base", base));
  EXPECT_EQ(base, 10.0);
  EXPECT_EQ(eval.Evaluate("base", 7), 7.0);
  ASSERT_TRUE(copy.GetVariable("base", base));
  EXPECT_EQ(base, 100.0);
  CFormulaEvaluator assigned;
  assigned = copy;
  EXPECT_EQ(assigned.Evaluate("base*2", 3), 6.0);
  ASSERT_TRUE(copy.GetVariable("base", base));
  EXPECT_EQ(base, 100.0);

  eval.SetFloor(5, 0);
  EXPECT_FALSE(eval.GetVariable("base", base));
  EXPECT_EQ(eval.Define("base\t1"), 0);
  // The 2 passed in replaces the defined 1: 2 + 5 = 7, where the defined value would have given 6.
  EXPECT_EQ(eval.Evaluate("base+floor", 2), 7.0);
  ASSERT_TRUE(eval.GetVariable("base", base));
  EXPECT_EQ(base, 2.0);
}

TEST_F(CFormulaEvaluatorTest, EmptyTextGivesOneWithErrorNineAndIsNotClamped) {
  // A clamp to 5..10 would have lifted the 1 to 5.
  EXPECT_EQ(eval.Evaluate("", 0, 5, 10), 1.0);
  ASSERT_EQ(eval.PendingErrors().size(), 1u);
  EXPECT_EQ(eval.PendingErrors()[0].code, 9);
  EXPECT_EQ(eval.PendingErrors()[0].text, "");
}

TEST_F(CFormulaEvaluatorTest, ErrorTextsCarryTheFormulaOrTheName) {
  eval.Evaluate("qq+1");
  ASSERT_EQ(eval.PendingErrors().size(), 3u);
  // One unknown name raises three errors: the syntax error and the closing "invalid formula" error
  // carry the whole text, and the one between them only the name.
  EXPECT_EQ(eval.PendingErrors()[0], (CFormulaEvaluator::SError{5, "qq+1"}));
  EXPECT_EQ(eval.PendingErrors()[1], (CFormulaEvaluator::SError{10, "qq"}));
  EXPECT_EQ(eval.PendingErrors()[2], (CFormulaEvaluator::SError{1, "qq+1"}));
  const std::vector<std::string> messages = eval.TakeErrorMessages();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0], SJ("構文エラー") + "(qq+1)");
  EXPECT_EQ(messages[1], SJ("定義されていない文字列です。") + "(qq)");
  EXPECT_EQ(messages[2], SJ("計算式が不正です。") + "(qq+1)");
  EXPECT_TRUE(eval.PendingErrors().empty());
  EXPECT_FALSE(eval.errorFlag);

  eval.Evaluate("");
  // With no formula to quote, the message has no brackets after it.
  EXPECT_EQ(eval.TakeErrorMessages(), std::vector<std::string>{SJ("数式がありません。")});
}

TEST_F(CFormulaEvaluatorTest, ReportErrorsWritesEachErrorUnderTheCurrentLine) {
  testsupport::TempDir dir;
  CErrorLog log;
  // The file and the source line must be set before reporting, because each entry starts with
  // them.
  log.SetLogFile(dir / "ErrorLog.txt");
  log.SetSource(4, "floor.txt");
  eval.Evaluate("10/0");
  eval.Evaluate("");
  eval.ReportErrors(log);
  EXPECT_TRUE(eval.PendingErrors().empty());
  EXPECT_FALSE(eval.errorFlag);
  // The log is stored as UTF-8, while the messages compared with it are CP932.
  const std::string text = sjis::FromUtf8(dir.Read("ErrorLog.txt"));
  const std::string expected = "floor.txt line 4:" + SJ("0による除算が行われました。") +
                               "(10/0)\r\nfloor.txt line 4:" + SJ("数式がありません。") + "\r\n";
  ASSERT_GE(text.size(), expected.size());
  // Only the end is compared, since other text comes before these two entries.
  EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
  // Reporting an empty queue writes nothing more.
  eval.ReportErrors(log);
  EXPECT_EQ(sjis::FromUtf8(dir.Read("ErrorLog.txt")), text);
}

TEST_F(CFormulaEvaluatorTest, BaseIsBoundForEachEvaluation) {
  EXPECT_DOUBLE_EQ(eval.Evaluate("base*1.5[max=999]", 10), 15);
  // 1000 * 1.5 is 1500, which the option cuts to 999.
  EXPECT_DOUBLE_EQ(eval.Evaluate("base*1.5[max=999]", 1000), 999);
  EXPECT_TRUE(eval.PendingErrors().empty());
}

TEST_F(CFormulaEvaluatorTest, NanIsNotClampedAndRaisesNoError) {
  // NaN compares false with either bound, so it passes through the 0..10 range unchanged.
  EXPECT_TRUE(std::isnan(eval.Evaluate("sqrt(-1)", 0, 0, 10)));
  EXPECT_TRUE(eval.PendingErrors().empty());
}

TEST_F(CFormulaEvaluatorTest, DeepNestingIsASyntaxErrorNotACrash) {
  const std::string opens(10000, '(');
  EXPECT_EQ(eval.Evaluate(opens + "1"), 0.0);
  ASSERT_FALSE(eval.PendingErrors().empty());
  // Only the first code is checked here; the two chains below must give the syntax error and
  // nothing else.
  EXPECT_EQ(eval.PendingErrors()[0].code, CFormulaEvaluator::kErrSyntax);
  eval.TakeErrorMessages();

  EXPECT_EQ(eval.Evaluate(std::string(10000, '-') + "1"), 0.0);
  EXPECT_EQ(Codes(eval), Errors{5});
  eval.TakeErrorMessages();

  // Functions and minus signs can nest without a single bracket, so this chain has to hit the cap
  // as well.
  std::string functions;
  for (int i = 0; i < 5000; ++i) functions += "abs-";
  EXPECT_EQ(eval.Evaluate(functions + "1"), 0.0);
  EXPECT_EQ(Codes(eval), Errors{5});
  eval.TakeErrorMessages();

  // Nesting within the cap still evaluates.
  const int depth = 100;
  EXPECT_DOUBLE_EQ(eval.Evaluate(std::string(depth, '(') + "2" + std::string(depth, ')')), 2);
  EXPECT_TRUE(eval.PendingErrors().empty());
  // The evaluator is usable after a too-deep formula.
  EXPECT_DOUBLE_EQ(eval.Evaluate("1+1"), 2);
}

TEST_F(CFormulaEvaluatorTest, RecordSwitchOffOnlySetsTheFlag) {
  eval.recordErrors = false;
  // The result is the same as with recording on; just the queue stays empty.
  EXPECT_DOUBLE_EQ(eval.Evaluate("10/0"), 10);
  EXPECT_TRUE(eval.PendingErrors().empty());
  EXPECT_TRUE(eval.errorFlag);
  eval.TakeErrorMessages();
  EXPECT_FALSE(eval.errorFlag);
}

TEST_F(CFormulaEvaluatorTest, DefineCreatesOnceAndKeepsAnExistingValue) {
  // The value is 7*2 = 14. Names ignore case, so the later "power" is the same variable: that call
  // returns 1 and the 14 stays.
  EXPECT_EQ(eval.Define("Power\tfloor*2"), 0);
  EXPECT_DOUBLE_EQ(eval.Evaluate("power+1"), 15);
  EXPECT_EQ(eval.Define("power\t1"), 1);
  EXPECT_DOUBLE_EQ(eval.Evaluate("POWER"), 14);
  // A name without a tab and formula is created as 0.
  EXPECT_EQ(eval.Define("zero"), 0);
  EXPECT_DOUBLE_EQ(eval.Evaluate("zero+3"), 3);
  const std::string japanese = sjis::FromUtf8("ちから");
  EXPECT_EQ(eval.Define(japanese + "\t5"), 0);
  EXPECT_DOUBLE_EQ(eval.Evaluate(japanese + "*2"), 10);
  EXPECT_EQ(eval.Define(""), 1);
  // Define keeps the spaces, so a function may be followed by a space.
  EXPECT_EQ(eval.Define("sq\tint 2.5^2"), 0);
  // "int" takes only the 2.5, giving 2^2 = 4; applied to the whole power it would give 6.
  EXPECT_DOUBLE_EQ(eval.Evaluate("sq"), 4);
  EXPECT_TRUE(eval.PendingErrors().empty());
}

TEST_F(CFormulaEvaluatorTest, SetVariableCreatesOnlyWhenAsked) {
  // The results are 1 for a missing variable that may not be created, 0 for a stored value and 2
  // for an empty name. An existing variable is overwritten even without the create switch, unlike
  // with Define.
  EXPECT_EQ(eval.SetVariable("Weapon", 3, false), 1);
  double v = 0;
  EXPECT_FALSE(eval.GetVariable("weapon", v));
  EXPECT_EQ(eval.SetVariable("Weapon", 3, true), 0);
  EXPECT_TRUE(eval.GetVariable("WEAPON", v));
  EXPECT_EQ(v, 3);
  EXPECT_EQ(eval.SetVariable("weapon", 4, false), 0);
  EXPECT_DOUBLE_EQ(eval.Evaluate("weapon"), 4);
  EXPECT_EQ(eval.SetVariable("", 1, true), 2);
}

TEST_F(CFormulaEvaluatorTest, FunctionNameWinsOverVariable) {
  eval.SetVariable("abs", 100, true);
  // Read as the variable, this would be 100 - 2 = 98.
  EXPECT_DOUBLE_EQ(eval.Evaluate("abs -2"), 2);
}

TEST_F(CFormulaEvaluatorTest, SetFloorForgetsEarlierVariables) {
  eval.SetVariable("x", 1, true);
  eval.SetFloor(3, 4);
  EXPECT_DOUBLE_EQ(eval.Evaluate("floor*10+bfloor"), 34);
  double v = 0;
  EXPECT_FALSE(eval.GetVariable("x", v));
}

TEST_F(CFormulaEvaluatorTest, EvaluateIntDropsFractionAndMapsNan) {
  int32_t field = 5;
  // The field's present value is the base and the result goes back into it: 5 * 2.9 = 14.5, stored
  // as 14.
  EXPECT_EQ(eval.EvaluateInt("base*2.9", field), 0);
  EXPECT_EQ(field, 14);
  // -3.5 loses its fraction towards zero and gives -3, where the formula function "int" would
  // round down to -4.
  eval.EvaluateInt("-7/2", field);
  EXPECT_EQ(field, -3);
  eval.EvaluateInt("sqrt(-1)", field);
  EXPECT_EQ(field, INT32_MIN);
  eval.EvaluateInt("10^12", field);
  EXPECT_EQ(field, INT32_MAX);
  // An option widening the bounds must not overflow the conversion.
  eval.EvaluateInt("10^12[max=1e20]", field);
  EXPECT_EQ(field, INT32_MAX);
  // Written as a subtraction because "-10^12" would be (-10)^12, a positive number.
  eval.EvaluateInt("0-10^12", field);
  EXPECT_EQ(field, INT32_MIN);
  eval.EvaluateInt("0-10^300[min=-1e308]", field);
  EXPECT_EQ(field, INT32_MIN);
  EXPECT_TRUE(eval.PendingErrors().empty());
}

TEST_F(CFormulaEvaluatorTest, EvaluateUintRefusesNegativeResults) {
  uint32_t field = 40;
  // 4000000040 is beyond INT32_MAX but fits the unsigned field.
  eval.EvaluateUint("base+4000000000", field);
  EXPECT_EQ(field, 4000000040u);
  field = 40;
  // 40 - 50 is -10: the field keeps its 40 and error 7 records the formula. Too large a result is
  // clamped instead, as the last check shows.
  eval.EvaluateUint("base-50", field);
  EXPECT_EQ(field, 40u);
  ASSERT_EQ(eval.PendingErrors().size(), 1u);
  EXPECT_EQ(eval.PendingErrors()[0], (CFormulaEvaluator::SError{7, "base-50"}));
  eval.EvaluateUint("10^12", field);
  EXPECT_EQ(field, UINT32_MAX);
}

}  // namespace
