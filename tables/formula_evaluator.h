// Numeric cells of the dungeon tables may hold formulas (floor*2+5,
// round(sqrt(bfloor)*3), base*1.5[max=999]). The evaluator computes them in double with
// named variables and eight functions. Errors never stop an evaluation: the failed
// operand counts as 0 (1 as a divisor, 1 for an empty text) and every error is queued
// with a code and a text for the caller to log after the line that caused it.
#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class CErrorLog;
struct SValueModifierList;
struct SBoundedRange;
struct SChance;

class CFormulaEvaluator {
 public:
  // Error codes; 8 is never raised.
  enum ErrorCode : int {
    kErrInvalid = 1,          // an operand was expected
    kErrDivideByZero = 2,
    kErrLogDomain = 3,        // log or log10 of a value not above 0
    kErrUnclosed = 4,         // "(" without ")"
    kErrSyntax = 5,           // a character or name that starts no token; too deep nesting
    kErrOption = 6,           // a bad option key or limit
    kErrNegativeUnsigned = 7,
    kErrEmpty = 9,
    kErrUndefinedName = 10,
  };
  struct SError {
    int code = 0;
    std::string text;
    bool operator==(const SError&) const = default;
  };
  // Parentheses, signs and functions nest at most this deep; deeper input is a syntax
  // error whose operand counts as 0.
  static constexpr int kMaxDepth = 256;

  CFormulaEvaluator();

  // Removes every variable, then creates "floor" and "bfloor".
  void SetFloor(int floor, int bfloor);
  // Sets "base", creating it when missing.
  void SetBase(double value);
  // "NAME<TAB>expression" (the whole text lower-cased; no expression means 0). Creates
  // the variable and returns 0; an existing name is left unchanged and 1 is returned.
  int Define(const std::string& text);
  // Sets an existing variable (0); a missing one is created when `create` is set (0),
  // else nothing happens (1).
  int SetVariable(const std::string& name, double value, bool create);
  // Value of a variable (lower-cased name); false when there is none.
  bool GetVariable(const std::string& name, double& value) const;

  // Evaluates a formula with an optional "[min=..,max=..]" suffix and clamps the result
  // into [min, max] (min first, then max; a NaN is not clamped). An empty text gives 1
  // and error 9.
  double Evaluate(const std::string& text, double base = 0.0,
                  double min = -std::numeric_limits<double>::max(),
                  double max = std::numeric_limits<double>::max());
  // Evaluate with the field as base and the int bounds; the fraction is dropped and a
  // NaN becomes INT32_MIN. Returns 0.
  int EvaluateInt(const std::string& text, int32_t& field);
  // Evaluate with the field as base and bounds [INT32_MIN, UINT32_MAX]; a negative
  // result queues error 7 and leaves the field. Returns 0.
  int EvaluateUint(const std::string& text, uint32_t& field);

  // Modifier cell: items separated by ";" (at most 16), each "base" (the list's
  // previous items) or [op]"="formula["{lmin=..,lmax=..}"]. The list's clamp is kept.
  void ParseModifierList(const std::string& cell, SValueModifierList& list);
  // Range cell: "value" or "min,max[,count]", limited by the range's bounds.
  void ParseRange(const std::string& cell, SBoundedRange& range);
  // Chance cell: "numerator[,denominator]"; without a denominator it is 100.
  void ParseChance(const std::string& cell, SChance& chance);

  // Writes every queued error, oldest first, to the log as its message followed by
  // "(text)" when the text is not empty; then the queue is empty and the flag clear.
  void ReportErrors(CErrorLog& log);
  // The same messages handed back instead of logged (queue emptied, flag cleared).
  std::vector<std::string> TakeErrorMessages();
  // Errors not yet reported, oldest first.
  const std::deque<SError>& PendingErrors() const { return m_errors; }
  // Queues an error (when recording) and sets the error flag.
  void AddError(int code, const std::string& text);
  // Message of an error code; empty for a code without one.
  static const std::string& MessageOf(int code);

  // When false, errors only set the error flag and are not queued.
  bool recordErrors = true;
  // An error happened since the last ReportErrors / TakeErrorMessages.
  bool errorFlag = false;

 private:
  enum Token : int {
    kTokEnd = 0, kTokNumber = 1, kTokPlus = 3, kTokMinus = 4, kTokMul = 5, kTokDiv = 6,
    kTokPow = 7, kTokMod = 8, kTokOpen = 9, kTokClose = 10, kTokBad = 11,
    kTokSqrt = 13, kTokLog = 14, kTokLog10 = 15, kTokExp = 16, kTokAbs = 17, kTokInt = 18,
    kTokCeil = 19, kTokRound = 20,
  };

  static int FunctionToken(std::string_view name);
  double ParseExpressionText(const std::string& expression, const std::string& errorText);
  int GetToken();
  void UngetToken(int token) { m_pending = token; }
  bool AtEnd() const;
  double ParseExpression(int depth);
  double ParseTerm(int depth);
  double ParsePower(int depth);
  double ParseUnary(int depth);
  void RaiseTooDeep();
  void AddParseError(int code, const std::string& text);

  std::map<std::string, double> m_variables;
  // Where "base" is held in m_variables once it exists: every cell sets it. A map keeps
  // its entries in place until they are erased, which only SetFloor does; a copied
  // evaluator finds its own.
  struct SBaseSlot {
    double* value = nullptr;
    SBaseSlot() = default;
    SBaseSlot(const SBaseSlot&) {}
    SBaseSlot& operator=(const SBaseSlot&) {
      value = nullptr;
      return *this;
    }
  };
  SBaseSlot m_base;
  std::deque<SError> m_errors;
  std::string m_formula;  // text attached to the errors of the current evaluation
  std::string m_expr;     // expression being tokenised
  size_t m_pos = 0;
  int m_pending = -1;
  double m_number = 0.0;
  bool m_tooDeep = false;  // set once the nesting cap is hit; the rest is skipped
};
