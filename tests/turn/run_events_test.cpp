/*
 * Tests the runevents helpers: queued entries are inspected on the stack or stepped with Update
 * until it returns 0, while effects go straight into the game's lists.
 */
#include "turn/run_events.h"

#include <gtest/gtest.h>

#include "platform/sjis.h"
#include "turn/effect_object.h"
#include "turn_fixture.h"

namespace {

using turnfixture::CTurnGame;

TEST(RunEventsTest, BurnCellRefusesCellsOutsideTheGrid) {
  CActionQueue queue;
  // 64 and 44 are the first column and row past the grid, whose last cell is (63, 43); a refusal
  // returns 1 and queues nothing.
  EXPECT_EQ(runevents::PushBurnCell(queue, 64, 3, 0xFFFF, 2), 1);
  EXPECT_EQ(runevents::PushBurnCell(queue, 3, 44, 0xFFFF, 2), 1);
  EXPECT_EQ(runevents::PushBurnCell(queue, -1, 3, 0xFFFF, 2), 1);
  EXPECT_TRUE(queue.GetStack().empty());
  EXPECT_EQ(runevents::PushBurnCell(queue, 63, 43, 5, 2), 0);
  ASSERT_EQ(queue.GetStack().size(), 1u);
  const SActionEntry& e = queue.GetStack()[0];
  EXPECT_EQ(e.kind, 67);
  EXPECT_EQ(e.X, 63);
  EXPECT_EQ(e.Y, 43);
  EXPECT_EQ(e.A, 5);
  EXPECT_EQ(e.E, 2);
}

TEST(RunEventsTest, ALimitEntryShowsItsTextForThirtyFramesBeforeTheRunEnds) {
  for (bool timeLimit : {false, true}) {
    CTurnGame t;
    t.heroine().hp = 40;
    t.game.baseData.turnLimit = 500;
    CActionQueue& queue = ConsequenceQueueOf(t.game);
    runevents::PushTimeLimitEnd(queue, timeLimit);
    // Starts at 1 to count the last Update, which returns 0: 30 nonzero returns plus that one make
    // 31.
    int frames = 1;
    while (queue.Update(t.game) != 0) ++frames;
    EXPECT_EQ(frames, 31);
    ASSERT_EQ(t.posted().size(), 1u);
    EXPECT_EQ(t.posted()[0].text, SJ(timeLimit ? "一定時間が経過したので終了します。"
                                                         : "一定ターンが経過したので終了します。"));
    EXPECT_EQ(t.heroine().hp, 0);
    EXPECT_EQ(t.game.deathCause, timeLimit ? 24 : 23);
  }
}

TEST(RunEventsTest, EffectsAreAddedOnlyNearTheHeroine) {
  CTurnGame t;
  t.PlaceHeroine(20, 20, 0);
  SEffectObject e;
  e.effectKind = 37;
  e.x = 26;
  e.y = 20;
  EXPECT_FALSE(runevents::AddEffectNearPlayer(t.game, e, 34));
  // Six columns away was refused; five columns and four rows away is near enough.
  e.x = 25;
  e.y = 24;
  EXPECT_TRUE(runevents::AddEffectNearPlayer(t.game, e, 34));
  e.y = 16;
  // Passing -1 adds the effect without a sound, so 34 is heard once.
  EXPECT_TRUE(runevents::AddEffectNearPlayerB(t.game, e, -1));
  EXPECT_EQ(t.game.effectList1.size(), 1u);
  EXPECT_EQ(t.game.effectList2.size(), 1u);
  EXPECT_EQ(t.sound().effects, (std::vector<int>{34}));
}

}  // namespace
