#include "shell/error_log.h"
#include "tables/formula_evaluator.h"

void CFormulaEvaluator::ReportErrors(CErrorLog& log) {
  // Asked after every table line, which almost never leaves an error behind.
  if (m_errors.empty()) {
    errorFlag = false;
    return;
  }
  for (const std::string& message : TakeErrorMessages()) log.Report(message);
}
