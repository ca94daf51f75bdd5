#include "records/recorded_run.h"

#include "characters/character_control.h"
#include "game/death_causes.h"
#include "game/game_resource.h"
#include "records/game_records.h"
#include "records/replay_playback.h"
#include "platform/sjis.h"
#include "shell/error_log.h"
#include "turn/position_records.h"

int CRecordedRun::Start(int slot, const std::string& player, const std::string& dungeon,
                        uint32_t seed, uint16_t secondSeed) {
  game_.saveSlot = slot;
  game_.playerName = player;
  game_.playMode = SGameResource::kPlayModeNormal;
  if (dungeon == GetBuiltinDungeonTableName(0)) {
    game_.runSeed = seed;
    game_.secondSeed = secondSeed;
    game_.StartStorageRun();
  } else {
    game_.SetupRun(dungeon, static_cast<int>(seed), secondSeed);
    game_.StartRun();
  }
  return Enter() ? 0 : 1;
}

bool CRecordedRun::Enter() {
  const SFloorEntryResult entered = EnterFloor(game_);
  lastEntry = entered;
  turns.EnterFloor();
  if (entered.outcome == EFloorEntry::kStorageRunEnded) {
    // The visit is over as in the game: the storage took what lay in its room, and the
    // camp follows.
    over_ = true;
    return false;
  }
  if (entered.outcome != EFloorEntry::kEntered) {
    // A floor that cannot be made ends the run at the camp, as a given-up run.
    GiveUp();
    return false;
  }
  ++floorsEntered;
  return true;
}

bool CRecordedRun::Play(const SActionRecord& record) {
  if (over_) return false;
  turns.Play(record);
  ++turnsPlayed;
  if (game_.floor == 0 || game_.dungeonName.empty()) {
    // The run ended inside the turn (EndRun packed it and went back to the base).
    over_ = true;
    FindPackage();
    return false;
  }
  if (LeftFloor(game_, turns)) {
    ++floorsLeft;
    leftFloorTurns = game_.floorTurns;
    FinishFloor(game_);
    return Enter();
  }
  return true;
}

void CRecordedRun::Suspend() {
  for (const SActionRecord& record : game_.commandQueue) game_.RecordAction(record);
  game_.commandQueue.clear();
  game_.RecordPlayTime(true);
  int lastPositionTurn = 0;
  RecordPlayerPosition(game_, lastPositionTurn);
  game_.FlushActionLog();
  game_.records->StoreResumeStamp(game_, true);
}

CRecordedRun::EResume CRecordedRun::Resume(int slot, const std::string& player) {
  game_.saveSlot = slot;
  game_.playerName = player;
  game_.editDungeon = 0;
  const int started = game_.records->StartResume(game_);
  if (started == 1) {
    over_ = true;
    return EResume::kBodyRefused;
  }
  if (started == 3) return Enter() ? EResume::kFirstFloorEntered : EResume::kGivenUp;
  const bool logLoaded = started == 0;
  game_.playMode = SGameResource::kPlayModeResume;
  game_.StartRun();
  const SFloorEntryResult entered = EnterFloor(game_);
  turns.EnterFloor();
  if (entered.outcome != EFloorEntry::kEntered) {
    game_.playMode = SGameResource::kPlayModeNormal;
    GiveUp();
    return EResume::kGivenUp;
  }
  ++floorsEntered;
  bool left = false;
  while (!left && !turns.operations.reloadRequested && PlayNextLoggedCommand(game_, turns))
    left = LeftFloor(game_, turns);
  if (turns.operations.reloadRequested) {
    // The log went astray: as in the game, the stamp decides between the floor's start and
    // giving the run up (both say so).
    turns.operations.reloadRequested = false;
    if (game_.records->RecoverFailedResume(game_, logLoaded)) {
      over_ = true;
      return EResume::kFloorRestarted;
    }
    over_ = true;
    FindPackage();
    return EResume::kGivenUp;
  }
  // The log is used up: the stamp decides whether the rebuilt state is the one left.
  const int checked = game_.records->CheckResumeStamp(game_);
  game_.playMode = SGameResource::kPlayModeNormal;
  game_.messages.historyOnly = false;
  if (checked != 0 || !logLoaded) {
    if (checked != 0) ShowErrorBox(SJ("中断データのロードに失敗しました。"));
    GiveUp();
    return EResume::kGivenUp;
  }
  if (left) {
    ++floorsLeft;
    leftFloorTurns = game_.floorTurns;
    FinishFloor(game_);
    Enter();
  }
  return EResume::kResumed;
}

void CRecordedRun::GiveUp() {
  if (over_) return;
  over_ = true;
  if (game_.playMode != SGameResource::kPlayModeNormal) return;
  game_.records->NoteRunEndState(game_);  // the replay ends here, before she falls
  game_.SetDeathCause(death_cause::kGivenUp, 0);
  CharactersOf(game_).GetPlayer().hp = 0;
  game_.EndRun();
  CharactersOf(game_).GetPlayer().hp = 1;
  FindPackage();
}

void CRecordedRun::FindPackage() {
  // The end of the run lists its package last in the pending list.
  const auto pending = game_.records->ReadPendingReplays();
  if (!pending.empty()) package = "temp\\" + pending.back().first;
}
