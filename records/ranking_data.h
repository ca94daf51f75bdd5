// The ranking entry of a run, filled from the game state when the run ends.
#pragma once

#include <cstdint>
#include <string>

#include "game/game_services.h"
#include "shell/special_rule.h"

struct SRankingData : public IRankingData {
  int32_t saveSlot = -1;
  int32_t replayCounter = -1;
  std::string playerName;
  std::string dungeonName;
  int32_t playerCharacter = -1;
  int32_t floor = 0;
  int32_t subFloor = 0;
  int32_t deathCause = -1;
  uint16_t killerType = 0xFFFF;
  int32_t savings = 0;
  int32_t gold = 0;
  int32_t level = 0;
  int32_t hp = 0;
  uint32_t runSeed = 0;
  uint16_t secondSeed = 0;
  uint32_t playSeconds = 0;
  int32_t turns = 0;
  bool training = false;
  bool isProtected = false;
  SSpecialRule rules;

  void Clear() override;
  void FillFromRun(const SGameResource& game) override;
  int GetDeathCause() const override { return deathCause; }
  // The run's savings rank the entry.
  uint32_t GetRankingValue() const override {
    return savings > 0 ? static_cast<uint32_t>(savings) : 0u;
  }
};
