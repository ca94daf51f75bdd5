// dungeon_sim: runs the real game state headless from a built game folder and prints
// plain lines.
//
//   dungeon_sim floor --dungeon NAME --seed A [--seed2 B] --floor F [--sub S] [--ascii]
//   dungeon_sim catalog --dungeon NAME --seeds A-B --floors F-G
//   dungeon_sim run --dungeon NAME --seed A [--seed2 B] --turns N
//                   [--script FILE | --bot SEED | --careful SEED] [--party none|1,2,3] [--trace]
//                   [--check-caches]
//   dungeon_sim run ... --record
//   dungeon_sim replay FILE.rpl [--to-floor N] [--state-file FILE]
//   dungeon_sim blows --dungeon NAME --floors F-G
//   (all take --game DIR; the default is the build's game folder)
//
// `floor` builds one floor as a run with those seeds reaches it and prints the map (with
// --ascii), the attempts, the layout kind, the named layout (0 none) and a fingerprint over the map cells, the roster,
// the floor items, the traps and the generator's next value. `catalog` prints one line per
// seed and floor (with the monsters standing next to the heroine's starting cell), then the
// median and 99th percentile of the generation time alone (the CPU time of the thread that
// generates). `run`
// plays a run from floor 1 through the game's own run flow, in normal play as save slot 1
// of the player "sim": a script gives one command a line (2 4 6 8 1 3 7 9 or
// down/left/right/up/..., rest, dash D, use ROW, throw ROW, stairs), or the test bot picks
// commands from its own generator (never the game's). It ends with
// `turns N floors F result R` (R alive, goal, storage, dead:CAUSE or dead:floor),
// `reached FLOOR level L beside B crowded C` (the floor it ended on, her level, and how many
// starts of floors 1 and 2 had a foe awake beside her, and two or more), `state H` (the
// hash of the logical state, records/state_hash.h) and `turns_per_s X`
// (turns per CPU-second of the turn loop, so a busy machine does not lower it), then
// `turn_cost_us U over N commands on their floor` (the CPU time of a command that stayed on
// its floor: the turn engine and its log entry, without floor changes and saves; every
// eighth command is timed, and N counts the timed ones); --trace
// prints one line per turn before that, and "floor F left after T turns" when the heroine
// leaves a floor ("ended after" for the floor the run ends on). Every floor leaves its
// snapshot and log in a run folder, as the game's do; the run's files go with the run.
// With --record they are kept in the game folder's "temp\0001" instead (the run takes the
// game's lock on that folder first: while the game or another recording has the folder,
// it prints "the game folder is in use by another copy: DIR" and exits 1; when slot 1 holds
// the save data of another player, "slot 1 of the game folder holds the save data of another
// player: NAME" and exits 1), and the end of the
// run (its death, or giving up when the turns are spent) packs them; `package P` names the
// package (none for a visit to the storage, which records nothing). Recorded or not, the same seeds play the same
// run. `replay` re-executes a package without drawing and prints one line per floor
// (`floor F snapshot match` or `... DIFFER in FIELD at byte N`, the first floor as loaded), one
// line per logged check of her cell or of the state that the replay did not meet (`floor F
// parts from the recording at logged record N (... differs)`), `end state match` or `end state
// DIFFER from the run's end` for a package whose run's end was checked, then
// `turns N`, `state H` and `turns_per_s X`; a floor that differs names the first field that
// differs, passing over what a replay cannot reproduce (the play time and the save time);
// it, a parting or an end that differs makes it exit 3; a recording that ends on a floor before the one the package says
// the run reached exits 4; a floor that cannot be started, or whose log holds a record
// that is no command, is named and exits 1. `state` is
// the hash of the logical state (records/state_hash.h) in `run`, `run --record` (the state
// the run ended in, before the end of the run) and `replay` (where it reaches that end, for
// a recording that ends with its run) alike, so a run and the replay of its package print
// the same line. --state-file
// writes the bytes the state's hash is taken of.
// --check-caches works out every answer the turn's caches keep anew as well (game/cache_check.h)
// and prints `cache_checks N differences D`, then `cache_checked K NAME` for each cache
// compared (and the first difference), after the run's lines; a difference makes it exit 5.
// Bad arguments print the usage and exit 2; a dungeon that cannot be loaded exits 1 with
// the error log's text.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <set>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "floor/floor_generator.h"
#include "floor/map_control.h"
#include "game/cache_check.h"
#include "game/game_resource.h"
#include "game/item_flags.h"
#include "game/rand.h"
#include "items/item_control.h"
#include "items/system_data_loader.h"
#include "items/system_definition_services.h"
#include "platform/sjis.h"
#include "records/game_service_factory.h"
#include "scenes/player_name.h"
#include "shell/file.h"
#include "shell/folder_entries.h"
#include "shell/temp_files.h"
#include "tools/game_floor_population.h"
#include "tools/sim/blow_survey.h"
#include "tools/sim/sim_player.h"
#include "tools/system_game.h"
#include "turn/action_queue.h"
#include "turn/attack_actions.h"
#include "turn/defeat_actions.h"
#include "turn/headless_turns.h"
#include "turn/turn_battle_services.h"
#include "turn/floor_entry.h"
#include "turn/run_events.h"
#include "turn/turn_engine.h"
#include "tables/dungeon_header_data.h"
#include "platform/large_page_heap.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/user_store.h"
#include "records/data_folder.h"
#include "records/recorded_run.h"
#include "records/replay_package.h"
#include "records/replay_playback.h"
#include "records/state_hash.h"
#include "shell/settings_file.h"
#include "characters/character_control.h"
#include "shell/archive.h"
#include "tables/no_id.h"

#ifndef VELMIRA_GAME_DIR
#define VELMIRA_GAME_DIR "."
#endif

namespace {

void PrintUsage() {
  std::fprintf(stderr,
               "usage: dungeon_sim floor --dungeon NAME --seed A [--seed2 B] --floor F [--sub S] "
               "[--ascii] [--game DIR]\n"
               "       dungeon_sim catalog --dungeon NAME --seeds A-B --floors F-G [--game DIR]\n"
               "       dungeon_sim run --dungeon NAME --seed A [--seed2 B] --turns N "
               "[--script FILE | --bot SEED | --careful SEED] [--party none|1,2,3] [--trace] [--record] [--check-caches] "
               "[--game DIR]\n"
               "       dungeon_sim replay FILE.rpl [--to-floor N] [--state-file FILE] [--game DIR]\n"
               "       dungeon_sim blows --dungeon NAME --floors F-G [--game DIR]\n");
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

// The CPU time this thread has used, in seconds: the turn rates are per CPU-second, so a
// busy machine does not lower them.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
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

// The party a run starts with: the companions (family codes 1-3) asked for, or those the
// camp's entry gives a player who adds no one of her own choice: the forced companions,
// then the first allowed ones up to the smallest number the dungeon asks for.
struct SPartyChoice {
  bool given = false;
  std::set<uint8_t> companions;
};

void ChooseParty(SGameResource& game, const std::string& name, const SPartyChoice& choice) {
  game.dungeonName = name;
  // The camp reads the header on its own. When the run's tables hold its text already for
  // this built-in dungeon, a copy shares it and the file is not opened again (from the
  // run's scratch folder, whose data folder is the same one); a built-in dungeon's reading
  // logs nothing, so nobody can tell. A user's dungeon is read again, as its errors are.
  SDungeonHeaderData header;
  if (game.IsBuiltinDungeon(name) && game.dungeonData.header.HoldsTextFor(game, std::string()))
    header = game.dungeonData.header;
  const bool loaded = header.Load(game, std::string()) == 0;
  game.playerCharacter = 0;
  if (loaded && header.player != SDungeonHeaderData::kNoCharacter && header.player <= 3)
    game.playerCharacter = header.player;
  game.party.clear();
  if (choice.given) {
    game.party = choice.companions;
  } else if (loaded) {
    game.party = header.forcedCompanions;
    for (uint8_t code = 1; code <= 3 && static_cast<int>(game.party.size()) < header.minCompanionCount; ++code)
      if (!header.forbiddenCompanions.count(code)) game.party.insert(code);
  }
  game.party.erase(game.playerCharacter);
}

// "none", or companion codes 1-3 separated by commas.
bool ParseParty(const std::string& text, SPartyChoice& out) {
  out.given = true;
  out.companions.clear();
  if (text == "none") return true;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) {
    long long code = 0;
    if (!ParseNumber(part, code) || code < 1 || code > 3) return false;
    out.companions.insert(static_cast<uint8_t>(code));
  }
  return !out.companions.empty();
}

// The game state of one simulated run: system data, the game's own services and the
// dungeon's tables.
class CSimulation {
 public:
  int Start(const std::string& gameDir) {
    CFile::SetBaseFolder(gameDir.back() == '/' ? gameDir : gameDir + "/");
    return StartGameOnSystemData(system_, factory_, game_, definitions_);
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
    // A run deals the false names of unidentified kinds from its seed before its first
    // floor; every floor reseeds the generator afterwards.
    game.rand.SetSeed(seed);
    game.items->ShuffleUnknownNames(game.rand);
    return 0;
  }

  // Builds the floor as the floor entry does; the generation time in microseconds.
  // The named layout (1-20) the last built floor took, 0 for an ordinary floor.
  int NamedLayout() const { return generator_ ? generator_->GetNamedLayout() : 0; }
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
    // The generating thread's CPU time: time spent waiting for a core on a busy machine is
    // no cost of the generation.
    const double start = (ThreadCpuSeconds() * 1e6);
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
    const double end = (ThreadCpuSeconds() * 1e6);
    attempts = generator_->GetAttempts();
    layout = generator_->GetLayoutKind();
    rooms = generator_->GetRoomCount();
    return end - start;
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

  // One line per item lying on the floor, in column order: "item X Y <full name>".
  std::string ItemLines() {
    SGameResource& game = *game_;
    CMapControl& map = MapOf(game);
    std::string out;
    for (int x = 0; x < IMapControl::kWidth; ++x)
      for (int y = 0; y < IMapControl::kHeight; ++y) {
        const SMapCell& cell = map.GetCell(x, y);
        if (cell.object != IMapControl::kObjectItem) continue;
        out += "item " + std::to_string(x) + " " + std::to_string(y) + " " +
               sjis::ToUtf8(game.items->GetFullName(game, cell.objectValue)) + "\n";
      }
    return out;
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
  // The monsters on the eight cells around the heroine's starting cell.
  int CountMonstersBesideHeroine() {
    auto& roster = CharactersOf(*game_);
    const SPlayer& heroine = roster.GetPlayer();
    int n = 0;
    for (int slot = CCharacterControl::kFirstMonsterSlot; slot < ICharacterControl::kSlots; ++slot) {
      const SMonster& c = roster.GetSlot(slot);
      n += c.kind == 3 && std::max(std::abs(c.x - heroine.x), std::abs(c.y - heroine.y)) == 1;
    }
    return n;
  }

  SGameResource& Game() { return *game_; }

  // The logical state's hash, as the game and its driver print it.
  uint64_t StateHash() { return LogicalStateHash(*game_); }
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


// ---------------------------------------------------------------- run

using sim::kAttack;
using sim::kDash;
using sim::kFace;
using sim::kItem;
using sim::kRest;
using sim::kWalk;
using sim::SCommand;
// The test bot eats below this fullness.
constexpr double kHungry = 25.0;
// The farthest monster in line the test bot throws at.
constexpr int kThrowReach = 6;
constexpr int kFoodCategory = 4;

int DirectionOf(const std::string& word) {
  static const char* const kNames[] = {"down", "down-left", "left", "up-left",
                                       "up", "up-right", "right", "down-right"};
  static const char kPad[] = "21478963";
  for (int d = 0; d < 8; ++d)
    if (word == kNames[d] || (word.size() == 1 && word[0] == kPad[d])) return d;
  return -1;
}

// One script line; false when it is no command.
bool ParseScriptLine(const std::string& line, SCommand& out) {
  std::istringstream in(line);
  std::string word, arg;
  in >> word >> arg;
  std::string rest;
  if (in >> rest) return false;
  long long row = -1;
  if (arg.empty() && DirectionOf(word) >= 0) out = {kWalk, DirectionOf(word)};
  else if (word == "rest" && arg.empty()) out = {kRest, -1};
  else if (word == "stairs" && arg.empty()) out = {kItem, 0, kNoId, 3};
  else if (word == "dash" && DirectionOf(arg) >= 0) out = {kDash, DirectionOf(arg)};
  else if (word == "attack" && DirectionOf(arg) >= 0) out = {kAttack, DirectionOf(arg)};
  else if ((word == "use" || word == "throw") && ParseNumber(arg, row) && row >= 0 &&
           row < SGameResource::kBagSize)
    out = {kItem, kNoId, static_cast<int>(row), word == "use" ? 3 : 2};  // b: the bag row
  else return false;
  return true;
}

const char* CommandName(const SCommand& c) {
  switch (c.kind) {
    case kWalk: return "walk";
    case kDash: return "dash";
    case kAttack: return "attack";
    case kRest: return "rest";
    case kItem:
      return c.b == kNoId ? "stairs" : c.c == 3 ? "use" : c.c == 2 ? "throw" : c.c == 1 ? "equip" : "item";
    default: return "none";
  }
}

// The test bot: explores toward cells it has not been near, fights what is next to it,
// walks over items (picking them up) and takes the stairs once the floor is explored or it
// has spent long enough there. It uses no item but food and missiles: a quick, reckless
// player for the tests of the simulator and the replays. Its choices come from its own
// generator.
class CBot : public sim::IPlayer {
 public:
  explicit CBot(uint64_t seed) : state_(seed) {}

  void EnterFloor(const SGameResource&) override {
    near_.assign(kCells, 0);
    blocked_.assign(kCells, 0);
    floorTurns_ = 0;
    ignored_.assign(ICharacterControl::kSlots, 0);
    refused_.clear();
    attackedSlot_ = -1;
    last_ = {-1, -1};
    lastDirection_ = -1;
  }

  // An item whose use or throw passed no time (the game turned it down: a cursed or sealed
  // item, a throw the floor forbids) is not chosen again on this floor.
  void Refused(uint16_t item) override { refused_.insert(item); }

  SCommand Choose(SGameResource& game) override {
    const CMapControl& map = MapOf(game);
    CCharacterControl& roster = CharactersOf(game);
    const SPlayer& heroine = roster.GetPlayer();
    const SPoint here{heroine.x, heroine.y};
    // A walk that left her where she was is blocked that way on this cell.
    if (last_.x == here.x && last_.y == here.y && lastDirection_ >= 0)
      blocked_[Index(here)] |= static_cast<uint8_t>(1u << lastDirection_);
    last_ = here;
    lastDirection_ = -1;
    ++floorTurns_;
    // Hungry: eat the first food of the bag.
    if (heroine.fullness < kHungry)
      for (uint16_t item : game.bag)
        if (item != kNoId && game.items->GetCategory(item) == kFoodCategory && !game.items->IsSealed(item))
          return {kItem, kNoId, item, 3};
    for (int dx = -2; dx <= 2; ++dx)
      for (int dy = -2; dy <= 2; ++dy)
        if (CMapControl::IsInGrid(here.x + dx, here.y + dy)) near_[Index({here.x + dx, here.y + dy})] = 1;

    // The buffers of a choice are kept from turn to turn: a turn allocates nothing.
    std::vector<uint8_t>& occupied = occupied_;
    occupied.resize(near_.size());
    std::memset(occupied.data(), 0, occupied.size());
    for (int slot = 0; slot < roster.GetUsedCount(); ++slot) {
      const SMonster& m = roster.GetSlot(slot);
      if (m.kind == 0 || !CMapControl::IsInGrid(m.x, m.y)) continue;
      occupied[Index({m.x, m.y})] = static_cast<uint8_t>(m.kind);
    }
    // Fight an adjacent monster. One whose HP many blows in a row did not change (misses
    // count) is left alone on this floor, so a foe that cannot be hurt does not hold the
    // bot forever.
    if (attackedSlot_ >= 0) {
      uint8_t& unchanged = ignored_[static_cast<size_t>(attackedSlot_)];
      if (roster.GetSlot(attackedSlot_).hp != attackedHp_) unchanged = 0;
      else if (unchanged < kBlowsBeforeIgnoring) ++unchanged;
    }
    attackedSlot_ = -1;
    const int first = Next(8);
    for (int i = 0; i < 8; ++i) {
      const int d = (first + i) % 8;
      const SPoint p = Step(here, d);
      if (!CMapControl::IsInGrid(p.x, p.y) || occupied[Index(p)] != 3) continue;
      for (int slot = CCharacterControl::kFirstMonsterSlot; slot < roster.GetUsedCount(); ++slot) {
        const SMonster& m = roster.GetSlot(slot);
        if (m.kind != 3 || m.hp < 1 || m.x != p.x || m.y != p.y ||
            ignored_[static_cast<size_t>(slot)] >= kBlowsBeforeIgnoring)
          continue;
        attackedSlot_ = slot;
        attackedHp_ = m.hp;
        return {kAttack, d};
      }
    }
    // A monster in line a few cells away gets an arrow, a stone or a potion thrown at it.
    uint16_t missile = kNoId;
    for (uint16_t item : game.bag) {
      const int category = item == kNoId ? 0 : game.items->GetCategory(item);
      if ((category == item_category::kArrow || category == item_category::kStone ||
           category == item_category::kPotion) && refused_.count(item) == 0) {
        missile = item;
        break;
      }
    }
    for (int d = 0; d < 8 && missile != kNoId; ++d) {
      SPoint p = here;
      for (int reach = 1; reach <= kThrowReach; ++reach) {
        p = Step(p, d);
        if (!CMapControl::IsInGrid(p.x, p.y) || !map.GetCell(p.x, p.y).IsWalkable()) break;
        if (occupied[Index(p)] == 3 && reach >= 2) return {kItem, d, missile, 2};
        if (occupied[Index(p)] != 0) break;
      }
    }
    // Nothing to fight: a wounded heroine rests until she has most of her HP again.
    if (heroine.hp * 10 < heroine.GetMaxHP(game) * 6) return {kRest, -1};
    if (Next(32) == 0) return {kRest, -1};
    const SMapCell& underfoot = map.GetCell(here.x, here.y);
    const bool leave = floorTurns_ > 300;
    if (underfoot.object == IMapControl::kObjectStairs && leave) return {kItem, 0, kNoId, 3};

    // Breadth-first search over walkable cells for the nearest wanted cell. A cell is
    // looked at once a search: seen_ takes the search's number for it (so no table is
    // cleared before a search) when it is first met, whether it is then taken or found
    // closed; a closed cell stays closed whichever neighbour meets it. The cells of the
    // border around the grid hold a number no search takes, so a step off the grid is
    // met as a cell already seen. The queue has room for every cell, so it is filled
    // without a check.
    const size_t cells = near_.size();
    if (from_.size() != cells || ++search_ == kBorderMark) {
      from_.assign(cells, -1);
      seen_.assign(cells, 0);
      for (int x = -1; x <= IMapControl::kWidth; ++x) {
        seen_[static_cast<size_t>(Index({x, -1}))] = kBorderMark;
        seen_[static_cast<size_t>(Index({x, IMapControl::kHeight}))] = kBorderMark;
      }
      for (int y = -1; y <= IMapControl::kHeight; ++y) {
        seen_[static_cast<size_t>(Index({-1, y}))] = kBorderMark;
        seen_[static_cast<size_t>(Index({IMapControl::kWidth, y}))] = kBorderMark;
      }
      queue_.assign(cells, 0);
      search_ = 1;
    }
    const uint32_t search = search_;
    uint32_t* const seen = seen_.data();
    int* const from = from_.data();
    int* const queue = queue_.data();
    const uint8_t* const taken = occupied.data();
    const uint8_t* const nearby = near_.data();
    size_t tail = 0;
    queue[tail++] = Index(here);
    from[Index(here)] = Index(here);
    seen[Index(here)] = search;
    int found = -1;
    for (size_t head = 0; head < tail && found < 0; ++head) {
      const int at = queue[head];
      const SPoint p{at % kStride - 1, at / kStride - 1};
      const uint8_t blocked = blocked_[static_cast<size_t>(at)];
      const int start = Next(8);
      for (int i = 0; i < 8 && found < 0; ++i) {
        const int d = (start + i) & 7;
        if (blocked & (1u << d)) continue;
        const int index = at + indexSteps_[static_cast<size_t>(d)];
        if (seen[index] == search) continue;  // the border's cells included
        seen[index] = search;
        const SMapCell& cell =
            map.GetCell(p.x + steps_[static_cast<size_t>(d)].x, p.y + steps_[static_cast<size_t>(d)].y);
        if (!cell.IsWalkable() || taken[index] != 0) continue;
        from[index] = at;
        queue[tail++] = index;
        const bool wanted =
            leave ? cell.object == IMapControl::kObjectStairs
                  : !nearby[index] ||
                        (cell.object == IMapControl::kObjectItem &&
                         (game.items->GetFlags(cell.objectValue) & item_flag::kShopGoods) == 0);
        if (wanted) found = index;
      }
    }
    if (found < 0) {
      if (!leave) {
        floorTurns_ = 1 << 20;  // explored: head for the stairs
        if (underfoot.object == IMapControl::kObjectStairs) return {kItem, 0, kNoId, 3};
      }
      return {kWalk, Next(8)};
    }
    int cell = found;
    while (from[cell] != Index(here)) cell = from[cell];
    const SPoint target{cell % kStride - 1, cell / kStride - 1};
    for (int d = 0; d < 8; ++d) {
      const SPoint p = Step(here, d);
      if (p.x == target.x && p.y == target.y) {
        lastDirection_ = d;
        return {kWalk, d};
      }
    }
    return {kRest, -1};
  }

 private:
  // The bot's tables have a row and a column of border cells on every side of the grid,
  // so a cell one step off the grid has an index too.
  static constexpr int kStride = IMapControl::kWidth + 2;
  static constexpr size_t kCells = static_cast<size_t>(kStride * (IMapControl::kHeight + 2));
  static constexpr uint32_t kBorderMark = 0xFFFFFFFFu;
  static int Index(SPoint p) { return (p.y + 1) * kStride + p.x + 1; }
  static SPoint Step(SPoint p, int d) {
    int dx = 0, dy = 0;
    GetDirectionVector(d, dx, dy);
    return {p.x + dx, p.y + dy};
  }
  // The eight steps, read once from the game's own direction table, and what each adds
  // to a cell's index.
  static std::array<SPoint, 8> Steps() {
    std::array<SPoint, 8> steps{};
    for (int d = 0; d < 8; ++d) steps[static_cast<size_t>(d)] = Step({0, 0}, d);
    return steps;
  }
  static std::array<int, 8> IndexSteps() {
    std::array<int, 8> steps{};
    for (int d = 0; d < 8; ++d) steps[static_cast<size_t>(d)] = Index(Step({0, 0}, d)) - Index({0, 0});
    return steps;
  }
  // splitmix64: the bot's own choices, apart from the game's generator.
  int Next(int n) {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<int>(z % static_cast<uint64_t>(n));
  }

  uint64_t state_;
  const std::array<SPoint, 8> steps_ = Steps();
  const std::array<int, 8> indexSteps_ = IndexSteps();
  std::vector<uint8_t> occupied_;
  std::vector<int> from_;
  std::vector<int> queue_;
  std::vector<uint32_t> seen_;
  uint32_t search_ = 0;
  std::vector<uint8_t> near_;
  std::vector<uint8_t> blocked_;
  int floorTurns_ = 0;
  static constexpr uint8_t kBlowsBeforeIgnoring = 8;
  std::vector<uint8_t> ignored_;  // blows in a row that left the slot's HP unchanged
  std::set<uint16_t> refused_;
  int attackedSlot_ = -1;
  int attackedHp_ = 0;
  SPoint last_{-1, -1};
  int lastDirection_ = -1;
};

// The save time written with the state: fixed, so that every process writes the same.
void RunSaveTime(std::array<int16_t, 6>& time) { time = {2000, 1, 1, 0, 0, 0}; }

// Counts the raw values the game's generator has drawn since it was last seeded, by
// stepping a copy of it along.
class CDrawCounter {
 public:
  uint64_t Update(const CRand& game) {
    if (shadow_.GetSeed() != game.GetSeed() || !CatchUp(game)) {
      shadow_ = CRand(game.GetSeed());
      count_ = 0;
      if (!CatchUp(game)) count_ = ~0ull;  // seeded by something other than SetSeed
    }
    return count_;
  }

 private:
  bool CatchUp(const CRand& game) {
    for (uint64_t n = 0; n < (1ull << 24); ++n) {
      if (shadow_.GetIndex() == game.GetIndex() && shadow_.GetState() == game.GetState()) return true;
      shadow_.GetRaw();
      ++count_;
    }
    return false;
  }

  CRand shadow_;
  uint64_t count_ = 0;
};

// The fights of a run as the trace reports them: melee hits (the heroine's and the
// others'), defeats and the items defeated characters left.
struct SFightCounts {
  long long hits = 0;
  long long hitsTaken = 0;
  long long defeats = 0;
  long long drops = 0;
};
SFightCounts g_fights;

int CountingMeleeHit(CActionQueue& queue, SGameResource& game) {
  if (queue.GetFrame() == 0) {
    const int target = queue.Current().B;
    if (target == kHeroine) ++g_fights.hitsTaken;
    else ++g_fights.hits;
  }
  return RunMeleeHit(queue, game);
}

int CountingDefeat(CActionQueue& queue, SGameResource& game) {
  const int frame = queue.GetFrame();
  if (frame == 1) g_fights.drops += static_cast<long long>(queue.Current().targets.size());
  const int result = RunDefeat(queue, game);
  if (frame == 0 && result != 0) ++g_fights.defeats;
  return result;
}

// Two characters on one cell between turns, as "x,y slot slot" (-1 the heroine); empty
// when every living character stands alone. Asked after every turn, so the cells taken
// are marked in a table kept from call to call (a cell is taken in this call when its
// mark holds the call's number); a position off the grid is looked up among the others.
class CSharedCells {
 public:
  std::string Find(SGameResource& game) {
    if (++call_ == 0) {
      std::fill(mark_.begin(), mark_.end(), 0);
      call_ = 1;
    }
    offGrid_.clear();
    CCharacterControl& roster = CharactersOf(game);
    const SPlayer& heroine = roster.GetPlayer();
    Take(heroine.x, heroine.y, -1);
    for (int slot = 0; slot < roster.GetUsedCount(); ++slot) {
      const SMonster& m = roster.GetSlot(slot);
      if (m.kind == 0 || m.IsDefeated() || m.good.potStay != 0) continue;
      const int first = Take(m.x, m.y, slot);
      if (first != kFree)
        return std::to_string(m.x) + "," + std::to_string(m.y) + " " + std::to_string(first) + " " +
               std::to_string(slot);
    }
    return "";
  }

 private:
  static constexpr int kFree = -2;
  static constexpr size_t kCells = static_cast<size_t>(IMapControl::kWidth * IMapControl::kHeight);
  // Takes the cell for the slot: kFree, or the slot that took it first.
  int Take(int x, int y, int slot) {
    if (!CMapControl::IsInGrid(x, y)) {
      const auto [at, fresh] = offGrid_.emplace(std::make_pair(x, y), slot);
      return fresh ? kFree : at->second;
    }
    const size_t index = static_cast<size_t>(y * IMapControl::kWidth + x);
    if (mark_[index] == call_) return owner_[index];
    mark_[index] = call_;
    owner_[index] = slot;
    return kFree;
  }

  std::vector<uint32_t> mark_ = std::vector<uint32_t>(kCells, 0);
  std::vector<int> owner_ = std::vector<int>(kCells, 0);
  uint32_t call_ = 0;
  std::map<std::pair<int, int>, int> offGrid_;
};

// ---------------------------------------------------------------- runs and replays

// The foes awake on the eight cells around the heroine: counted as a floor is entered, after
// the monsters' first look at her.
int AwakeFoesBeside(SGameResource& game) {
  CCharacterControl& roster = CharactersOf(game);
  const SPlayer& heroine = roster.GetPlayer();
  int n = 0;
  for (int slot = CCharacterControl::kFirstMonsterSlot; slot < roster.GetUsedCount(); ++slot) {
    const SMonster& m = roster.GetSlot(slot);
    n += m.kind == 3 && m.IsLiving() && m.sleepDepth == 0 &&
         std::max(std::abs(m.x - heroine.x), std::abs(m.y - heroine.y)) == 1;
  }
  return n;
}

// The command as the dungeon scene queues it: a turn toward its direction first where it
// has one (the direction key before an attack, a throw or a zap), and the heroine's own
// facing where an item command leaves it to her.
void PlayCommand(SCommand command, const std::function<void(const SActionRecord&)>& play,
                 const SPlayer& heroine) {
  int face = command.face;
  if (face < 0 && (command.kind == kAttack || (command.kind == kItem && command.c == sim::kThrow)) &&
      command.a >= 0 && command.a < 8)
    face = command.a;
  if (face >= 0 && face < 8) play(SActionRecord{kFace, face, 0, 0, ""});
  if ((command.kind == kRest || command.kind == kItem) && command.a < 0) command.a = heroine.GetDirection();
  play(SActionRecord{command.kind, command.a, command.b, command.c, ""});
}


// The run's clock stands still, so the play times it saves are the same in the replaying
// process.
uint32_t FixedClock() { return 0; }

// The logical state a run ended in, taken as the end begins (before the end of the run
// sends the heroine back to the base): the state a replay of its package ends in. The
// cause of the end is kept with it.
bool g_runEnded = false;
uint64_t g_runEndState = 0;
int g_runEndCause = -1;
int g_runEndFloor = 0;  // the floor, its turns and her level when the run ended
int32_t g_runEndFloorTurns = 0;
int g_runEndLevel = 0;
// The state a goal event that ends the game began in (see ScenarioEventTakingItsStart).
bool g_goalEventBegun = false;
uint64_t g_goalEventState = 0;
void TakeRunEndState(SGameResource& game) {
  if (g_runEnded) return;
  g_runEnded = true;
  g_runEndState = g_goalEventBegun ? g_goalEventState : LogicalStateHash(game);
  g_runEndCause = game.deathCause;
  g_runEndFloor = game.floor;
  g_runEndFloorTurns = game.floorTurns;
  g_runEndLevel = CharactersOf(game).GetPlayer().level;
}

// A goal event that ends the game (the first dungeon's first goal, the final dungeon's) is
// where the run's replay ends: its replay stops as the event begins. The run's last state is
// taken there too (its end, cause and floor stay those of the run's end), so that a run and
// its replay report the same state.
int ScenarioEventTakingItsStart(CActionQueue& queue, SGameResource& game) {
  const int event = queue.Current().E;
  if (queue.GetFrame() == 0 && !g_goalEventBegun &&
      (event == runevents::kEventBeginnerGoal || event == runevents::kEventFinal)) {
    g_goalEventBegun = true;
    g_goalEventState = LogicalStateHash(game);
  }
  return runevents::RunScenarioEvent(queue, game);
}

// The work folders and files a run and a replay write, inside the game folder.
void PrepareWorkFolders() {
  platform::SetUserStore(platform::MakeMemoryUserStore());
  platform::SetMessageBox(std::make_shared<platform::CHeadlessMessageBox>());
  CreateDataFolders();
  GetGlobalConfig().FilePath = kMainConfigPath;
}

// A game folder of its own for a run that is not kept: the game folder's data and user
// dungeons linked in, removed with everything the run wrote into it. Nothing in it must
// outlive a crash, so its files are written as the game writes them but not flushed to
// the disk.
class CScratchFolder {
  // Removes everything inside the open folder: links (the linked data and dungeons) are
  // removed as links, never followed.
  static void RemoveContents(int folder) {
    ForEachFolderEntry(folder, [folder](std::string_view entry, unsigned char type) {
      const char* name = entry.data();
      bool isFolder = type == DT_DIR;
      if (type == DT_UNKNOWN) {
        struct stat st;
        isFolder = ::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
      }
      if (isFolder) {
        const int inner = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (inner >= 0) {
          RemoveContents(inner);
          ::close(inner);
        }
      }
      ::unlinkat(folder, name, isFolder ? AT_REMOVEDIR : 0);
      return true;
    });
  }

 public:
  CScratchFolder() = default;
  CScratchFolder(const CScratchFolder&) = delete;
  CScratchFolder& operator=(const CScratchFolder&) = delete;
  ~CScratchFolder() {
    if (path_.empty()) return;
    SetScratchFolder("");
    // The folder holds a few small folders of the run's files: they are read and emptied
    // through their descriptors, which a short run's start-up feels. Whatever that leaves
    // (nothing, as a rule) the library's removal takes.
    if (const int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); fd >= 0) {
      RemoveContents(fd);
      ::close(fd);
      if (::rmdir(path_.c_str()) == 0) return;
    }
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  // Makes the folder and takes it as the base folder: 0, or 1 when it cannot be made.
  // It goes where TMPDIR names, else into the memory-backed /dev/shm where there is one:
  // every floor writes its saves and its log there and the end of the run packs and
  // removes them, which on a disk's file system costs more than the turns of a short run.
  int Make(const std::string& gameDir) {
    std::vector<std::filesystem::path> places;
    const char* named = std::getenv("TMPDIR");
    std::error_code error;
    if (named == nullptr || *named == '\0') places.emplace_back("/dev/shm");
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (!error) places.push_back(temp);
    for (const std::filesystem::path& place : places) {
      std::string name = (place / "dungeon_sim.XXXXXX").string();
      if (mkdtemp(name.data()) != nullptr) {
        path_ = name;
        break;
      }
    }
    if (path_.empty()) return 1;
    const std::filesystem::path game = std::filesystem::absolute(gameDir, error);
    for (const char* linked : {"data", "dungeon"}) {
      if (!std::filesystem::exists(game / linked)) continue;
      std::filesystem::create_directory_symlink(game / linked, path_ / linked, error);
      if (error) return 1;
    }
    CFile::SetBaseFolder(path_.string() + "/");
    SetScratchFolder(path_.string());
    return 0;
  }

 private:
  std::filesystem::path path_;
};

struct SRunOptions {
  std::string gameDir;
  std::string dungeon;  // CP932
  uint32_t seed = 0;
  uint16_t second = 0;
  long long turns = 0;
  const std::vector<SCommand>* script = nullptr;
  uint64_t botSeed = 0;  // the seed of the test bot or of the careful player
  bool careful = false;  // the careful player plays in place of the test bot
  SPartyChoice party;
  bool record = false;
  bool trace = false;
};

// The name of save data in slot 1 of the game folder other than the recording's own (a
// ".head" or ".main" the title lists as slot 1, under a name not "sim"), or "" when the slot
// is free or its own. The name is read by the title's own rule, in UTF-8 for the message.
std::string OtherPlayerInSlotOne(const std::string& gameDir) {
  std::error_code ec;
  for (const std::filesystem::directory_entry& entry :
       std::filesystem::directory_iterator(std::filesystem::path(gameDir) / "save", ec)) {
    const std::string file = sjis::FromUtf8(entry.path().filename().string());
    int slot = 0;
    std::string name;
    if (ParseSlotFileName(file, slot, name) && slot == 1 && name != "sim") return sjis::ToUtf8(name);
  }
  return {};
}

// The player the run is played by: the test bot or the careful player (a script is played
// as it stands).
std::unique_ptr<sim::IPlayer> MakePlayer(const SRunOptions& options) {
  if (options.careful) return std::make_unique<sim::CCarefulPlayer>(options.botSeed);
  return std::make_unique<CBot>(options.botSeed);
}

// One run through the game's own run flow (records/recorded_run.h), as save slot 1 of the
// player "sim": the same start, floor entries, floor-start records and commands whether it
// is kept or not, so both play the same run. Kept (--record), its files stay in the game
// folder and its end packs them; otherwise they go into a scratch folder that goes with
// the run.
int PlayRun(CSimulation& sim, const SRunOptions& o) {
  SGameResource& game = sim.Game();
  CScratchFolder scratch;
  if (!o.record && scratch.Make(o.gameDir) != 0) {
    std::printf("no folder for the run's files\n");
    return 1;
  }
  PrepareWorkFolders();
  for (CActionQueue* queue : {&ConsequenceQueueOf(game), &TurnQueueOf(game)}) {
    queue->SetHandler(2, &CountingMeleeHit);
    queue->SetHandler(4, &CountingDefeat);
    queue->SetHandler(runevents::kScenarioEvent, &ScenarioEventTakingItsStart);
  }
  // No window: effects end at once, nothing sounds and no number pops up.
  game.presentationOff = true;
  game.timeSource = &FixedClock;
  game.saveTimeSource = &RunSaveTime;
  game.runEndObserver = [&game] { TakeRunEndState(game); };
  CRecordedRun run(game);
  // The run is set up as the camp starts one, with the party its entry gives.
  ChooseParty(game, o.dungeon, o.party);
  if (run.Start(1, "sim", o.dungeon, o.seed, o.second) != 0) {
    game.runEndObserver = nullptr;
    std::printf("floor 1 could not be built\n");
    return 1;
  }
  std::unique_ptr<sim::IPlayer> player = MakePlayer(o);
  player->EnterFloor(game);
  int floor = game.floor, subFloor = game.subFloor;
  // The starts of floors 1 and 2 with a foe awake beside her, and with two or more.
  int besideAtStart = 0, crowdedAtStart = 0;
  auto countStart = [&] {
    if (game.floor > 2 || game.subFloor != 0) return;
    const int beside = AwakeFoesBeside(game);
    besideAtStart += beside > 0;
    crowdedAtStart += beside > 1;
  };
  countStart();
  int floorsLeft = run.floorsLeft;
  bool leftNow = false;  // the last command left its floor
  CDrawCounter draws;
  const double start = ThreadCpuSeconds();
  SPlayer& heroine = CharactersOf(game).GetPlayer();
  long long played = 0;
  long long sharedCells = 0;
  CSharedCells cellTaker;
  // The turn cost: CPU time of the commands that stayed on their floor (the turn engine
  // and the command's log entry), without the bot's choice, floor changes, saves and the
  // run's end, which turns_per_s includes. Reading the thread's CPU clock is a call into
  // the system that costs as much as a part of a cheap turn, so one command in
  // kTimedEvery is timed: the cost is the mean over those of them that stayed.
  constexpr long long kTimedEvery = 8;
  double onFloorSeconds = 0;
  long long onFloorCommands = 0;
  auto play = [&](const SActionRecord& record) { run.Play(record); };
  for (; played < o.turns && !run.IsOver(); ++played) {
    SCommand command;
    if (o.script != nullptr) {
      if (static_cast<size_t>(played) >= o.script->size()) break;
      command = (*o.script)[static_cast<size_t>(played)];
      // A script names a bag row; the command carries the item in that row.
      if (command.kind == kItem && command.b != kNoId)
        command.b = game.bag[static_cast<size_t>(command.b)];
    } else {
      command = player->Choose(game);
    }
    // An item command names its item in the trace as the player sees it before the turn.
    std::string item;
    if (o.trace && command.kind == kItem && command.b != kNoId &&
        !game.items->IsFree(static_cast<uint16_t>(command.b)))
      item = " " + sjis::ToUtf8(game.items->GetFullName(game, static_cast<uint16_t>(command.b)));
    const int32_t turnsBefore = game.floorTurns;
    const int floorsBefore = run.floorsLeft;
    const bool timed = played % kTimedEvery == 0;
    const double commandStart = timed ? ThreadCpuSeconds() : 0.0;
    PlayCommand(command, play, heroine);
    if (timed && run.floorsLeft == floorsBefore && !run.IsOver()) {
      onFloorSeconds += ThreadCpuSeconds() - commandStart;
      ++onFloorCommands;
    }
    if (!o.script && command.kind == kItem && command.b != kNoId && game.floorTurns == turnsBefore &&
        game.floor == floor && game.subFloor == subFloor)
      player->Refused(static_cast<uint16_t>(command.b));
    if (const std::string shared = cellTaker.Find(game); !shared.empty() && !run.IsOver()) {
      ++sharedCells;
      if (o.trace) std::printf("turn %lld floor %d shared %s\n", played + 1, game.floor, shared.c_str());
    }
    leftNow = run.floorsLeft != floorsLeft;
    if (o.trace && leftNow) std::printf("floor %d left after %d turns\n", floor, run.leftFloorTurns / 6);
    floorsLeft = run.floorsLeft;
    if (!run.IsOver() && (game.floor != floor || game.subFloor != subFloor)) {
      floor = game.floor;
      subFloor = game.subFloor;
      player->EnterFloor(game);
      countStart();
    }
    if (o.trace)
      std::printf("turn %lld floor %d cell %d,%d hp %d fullness %.1f command %s %d queued %d draws %llu "
                  "hits %lld taken %lld defeats %lld drops %lld%s\n",
                  played + 1, game.floor, heroine.x, heroine.y, heroine.hp, heroine.fullness,
                  CommandName(command), command.kind == kItem ? command.b : command.a,
                  run.turns.mostQueued, static_cast<unsigned long long>(draws.Update(game.rand)),
                  g_fights.hits, g_fights.hitsTaken, g_fights.defeats, g_fights.drops, item.c_str());
  }
  const bool over = run.IsOver();
  if (o.trace) {
    // The floor the run ends on: still played, left for the goal, or where she fell.
    if (!over)
      std::printf("floor %d ended after %d turns\n", game.floor, game.floorTurns / 6);
    else if (g_runEnded && !leftNow && g_runEndFloor != 0)
      std::printf("floor %d %s after %d turns\n", g_runEndFloor, g_runEndCause == 0 ? "left" : "ended",
                  g_runEndFloorTurns / 6);
  }
  const bool storage = run.lastEntry.outcome == EFloorEntry::kStorageRunEnded;
  const bool unbuilt = run.lastEntry.outcome == EFloorEntry::kNotBuilt;
  // A run still going is given up where it stands; its log ends there, as its replay does.
  const uint64_t state = g_runEnded ? g_runEndState : LogicalStateHash(game);
  const int cause = g_runEndCause;
  const int reachedFloor = g_runEnded ? g_runEndFloor : game.floor;
  const int reachedLevel = g_runEnded ? g_runEndLevel : heroine.level;
  // Everything the lines below print is taken by now: the end of a run still going would
  // only hash its state a second time.
  game.runEndObserver = nullptr;
  run.GiveUp();
  const double seconds = ThreadCpuSeconds() - start;
  const int floors = run.floorsEntered;
  if (o.record) {
    std::printf("turns %lld floors %d result %s\n", played, floors, over ? "ended" : "given-up");
    std::printf("state %s\n", FormatStateHash(state).c_str());
    // The storage is visited, not run: nothing is recorded of it.
    std::printf("package %s\n", storage ? "none" : sjis::ToUtf8(run.package).c_str());
  } else {
    const std::string result = !over      ? "alive"
                               : storage  ? "storage"
                               : unbuilt  ? "dead:floor"
                               : cause == 0 ? "goal"
                                            : "dead:" + std::to_string(cause);
    std::printf("turns %lld floors %d result %s\n", played, floors, result.c_str());
    std::printf("reached %d level %d beside %d crowded %d\n", reachedFloor, reachedLevel, besideAtStart,
                crowdedAtStart);
    std::printf("shared_cells %lld\n", sharedCells);
    std::printf("fights hits %lld taken %lld defeats %lld drops %lld\n", g_fights.hits,
                g_fights.hitsTaken, g_fights.defeats, g_fights.drops);
    std::printf("state %s\n", FormatStateHash(state).c_str());
  }
  std::printf("turns_per_s %.0f\n", seconds > 0 ? static_cast<double>(played) / seconds : 0.0);
  std::printf("turn_cost_us %.2f over %lld commands on their floor\n",
              onFloorCommands > 0 ? onFloorSeconds * 1e6 / static_cast<double>(onFloorCommands) : 0.0,
              onFloorCommands);
  return o.record && !storage && run.package.empty() ? 1 : 0;
}

int ReplayMain(int argc, char** argv) {
  if (argc < 3) {
    PrintUsage();
    return 2;
  }
  std::string gameDir = VELMIRA_GAME_DIR;
  long long toFloor = 1;
  std::string stateFile;
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--game" && i + 1 < argc) {
      gameDir = argv[++i];
    } else if (arg == "--to-floor" && i + 1 < argc && ParseNumber(argv[i + 1], toFloor) &&
               toFloor >= 1 && toFloor <= 0xFFFF) {
      ++i;
    } else if (arg == "--state-file" && i + 1 < argc) {
      stateFile = argv[++i];
    } else {
      PrintUsage();
      return 2;
    }
  }
  // The package is named from the command line: a native path, made absolute here.
  std::error_code error;
  const std::filesystem::path file = std::filesystem::absolute(argv[2], error);
  if (error || !HasReplaySuffix(argv[2])) {
    std::fprintf(stderr, "not a replay package: %s\n", argv[2]);
    return 2;
  }
  CSimulation sim;
  if (sim.Start(gameDir) != 0) {
    std::printf("%s", ReadErrorLog(gameDir, "").c_str());
    return 1;
  }
  PrepareWorkFolders();
  SGameResource& game = sim.Game();
  game.timeSource = &FixedClock;
  game.saveTimeSource = &RunSaveTime;
  CReplayPlayback replay(game);
  // A recording that ends with the end of its run ends the replay there: the state of that
  // moment is the run's last, as the recorded run's is taken where its end begins (what
  // the replay's remaining frames do in normal play is no part of the run).
  std::string endBytes;
  bool ended = false;
  game.runEndObserver = [&] {
    if (ended) return;
    ended = true;
    endBytes = LogicalStateBytes(game);
  };
  const int opened = replay.Open(sjis::FromUtf8(file.string()));
  if (opened != 0) {
    std::printf("the replay cannot be opened (%d)\n", opened);
    return 1;
  }
  const double start = ThreadCpuSeconds();
  const int played = replay.Play(static_cast<int>(toFloor), 0);
  const double seconds = ThreadCpuSeconds() - start;
  game.runEndObserver = nullptr;
  auto floorName = [](int floor, int subFloor) {
    std::string where = std::to_string(floor);
    if (subFloor != 0) where += "-" + std::to_string(subFloor);
    return where;
  };
  bool differ = false;
  for (const SReplayFloorCheck& check : replay.floors) {
    const std::string where = floorName(check.floor, check.subFloor);
    if (check.result == 0) {
      std::printf("floor %s snapshot match\n", where.c_str());
    } else if (check.result == 2) {
      std::printf("floor %s snapshot DIFFER in %s at byte %zu\n", where.c_str(), check.field.c_str(),
                  check.differAt);
      differ = true;
    } else {
      std::printf("floor %s snapshot missing\n", where.c_str());
      differ = true;
    }
  }
  for (const SReplayParting& parting : replay.partings) {
    std::printf("floor %s parts from the recording at logged record %lld (%s differs)\n",
                floorName(parting.floor, parting.subFloor).c_str(), parting.command,
                parting.kind == command_kind::kPosition ? "her cell" : "the state");
    differ = true;
  }
  if (played == CReplayPlayback::kRecordRefusedCode) {
    std::printf("floor %s stops at a logged record that is no command (%d)\n",
                floorName(replay.failedFloor, replay.failedSubFloor).c_str(), played);
    return 1;
  }
  if (played != 0) {
    std::printf("floor %s cannot be replayed (%d)\n",
                floorName(replay.failedFloor, replay.failedSubFloor).c_str(), played);
    return 1;
  }
  const std::string bytes = ended ? endBytes : LogicalStateBytes(game);
  // The run's end is checked as a floor's start is, against the state the run ended in.
  uint64_t recordedEnd = 0;
  if (!replay.EndedEarly() && ReadRecordedEndCheck(game.replayFolder, recordedEnd)) {
    const bool same = StateBytesHash(bytes) == recordedEnd;
    std::printf("end state %s\n", same ? "match" : "DIFFER from the run's end");
    differ = differ || !same;
  }
  std::printf("turns %lld\n", replay.commandsPlayed);
  std::printf("state %s\n", FormatStateHash(StateBytesHash(bytes)).c_str());
  if (!stateFile.empty()) {
    // The bytes the hash is taken of, to be laid beside those of the run played.
    std::ofstream out(stateFile, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::printf("turns_per_s %.0f\n",
              seconds > 0 ? static_cast<double>(replay.commandsPlayed) / seconds : 0.0);
  if (replay.EndedEarly()) {
    const SReplayFloorCheck& last = replay.floors.back();
    std::printf("the recording ends on floor %s before floor %s the package reached\n",
                floorName(last.floor, last.subFloor).c_str(),
                floorName(replay.reachedFloor, replay.reachedSubFloor).c_str());
    return 4;
  }
  return differ ? 3 : 0;
}

}  // namespace

namespace {

// The commands of a script file, one a line; '#' starts a comment line. False, with the
// reason printed, when the file cannot be read or a line is no command.
bool ReadScript(const std::string& path, std::vector<SCommand>& script) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "cannot read the script %s\n", path.c_str());
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    SCommand c;
    if (!ParseScriptLine(line, c)) {
      std::fprintf(stderr, "script line %d: not a command: %s\n", number, line.c_str());
      return false;
    }
    script.push_back(c);
  }
  return true;
}

// The command line after the command: flags and "--name value" options.
struct SCommandLine {
  std::string command;
  std::map<std::string, std::string> options;
  bool ascii = false;
  bool trace = false;
  bool record = false;
  bool checkCaches = false;
};

// False when an argument is malformed, an option is unknown to the command or a flag does
// not belong to it.
bool ParseCommandLine(int argc, char** argv, SCommandLine& line) {
  std::map<std::string, std::string>& options = line.options;
  const std::string& command = line.command;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--ascii") {
      line.ascii = true;
      continue;
    }
    if (arg == "--trace") {
      line.trace = true;
      continue;
    }
    if (arg == "--record") {
      line.record = true;
      continue;
    }
    if (arg == "--check-caches") {
      line.checkCaches = true;
      continue;
    }
    if (arg.rfind("--", 0) != 0 || i + 1 >= argc) return false;
    options[arg.substr(2)] = argv[++i];
  }
  const std::set<std::string> known =
      command == "floor"  ? std::set<std::string>{"game", "dungeon", "seed", "seed2", "floor", "sub"}
      : command == "run"  ? std::set<std::string>{"game", "dungeon", "seed", "seed2", "turns", "script", "bot",
                                                  "careful", "party"}
      : command == "blows" ? std::set<std::string>{"game", "dungeon", "floors"}
                          : std::set<std::string>{"game", "dungeon", "seeds", "floors"};
  for (const auto& [key, value] : options)
    if (!known.count(key)) return false;
  const bool hasDungeon =
      options.count("dungeon") && !sjis::FromUtf8(options.at("dungeon")).empty();
  return !((command != "floor" && command != "catalog" && command != "run" && command != "blows") ||
           !hasDungeon || (command != "floor" && line.ascii) || (command != "run" && line.trace) ||
           (command != "run" && line.record) || (line.record && line.trace) ||
           (command != "run" && line.checkCaches));
}

// dungeon_sim run: plays a run and prints its state.
int RunMain(SCommandLine& line, const std::string& gameDir, const std::string& dungeon) {
  std::map<std::string, std::string>& options = line.options;
  const bool record = line.record, trace = line.trace, checkCaches = line.checkCaches;
  long long seed = 0, second = 0, turns = 0, botSeed = 0;
  SRunOptions run;
  run.careful = options.count("careful") != 0;
  const int players =
      static_cast<int>(options.count("script") + options.count("bot") + options.count("careful"));
  if (!options.count("seed") || !options.count("turns") || !ParseNumber(options["seed"], seed) ||
      !ParseNumber(options["turns"], turns) || turns < 0 ||
      (options.count("seed2") && !ParseNumber(options["seed2"], second)) || players > 1 ||
      (options.count("bot") && !ParseNumber(options["bot"], botSeed)) ||
      (options.count("careful") && !ParseNumber(options["careful"], botSeed)) ||
      (options.count("party") && !ParseParty(options["party"], run.party))) {
    PrintUsage();
    return 2;
  }
  std::vector<SCommand> script;
  if (options.count("script") && !ReadScript(options["script"], script)) return 2;
  // A recording plays in the game folder itself (its slot's run folder, its saves, the
  // settings, the dictionary, the ranking), so it takes the game's own lock on that folder
  // before it writes anything there and holds it to the end of the run: a game or another
  // recording in the same folder would write the same files under it. A lock file that
  // cannot be made does not stop the game either.
  platform::CInstanceLock lock;
  if (record && lock.Acquire(platform::GameFolderLockKey(gameDir)) == 1) {
    std::printf("the game folder is in use by another copy: %s\n", gameDir.c_str());
    return 1;
  }
  // Slot 1's run folder and the title's entry for the slot are the recording's: save data
  // of a player in that slot would lose its run and be hidden behind "sim".
  if (const std::string other = record ? OtherPlayerInSlotOne(gameDir) : std::string(); !other.empty()) {
    std::printf("slot 1 of the game folder holds the save data of another player: %s\n", other.c_str());
    return 1;
  }
  CSimulation sim;
  if (sim.Start(gameDir) != 0 ||
      sim.LoadDungeon(dungeon, static_cast<uint32_t>(seed), static_cast<uint16_t>(second)) != 0) {
    std::printf("%s", ReadErrorLog(gameDir, dungeon).c_str());
    return 1;
  }
  run.gameDir = gameDir;
  run.dungeon = dungeon;
  run.seed = static_cast<uint32_t>(seed);
  run.second = static_cast<uint16_t>(second);
  run.turns = turns;
  run.script = options.count("script") ? &script : nullptr;
  run.botSeed = static_cast<uint64_t>(botSeed);
  run.record = record;
  run.trace = trace;
  cachecheck::SetOn(checkCaches);
  const int result = PlayRun(sim, run);
  if (!checkCaches) return result;
  const cachecheck::SReport& report = cachecheck::Report();
  std::printf("cache_checks %llu differences %llu\n",
              static_cast<unsigned long long>(report.checks),
              static_cast<unsigned long long>(report.differences));
  for (const auto& [cache, checks] : report.checksByCache)
    std::printf("cache_checked %llu %s\n", static_cast<unsigned long long>(checks), cache.c_str());
  if (report.differences == 0) return result;
  std::printf("first difference: %s\n", report.first.c_str());
  return 5;
}

// dungeon_sim blows: the blows a heroine of each floor's level survives.
int BlowsMain(SCommandLine& line, const std::string& gameDir, const std::string& dungeon) {
  std::map<std::string, std::string>& options = line.options;
  long long first = 0, last = 0;
  if (!options.count("floors") || !ParseRange(options["floors"], first, last) || first < 1) {
    PrintUsage();
    return 2;
  }
  CSimulation sim;
  if (sim.Start(gameDir) != 0 || sim.LoadDungeon(dungeon, 1, 1) != 0) {
    std::printf("%s", ReadErrorLog(gameDir, dungeon).c_str());
    return 1;
  }
  for (long long f = first; f <= last; ++f)
    for (const sim::SBlow& blow : sim::SurveyBlows(sim.Game(), dungeon, static_cast<int>(f)))
      std::printf("floor %lld blow %d of %d hp level %d attack %d %s\n", f, blow.blow,
                  blow.heroineHp, blow.level, blow.attack, sjis::ToUtf8(blow.monster).c_str());
  return 0;
}

// dungeon_sim floor and dungeon_sim catalog: one floor in detail, or many in a line each.
int FloorsMain(SCommandLine& line, const std::string& gameDir, const std::string& dungeon) {
  std::map<std::string, std::string>& options = line.options;
  const std::string& command = line.command;
  const bool ascii = line.ascii;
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
    std::printf("%s", sim.ItemLines().c_str());
    std::printf("attempts %d\n", attempts);
    std::printf("layout %d\n", layout);
    std::printf("named_layout %d\n", sim.NamedLayout());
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
      std::printf("seed %lld floor %lld fingerprint %016llx layout %d rooms %d monsters %d items %d traps %d "
                  "adjacent %d\n",
                  seed, f, static_cast<unsigned long long>(sim.Fingerprint()), layout, rooms,
                  monsters, items, traps, sim.CountMonstersBesideHeroine());
    }
  }
  std::sort(times.begin(), times.end());
  const double median = times.empty() ? 0 : times[times.size() / 2];
  const double p99 = times.empty() ? 0 : times[std::min(times.size() - 1, times.size() * 99 / 100)];
  std::printf("floors %zu median_us %.1f p99_us %.1f\n", times.size(), median, p99);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Most of a start is page faults: the first 2 MiB of the heap take one instead of 125.
  platform::PrepareLargePageHeap();
  if (argc < 2) {
    PrintUsage();
    return 2;
  }
  SCommandLine line;
  line.command = argv[1];
  if (line.command == "replay") return ReplayMain(argc, argv);
  if (!ParseCommandLine(argc, argv, line)) {
    PrintUsage();
    return 2;
  }
  std::map<std::string, std::string>& options = line.options;
  const std::string gameDir = options.count("game") ? options["game"] : VELMIRA_GAME_DIR;
  const std::string dungeon = sjis::FromUtf8(options["dungeon"]);
  if (line.command == "run") return RunMain(line, gameDir, dungeon);
  if (line.command == "blows") return BlowsMain(line, gameDir, dungeon);
  return FloorsMain(line, gameDir, dungeon);
}
