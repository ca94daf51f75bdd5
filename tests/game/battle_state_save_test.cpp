// What the save body keeps of the fighting, turn and drawing state: nothing. Saves and
// floor snapshots are written at a floor start, where all of it is reset or rebuilt, so
// the body's layout stays the one the run scalars fixed.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "support/battle_fakes.h"
#include "game/ability_control.h"
#include "shell/archive.h"

namespace {

using battlefake::SBattleGame;

void FixedSaveTime(std::array<int16_t, 6>& time) { time = {2026, 12, 14, 8, 0, 0}; }

std::vector<uint8_t> Body(SBattleGame& t, bool snapshot) {
  t.game.saveTimeSource = &FixedSaveTime;
  CSerialize archive;
  EXPECT_EQ(t.game.WriteSaveBody(archive, snapshot), 0);
  return archive.GetBuffer();
}

TEST(SGameResourceSaveTest, FightingTurnAndDrawingStateStayOutOfTheSaveBody) {
  for (const bool snapshot : {false, true}) {
    SBattleGame plain;
    SBattleGame busy;
    SGameResource& g = busy.game;
    g.pendingRecovery = 30;
    g.failedTheftSurvival = 1;
    g.floorSkillFlags[static_cast<size_t>(CAbilityControl::GetOncePerFloorFlagIndex(491))] = 1;
    g.deathCause = 4;
    g.killerType = 40;
    g.deathDetail = 7;
    g.floorLists.timedSkills[SGameResource::SFloorLists::kTimeStop] = 3;
    g.floorLists.deferredTrapSteps.emplace_back(2, 3);
    g.floorLists.deferredLandings.push_back({5, 1, 1, 2});
    g.SetPortrait(0, 14000);
    g.SetPortrait(2, 14080);
    g.AddEffect(3, 4, 1);
    g.effectList1.emplace_back();
    g.popups.resize(2);
    g.animationA = 33;
    g.animationB = 9;
    g.lastSightState = 3;

    const std::vector<uint8_t> expected = Body(plain, snapshot);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Body(busy, snapshot), expected) << (snapshot ? "floor snapshot" : "save body");
  }
}

// The run scalars next to them still travel, so the comparison above is not blind.
TEST(SGameResourceSaveTest, TheBodyStillCarriesTheRunScalars) {
  SBattleGame plain;
  SBattleGame other;
  other.game.pendingFloorBonus = 600;
  EXPECT_NE(Body(other, false), Body(plain, false));
}

}  // namespace
