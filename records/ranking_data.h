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
#include "shell/archive.h"
#include "shell/special_rule.h"

// The 40-byte stored form of an item record, as every archive of items keeps it.
void SerializeItemRecord(CSerialize& archive, SItem& item);

struct SRankingData : public IArchive, public IRankingData {
  int32_t SlotNumber = -1;  // 0 for an edit dungeon; -1 an empty entry
  std::string PlayerName;
  int32_t ReplayNumber = 0;
  std::string DungeonName;  // names the file; never stored
  uint8_t Level = 0;
  int16_t Floor = 0;
  int16_t SubFloor = 0;
  bool TrainingRun = false;
  int32_t EndCause = -1;
  int16_t CauseValue = 0;
  int16_t CauseLevel = 0;
  uint32_t Score = 0;
  uint32_t Gold = 0;
  SItem Weapon;
  SItem Shield;
  uint8_t PlayerKind = 0;
  uint32_t Experience = 0;
  int16_t MaxHp = 0;
  int16_t Strength = 0;
  int16_t MaxStrength = 0;
  int16_t Protection = 0;
  int16_t MaxProtection = 0;
  int16_t MaxFullness = 0;
  bool ItemsBroughtIn = false;
  bool RuleEnabled = false;
  SSpecialRule Rule;
  int32_t RunSeed = 0;
  int16_t SecondSeed = 0;
  uint32_t PlaySeconds = 0;
  int32_t Turns = 0;
  std::vector<uint8_t> PartyAtStart;
  std::vector<uint8_t> PartyAtEnd;
  bool Protected = false;

  SRankingData() { Clear(); }

  void Clear() override;
  void Serialize(CSerialize& archive) override;
  // Fills the entry from the game state at the end of a run; the vectors are appended
  // to, so the caller fills a cleared entry. `Protected` is kept.
  void FillFromGame(const SGameResource& game);

  void FillFromRun(const SGameResource& game) override { FillFromGame(game); }
  int GetDeathCause() const override { return EndCause; }
  uint32_t GetRankingValue() const override { return Score; }

  // Ranks before `other`: greater score, then gold (both unsigned), then replay number,
  // then the smaller slot number; a full tie does not.
  bool Beats(const SRankingData& other) const;
};
