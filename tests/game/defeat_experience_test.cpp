/*
 * Checks the pure calculation that turns a defeat into experience for the heroine and up to five
 * allies. Each test fills an input record, calls ComputeDefeatExperience and compares the returned
 * amounts; no game state is involved. The cases cover the level-difference rule and its
 * replacement by target level, the sharing between heroine and allies, trap kills, percentage
 * adjustments and the lower bound of one.
 */
#include "game/defeat_experience.h"

#include <gtest/gtest.h>

#include "tables/value_modifier.h"

namespace {

// Gives the usual starting input, a kill by the heroine, with everything else left at the
// defaults; tests then change only the fields they examine.
SDefeatExperienceInput PlayerKill(uint32_t value) {
  SDefeatExperienceInput in;
  in.experienceValue = value;
  in.killerIsPlayer = true;
  return in;
}

TEST(DefeatExperienceTest, LevelDifferenceRule) {
  SDefeatExperienceInput in = PlayerKill(100);
  in.targetTotalLevel = 10;
  in.playerLevel = 10;
  EXPECT_EQ(ComputeDefeatExperience(in).player, 100u) << "equal levels";
  // 1.1 to the power of 20 is about 6.7, so the factor is held at 4. One level above gives 1.1,
  // and 39 below gives about 0.02, which is raised to a quarter.
  in.targetTotalLevel = 30;
  EXPECT_EQ(ComputeDefeatExperience(in).player, 400u) << "20 levels above: at most four times";
  in.targetTotalLevel = 11;
  EXPECT_EQ(ComputeDefeatExperience(in).player, 110u);
  in.targetTotalLevel = 1;
  in.playerLevel = 40;
  EXPECT_EQ(ComputeDefeatExperience(in).player, 25u) << "at least a quarter";
}

// Each ally's share follows 1.1^(T − G − (R − 1)/2) with its own level G and record base
// level R, then the same quarter-to-four-times bounds as the heroine's amount.
TEST(DefeatExperienceTest, LevelDifferenceRuleForAllyShares) {
  struct SCase {
    int32_t allyLevel, allyBaseLevel;
    uint32_t expected;
  };
  const SCase cases[] = {
      {8, 5, 50},    // exponent 10 − 8 − 2 = 0: the plain half
      {5, 1, 81},    // exponent 5: 50 · 1.61051 = 80.53, rounded
      {5, 2, 81},    // (2 − 1)/2 = 0 in whole numbers
      {1, 1, 118},   // exponent 9: 50 · 2.35795 = 117.9
      {1, -40, 400}, // far below: at most four times the experience value
      {30, 1, 25},   // far above: at least a quarter of it
  };
  for (const SCase& c : cases) {
    SDefeatExperienceInput in = PlayerKill(100);
    in.targetTotalLevel = 10;
    in.playerLevel = 10;
    // Ally 0 keeps the same levels in each case, exponent 10 − 8 − 2 = 0, and must stay at the
    // plain half of 50 whatever ally 1 does.
    in.allyPresent = {true, true, false, false, false};
    in.allyLevel = {8, c.allyLevel, 0, 0, 0};
    in.allyBaseLevel = {5, c.allyBaseLevel, 0, 0, 0};
    const SDefeatExperience got = ComputeDefeatExperience(in);
    EXPECT_EQ(got.player, 100u);
    EXPECT_EQ(got.allies[0], 50u);
    EXPECT_EQ(got.allies[1], c.expected) << c.allyLevel << "/" << c.allyBaseLevel;
  }
}

TEST(DefeatExperienceTest, WithoutTheRuleTheTargetLevelScales) {
  SDefeatExperienceInput in = PlayerKill(30);
  in.levelDifferenceRule = false;
  in.targetEffectiveLevel = 1;
  EXPECT_EQ(ComputeDefeatExperience(in).player, 30u);
  // Ten levels above the first double the value, 30 to 60, and the heroine's own level plays no
  // part.
  in.targetEffectiveLevel = 11;
  EXPECT_EQ(ComputeDefeatExperience(in).player, 60u);
}

TEST(DefeatExperienceTest, SharesOfAlliesAndTraps) {
  SDefeatExperienceInput in = PlayerKill(90);
  in.levelDifferenceRule = false;
  in.allyPresent = {true, false, true, false, false};
  // Only ally 2 has the mark: the half share of 45 doubles to 90.
  in.allyDoubleExperience = {false, false, true, false, false};
  SDefeatExperience got = ComputeDefeatExperience(in);
  EXPECT_EQ(got.player, 90u);
  EXPECT_EQ(got.allies[0], 45u);
  EXPECT_EQ(got.allies[1], 0u);
  EXPECT_EQ(got.allies[2], 90u) << "double-experience mark";

  SValueModifierList trapList;
  trapList.SetOnlyMultiply(0.5);
  in.trap = true;
  // The input holds a pointer, so the list has to outlive the calculation.
  in.trapKillExperienceChange = &trapList;
  got = ComputeDefeatExperience(in);
  EXPECT_EQ(got.allies, (std::array<uint32_t, 5>{})) << "a trap kill gives the allies nothing";
  EXPECT_EQ(got.player, 45u) << "through the trap list";

  in = PlayerKill(90);
  in.levelDifferenceRule = false;
  in.allyPresent = {true, false, false, false, false};
  // The ally is present but sharing is off, so the half it would otherwise get is 0.
  in.alliesSharePlayerKills = false;
  EXPECT_EQ(ComputeDefeatExperience(in).allies[0], 0u);
}

TEST(DefeatExperienceTest, AllyKillsAndTheTransformedHeroine) {
  SDefeatExperienceInput in;
  in.experienceValue = 40;
  in.levelDifferenceRule = false;
  // The killing ally gets the full 40 and the heroine gets the same, while the other ally, though
  // present, gets nothing.
  in.killerAlly = 1;
  in.allyPresent = {true, true, false, false, false};
  SDefeatExperience got = ComputeDefeatExperience(in);
  EXPECT_EQ(got.allies[1], 40u);
  EXPECT_EQ(got.allies[0], 0u);
  EXPECT_EQ(got.player, 40u);
  in.playerSharesAllyKills = false;
  EXPECT_EQ(ComputeDefeatExperience(in).player, 0u);

  SDefeatExperienceInput t = PlayerKill(40);
  t.levelDifferenceRule = false;
  // The transformed heroine gains nothing, and the ally receives the full 40 instead of half.
  t.playerTransformed = true;
  t.allyPresent = {true, false, false, false, false};
  got = ComputeDefeatExperience(t);
  EXPECT_EQ(got.player, 0u);
  EXPECT_EQ(got.allies[0], 40u) << "her allies still gain";
}

TEST(DefeatExperienceTest, SmallAmountsBecomeOneAndAdjustmentsApply) {
  SDefeatExperienceInput in = PlayerKill(1);
  in.levelDifferenceRule = false;
  // 50 percent off 1 leaves 0.5, which is raised to 1; a value of 0 stays 0.
  in.playerAdjustments = {-50};
  EXPECT_EQ(ComputeDefeatExperience(in).player, 1u);
  in = PlayerKill(0);
  EXPECT_EQ(ComputeDefeatExperience(in).player, 0u) << "nothing to give";
  in = PlayerKill(100);
  in.levelDifferenceRule = false;
  // The adjustments apply one after the other: 100 − 10% = 90, then + 20% = 108. Adding them up
  // first would give 110.
  in.playerAdjustments = {-10, 20};
  EXPECT_EQ(ComputeDefeatExperience(in).player, 108u);
}

}  // namespace
