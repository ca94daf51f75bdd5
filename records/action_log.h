// The action log of the run's current floor: every decision the player made, in order,
// with checkpoints, flushed to the floor's log file. This keeps the records in memory
// and the path of the floor's file; the file format and replay reading build on it.
#pragma once

#include <string>
#include <vector>

#include "game/game_services.h"

class CActionLog : public IActionLog {
 public:
  void Reset() override;
  // "temp\<slot>\<floor>-<sub>.act"; edit dungeons in "temp\edit<slot>\...".
  void SetWritePath(int slot, int floor, int subFloor, bool edit) override;
  void RecordAction(const SActionRecord& record) override { pending_.push_back(record); }
  void AddCheckpoint() override { ++checkpoints_; }
  void Flush() override;

  const std::string& GetWritePath() const { return path_; }
  const std::vector<SActionRecord>& GetPending() const { return pending_; }
  const std::vector<SActionRecord>& GetFlushed() const { return flushed_; }
  int GetCheckpoints() const { return checkpoints_; }

 private:
  std::string path_;
  std::vector<SActionRecord> pending_;
  std::vector<SActionRecord> flushed_;
  int checkpoints_ = 0;
};
