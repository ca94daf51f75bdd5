#include "game/cache_check.h"

namespace cachecheck {

namespace {
SReport g_report;
}  // namespace

void SetOn(bool on) { g_on = on; }

bool Compare(const char* cache, long long kept, long long rebuilt) {
  ++g_report.checks;
  ++g_report.checksByCache[cache];
  if (kept == rebuilt) return true;
  if (g_report.differences++ == 0)
    g_report.first = std::string(cache) + ": kept " + std::to_string(kept) + ", worked out anew " +
                     std::to_string(rebuilt);
  return false;
}

const SReport& Report() { return g_report; }

void ResetReport() { g_report = SReport{}; }

}  // namespace cachecheck
