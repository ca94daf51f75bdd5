// The experience a defeated monster gives the heroine and her allies, on plain values.
// The game state fills the inputs from the killer, the target, the allies and the floor
// settings and adds the results.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct SValueModifierList;

struct SDefeatExperienceInput {
  static constexpr int kAllies = 5;

  uint32_t experienceValue = 0;  // the target's
  bool killerIsPlayer = false;
  int killerAlly = -1;           // ally slot 0..4 of the killer, -1 none
  bool trap = false;             // killed by a trap: the allies share nothing
  bool playerTransformed = false;
  bool playerSharesAllyKills = true;
  bool alliesSharePlayerKills = true;

  bool levelDifferenceRule = true;
  int32_t targetTotalLevel = 1;      // record base level + effective level − 1
  int32_t targetEffectiveLevel = 1;
  int32_t playerLevel = 1;
  std::array<bool, kAllies> allyPresent{};  // ally slots holding a monster
  std::array<int32_t, kAllies> allyLevel{};
  std::array<int32_t, kAllies> allyBaseLevel{};
  std::array<bool, kAllies> allyDoubleExperience{};
  // Percentages applied in order to the heroine's amount: X += X · p / 100.
  std::vector<int32_t> playerAdjustments;
  // Per ally: its amount += amount · p / 100.
  std::array<int32_t, kAllies> allyAdjustment{};

  const SValueModifierList* experienceChange = nullptr;
  const SValueModifierList* allyKillExperienceChange = nullptr;
  const SValueModifierList* trapKillExperienceChange = nullptr;
};

struct SDefeatExperience {
  uint32_t player = 0;
  std::array<uint32_t, SDefeatExperienceInput::kAllies> allies{};
};

SDefeatExperience ComputeDefeatExperience(const SDefeatExperienceInput& in);
