// Entering and leaving floors. Every floor of a run, and every repetition of a floor in a
// replay, starts with EnterFloor: the per-floor reset of the game state, the floor's two
// seeds, the floor itself (generated, a goal's pattern or the storage room), the records
// of a floor start in normal play, the entry messages and the first look of the monsters.
// Leaving a floor is one rule for every way out (stairs, falls, debug jumps).
#pragma once

#include <functional>
#include <string>

struct SGameResource;

// Where the run stands: main floor, sub-floor of a detour, the detour's length and the
// floor it comes out on.
struct SFloorPosition {
  int floor = 1;
  int subFloor = 0;
  int count = 0;
  int exitFloor = 0;
  bool operator==(const SFloorPosition&) const = default;
};

// The floor after this one. A sub-floor below the detour's count advances the sub-floor;
// otherwise the floor advances by one and, when the run was on a sub-floor, becomes at
// least the exit floor, and the detour is over (its fields zero).
SFloorPosition NextFloorPosition(const SFloorPosition& now);
SFloorPosition FloorPositionOf(const SGameResource& game);
void SetFloorPosition(SGameResource& game, const SFloorPosition& position);
// Moves the game state to the next floor by that rule.
void AdvanceFloor(SGameResource& game);
// The step between two floors once the old one has faded out: the turn limit's savings
// bonus, the floor's play record (normal play) and AdvanceFloor.
void FinishFloor(SGameResource& game);
// Bonus stairs: a detour of `length` sub-floors (kept within 1..99) that comes out on
// `exitFloor`.
void StartDetour(SGameResource& game, int length, int exitFloor);

// The stairs underfoot. On a goal floor the exit ends the run as cleared (the clear text,
// the clear bonus, EndRun); bonus stairs elsewhere start the floor table's detour; any
// other stairs lead on. The caller starts the floor change for kLeave.
enum class EStairs { kNone, kRunEnded, kLeave };
EStairs TakeStairs(SGameResource& game);

// Generator calls before a floor is given up ("ダンジョンが作成できませんでした" is shown
// once and the run ends at the camp instead of retrying without end).
inline constexpr int kFloorBuildCalls = 256;

enum class EFloorEntry {
  kEntered,           // the floor is ready
  kStorageRunEnded,   // the storage run left its floor: the camp is requested
  kSnapshotMissing,   // a replay has no usable snapshot or log for the floor
  kNotBuilt,          // the generator gave up
  kRecordsOnly,       // stopped after the floor-start records, as asked
  kMapMissing,        // a replay's floor drawn by hand is neither in the package nor the dungeon
};

struct SFloorEntryResult {
  EFloorEntry outcome = EFloorEntry::kEntered;
  int code = 0;         // the snapshot read's code for kSnapshotMissing
  int hungerLevel = 0;  // 0..3 from the heroine's fullness
};

struct SFloorEntryOptions {
  // In a replay with a replay folder the floor's snapshot and log are read first.
  bool fromSnapshot = true;
  // The records of a floor start (snapshot, new log, save, stamp), run in normal play
  // before the floor is built; null: the game's records. A replay that checks its floors
  // passes a comparison here and sets `recordInReplay`.
  std::function<void(SGameResource&)> floorStartRecords;
  bool recordInReplay = false;
  // Stop right after the floor-start records (the floor is not built): kRecordsOnly.
  bool recordsOnly = false;
};

SFloorEntryResult EnterFloor(SGameResource& game, const SFloorEntryOptions& options = {});

// The file name after the last "\" or "/" of a path (CP932-aware): the name a fixed map
// keeps in the run folder and in a package.
std::string PathFileName(const std::string& path);

// 0..3 from the fullness (truncated): 0 gives 3, below 10 gives 2, below 20 gives 1.
int HungerLevelOf(double fullness);
