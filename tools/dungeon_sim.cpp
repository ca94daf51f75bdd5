// dungeon_sim: runs the real game state headless from a built game folder and prints
// plain lines.
//
//   dungeon_sim floor --dungeon NAME --seed A [--seed2 B] --floor F [--sub S] [--ascii]
//   dungeon_sim catalog --dungeon NAME --seeds A-B --floors F-G
//   (both take --game DIR; the default is the build's game folder)
//
// `floor` builds one floor as a run with those seeds reaches it and prints the map (with
// --ascii), the attempts, the layout kind and a fingerprint over the map cells, the roster,
// the floor items, the traps and the generator's next value. `catalog` prints one line per
// seed and floor, then the median and 99th percentile of the generation time alone.
// Bad arguments print the usage and exit 2; a dungeon that cannot be loaded exits 1 with
// the error log's text.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "floor/floor_generator.h"
#include "game/game_resource.h"
#include "game/rand.h"
#include "items/item_control.h"
#include "items/system_data_loader.h"
#include "items/system_definition_services.h"
#include "platform/sjis.h"
#include "records/game_service_factory.h"
#include "shell/file.h"
#include "tools/game_floor_population.h"

#ifndef VELMIRA_GAME_DIR
#define VELMIRA_GAME_DIR "."
#endif

namespace {

void PrintUsage() {
  std::fprintf(stderr,
               "usage: dungeon_sim floor --dungeon NAME --seed A [--seed2 B] --floor F [--sub S] "
               "[--ascii] [--game DIR]\n"
               "       dungeon_sim catalog --dungeon NAME --seeds A-B --floors F-G [--game DIR]\n");
}

bool ParseNumber(const std::string& text, long long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtoll(text.c_str(), &end, 10);
  return end != nullptr && *end == '\0';
}

bool ParseRange(const std::string& text, long long& a, long long& b) {
  const size_t dash = text.find('-', 1);
  if (dash == std::string::npos) {
    if (!ParseNumber(text, a)) return false;
    b = a;
    return true;
  }
  return ParseNumber(text.substr(0, dash), a) && ParseNumber(text.substr(dash + 1), b) && a <= b;
}

struct SFingerprint {
  uint64_t value = 1469598103934665603ull;
  void Add(uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      value ^= (v >> (i * 8)) & 0xFF;
      value *= 1099511628211ull;
    }
  }
};

// The game state of one simulated run: system data, the game's own services and the
// dungeon's tables.
class CSimulation {
 public:
  int Start(const std::string& gameDir) {
    CFile::SetBaseFolder(gameDir.back() == '/' ? gameDir : gameDir + "/");
    factory_ = InstallGameServiceFactory();
    factory_->monsterTable = &system_.monsters;
    factory_->abilityTables = &system_.abilities;
    game_ = std::make_unique<SGameResource>();
    if (LoadSystemData(system_, &game_->dungeonName) != 0) return 1;
    definitions_ = std::make_unique<CSystemDefinitionServices>(system_);
    game_->definitions = definitions_.get();
    if (auto* items = dynamic_cast<CItemControl*>(game_->items.get())) {
      const CItemDefinitions& defs = system_.items;
      items->SetDefinitionSource(
          [&defs](uint16_t kind) { return static_cast<int>(defs.GetItemDef(kind).category); },
          nullptr);
    }
    return 0;
  }

  // Loads the dungeon's tables for a run; 0 loaded.
  int LoadDungeon(const std::string& name, uint32_t seed, uint16_t second) {
    SGameResource& game = *game_;
    game.dungeonName = name;
    game.runSeed = seed;
    game.secondSeed = second;
    game.floor = 1;
    game.subFloor = 0;
    const int failed = game.dungeonData.LoadAll(game, "");
    if (failed & ((1 << SDungeonTables::kHeader) | (1 << SDungeonTables::kBase))) return 1;
    return 0;
  }

  // Builds the floor as the floor entry does; the generation time in microseconds.
  double BuildFloor(int floor, int sub, int& attempts, int& layout, int& rooms) {
    SGameResource& game = *game_;
    game.floor = floor;
    game.subFloor = sub;
    game.dungeonData.LoadFloor(game, "");
    game.characters->ResetForNewFloor(game.saveVersion);
    game.map->Clear();
    game.items->LeaveFloor(game);
    uint32_t seedA = FloorSeed(game.runSeed, floor, sub);
    uint32_t seedB = SecondFloorSeed(game.secondSeed, floor, sub);
    population_ = std::make_unique<CGameFloorPopulation>(game);
    generator_ = std::make_unique<CFloorGenerator>();
    const auto start = std::chrono::steady_clock::now();
    // The storage run and the goal floors are laid from their plans, as the floor entry
    // does; every other floor is generated, the seeds growing by one after a failure.
    if (game.IsStorageRun()) {
      generator_->BuildStorageFloor(game, *population_);
    } else if (game.IsGoalFloor(floor, sub)) {
      generator_->BuildPatternFloor(game, *population_);
    } else {
      int calls = 0;
      while (generator_->Make(game, *population_, seedA, seedB) != 0 && ++calls < 64) {
        ++seedA;
        seedB = (seedB + 1) & 0xFFFF;
      }
    }
    const auto end = std::chrono::steady_clock::now();
    attempts = generator_->GetAttempts();
    layout = generator_->GetLayoutKind();
    rooms = generator_->GetRoomCount();
    return std::chrono::duration<double, std::micro>(end - start).count();
  }

  // The terrain alone: terrain, room and hidden terrain of every cell.
  uint64_t TerrainPrint() {
    SFingerprint f;
    const CMapControl& map = MapOf(*game_);
    for (int x = 0; x < IMapControl::kWidth; ++x)
      for (int y = 0; y < IMapControl::kHeight; ++y) {
        const SMapCell& c = map.GetCell(x, y);
        f.Add(c.terrain | c.room << 8 | c.pendingTerrain << 16);
      }
    return f.value;
  }

  uint64_t Fingerprint() {
    SGameResource& game = *game_;
    SFingerprint f;
    const CMapControl& map = MapOf(game);
    for (int x = 0; x < IMapControl::kWidth; ++x)
      for (int y = 0; y < IMapControl::kHeight; ++y) {
        const SMapCell& c = map.GetCell(x, y);
        f.Add(c.terrain | c.room << 8 | c.pendingTerrain << 16 |
              static_cast<uint64_t>(c.object) << 24 | static_cast<uint64_t>(c.objectValue) << 32 |
              static_cast<uint64_t>(c.objectCounter) << 48 | static_cast<uint64_t>(c.objectKnown) << 56);
      }
    auto& roster = CharactersOf(game);
    const SPlayer& heroine = roster.GetPlayer();
    f.Add(static_cast<uint64_t>(heroine.x) << 32 | static_cast<uint32_t>(heroine.y));
    for (int slot = 0; slot < ICharacterControl::kSlots; ++slot) {
      const SMonster& c = roster.GetSlot(slot);
      f.Add(static_cast<uint64_t>(c.kind) | static_cast<uint64_t>(static_cast<uint16_t>(c.monsterType)) << 8 |
            static_cast<uint64_t>(c.x & 0xFF) << 24 | static_cast<uint64_t>(c.y & 0xFF) << 32 |
            static_cast<uint64_t>(c.level & 0xFF) << 40);
    }
    for (uint16_t index : game.items->GetUsedItems())
      f.Add(index | static_cast<uint64_t>(game.items->GetKind(index)) << 16 |
            static_cast<uint64_t>(game.items->GetFlags(index)) << 32 |
            static_cast<uint64_t>(static_cast<uint16_t>(game.items->GetValue(index))) << 48);
    for (const CGameFloorPopulation::STrapCell& trap : population_->Traps())
      f.Add(static_cast<uint64_t>(trap.x) | static_cast<uint64_t>(trap.y) << 8 |
            static_cast<uint64_t>(trap.kind) << 16 | static_cast<uint64_t>(trap.uses) << 32);
    f.Add(game.rand.GetRaw());
    return f.value;
  }

  std::string Ascii() {
    SGameResource& game = *game_;
    const CMapControl& map = MapOf(game);
    auto& roster = CharactersOf(game);
    std::vector<std::string> rows(IMapControl::kHeight, std::string(IMapControl::kWidth, ' '));
    for (int y = 0; y < IMapControl::kHeight; ++y)
      for (int x = 0; x < IMapControl::kWidth; ++x) {
        const SMapCell& c = map.GetCell(x, y);
        char ch = ' ';
        const int t = c.terrain;
        if (t == 1) ch = 'X';
        else if (t == 2) ch = '#';
        else if (t == 3) ch = '%';
        else if (t == 4) ch = '~';
        else if (t == 10) ch = '_';
        else if (t == 11) ch = '$';
        else if (t >= 13 && t <= 17) ch = ';';
        else if (t == 19) ch = '\'';
        else if (t > 4) ch = c.IsInRoom() || c.room == 254 ? '.' : ',';
        switch (c.object) {
          case IMapControl::kObjectItem: ch = '*'; break;
          case IMapControl::kObjectTrap: ch = '^'; break;
          case IMapControl::kObjectWarp: ch = 'w'; break;
          case IMapControl::kObjectCircle: ch = 'o'; break;
          case IMapControl::kObjectStairs: ch = c.objectValue == 2 ? '<' : '>'; break;
          case IMapControl::kObjectPillar: ch = 'i'; break;
          default: break;
        }
        rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = ch;
      }
    auto put = [&](int x, int y, char ch) {
      if (CMapControl::IsInGrid(x, y)) rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = ch;
    };
    for (int slot = 0; slot < ICharacterControl::kSlots; ++slot) {
      const SMonster& c = roster.GetSlot(slot);
      if (c.kind == 0) continue;
      const char marks[] = {'?', '@', 'A', 'M', 'S', 'S', 'R', 'B', 'O'};
      put(c.x, c.y, marks[std::clamp(c.kind, 0, 8)]);
    }
    put(roster.GetPlayer().x, roster.GetPlayer().y, '@');
    std::string out;
    for (const std::string& row : rows) out += row + "\n";
    return out;
  }

  int CountCharacters(int kind) {
    auto& roster = CharactersOf(*game_);
    int n = 0;
    for (int slot = 0; slot < ICharacterControl::kSlots; ++slot) n += roster.GetSlot(slot).kind == kind;
    return n;
  }
  int CountItems() { return static_cast<int>(game_->items->GetUsedItems().size()); }
  int CountTraps() { return population_->TrapCount(); }

 private:
  std::shared_ptr<CGameServiceFactory> factory_;
  SSystemData system_;
  std::unique_ptr<SGameResource> game_;
  std::unique_ptr<CSystemDefinitionServices> definitions_;
  std::unique_ptr<CGameFloorPopulation> population_;
  std::unique_ptr<CFloorGenerator> generator_;
};

// The error log's text, or the plain complaint when the dungeon left nothing there.
std::string ReadErrorLog(const std::string& gameDir, const std::string& dungeon) {
  std::ifstream in(gameDir + "/ErrorLog.txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!text.str().empty()) return sjis::ToUtf8(text.str());
  return "ダンジョンが見つかりません(" + sjis::ToUtf8(dungeon) + ")\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage();
    return 2;
  }
  const std::string command = argv[1];
  std::map<std::string, std::string> options;
  bool ascii = false;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--ascii") {
      ascii = true;
      continue;
    }
    if (arg.rfind("--", 0) != 0 || i + 1 >= argc) {
      PrintUsage();
      return 2;
    }
    options[arg.substr(2)] = argv[++i];
  }
  const std::string gameDir = options.count("game") ? options["game"] : VELMIRA_GAME_DIR;
  const std::string dungeon = options.count("dungeon") ? sjis::FromUtf8(options["dungeon"]) : "";
  const std::set<std::string> known =
      command == "floor" ? std::set<std::string>{"game", "dungeon", "seed", "seed2", "floor", "sub"}
                         : std::set<std::string>{"game", "dungeon", "seeds", "floors"};
  for (const auto& [key, value] : options)
    if (!known.count(key)) {
      PrintUsage();
      return 2;
    }
  if ((command != "floor" && command != "catalog") || dungeon.empty() ||
      (command == "catalog" && ascii)) {
    PrintUsage();
    return 2;
  }

  long long seedA = 0, seedB = 0, floor = 1, sub = 0, seedLast = 0, floorLast = 0;
  if (command == "floor") {
    if (!options.count("seed") || !options.count("floor") || !ParseNumber(options["seed"], seedA) ||
        !ParseNumber(options["floor"], floor) || floor < 1 ||
        (options.count("seed2") && !ParseNumber(options["seed2"], seedB)) ||
        (options.count("sub") && (!ParseNumber(options["sub"], sub) || sub < 0))) {
      PrintUsage();
      return 2;
    }
  } else if (!options.count("seeds") || !options.count("floors") ||
             !ParseRange(options["seeds"], seedA, seedLast) ||
             !ParseRange(options["floors"], floor, floorLast) || floor < 1) {
    PrintUsage();
    return 2;
  }

  CSimulation sim;
  if (sim.Start(gameDir) != 0) {
    std::printf("%s", ReadErrorLog(gameDir, dungeon).c_str());
    return 1;
  }
  if (command == "floor") {
    if (sim.LoadDungeon(dungeon, static_cast<uint32_t>(seedA), static_cast<uint16_t>(seedB)) != 0) {
      std::printf("%s", ReadErrorLog(gameDir, dungeon).c_str());
      return 1;
    }
    int attempts = 0, layout = 0, rooms = 0;
    sim.BuildFloor(static_cast<int>(floor), static_cast<int>(sub), attempts, layout, rooms);
    if (ascii) std::printf("%s", sim.Ascii().c_str());
    std::printf("attempts %d\n", attempts);
    std::printf("layout %d\n", layout);
    std::printf("terrain %016llx\n", static_cast<unsigned long long>(sim.TerrainPrint()));
    std::printf("fingerprint %016llx\n", static_cast<unsigned long long>(sim.Fingerprint()));
    return 0;
  }
  std::vector<double> times;
  for (long long seed = seedA; seed <= seedLast; ++seed) {
    if (sim.LoadDungeon(dungeon, static_cast<uint32_t>(seed), static_cast<uint16_t>(seed)) != 0) {
      std::printf("%s", ReadErrorLog(gameDir, dungeon).c_str());
      return 1;
    }
    for (long long f = floor; f <= floorLast; ++f) {
      int attempts = 0, layout = 0, rooms = 0;
      times.push_back(sim.BuildFloor(static_cast<int>(f), 0, attempts, layout, rooms));
      const int monsters = sim.CountCharacters(3);
      const int items = sim.CountItems();
      const int traps = sim.CountTraps();
      std::printf("seed %lld floor %lld fingerprint %016llx layout %d rooms %d monsters %d items %d traps %d\n",
                  seed, f, static_cast<unsigned long long>(sim.Fingerprint()), layout, rooms,
                  monsters, items, traps);
    }
  }
  std::sort(times.begin(), times.end());
  const double median = times.empty() ? 0 : times[times.size() / 2];
  const double p99 = times.empty() ? 0 : times[std::min(times.size() - 1, times.size() * 99 / 100)];
  std::printf("floors %zu median_us %.1f p99_us %.1f\n", times.size(), median, p99);
  return 0;
}
