// The dungeon scene's pass loop without a window: one command record at a time goes onto
// the command queue and frames run (with no keys held) until the turn it started has
// ended. Tools and benchmarks play runs through it; the dungeon scene reuses the operations
// it answers when it has none of its own yet.
//
// What is answered here: picking up the item underfoot, taking the stairs underfoot (a turn
// that raises the floor change; the caller builds the next floor when `stairsTaken` is set), using or throwing a bag row that
// holds an item (a turn passes; the item handlers come with the item actions). Everything
// else is refused without a turn. The other characters take their turns through the
// roster (CRosterTurns).
#pragma once

#include <cstdint>

#include "turn/turn_engine.h"

// The turn engine's calls into the roster's per-character behaviour. Not answered yet:
// the trap marks of monster walks (none are read) and spawning (no monster appears).
class CRosterTurns : public ITurnRoster {
 public:
  void MoveCharacters(SGameResource& game, bool dash, uint16_t swapPartner,
                      int swapDirection) override;
  bool ActCharacters(SGameResource&, STurnState&) override { return true; }
  bool CountDownConditions(SGameResource& game, int slot) override;
  void Upkeep(SGameResource& game, int slot) override;
  bool TakeTrapPending(SGameResource&, int) override { return false; }
  bool SpawnRandomMonsterAt(SGameResource&, int, int, bool, bool) override { return false; }
};

class CHeadlessOperations : public IDungeonOperations {
 public:
  explicit CHeadlessOperations(SGameResource& game) : game_(game) {}

  // Set when a stairs command found the stairs underfoot; the caller clears it.
  bool stairsTaken = false;

  bool Equip(const SActionRecord&) override { return false; }
  bool UseTest(const SActionRecord& record) override;
  bool TakeOut(const SActionRecord&) override { return false; }
  bool PutDown(const SActionRecord&) override { return false; }
  bool PickUpUnderfoot(bool automatic) override;
  bool ExchangeUnderfoot(const SActionRecord&) override { return false; }
  bool CallAllyTest(const SActionRecord&) override { return false; }
  bool CaptureSoulTest(const SActionRecord&) override { return false; }
  bool PossessTest(const SActionRecord&) override { return false; }
  bool ListOperation(const SActionRecord&) override { return false; }
  bool Talk(const SActionRecord&) override { return false; }
  bool UseSkill(SActionRecord&) override { return false; }
  bool ItemGroup(int, const std::vector<SActionRecord>&, std::vector<uint16_t>&) override {
    return false;
  }
  bool ReleaseAlly(const SActionRecord&) override { return false; }
  void SortBagOrPot(int) override {}
  void SortBox(int) override {}
  void SetKindUserName(int, const std::string&) override {}
  void SetItemUserName(int, const std::string&) override {}
  void SetAutoTurn(int) override {}
  void ApplyGrowthChoice(int) override {}
  void SetSoulTactic(int, int) override {}
  void SetBasicAllyTactic(int) override {}
  bool CheckReplayPosition(const SActionRecord&) override { return true; }
  void ReloadSuspend() override {}
  void MarkItemsSeen(const SActionRecord&) override {}

 private:
  SGameResource& game_;
};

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

  // Queues the record and runs frames until no turn runs and the queue is empty. The
  // number of frames run.
  int Play(const SActionRecord& record);
  // Runs frames over the commands already queued, as Play does.
  int Run();
  // A new floor has been built: the engine's per-floor state starts over.
  void EnterFloor();

  // The most action entries that waited at once during the last Play (both stacks).
  int mostQueued = 0;

 private:
  SGameResource& game_;

 public:
  CRosterTurns roster;
  CHeadlessOperations operations;
  CTurnEngine engine;
};
