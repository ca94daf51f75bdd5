// The system tables at start-up: every file of the game folder's data/text read and
// parsed into the item definitions, ability tables, recipes, monster types and camp shop
// list. It runs once per start, so the goal is modest: under 20 ms for the shipped tables.
// The name lookups the dungeon-table parsers make for every item and monster cell are
// measured beside it (goal: well under 1 microsecond each).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "items/system_data_loader.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "shell/file.h"

namespace {

void UseGameFolder() {
  static const bool once = [] {
    SetBaseFolder(std::string(VELMIRA_GAME_DIR) + "/");
    return true;
  }();
  (void)once;
}

void BM_LoadSystemData(benchmark::State& state) {
  UseGameFolder();
  for (auto _ : state) {
    auto data = std::make_unique<SSystemData>();
    const int result = LoadSystemData(*data);
    if (result != 0) {
      state.SkipWithError("the game folder's system tables did not load");
      break;
    }
    benchmark::DoNotOptimize(data->items.GetCount());
    SetNameLookup(nullptr);
  }
}
BENCHMARK(BM_LoadSystemData)->Unit(benchmark::kMillisecond);

void BM_NameLookups(benchmark::State& state) {
  UseGameFolder();
  auto data = std::make_unique<SSystemData>();
  if (LoadSystemData(*data) != 0) {
    state.SkipWithError("the game folder's system tables did not load");
    return;
  }
  std::vector<std::string> names;
  for (int kind = 0; kind < data->items.GetCount(); ++kind) {
    const std::string name = data->items.GetItemName(kind, true);
    if (!name.empty()) names.push_back(name);
  }
  for (int type = 0; type < data->monsters.GetTypeCount(); ++type) {
    const std::string name = data->monsters.GetMonsterName(type, true);
    if (!name.empty()) names.push_back(name);
  }
  names.push_back(sjis::FromUtf8("存在しない名前"));
  const INameLookup& lookup = GetNameLookup();
  size_t i = 0;
  for (auto _ : state) {
    const std::string& name = names[i++ % names.size()];
    benchmark::DoNotOptimize(lookup.GetItemKindByName(name));
    benchmark::DoNotOptimize(lookup.FindMonsterIdByName(name));
    benchmark::DoNotOptimize(lookup.LookupAbilityId(name));
  }
  SetNameLookup(nullptr);
}
BENCHMARK(BM_NameLookups);

}  // namespace
