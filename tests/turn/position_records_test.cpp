#include "turn/position_records.h"

#include <gtest/gtest.h>

#include "turn_fixture.h"

namespace {

struct CPositionGame : turnfixture::CTurnGame {
  CPositionGame() {
    Fill(10, 10, 30, 30, 5, 0);
    PlaceHeroine(21, 13, 6);
    game.saveSlot = 1;
    game.floorTurns = 345;
  }
};

TEST(PositionRecordsTest, NormalPlayLogsTheCellAndFacingAndRemembersTheTurn) {
  CPositionGame g;
  int last = 0;
  RecordPlayerPosition(g.game, last);
  ASSERT_EQ(g.Logged().size(), 1u);
  EXPECT_EQ(g.Logged()[0].kind, 44);
  EXPECT_EQ(g.Logged()[0].b, 13 * 256 + 21);
  EXPECT_EQ(g.Logged()[0].c, 6);
  EXPECT_EQ(last, 345);

  // Without a slot, in a replay or a resume nothing is written.
  for (int mode : {SGameResource::kPlayModeResume, SGameResource::kPlayModeReplay}) {
    g.game.playMode = mode;
    RecordPlayerPosition(g.game, last);
  }
  g.game.playMode = SGameResource::kPlayModeNormal;
  g.game.saveSlot = -1;
  RecordPlayerPosition(g.game, last);
  EXPECT_EQ(g.Logged().size(), 1u);
}

TEST(PositionRecordsTest, AReplayedRecordMatchesOnlyTheSameCellAndFacing) {
  CPositionGame g;
  g.game.playMode = SGameResource::kPlayModeResume;
  struct SCase {
    int b, c;
    bool same;
  };
  for (const SCase& c : {SCase{13 * 256 + 21, 6, true}, SCase{13 * 256 + 22, 6, false},
                         SCase{14 * 256 + 21, 6, false}, SCase{13 * 256 + 21, 5, false}})
    EXPECT_EQ(CheckReplayPosition(g.game, SActionRecord{44, 0, c.b, c.c, ""}), c.same) << c.b << " " << c.c;
}

}  // namespace
