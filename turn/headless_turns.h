// The dungeon scene's pass loop without a window: one command record at a time goes onto
// the command queue and frames run (with no keys held) until the turn it started has
// ended. Tools, benchmarks and the dungeon scene play runs through it, with the dungeon
// scene's item and ally commands (dungeon_commands.h). The other characters take their
// turns through the roster (CRosterTurns).
#pragma once

#include <cstdint>

#include "turn/dungeon_commands.h"
#include "turn/turn_engine.h"

// The turn engine's calls into the roster's per-character behaviour.
class CRosterTurns : public ITurnRoster {
 public:
  void MoveCharacters(SGameResource& game, bool dash, uint16_t swapPartner,
                      int swapDirection) override;
  bool ActCharacters(SGameResource& game, STurnState& turn) override;  // character_action_phase.cpp
  bool CountDownConditions(SGameResource& game, int slot) override;
  void Upkeep(SGameResource& game, int slot) override;
  // A monster whose walk stopped on a trap or a fixed warp sets it off (the mark is
  // cleared when read).
  bool TakeTrapPending(SGameResource& game, int slot) override;
  bool SpawnRandomMonsterAt(SGameResource& game, int x, int y, bool keepAsleep, bool boost) override;
};

// One frame of what moves on the floor apart from the turns: the effect objects, the
// characters' motions (a character whose exit motion ended leaves the roster) and the
// map's animation. The dungeon scene runs it every frame (and between the passes of a
// resume), the menu scene under its windows, and headless turns after each of their
// frames, where everything ends on its first frame (SGameResource::SkipsPresentation).
void AdvanceFloorFrame(SGameResource& game);

// Moves the next command of the loaded action log (a group whole, up to its closing
// record) onto the command queue. False when the log has nothing left.
bool QueueNextLoggedCommand(SGameResource& game);

class CHeadlessTurns {
 public:
  // At most this many frames for one command; a command still running then is cut off
  // (a key wait no one answers).
  static constexpr int kMaxFrames = 256;

  explicit CHeadlessTurns(SGameResource& game)
      : game_(game), operations(game), engine(roster, operations) {}

  // Queues the record and runs frames until no turn runs, the queue is empty and the
  // heroine waits for a command (turns she takes unasked and the steps of a dash run too),
  // nothing shown (motions and effects end on their first frame). The number of frames run.
  int Play(const SActionRecord& record);
  // Runs frames over the commands already queued, as Play does.
  int Run();
  // A new floor has been built: the engine's per-floor state starts over.
  void EnterFloor();

  // The most action entries that waited at once during the last Play (both stacks).
  int mostQueued = 0;

 private:
  // No turn runs, yet the heroine's next turn starts by itself (before a queued command):
  // she is helpless, or a dash goes on.
  bool TurnUnaskedFollows() const;

  SGameResource& game_;

 public:
  CRosterTurns roster;
  CDungeonCommands operations;
  CTurnEngine engine;
};
