/*
 * Turns one defeat into whole amounts for the heroine and each ally slot. The amounts stay doubles
 * through sharing, level scaling, modifier lists and percentages, in that order, and are rounded
 * only at the end. The rules that deny a side its experience come last, so the minimum of 1 can't
 * bring it back.
 */
#include "game/defeat_experience.h"

#include <algorithm>
#include <cmath>

#include "game/battle_math.h"
#include "tables/value_modifier.h"

namespace {

// The negated test also sends NaN to 0; huge amounts stop at the largest 32-bit value.
uint32_t RoundToUint(double v) {
  if (!(v > 0.0)) return 0;
  const double r = std::trunc(v + 0.5);
  return r >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(r);
}

}  // namespace

SDefeatExperience ComputeDefeatExperience(const SDefeatExperienceInput& in) {
  constexpr int kAllies = SDefeatExperienceInput::kAllies;
  const uint32_t ev = in.experienceValue;
  double x = ev;
  std::array<double, kAllies> share{};
  if (!in.trap) {
    if (in.killerAlly >= 0 && in.killerAlly < kAllies) {
      share[static_cast<size_t>(in.killerAlly)] = x;
    } else if (in.killerIsPlayer) {
      const uint32_t count =
          static_cast<uint32_t>(std::count(in.allyPresent.begin(), in.allyPresent.end(), true));
      // Whole division: 100 among three allies gives 33 each, while the heroine's own amount stays
      // 100.
      for (int j = 0; j < kAllies; ++j)
        if (in.allyPresent[static_cast<size_t>(j)] && count > 0) share[static_cast<size_t>(j)] = ev / count;
    }
  }

  if (in.levelDifferenceRule) {
    x *= battle::PowerBySquaring(1.1, in.targetTotalLevel - in.playerLevel);
    for (int j = 0; j < kAllies; ++j) {
      double& s = share[static_cast<size_t>(j)];
      if (s == 0) continue;
      // Half the ally's base level above 1 counts as extra level: base level 5 lowers the exponent
      // by 2.
      const int exponent = in.targetTotalLevel - in.allyLevel[static_cast<size_t>(j)] -
                           (in.allyBaseLevel[static_cast<size_t>(j)] - 1) / 2;
      s *= battle::PowerBySquaring(1.1, exponent);
    }
    // The limits come from the full value, not the share: of 100 split five ways, a share of 20 is
    // raised to 25.
    const double low = ev / 4;
    const double high = std::min<double>(static_cast<double>(ev) * 4.0, 4294967295.0);
    x = std::clamp(x, low, high);
    for (double& s : share)
      if (s != 0) s = std::clamp(s, low, high);
  } else {
    // Effective levels 1 to 10 give factor 1, 11 to 20 give 2.
    const int factor = (in.targetEffectiveLevel + 9) / 10;
    x *= factor;
    for (double& s : share) s *= factor;
  }

  for (int j = 0; j < kAllies; ++j)
    if (in.allyDoubleExperience[static_cast<size_t>(j)]) share[static_cast<size_t>(j)] *= 2;

  if (in.experienceChange != nullptr) in.experienceChange->ApplyToDouble(x);
  for (double& s : share)
    if (s != 0 && in.allyKillExperienceChange != nullptr) in.allyKillExperienceChange->ApplyToDouble(s);
  if (in.trap && in.trapKillExperienceChange != nullptr) in.trapKillExperienceChange->ApplyToDouble(x);

  // Percentages compound: 100 with 50 and 50 becomes 150, then 225.
  for (int32_t p : in.playerAdjustments) x += x * p / 100.0;
  for (int j = 0; j < kAllies; ++j) {
    double& s = share[static_cast<size_t>(j)];
    s += s * in.allyAdjustment[static_cast<size_t>(j)] / 100.0;
  }

  SDefeatExperience out;
  out.player = RoundToUint(x);
  for (int j = 0; j < kAllies; ++j) {
    const double s = share[static_cast<size_t>(j)];
    uint32_t r = RoundToUint(s);
    if (ev != 0 && s > 0 && r < 2) r = 1;
    out.allies[static_cast<size_t>(j)] = r;
  }
  if (ev != 0 && out.player < 2) out.player = 1;

  const bool allyKill = in.killerAlly >= 0;
  if (in.playerTransformed || (allyKill && !in.playerSharesAllyKills)) out.player = 0;
  if (in.killerIsPlayer && !in.alliesSharePlayerKills) out.allies.fill(0);
  return out;
}
