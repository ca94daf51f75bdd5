// One finished run as the rankings keep it: who played, how and where the run ended, the
// score, equipment and party, the special rules in force and whether the entry is
// protected from being pushed out. The game state owns the current run's entry; the
// ranking list reads and writes a dungeon's file of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/game_services.h"
#include "items/item_control.h"
#include "records/ranking_view.h"
#include "shell/archive.h"
#include "shell/special_rule.h"

// The 40-byte stored form of an item record, as every archive of items keeps it.
void SerializeItemRecord(CSerialize& archive, SItem& item);

// The fields the screens show are the view's; the entry adds what only the files and the
// replays need.
struct SRankingData : public IArchive, public IRankingData, public SRankingView {
  bool TrainingRun = false;
  int32_t RunSeed = 0;
  int16_t SecondSeed = 0;

  SRankingData() { Clear(); }

  void Clear() override;
  void Serialize(CSerialize& archive) override;
  // Fills the entry from the game state at the end of a run; the vectors are appended
  // to, so the caller fills a cleared entry. `Protected` is kept.
  void FillFromRun(const SGameResource& game) override;
  int GetDeathCause() const override { return EndCause; }
  uint32_t GetRankingValue() const override { return Score; }

  // Ranks before `other`: greater score, then gold (both unsigned), then replay number,
  // then the smaller slot number; a full tie does not.
  bool Beats(const SRankingData& other) const;
};
