// An error log entry that a table cell earns from its text alone (an unknown name, a bad
// option word). A row read once for every floor keeps its entries and writes them each
// time the row is used, where reading the text would have written them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CErrorLog;

struct SLogNote {
  enum Kind : uint8_t { kReport, kReportDetail, kWriteLine };
  Kind kind = kReport;
  std::string message;
  std::string detail;

  void WriteTo(CErrorLog& log) const;
  bool operator==(const SLogNote&) const = default;
};

void WriteNotes(const std::vector<SLogNote>& notes, CErrorLog& log);
