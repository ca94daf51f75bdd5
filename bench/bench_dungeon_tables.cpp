// Loading all nine tables of a dungeon for one floor, as a run start or a replay does:
// the text of the same dungeon is kept, so the cost is the resets, the preprocessor and
// the evaluation of every row. The goal: under 2 ms for the nine tables. The fixture
// tower of the table tests is used, with the names its rows refer to; the shipped first
// dungeon is measured beside it, with the shipped system tables behind its names, when the
// build's data folder holds it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

#include "items/system_data_loader.h"
#include "items/system_definition_services.h"
#include "platform/sjis.h"
#include "shell/error_log.h"
#include "shell/file.h"
#include "tables/dungeon_table_host.h"
#include "tables/dungeon_table_services.h"
#include "tables/dungeon_tables.h"
#include "tables/name_lookup.h"

namespace {

namespace fs = std::filesystem;

// The names of the fixture tower: a few items with their definitions, traps, monsters and
// abilities.
class BenchNames : public INameLookup {
 public:
  BenchNames() {
    const std::pair<const char*, int> items[] = {
        {"鉄の剣", 1}, {"銅の剣", 2}, {"木の盾", 50}, {"おにぎり", 106}, {"薬草", 200},
        {"落とし穴", 325}, {"地雷", 326}, {"毒矢", 327}, {"睡眠ガス", 340}};
    for (const auto& [name, kind] : items) items_[sjis::FromUtf8(name)] = kind;
    const std::pair<const char*, int> categories[] = {
        {"武器", 1}, {"盾", 2}, {"食料", 4}, {"草", 5}, {"魂の壺", 13}, {"罠", 17}};
    for (const auto& [name, n] : categories) categories_[sjis::FromUtf8(name)] = n;
    const std::pair<const char*, int> monsters[] = {
        {"スライム", 28}, {"大スライム", 29}, {"ドラゴン", 40}};
    for (const auto& [name, id] : monsters) monsters_[sjis::FromUtf8(name)] = id;
    skills_[sjis::FromUtf8("炎の息")] = 400;
    skills_[sjis::FromUtf8("回復")] = 401;
  }
  uint16_t GetItemKindByName(const std::string& name) const override {
    return static_cast<uint16_t>(Find(items_, name, 0xFFFF));
  }
  int GetItemCategoryNumber(const std::string& name) const override {
    return Find(categories_, name, 0);
  }
  uint16_t FindMonsterIdByName(const std::string& name) const override {
    return static_cast<uint16_t>(Find(monsters_, name, 0xFFFF));
  }
  uint16_t LookupAbilityId(const std::string& name) const override {
    const int kind = Find(items_, name, 0xFFFF);
    return static_cast<uint16_t>(kind != 0xFFFF ? kind : Find(skills_, name, 0xFFFF));
  }
  int GetCompanionCode(const std::string&) const override { return 255; }
  uint32_t ParseMonsterAttribute(const std::string&) const override { return 0; }
  int ParseInitialSleep(const std::string&) const override { return -1; }

 private:
  static int Find(const std::map<std::string, int>& m, const std::string& k, int none) {
    const auto it = m.find(k);
    return it == m.end() ? none : it->second;
  }
  std::map<std::string, int> items_, categories_, monsters_, skills_;
};

class BenchHost : public IDungeonTableHost, public IDungeonTableServices {
 public:
  BenchHost(std::string dungeon, bool builtin) : dungeon_(std::move(dungeon)), builtin_(builtin) {}
  std::string GetDungeonName() const override { return dungeon_; }
  int GetFloor() const override { return floor; }
  int GetSubFloor() const override { return 0; }
  std::string GetBaseDungeonName() const override { return tables.header.baseDungeon; }
  bool IsBuiltinDungeon(const std::string&) const override { return builtin_; }
  std::string GetReplayFolder() const override { return std::string(); }
  CErrorLog& GetErrorLog() override { return log_; }
  void ShowErrorBox(const std::string&) override {}

  const SDungeonFloorData* GetFloorTable() const override { return &tables.floor; }
  const SDungeonBaseData* GetBaseTable() const override { return &tables.base; }
  bool GetItemDef(uint16_t kind, bool, SItemDefFields& out) const override {
    // Weapons 1-49, shields 50-99, food 100-149, grass 150-324, traps 325 on.
    out = SItemDefFields();
    out.category = kind < 50 ? 1 : kind < 100 ? 2 : kind < 150 ? 4 : kind < 325 ? 5 : 17;
    out.rank = static_cast<uint16_t>(kind % 3 + 1);
    out.appearWeight = 10;
    return kind < 355;
  }
  int GetMapImageNumber(const std::string&) const override { return 1; }
  bool GetMonsterRecord(uint16_t, SMonsterFields& out) const override {
    out = SMonsterFields();
    return true;
  }

  SDungeonTables tables;
  int floor = 1;

 private:
  std::string dungeon_;
  bool builtin_;
  CErrorLog log_;
};

// A temp game folder holding the fixture tower as the game reads it (CP932, CR LF).
class TowerFolder {
 public:
  TowerFolder() {
    folder_ = fs::temp_directory_path() /
              ("bench_dungeon_tables_" + std::to_string(static_cast<long>(::getpid())));
    const fs::path source = fs::path(VELMIRA_FIXTURES) / "tables" / "dungeon_tables" / "sample";
    for (const auto& entry : fs::directory_iterator(source)) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      std::string cp932;
      sjis::FromUtf8(text.str(), cp932);
      std::string crlf;
      for (char c : cp932) {
        if (c == '\n') crlf += "\r\n";
        else crlf.push_back(c);
      }
      const fs::path target = folder_ / "dungeon" / "Tower" / entry.path().filename();
      fs::create_directories(target.parent_path());
      std::ofstream(target, std::ios::binary) << crlf;
    }
    CFile::SetBaseFolder(folder_.string() + "/");
    previous_ = SetNameLookup(&names_);
  }
  ~TowerFolder() {
    SetNameLookup(previous_);
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

 private:
  fs::path folder_;
  BenchNames names_;
  const INameLookup* previous_ = nullptr;
};

void BM_NineTablesForOneFloor(benchmark::State& state) {
  TowerFolder files;
  BenchHost host("Tower", false);
  if (host.tables.LoadAll(host, "") != 0) state.SkipWithError("the tower did not load");
  for (auto _ : state) {
    host.floor = host.floor % 12 + 1;
    benchmark::DoNotOptimize(host.tables.LoadAll(host, ""));
    benchmark::DoNotOptimize(host.tables.monster.effectiveFloor);
  }
  if (!host.GetErrorLog().IsFirstWrite()) state.SkipWithError("the tower logged errors");
}
BENCHMARK(BM_NineTablesForOneFloor)->Unit(benchmark::kMicrosecond);

void BM_FloorChange(benchmark::State& state) {
  TowerFolder files;
  BenchHost host("Tower", false);
  host.tables.LoadAll(host, "");
  for (auto _ : state) {
    host.floor = host.floor % 12 + 1;
    benchmark::DoNotOptimize(host.tables.LoadFloor(host, ""));
  }
}
BENCHMARK(BM_FloorChange)->Unit(benchmark::kMicrosecond);

// The first dungeon as the game reads it: the shipped system tables answer every name and
// definition its rows use, so each row does its full work.
class ShippedHost : public IDungeonTableHost, public CSystemDefinitionServices {
 public:
  explicit ShippedHost(SSystemData& data) : CSystemDefinitionServices(data) {}
  std::string GetDungeonName() const override { return sjis::FromUtf8("初心の迷宮"); }
  int GetFloor() const override { return floor; }
  int GetSubFloor() const override { return 0; }
  std::string GetBaseDungeonName() const override { return tables.header.baseDungeon; }
  bool IsBuiltinDungeon(const std::string&) const override { return true; }
  std::string GetReplayFolder() const override { return std::string(); }
  CErrorLog& GetErrorLog() override { return log_; }
  void ShowErrorBox(const std::string&) override {}

  const SDungeonFloorData* GetFloorTable() const override { return &tables.floor; }
  const SDungeonBaseData* GetBaseTable() const override { return &tables.base; }
  int GetMapImageNumber(const std::string&) const override { return 1; }

  SDungeonTables tables;
  int floor = 1;

 private:
  CErrorLog log_;
};

// Runs `body` with a host of the first dungeon over the build's system tables, or marks
// the benchmark skipped when the build's data folder or its system tables are missing.
template <class Body>
void WithShippedFirstDungeon(benchmark::State& state, Body body) {
  const std::string game = VELMIRA_GAME_DIR;
  const fs::path folder = fs::path(game) / "data" / "text" / "dungeon_traofajd" /
                          fs::u8path("初心の迷宮");
  if (game.empty() || !fs::exists(folder / "floor.txt")) {
    state.SkipWithError("the build's data folder has no first dungeon");
    for (auto _ : state) {
    }
    return;
  }
  CFile::SetBaseFolder(game + "/");
  const INameLookup* previous = SetNameLookup(nullptr);
  SetNameLookup(previous);
  {
    auto data = std::make_unique<SSystemData>();  // installs its own name lookup
    if (LoadSystemData(*data) != 0) {
      state.SkipWithError("the build's system tables did not load");
    } else {
      ShippedHost host(*data);
      body(host);
    }
  }
  SetNameLookup(previous);
}

void BM_FirstDungeonForOneFloor(benchmark::State& state) {
  WithShippedFirstDungeon(state, [&](ShippedHost& host) {
    // Every floor must come out with something to meet and something to find, or the rows
    // were refused and the time would mean nothing.
    bool filled = true;
    for (host.floor = 1; host.floor <= 4; ++host.floor) {
      filled = filled && host.tables.LoadAll(host, "") == 0 &&
               host.tables.monster.monsters.total > 0 && !host.tables.item.floorItems.ids.empty();
    }
    if (!filled) state.SkipWithError("the first dungeon's rows did not take effect");
    for (auto _ : state) {
      host.floor = host.floor % 4 + 1;
      benchmark::DoNotOptimize(host.tables.LoadAll(host, ""));
    }
  });
}
BENCHMARK(BM_FirstDungeonForOneFloor)->Unit(benchmark::kMicrosecond);

// The tables a floor change of the first dungeon loads: the floor table with the floor
// entry, the creature tables again in the build once its specialty shop is chosen. Arg 0
// loads the creature tables at both places, arg 1 only where the build reads them (a
// built-in dungeon logs no errors); side by side they show what the first load cost.
void BM_FirstDungeonFloorChange(benchmark::State& state) {
  WithShippedFirstDungeon(state, [&](ShippedHost& host) {
    if (host.tables.LoadAll(host, "") != 0 || host.tables.monster.monsters.total == 0)
      state.SkipWithError("the first dungeon's rows did not take effect");
    const bool beforeBuild = state.range(0) != 0;
    for (auto _ : state) {
      host.floor = host.floor % 4 + 1;
      bool creaturesLoaded = true;
      if (beforeBuild)
        benchmark::DoNotOptimize(host.tables.LoadFloorBeforeBuild(host, "", creaturesLoaded));
      else
        benchmark::DoNotOptimize(host.tables.LoadFloor(host, ""));
      benchmark::DoNotOptimize(host.tables.ReloadCreatureTables(host, ""));
      benchmark::DoNotOptimize(host.tables.monster.effectiveFloor);
    }
  });
}
BENCHMARK(BM_FirstDungeonFloorChange)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
