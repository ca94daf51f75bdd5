/*
 * Holds one process-wide pointer to the installed name lookup. While it is null, readers get a
 * built-in object that answers each query with that query's "unknown" value, so they never have to
 * test for a missing lookup.
 */
#include "tables/name_lookup.h"
#include "tables/no_id.h"

namespace {

class CUnknownNames final : public INameLookup {
 public:
  uint16_t GetItemKindByName(const std::string&) const override { return kNoId; }
  int GetItemCategoryNumber(const std::string&) const override { return 0; }
  uint16_t FindMonsterIdByName(const std::string&) const override { return kNoId; }
  uint16_t LookupAbilityId(const std::string&) const override { return kNoId; }
  int GetCompanionCode(const std::string&) const override { return 255; }
  uint32_t ParseMonsterAttribute(const std::string&) const override { return 0; }
  int ParseInitialSleep(const std::string&) const override { return -1; }
};

const CUnknownNames g_unknownNames;
const INameLookup* g_lookup = nullptr;
uint64_t g_generation = 1;

}  // namespace

const INameLookup* SetNameLookup(const INameLookup* lookup) {
  const INameLookup* previous = g_lookup;
  g_lookup = lookup;
  // Putting an earlier lookup back raises the number too, so install and restore take it from 1 to
  // 3, not back to 1.
  ++g_generation;
  return previous;
}

uint64_t GetNameLookupGeneration() { return g_generation; }

const INameLookup& GetNameLookup() {
  return g_lookup != nullptr ? *g_lookup : static_cast<const INameLookup&>(g_unknownNames);
}
