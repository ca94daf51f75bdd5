#include "records/replay_playback.h"

#include "game/game_resource.h"
#include "records/action_log.h"
#include "records/floor_snapshot.h"
#include "records/ranking_data.h"
#include "shell/archive.h"
#include "turn/floor_entry.h"

bool PlayNextLoggedCommand(SGameResource& game, CHeadlessTurns& turns) {
  if (!QueueNextLoggedCommand(game)) return false;
  turns.Run();
  return true;
}

bool LeftFloor(const SGameResource& game, const CHeadlessTurns& turns) {
  return turns.operations.stairsTaken || game.floorChangePending != 0 ||
         turns.engine.end.nextFloorStep;
}

int CReplayPlayback::Open(const std::string& path) {
  const int opened = game_.records->LoadReplay(game_, path);
  if (opened == 0) {
    game_.playMode = SGameResource::kPlayModeReplay;
    reachedFloor = game_.ranking->Floor;
    reachedSubFloor = game_.ranking->SubFloor;
  }
  return opened;
}

bool CReplayPlayback::EndedEarly() const {
  if (floors.empty() || reachedFloor <= 0) return false;
  // The last floor the replay went to; a check that found no recorded snapshot is a floor
  // the run went to and ended on (its goal), which counts as reached.
  const SReplayFloorCheck& last = floors.back();
  if (last.floor != reachedFloor) return last.floor < reachedFloor;
  return last.subFloor < reachedSubFloor;
}

int CReplayPlayback::Play(int floor, int subFloor) {
  game_.floor = floor;
  game_.subFloor = subFloor;
  failedFloor = floor;
  failedSubFloor = subFloor;
  SFloorEntryResult entered = EnterFloor(game_);
  turns.EnterFloor();
  if (entered.outcome == EFloorEntry::kMapMissing) return kMapMissingCode;
  if (entered.outcome != EFloorEntry::kEntered) return entered.code != 0 ? entered.code : 1;
  {
    SReplayFloorCheck first{floor, subFloor, 0, 0, {}};
    first.result = 0;
    floors.push_back(first);
  }
  for (;;) {
    bool left = false;
    while (PlayNextLoggedCommand(game_, turns)) {
      ++commandsPlayed;
      for (const SActionRecord& failed : turns.operations.failedChecks)
        partings.push_back({game_.floor, game_.subFloor, commandsPlayed, failed.kind});
      turns.operations.failedChecks.clear();
      if (turns.operations.recordRefused) return kRecordRefusedCode;
      // The replay ended inside the command (the run it recorded ended there): what is left
      // would be played in normal play.
      if (game_.playMode != SGameResource::kPlayModeReplay) return 0;
      if (LeftFloor(game_, turns)) {
        left = true;
        break;
      }
    }
    if (!left) return 0;  // the recording ends on this floor

    FinishFloor(game_);
    SReplayFloorCheck check{game_.floor, game_.subFloor, 0, 0, {}};
    SFloorEntryOptions compare;
    compare.fromSnapshot = false;
    compare.recordInReplay = true;
    compare.recordsOnly = true;
    compare.floorStartRecords = [&check](SGameResource& game) {
      check.result = CompareFloorSnapshot(game, game.floor, game.subFloor, check.differAt, &check.field);
    };
    failedFloor = game_.floor;
    failedSubFloor = game_.subFloor;
    if (EnterFloor(game_, compare).outcome == EFloorEntry::kMapMissing) return kMapMissingCode;
    floors.push_back(check);
    if (check.result == 1) return 0;  // normal play recorded no further floor

    failedFloor = game_.floor;
    failedSubFloor = game_.subFloor;
    entered = EnterFloor(game_);
    turns.EnterFloor();
    if (entered.outcome == EFloorEntry::kMapMissing) return kMapMissingCode;
    if (entered.outcome != EFloorEntry::kEntered) return entered.code != 0 ? entered.code : 1;
  }
}
