// The turn engine the dungeon scene runs: one pass updates the consequence stack, then
// (only when it is idle) the turn stack, then (only when both are idle and nothing waits
// or animates) runs the turn phases while a turn runs, else fetches the next command and
// dispatches it. A turn walks through six phases (begin, the heroine's action, moves, the
// other characters' actions, environment, end of turn); a phase that started animated
// actions is called again when the stacks have run dry and goes on from its sub-step.
//
// What the phases ask of the roster's per-character behaviour (thinking, taking turns,
// condition counters, upkeep, spawning) goes through ITurnRoster, which the roster
// provides.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "game/geometry.h"
#include "turn/command_dispatch.h"
#include "turn/dungeon_input.h"
#include "turn/turn_state.h"

struct SGameResource;

class ITurnRoster {
 public:
  virtual ~ITurnRoster() = default;
  // Moves every character but the heroine for this turn: the swap partner (0xFFFF none)
  // steps first in its direction, then every ally and monster takes its turn.
  virtual void MoveCharacters(SGameResource& game, bool dash, uint16_t swapPartner,
                              int swapDirection) = 0;
  // One call of the characters' actions phase; true when every character has acted.
  virtual bool ActCharacters(SGameResource& game, STurnState& turn) = 0;
  // Counts down the slot's conditions (-1 the heroine); true when something changed for
  // the heroine.
  virtual bool CountDownConditions(SGameResource& game, int slot) = 0;
  // The per-turn upkeep of the heroine (-1) or an ally slot.
  virtual void Upkeep(SGameResource& game, int slot) = 0;
  // Reads and clears the mark a monster's move left when it stepped onto a trap.
  virtual bool TakeTrapPending(SGameResource& game, int slot) = 0;
  // A random monster of the floor at the cell; true when one appeared.
  virtual bool SpawnRandomMonsterAt(SGameResource& game, int x, int y, bool levelBoost,
                                    bool appearMotion) = 0;
};

// The end-of-turn state the scene resets with every floor.
struct SEndOfTurnState {
  int hungerStage = 0;  // 0..3
  int quakeStage = 0;   // 0..2
  int collapseState = -1;
  int collapseCounter = 0;
  int nextSpawnTurn = -1;  // -1: the schedule starts at the first end of turn
  int spawnInterval = 0;
  // Falling rocks of the collapse: cell and frames until it lands.
  std::vector<std::pair<SPoint, int>> landings;
  // Set when a thief caught by a shopkeeper survives: the scene's next-floor step runs.
  bool nextFloorStep = false;
  // The turn or time limit has ended the run (its action is queued once).
  bool limitReached = false;
};

class CTurnEngine {
 public:
  static constexpr int kMaxPassesPerFrame = 1000;

  CTurnEngine(ITurnRoster& roster, IDungeonOperations& operations)
      : roster_(roster), operations_(operations) {}

  // One pass; true when another pass follows in the same frame.
  bool Pass(SGameResource& game, uint32_t mask, SInputOutcome& outcome);
  // The passes of one frame (each frame also runs the collapse animation and the pause
  // counters); the number of passes made.
  int Frame(SGameResource& game, uint32_t mask, SInputOutcome& outcome);

  // A heroine asleep, paralysed, frozen or slowed (every other turn) takes her next turn
  // without a command: the pass loop starts it itself, before anything queued.
  static bool HeroinePassesUnasked(const SGameResource& game);
  // With "仲間が倒れると終了": a companion chosen for the run is no longer in the party.
  static bool RequiredCompanionMissing(SGameResource& game);
  // A dash is under way between two of its steps: the pass loop takes its next step (or,
  // for the auto-dash, finds that it ends) before any command, and the steps run on
  // through the frames in which something animates between them. A log re-executed in a
  // replay or a resume stands between two of its commands only once the dash is over.
  bool IsDashUnderWay() const { return turn.turnPhase == 0 && turn.current.kind == command_kind::kDash; }
  // True: call again in this frame; false: no turn runs.
  bool RunTurnPhases(SGameResource& game);
  bool BeginTurn(SGameResource& game);
  bool PlayerActionPhase(SGameResource& game);
  bool MovePhase(SGameResource& game);
  bool CharacterActionPhase(SGameResource& game);
  bool EnvironmentPhase(SGameResource& game);
  bool EndTurn(SGameResource& game);
  void MovePlayer(SGameResource& game);
  void StepOntoCell(SGameResource& game);
  bool IsDashStopped(SGameResource& game);
  // One frame of the quake under way (the screen shakes, the collapse drops its rocks);
  // its end posts the quake's last message or, after the third, brings the floor down. A
  // mode that skips presentation ends it on its first frame.
  void UpdateFloorCollapse(SGameResource& game);
  // A new floor: the turn and end-of-turn state start over.
  void ResetForFloor();

  STurnState turn;
  CDungeonInput input;
  SEndOfTurnState end;

 private:
  bool EndTurnCounting(SGameResource& game);
  void EndQuake(SGameResource& game);
  void UpdateHunger(SGameResource& game);
  void Spawn(SGameResource& game, int turns);
  bool Revive(SGameResource& game, int turns);
  // The end of a turn wears the charm that takes her through walls and over liquids.
  static void WearWallCharm(SGameResource& game);
  // Every awake character that sees its target turns toward it.
  void FaceTargets(SGameResource& game);
  // The heroine turns toward those who struck her this turn, as the auto-turn setting says.
  void AutoTurn(SGameResource& game);
  ITurnRoster& roster_;
  IDungeonOperations& operations_;
};
