/*
 * Writes the heroine's cell, facing and a state value to the action log in normal play, and checks
 * such records against the game when they are read back. Writing needs normal mode and a save
 * slot, while the checks run here in resume mode against the same starting position.
 */
#include "turn/position_records.h"

#include <gtest/gtest.h>

#include "turn_fixture.h"

namespace {

// The save slot lets records be written, and turn 345 is the value the recorder must hand back
// through its second argument.
struct CPositionGame : turnfixture::CTurnGame {
  CPositionGame() {
    Fill(10, 10, 30, 30, 5, 0);
    PlaceHeroine(21, 13, 6);
    game.saveSlot = 1;
    game.floorTurns = 345;
  }
};

TEST(PositionRecordsTest, NormalPlayLogsTheCellFacingAndStateAndRemembersTheTurn) {
  CPositionGame g;
  int last = 0;
  RecordPlayerPosition(g.game, last);
  ASSERT_EQ(g.Logged().size(), 2u);
  EXPECT_EQ(g.Logged()[0].kind, 44);
  // The cell is packed as y * 256 + x, so (21, 13) gives 3349.
  EXPECT_EQ(g.Logged()[0].b, 13 * 256 + 21);
  EXPECT_EQ(g.Logged()[0].c, 6);
  EXPECT_EQ(g.Logged()[1].kind, 45);
  EXPECT_EQ(static_cast<uint32_t>(g.Logged()[1].c), g.game.records->StateCheckValue(g.game) & 0xFFFFFFu);
  EXPECT_EQ(last, 345);

  // Without a slot, in a replay or a resume nothing is written.
  for (int mode : {SGameResource::kPlayModeResume, SGameResource::kPlayModeReplay}) {
    g.game.playMode = mode;
    RecordPlayerPosition(g.game, last);
  }
  // Normal mode returns first, so that only the missing slot can stop the next write.
  g.game.playMode = SGameResource::kPlayModeNormal;
  g.game.saveSlot = -1;
  RecordPlayerPosition(g.game, last);
  EXPECT_EQ(g.Logged().size(), 2u);
}

TEST(PositionRecordsTest, TheCloseLogsThePlayTimeAndTheCellButNoStateCheck) {
  // A close may fall inside a command, which the continue finishes before it reads the
  // note: a state check there could only fail.
  CPositionGame g;
  RecordRunAtClose(g.game);
  std::vector<int> kinds;
  for (const SActionRecord& r : g.Logged()) kinds.push_back(r.kind);
  EXPECT_EQ(kinds, (std::vector<int>{20, 44}));
}

TEST(PositionRecordsTest, AReplayedStateCheckMatchesOnlyTheSameState) {
  CPositionGame g;
  const uint32_t now = g.game.records->StateCheckValue(g.game) & 0xFFFFFFu;
  g.game.playMode = SGameResource::kPlayModeResume;
  EXPECT_TRUE(CheckReplayState(g.game, SActionRecord{45, 0, 0, static_cast<int>(now), ""}));
  EXPECT_FALSE(CheckReplayState(g.game, SActionRecord{45, 0, 0, static_cast<int>(now ^ 1), ""}));
  // Gold is part of the state value, so one more coin must break the match.
  g.game.gold += 1;
  EXPECT_FALSE(CheckReplayState(g.game, SActionRecord{45, 0, 0, static_cast<int>(now), ""}));
}

TEST(PositionRecordsTest, AReplayedRecordMatchesOnlyTheSameCellAndFacing) {
  CPositionGame g;
  g.game.playMode = SGameResource::kPlayModeResume;
  struct SCase {
    int b, c;
    bool same;
  };
  // After the matching row, each row changes one thing: x, then y, then the facing.
  for (const SCase& c : {SCase{13 * 256 + 21, 6, true}, SCase{13 * 256 + 22, 6, false},
                         SCase{14 * 256 + 21, 6, false}, SCase{13 * 256 + 21, 5, false}})
    EXPECT_EQ(CheckReplayPosition(g.game, SActionRecord{44, 0, c.b, c.c, ""}), c.same) << c.b << " " << c.c;
}

}  // namespace
