// A play record: counters of what happened, the death causes and the defeated monsters by
// type. The game state keeps the run total, the floor record and one total per playable
// character. This holds the counters the game state's rules touch; the other counters
// and the text export build on it.
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "game/game_services.h"

struct SPlayData : public IPlayData {
  static constexpr uint32_t kCounterMax = 99999999;
  static constexpr int kCounterCount = 35;
  static constexpr int kDeathCauseCount = 26;
  enum Counter { kSpentMagic = 0, kEndings = 1, kBestValue = 2 };

  std::array<uint32_t, kCounterCount> counters{};
  std::array<uint32_t, kDeathCauseCount> deathCauses{};
  std::map<uint16_t, uint32_t> defeatedKinds;
  std::map<uint16_t, uint32_t> killers;
  int integerWidth = 4;

  void Clear() override;
  void SetIntegerWidth(int width) override;
  int GetIntegerWidth() const override { return integerWidth; }
  void AddInto(IPlayData& total) const override;
  void AddSpentMagic(int amount) override;
  uint32_t GetSpentMagic() const override { return counters[kSpentMagic]; }
  uint32_t GetDefeatCount(uint16_t kind) const override;
  void RecordEnding(int cause, uint16_t killerType, uint32_t rankingValue) override;
  void Serialize(CSerialize& archive) override;
};
