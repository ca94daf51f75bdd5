// Replay playback without a window: a package is opened as a folder, each floor starts
// from its snapshot and is fed its logged commands through the turn engine's pass loop.
// When a floor's log leaves the floor, the floor start that follows is compared byte for
// byte with the snapshot normal play wrote there, before the recorded snapshot is loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "turn/headless_turns.h"

struct SGameResource;

struct SReplayFloorCheck {
  int floor = 0;
  int subFloor = 0;
  // 0 the same (what a replay can reproduce); 1 no recorded snapshot; 2 they differ at
  // `differAt`, in the field named `field`.
  int result = 0;
  size_t differAt = 0;
  std::string field;
};

// A logged check of the heroine's cell or of the whole state that the replay did not meet:
// where it parted from the run it recorded.
struct SReplayParting {
  int floor = 0;
  int subFloor = 0;
  long long command = 0;  // the commands played so far in the replay, this one included
  int kind = 0;           // command_kind::kPosition or kStateCheck
};

class CReplayPlayback {
 public:
  explicit CReplayPlayback(SGameResource& game) : game_(game), turns(game) {}

  // Opens the package (a ".rpl" path) in replay mode: LoadReplay's codes (0 opened). The
  // floor the package's ranking entry says the run reached is kept.
  int Open(const std::string& path);
  // A floor drawn by hand whose map is neither in the package nor in the dungeon's folder.
  static constexpr int kMapMissingCode = 80;
  // A floor's log holds a record that is no command: the replay stopped on that floor.
  static constexpr int kRecordRefusedCode = 90;

  // Plays from the recorded floor to the end of the recording, or to where the replay
  // ended (the end of the run it recorded). 0 played; otherwise the floor could not be
  // started from its snapshot (the snapshot read's code), its map is missing
  // (kMapMissingCode) or its log holds a record that is no command (kRecordRefusedCode);
  // the replay stops there.
  int Play(int floor, int subFloor);

  // One entry per floor started: the first as loaded, the others as re-executed.
  std::vector<SReplayFloorCheck> floors;
  // The logged checks that did not match, in their order.
  std::vector<SReplayParting> partings;
  long long commandsPlayed = 0;
  // The floor where Play stopped with a failure (the one that could not be started).
  int failedFloor = 0;
  int failedSubFloor = 0;
  // The floor the package says the run reached (its ranking entry), 0 when unknown.
  int reachedFloor = 0;
  int reachedSubFloor = 0;
  // True when the recording ran out on a floor before the one the package says the run
  // reached: a log that was cut or damaged (a check that can only fail after Play).
  bool EndedEarly() const;

 private:
  SGameResource& game_;

 public:
  CHeadlessTurns turns;
};

// Feeds the next logged command of the game's action log (a group whole, up to its
// closing record) to the pass loop and runs it. False when the log has nothing left.
bool PlayNextLoggedCommand(SGameResource& game, CHeadlessTurns& turns);
// True when the last command left the floor (stairs, a fall, a caught thief).
bool LeftFloor(const SGameResource& game, const CHeadlessTurns& turns);

