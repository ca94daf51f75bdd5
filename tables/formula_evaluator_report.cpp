#include "shell/error_log.h"
#include "tables/formula_evaluator.h"

void CFormulaEvaluator::ReportErrors(CErrorLog& log) {
  for (const std::string& message : TakeErrorMessages()) log.Report(message);
}
