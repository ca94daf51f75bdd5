// A run played without a window in normal play: every floor start writes its snapshot,
// log, save and stamp into the slot's run folder, every command is logged as the dungeon
// scene logs it, and the end of the run packs the folder into a replay package. Tools,
// tests and benchmarks drive whole recorded runs through it.
#pragma once

#include <cstdint>
#include <string>

#include "game/action_record.h"
#include "turn/floor_entry.h"
#include "turn/headless_turns.h"

struct SGameResource;

class CRecordedRun {
 public:
  explicit CRecordedRun(SGameResource& game) : game_(game), turns(game) {}

  // A new run of the dungeon in the slot: the run's tables and seeds, the heroine, the
  // starting floor. The storage is visited as the camp sends her there: its one floor, no
  // run of its own; leaving it ends the visit. 0 started; 1 the first floor could not be
  // built.
  int Start(int slot, const std::string& player, const std::string& dungeon, uint32_t seed,
            uint16_t secondSeed);
  // Plays one command (an attack turns to its direction with a logged turn first is the
  // caller's affair). Leaving the floor enters the next one. False once the run is over.
  bool Play(const SActionRecord& record);
  // Suspends the run as the menu's suspend does: the queued commands and a play-time mark
  // go into the log, the log is flushed and the slot's stamp is stored as pending.
  void Suspend();

  enum class EResume {
    kResumed,      // the log was re-executed and the stamp matched: normal play goes on
    kBodyRefused,  // the slot's body cannot be read ("セーブデータが読み込めませんでした。")
    kGivenUp,      // no stamp, a foreign pair or a log that cannot be loaded: the run ended
    // The log went astray (a position record that does not match, a record that is no
    // command) with the pair intact: the floor restarts ("中断データのロードに失敗しました。"
    // and "このフロアの最初から再開します。"), its log starts anew, and a Resume in a fresh
    // game state plays the floor from its start (the game goes back to its title).
    kFloorRestarted,
    // The slot's body was its run's set-up save and the run's first floor start was not
    // written whole (the program stopped in between): the first floor was entered in
    // normal play as the new run entered it.
    kFirstFloorEntered,
  };
  // Resumes the slot's suspended run in this (fresh) game state: loads the body, builds
  // its floor, re-executes the floor's log at full speed and lets the stamp decide. A log
  // that goes astray is followed no further, as in the game.
  EResume Resume(int slot, const std::string& player);

  // Gives a run that is still going up (end cause 2), which ends it and packs it.
  void GiveUp();
  bool IsOver() const { return over_; }

  // The package of the ended run ("temp\<name>.rpl"), empty while none was made.
  std::string package;
  int floorsEntered = 0;
  // How the last floor entry went (the storage visit ends with kStorageRunEnded).
  SFloorEntryResult lastEntry;
  int turnsPlayed = 0;
  // The floors left so far (by the stairs, a fall or a collapse) and how long the last one
  // lasted (its game.floorTurns as she left it).
  int floorsLeft = 0;
  int32_t leftFloorTurns = 0;

  // Enters the floor the game state stands on; false (the run ended) when it cannot.
  bool Enter();

 private:
  void FindPackage();

  SGameResource& game_;
  bool over_ = false;

 public:
  CHeadlessTurns turns;
};
