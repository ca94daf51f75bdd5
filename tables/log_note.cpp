/*
 * Writes stored log entries to the error log in their order, each through the call that its kind
 * selects.
 */
#include "tables/log_note.h"

#include "shell/error_log.h"

void SLogNote::WriteTo(CErrorLog& log) const {
  switch (kind) {
    case kReport: log.Report(message); break;
    case kReportDetail: log.ReportDetail(message, detail); break;
    case kWriteLine: log.WriteLine(message); break;
  }
}

void WriteNotes(const std::vector<SLogNote>& notes, CErrorLog& log) {
  for (const SLogNote& note : notes) note.WriteTo(log);
}
