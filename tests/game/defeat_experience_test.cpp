#include "game/defeat_experience.h"

#include <gtest/gtest.h>

#include "tables/value_modifier.h"

namespace {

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
  in.targetTotalLevel = 30;
  EXPECT_EQ(ComputeDefeatExperience(in).player, 400u) << "20 levels above: at most four times";
  in.targetTotalLevel = 11;
  EXPECT_EQ(ComputeDefeatExperience(in).player, 110u);
  in.targetTotalLevel = 1;
  in.playerLevel = 40;
  EXPECT_EQ(ComputeDefeatExperience(in).player, 25u) << "at least a quarter";
}

TEST(DefeatExperienceTest, WithoutTheRuleTheTargetLevelScales) {
  SDefeatExperienceInput in = PlayerKill(30);
  in.levelDifferenceRule = false;
  in.targetEffectiveLevel = 1;
  EXPECT_EQ(ComputeDefeatExperience(in).player, 30u);
  in.targetEffectiveLevel = 11;
  EXPECT_EQ(ComputeDefeatExperience(in).player, 60u);
}

TEST(DefeatExperienceTest, SharesOfAlliesAndTraps) {
  SDefeatExperienceInput in = PlayerKill(90);
  in.levelDifferenceRule = false;
  in.allyPresent = {true, false, true, false, false};
  in.allyDoubleExperience = {false, false, true, false, false};
  SDefeatExperience got = ComputeDefeatExperience(in);
  EXPECT_EQ(got.player, 90u);
  EXPECT_EQ(got.allies[0], 45u);
  EXPECT_EQ(got.allies[1], 0u);
  EXPECT_EQ(got.allies[2], 90u) << "double-experience mark";

  SValueModifierList trapList;
  trapList.SetOnlyMultiply(0.5);
  in.trap = true;
  in.trapKillExperienceChange = &trapList;
  got = ComputeDefeatExperience(in);
  EXPECT_EQ(got.allies, (std::array<uint32_t, 5>{})) << "a trap kill gives the allies nothing";
  EXPECT_EQ(got.player, 45u) << "through the trap list";

  in = PlayerKill(90);
  in.levelDifferenceRule = false;
  in.allyPresent = {true, false, false, false, false};
  in.alliesSharePlayerKills = false;
  EXPECT_EQ(ComputeDefeatExperience(in).allies[0], 0u);
}

TEST(DefeatExperienceTest, AllyKillsAndTheTransformedHeroine) {
  SDefeatExperienceInput in;
  in.experienceValue = 40;
  in.levelDifferenceRule = false;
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
  t.playerTransformed = true;
  t.allyPresent = {true, false, false, false, false};
  got = ComputeDefeatExperience(t);
  EXPECT_EQ(got.player, 0u);
  EXPECT_EQ(got.allies[0], 40u) << "her allies still gain";
}

TEST(DefeatExperienceTest, SmallAmountsBecomeOneAndAdjustmentsApply) {
  SDefeatExperienceInput in = PlayerKill(1);
  in.levelDifferenceRule = false;
  in.playerAdjustments = {-50};
  EXPECT_EQ(ComputeDefeatExperience(in).player, 1u);
  in = PlayerKill(0);
  EXPECT_EQ(ComputeDefeatExperience(in).player, 0u) << "nothing to give";
  in = PlayerKill(100);
  in.levelDifferenceRule = false;
  in.playerAdjustments = {-10, 20};
  EXPECT_EQ(ComputeDefeatExperience(in).player, 108u);
}

}  // namespace
