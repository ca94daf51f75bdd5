/*
 * Evaluates the arithmetic formulas of table cells, which may use variables, functions and a
 * trailing option part such as [min=1,max=9]. Evaluate separates the options and passes the rest
 * to ParseExpressionText, which resets the parser state and descends from ParseExpression through
 * ParseTerm and ParsePower to ParseUnary, one level per operator precedence. They read from
 * GetToken and can hand back one token through m_pending. Errors do not stop a parse: a substitute
 * value is used and the error is kept until TakeErrorMessages. SetFloor empties the variables, so
 * it has to come before Define and SetVariable.
 */
#include "tables/formula_evaluator.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <utility>

#include "platform/sjis.h"
#include "tables/text_field.h"

namespace {

bool IsAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// Whole numbers of up to this many digits are below 2^53: their double is exact.
constexpr size_t kPlainDigitsMax = 15;

// Decimal numbers are read in the C locale whatever locale the GUI set, so "1.5" means
// the same on every machine.
double ToDouble(const std::string& text) {
  // Created on the first call and kept for the life of the process, so later conversions reuse it.
  static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return strtod_l(text.c_str(), nullptr, cLocale);
}

// Length of a decimal number at `pos`: digits, an optional fraction and an optional
// exponent (only when digits follow it). Hexadecimal, "inf" and "nan" are not numbers.
size_t ScanFormulaDecimal(const std::string& s, size_t pos, bool allowSign) {
  size_t i = pos;
  if (allowSign && i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  const size_t digitsStart = i;
  while (i < s.size() && IsDigit(s[i])) ++i;
  bool digits = i > digitsStart;
  if (i < s.size() && s[i] == '.') {
    size_t j = i + 1;
    while (j < s.size() && IsDigit(s[j])) ++j;
    // Digits on either side of the point are enough: "5." and ".5" are numbers, a lone "." is not.
    if (j > i + 1 || digits) {
      digits = digits || j > i + 1;
      i = j;
    }
  }
  if (!digits) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
    const size_t expDigits = j;
    while (j < s.size() && IsDigit(s[j])) ++j;
    // Without exponent digits the "e" stays unread: "2e" has length 1.
    if (j > expDigits) i = j;
  }
  return i - pos;
}

// The text with every space and line feed removed.
std::string WithoutSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Dropping spaces joins what they separated, so "1 2" becomes 12. Tabs and carriage returns
    // stay and are skipped by GetToken.
    if (c != ' ' && c != '\n') out.push_back(c);
  }
  return out;
}

// Splits at `delim` (never a trail byte: callers only split at ASCII punctuation below
// 0x40, which no trail byte can be).
std::vector<std::string> SplitAll(std::string_view text, char delim) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t p = text.find(delim, start);
    if (p == std::string_view::npos) {
      // The last piece is added even when empty, so the result has at least one element.
      parts.emplace_back(text.substr(start));
      break;
    }
    parts.emplace_back(text.substr(start, p - start));
    start = p + 1;
  }
  return parts;
}

}  // namespace

CFormulaEvaluator::CFormulaEvaluator() = default;

// The token of a function name (lower case), kTokEnd for a name that is none. A fixed
// list: every table load makes evaluators, which need not each build a map of eight.
int CFormulaEvaluator::FunctionToken(std::string_view name) {
  static constexpr std::pair<std::string_view, int> kFunctions[] = {
      {"sqrt", kTokSqrt}, {"log", kTokLog}, {"log10", kTokLog10}, {"exp", kTokExp},
      {"abs", kTokAbs},   {"int", kTokInt}, {"ceil", kTokCeil},   {"round", kTokRound}};
  for (const auto& [word, token] : kFunctions)
    if (word == name) return token;
  return kTokEnd;
}

const std::string& CFormulaEvaluator::MessageOf(int code) {
  static const std::string kNoMessage;
  switch (code) {
    case kErrInvalid: return SJ("計算式が不正です。");
    case kErrDivideByZero: return SJ("0による除算が行われました。");
    case kErrLogDomain: return SJ("対数関数は正数のみ有効です。");
    case kErrUnclosed: return SJ("()が閉じられていません。");
    case kErrSyntax: return SJ("構文エラー");
    case kErrOption: return SJ("オプション指定が正しくありません。");
    case kErrNegativeUnsigned: return SJ("符号なしの値に負数が指定されました。");
    case kErrEmpty: return SJ("数式がありません。");
    case kErrUndefinedName: return SJ("定義されていない文字列です。");
    default: return kNoMessage;
  }
}

void CFormulaEvaluator::AddError(int code, const std::string& text) {
  // Set even when recordErrors is off, so a failure can be noticed without its message being
  // stored.
  errorFlag = true;
  if (recordErrors) m_errors.push_back(SError{code, text});
}

void CFormulaEvaluator::AddParseError(int code, const std::string& text) {
  // Once the nesting cap was hit, the unwinding levels would each report a missing
  // ")": one syntax error says it all.
  if (m_tooDeep) return;
  AddError(code, text);
}

std::vector<std::string> CFormulaEvaluator::TakeErrorMessages() {
  std::vector<std::string> messages;
  for (const SError& e : m_errors) {
    std::string m = MessageOf(e.code);
    if (!e.text.empty()) m += "(" + e.text + ")";
    if (!m.empty()) messages.push_back(std::move(m));
  }
  m_errors.clear();
  errorFlag = false;
  return messages;
}

void CFormulaEvaluator::SetFloor(int floor, int bfloor) {
  m_variables.clear();
  // The pointer leads into m_variables, whose "base" entry the clear has just destroyed; keeping
  // it would make SetBase write to freed memory.
  m_base.value = nullptr;
  m_variables["floor"] = floor;
  m_variables["bfloor"] = bfloor;
}

void CFormulaEvaluator::SetBase(double value) {
  // Looks the entry up once per SetFloor and then writes through the pointer, which needs a
  // container whose entries stay in place as others are added.
  if (m_base.value == nullptr) m_base.value = &m_variables["base"];
  *m_base.value = value;
}

bool CFormulaEvaluator::GetVariable(const std::string& name, double& value) const {
  const auto it = m_variables.find(sjis::ToLowerAscii(name));
  if (it == m_variables.end()) return false;
  value = it->second;
  return true;
}

// Reads a name and an optional formula for its value. Returns 1 and changes nothing when the name
// is empty or already defined, otherwise 0, even if the formula had errors.
int CFormulaEvaluator::Define(const std::string& text) {
  const std::string lower = sjis::ToLowerAscii(text);
  std::string_view cursor = lower;
  const std::string name = ReadTextField(cursor);
  // A nameless variable could never be referred to.
  if (name.empty() || m_variables.count(name) != 0) return 1;
  double value = 0.0;
  if (!cursor.empty()) {
    const std::string expression(cursor);
    value = ParseExpressionText(expression, expression);
  }
  // Stored only after the formula is evaluated, so a definition can use earlier variables but not
  // itself.
  m_variables[name] = value;
  return 0;
}

// Returns 0 when the value is set, 1 when the variable is absent and create is off, and 2 when
// Define left no entry under this name, as with an empty one.
int CFormulaEvaluator::SetVariable(const std::string& name, double value, bool create) {
  const std::string lower = sjis::ToLowerAscii(name);
  auto it = m_variables.find(lower);
  if (it == m_variables.end()) {
    if (!create) return 1;
    Define(lower);
    it = m_variables.find(lower);
    if (it == m_variables.end()) return 2;
  }
  it->second = value;
  return 0;
}

double CFormulaEvaluator::Evaluate(const std::string& text, double base, double min,
                                   double max) {
  if (text.empty()) {
    AddError(kErrEmpty, std::string());
    return 1.0;
  }
  // Must come before the parse, since the formula may name "base".
  SetBase(base);
  // Most cells are a plain whole number: it reads as itself (digits alone hold no name,
  // option or operator, and up to 15 of them convert exactly), so the copies and the
  // parse of the general path are left out.
  if (text.size() <= kPlainDigitsMax &&
      std::all_of(text.begin(), text.end(), [](char c) { return IsDigit(static_cast<unsigned char>(c)); })) {
    int64_t whole = 0;
    for (char c : text) whole = whole * 10 + (c - '0');
    double result = static_cast<double>(whole);
    // Leaves the parser state as the general path would after reading one number.
    m_number = result;
    m_pending = -1;
    m_tooDeep = false;
    if (min > result) result = min;
    if (max < result) result = max;
    return result;
  }
  // The search must know the encoding because the byte of "[" can also be the second half of a
  // Shift-JIS character.
  const size_t bracket = sjis::Find(text, "[");
  const std::string expression =
      WithoutSpaces(std::string_view(text).substr(0, bracket == std::string::npos
                                                         ? text.size() : bracket));
  if (bracket != std::string::npos) {
    for (const std::string& raw : SplitAll(std::string_view(text).substr(bracket + 1), ',')) {
      const std::string item = WithoutSpaces(raw);
      const size_t eq = item.find('=');
      // Without "=" the whole item is the key and the value stays 0, so "min" in "[min,max=5]"
      // means min=0.
      const std::string key = item.substr(0, eq);
      if (key.empty() || key == "]") continue;
      double value = 0.0;
      if (eq != std::string::npos) {
        const std::string rest = item.substr(eq + 1);
        // Only the leading number is read, so the "]" in "5]" is ignored and no closing bracket is
        // required.
        const size_t len = ScanFormulaDecimal(rest, 0, true);
        if (len > 0) value = ToDouble(rest.substr(0, len));
      }
      if (key == "min") {
        min = value;
      } else if (key == "max") {
        max = value;
      } else {
        AddError(kErrOption, key);
      }
    }
  }
  double result = ParseExpressionText(expression, text);
  // NaN, such as from sqrt(0-1), is returned unclamped. For other results max is applied last and
  // wins over a larger min: min=5,max=3 gives 3.
  if (!std::isnan(result)) {
    if (min > result) result = min;
    if (max < result) result = max;
  }
  return result;
}

double CFormulaEvaluator::ParseExpressionText(const std::string& expression,
                                              const std::string& errorText) {
  m_formula = errorText;
  m_expr = expression;
  m_pos = 0;
  m_pending = -1;
  m_number = 0.0;
  m_tooDeep = false;
  const double value = ParseExpression(0);
  // Whatever is left (an extra ")" or a second number) is ignored.
  m_pending = -1;
  m_tooDeep = false;
  return value;
}

bool CFormulaEvaluator::AtEnd() const {
  // A token handed back counts as remaining input even when m_pos is at the end. In "2+" this lets
  // ParseExpression see the "+" and report the missing operand.
  if (m_pending > 0) return false;
  if (m_pending == kTokEnd) return true;
  for (size_t i = m_pos; i < m_expr.size(); ++i) {
    const char c = m_expr[i];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
  }
  return true;
}

int CFormulaEvaluator::GetToken() {
  if (m_pending != -1) {
    const int t = m_pending;
    m_pending = -1;
    return t;
  }
  const std::string& s = m_expr;
  while (m_pos < s.size() &&
         (s[m_pos] == ' ' || s[m_pos] == '\t' || s[m_pos] == '\n' || s[m_pos] == '\r')) {
    ++m_pos;
  }
  if (m_pos >= s.size()) return kTokEnd;
  const unsigned char c = static_cast<unsigned char>(s[m_pos]);
  switch (c) {
    case '%': ++m_pos; return kTokMod;
    case '(': ++m_pos; return kTokOpen;
    case ')': ++m_pos; return kTokClose;
    case '*': ++m_pos; return kTokMul;
    case '+': ++m_pos; return kTokPlus;
    case '-': ++m_pos; return kTokMinus;
    case '/': ++m_pos; return kTokDiv;
    case '^': ++m_pos; return kTokPow;
    default: break;
  }
  if (IsDigit(c)) {
    // The sign is left out, so the "-" in "3-2" stays an operator.
    const size_t len = ScanFormulaDecimal(s, m_pos, false);
    m_number = ToDouble(s.substr(m_pos, len));
    m_pos += len;
    return kTokNumber;
  }
  if (sjis::IsLeadByte(c) || IsAsciiLetter(c)) {
    const size_t start = m_pos;
    while (m_pos < s.size()) {
      const unsigned char d = static_cast<unsigned char>(s[m_pos]);
      if (sjis::IsLeadByte(d)) {
        // Both bytes are skipped together because the second may look like ASCII punctuation and
        // would end the name early. A lead byte at the very end advances by one, keeping m_pos
        // within the text.
        m_pos += (m_pos + 1 < s.size()) ? 2 : 1;
      } else if (IsAsciiLetter(d) || IsDigit(d)) {
        ++m_pos;
      } else {
        break;
      }
    }
    const std::string name = sjis::ToLowerAscii(std::string_view(s).substr(start, m_pos - start));
    if (!sjis::IsLeadByte(c)) {
      // Functions are matched before variables, so a variable called "log" cannot be read in a
      // formula.
      if (const int token = FunctionToken(name); token != kTokEnd) return token;
    }
    const auto v = m_variables.find(name);
    if (v != m_variables.end()) {
      // A variable is returned as a number token, so the parser treats it like a literal.
      m_number = v->second;
      return kTokNumber;
    }
    AddParseError(kErrSyntax, m_formula);
    if (!sjis::IsLeadByte(c)) AddParseError(kErrUndefinedName, name);
    return kTokBad;
  }
  // Steps over the unknown byte so that the parse moves on.
  ++m_pos;
  AddParseError(kErrSyntax, m_formula);
  return kTokBad;
}

// Ends the parse once nesting reaches kMaxDepth. The error goes in before m_tooDeep is set, which
// then silences AddParseError; moving m_pos to the end makes the callers' loops stop as they
// unwind.
void CFormulaEvaluator::RaiseTooDeep() {
  if (!m_tooDeep) AddError(kErrSyntax, m_formula);
  m_tooDeep = true;
  m_pos = m_expr.size();
  m_pending = -1;
}

// Adds and subtracts from left to right: 10-3-2 is 5. The depth is passed on unchanged because
// only ParseUnary nests.
double CFormulaEvaluator::ParseExpression(int depth) {
  double value = ParseTerm(depth);
  while (!AtEnd()) {
    const int t = GetToken();
    if (t == kTokPlus) {
      value += ParseTerm(depth);
    } else if (t == kTokMinus) {
      value -= ParseTerm(depth);
    } else {
      // Handed back for the caller: a ")" goes up to the ParseUnary that opened the bracket.
      UngetToken(t);
      break;
    }
  }
  return value;
}

double CFormulaEvaluator::ParseTerm(int depth) {
  double value = ParsePower(depth);
  while (!AtEnd()) {
    const int t = GetToken();
    if (t == kTokMul) {
      value *= ParsePower(depth);
    } else if (t == kTokDiv) {
      double divisor = ParsePower(depth);
      if (divisor == 0.0) {
        AddParseError(kErrDivideByZero, m_formula);
        // Dividing by 1 keeps the left value, so 7/0 gives 7 along with the error.
        divisor = 1.0;
      }
      value /= divisor;
    } else if (t == kTokMod) {
      // Integer remainder with the dividend's sign; fmod of the truncated operands gives
      // exactly that without the overflow an int conversion would risk.
      double divisor = std::trunc(ParsePower(depth));
      // Tested after truncation, so 7%0.5 also counts as division by zero and gives 0.
      if (divisor == 0.0) {
        AddParseError(kErrDivideByZero, m_formula);
        divisor = 1.0;
      }
      // For -7.5%3 this is fmod(-7, 3), which is -1.
      value = std::fmod(std::trunc(value), divisor);
      if (value == 0.0) value = 0.0;  // no negative zero
    } else {
      UngetToken(t);
      break;
    }
  }
  return value;
}

// Powers group from the left, so 2^3^2 is 8^2 = 64. ParseUnary takes the sign first, so -2^2 is 4.
double CFormulaEvaluator::ParsePower(int depth) {
  double value = ParseUnary(depth);
  while (!AtEnd()) {
    const int t = GetToken();
    if (t == kTokPow) {
      value = std::pow(value, ParseUnary(depth));
    } else {
      UngetToken(t);
      break;
    }
  }
  return value;
}

// Reads one operand: a number, a negation, a bracket or a function. Each of the last three adds a
// level of depth, so long runs of "-" are capped too. A function takes just the next operand, so
// sqrt(9)^2 squares the root and gives 9.
double CFormulaEvaluator::ParseUnary(int depth) {
  if (m_tooDeep) return 0.0;
  if (depth >= kMaxDepth) {
    RaiseTooDeep();
    return 0.0;
  }
  const int t = GetToken();
  switch (t) {
    case kTokNumber:
      return m_number;
    case kTokMinus:
      return -ParseUnary(depth + 1);
    case kTokOpen: {
      const double value = ParseExpression(depth + 1);
      const int close = GetToken();
      if (close != kTokClose) {
        AddParseError(kErrUnclosed, m_formula);
        // The token is handed back so that the outer levels still see it; the unclosed group
        // itself counts as 0.
        UngetToken(close);
        return 0.0;
      }
      return value;
    }
    case kTokSqrt: return std::sqrt(ParseUnary(depth + 1));
    case kTokLog:
    case kTokLog10: {
      const double arg = ParseUnary(depth + 1);
      // Written as a negation so that NaN is rejected as well as zero and negative numbers.
      if (!(arg > 0.0)) {
        AddParseError(kErrLogDomain, m_formula);
        return 0.0;
      }
      return t == kTokLog ? std::log(arg) : std::log10(arg);
    }
    case kTokExp: return std::exp(ParseUnary(depth + 1));
    case kTokAbs: return std::fabs(ParseUnary(depth + 1));
    // Rounds down rather than toward zero: int(-1.5) is -2.
    case kTokInt: return std::floor(ParseUnary(depth + 1));
    case kTokCeil: return std::ceil(ParseUnary(depth + 1));
    // Halves go up: 2.5 becomes 3 and -2.5 becomes -2.
    case kTokRound: return std::floor(ParseUnary(depth + 1) + 0.5);
    default:
      // Reached for a missing operand and for a leading "+", which is not a sign here: "+5"
      // reports the error and gives 0.
      AddParseError(kErrInvalid, m_formula);
      return 0.0;
  }
}
