#include "records/recorded_run.h"

#include "characters/character_control.h"
#include "game/game_resource.h"
#include "records/game_records.h"

int CRecordedRun::Start(int slot, const std::string& player, const std::string& dungeon,
                        uint32_t seed, uint16_t secondSeed) {
  game_.saveSlot = slot;
  game_.playerName = player;
  game_.playMode = SGameResource::kPlayModeNormal;
  game_.SetupRun(dungeon, static_cast<int>(seed), secondSeed);
  game_.StartRun();
  return Enter() ? 0 : 1;
}

bool CRecordedRun::Enter() {
  const SFloorEntryResult entered = EnterFloor(game_);
  turns.EnterFloor();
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
  if (turns.operations.stairsTaken || game_.floorChangePending != 0 ||
      turns.engine.end.nextFloorStep) {
    FinishFloor(game_);
    return Enter();
  }
  return true;
}

void CRecordedRun::GiveUp() {
  if (over_) return;
  over_ = true;
  if (game_.playMode != SGameResource::kPlayModeNormal) return;
  game_.SetDeathCause(2, 0);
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
