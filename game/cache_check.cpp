#include "game/cache_check.h"

#include "tables/dungeon_tables.h"

namespace cachecheck {

namespace {
SReport g_report;
}  // namespace

namespace {
// A kept parse of a creature table, or the rows kept from a table's text, against the
// ones made anew: 1 when they are equal.
void CompareKeptParse(const char* table, bool same) { Compare(table, same ? 1 : 0, 1); }
}  // namespace

void SetOn(bool on) {
  g_on = on;
  SDungeonTables::SetKeptParseCheck(on ? &CompareKeptParse : nullptr);
  SDungeonData::SetKeptRowsCheck(on ? &CompareKeptParse : nullptr);
}

bool Compare(const char* cache, long long kept, long long rebuilt) {
  ++g_report.checks;
  const auto known = g_report.checksByCache.find(std::string_view(cache));
  if (known != g_report.checksByCache.end())
    ++known->second;
  else
    g_report.checksByCache.emplace(cache, 1);
  if (kept == rebuilt) return true;
  if (g_report.differences++ == 0)
    g_report.first = std::string(cache) + ": kept " + std::to_string(kept) + ", worked out anew " +
                     std::to_string(rebuilt);
  return false;
}

const SReport& Report() { return g_report; }

void ResetReport() { g_report = SReport{}; }

}  // namespace cachecheck
