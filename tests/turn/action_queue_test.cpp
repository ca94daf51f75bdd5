#include "turn/action_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/item_flags.h"
#include "items/item_control.h"
#include "support/fake_game_services.h"
#include "game/game_resource.h"

namespace {

// What the test handlers saw: the entry's A and the frame counter of each call.
struct SCall {
  int a;
  int frame;
  bool operator==(const SCall&) const = default;
};
std::vector<SCall>& Calls() {
  static std::vector<SCall> calls;
  return calls;
}

// Ends at once.
int Instant(CActionQueue& q, SGameResource&) {
  Calls().push_back({q.Current().A, q.GetFrame()});
  return 0;
}
// Needs three frames (0, 1, 2).
int ThreeFrames(CActionQueue& q, SGameResource&) {
  Calls().push_back({q.Current().A, q.GetFrame()});
  return q.GetFrame() < 2 ? 1 : 0;
}
// The consequence stack of the two-stack tests.
CActionQueue*& Consequences() {
  static CActionQueue* queue = nullptr;
  return queue;
}
// On its first frame pushes a consequence (kind 2, A = its own A + 100) onto the
// consequence stack, then needs one more frame.
int WithConsequence(CActionQueue& q, SGameResource&) {
  Calls().push_back({q.Current().A, q.GetFrame()});
  if (q.GetFrame() == 0) {
    SActionEntry e;
    e.kind = 2;
    e.A = q.Current().A + 100;
    Consequences()->Push(e);
    return 1;
  }
  return 0;
}

SActionEntry Entry(int kind, int a) {
  SActionEntry e;
  e.kind = kind;
  e.A = a;
  return e;
}

class ActionQueueTest : public ::testing::Test {
 protected:
  void SetUp() override { Calls().clear(); }
  gamefake::FakeGame fake;
  SGameResource& game = fake.game;
  CActionQueue queue;
};

TEST_F(ActionQueueTest, ANewEntryIsResetAndCopiesCarryBothLists) {
  SActionEntry e;
  EXPECT_EQ(e.kind, 0);
  EXPECT_EQ(e.A, -1);
  EXPECT_EQ(e.B, -1);
  EXPECT_EQ(e.X, -1);
  EXPECT_EQ(e.Y, -1);
  EXPECT_EQ(e.E, 0);
  e.values = {1, 2};
  e.targets.push_back({3, 4, 5});
  SActionEntry copy = e;
  EXPECT_EQ(copy, e);
  e.Reset();
  EXPECT_EQ(e, SActionEntry{});
}

TEST_F(ActionQueueTest, EntriesPushedPThenQRunQThenP) {
  queue.SetHandler(1, &Instant);
  queue.Push(Entry(1, 10));  // P
  queue.Push(Entry(1, 20));  // Q
  EXPECT_EQ(queue.Update(game), 0);
  EXPECT_EQ(Calls(), (std::vector<SCall>{{20, 0}, {10, 0}}));
  EXPECT_TRUE(queue.IsIdle());
}

TEST_F(ActionQueueTest, AChainOfInstantHandlersFinishesInOneUpdate) {
  for (int kind : {1, 5, 70}) queue.SetHandler(kind, &Instant);
  for (int i = 0; i < 6; ++i) queue.Push(Entry(i % 2 == 0 ? 5 : 70, i));
  queue.Push(Entry(1, 99));
  EXPECT_EQ(queue.Update(game), 0);
  EXPECT_EQ(Calls().size(), 7u);
  EXPECT_EQ(queue.Size(), 0u);
}

TEST_F(ActionQueueTest, TheFirstHandlerThatNeedsFramesEndsTheUpdate) {
  queue.SetHandler(1, &Instant);
  queue.SetHandler(3, &ThreeFrames);
  queue.Push(Entry(1, 1));
  queue.Push(Entry(3, 3));
  queue.Push(Entry(1, 2));
  EXPECT_EQ(queue.Update(game), 1);  // 2 ends, 3 starts
  EXPECT_EQ(queue.Update(game), 1);
  EXPECT_EQ(queue.Update(game), 0);  // 3 ends on frame 2, then 1 runs at once
  EXPECT_EQ(Calls(), (std::vector<SCall>{{2, 0}, {3, 0}, {3, 1}, {3, 2}, {1, 0}}));
}

TEST_F(ActionQueueTest, AConsequencePushedOnTheFirstFrameRunsBeforeItsCauseContinues) {
  CActionQueue consequences;
  Consequences() = &consequences;
  consequences.SetHandler(2, &ThreeFrames);
  queue.SetHandler(4, &WithConsequence);
  queue.Push(Entry(4, 7));
  // The passes of the dungeon scene: the turn stack runs only while the consequence stack
  // is idle.
  for (int pass = 0; pass < 10; ++pass) {
    if (consequences.Update(game) != 0) continue;
    queue.Update(game);
  }
  Consequences() = nullptr;
  EXPECT_EQ(Calls(), (std::vector<SCall>{{7, 0}, {107, 0}, {107, 1}, {107, 2}, {7, 1}}));
  EXPECT_TRUE(queue.IsIdle());
  EXPECT_TRUE(consequences.IsIdle());
}

TEST_F(ActionQueueTest, AfterASkillEntryTheUpdateReturnsOneOnceThenZero) {
  queue.SetHandler(IActionQueue::kSkill, &Instant);  // the skill ends at once
  queue.PushPlayerSkillOn(12);
  ASSERT_EQ(queue.GetStack().size(), 1u);
  EXPECT_EQ(queue.GetStack()[0].targets[0].id, 12);
  EXPECT_EQ(queue.Update(game), 1);
  EXPECT_TRUE(queue.IsIdle());
  EXPECT_EQ(queue.Update(game), 0);
}

TEST_F(ActionQueueTest, ASkillEntryFollowedByAnotherEntryDoesNotHoldTheQueue) {
  queue.SetHandler(1, &Instant);
  queue.SetHandler(IActionQueue::kSkill, &Instant);
  queue.Push(Entry(1, 1));
  queue.PushPlayerSkillOn(3);
  EXPECT_EQ(queue.Update(game), 0);  // the skill was not the last entry to finish
}

TEST_F(ActionQueueTest, OutOfRangeKindsAreReportedAndDropped) {
  queue.SetHandler(1, &Instant);
  game.pendingCommands.push_back({15, 0, 3, 0, ""});
  queue.Push(Entry(1, 1));
  queue.Push(Entry(71, 2));
  queue.Push(Entry(-3, 3));
  queue.Push(Entry(1000, 4));
  testing::internal::CaptureStderr();
  EXPECT_EQ(queue.Update(game), 0);
  const std::string reported = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Calls(), (std::vector<SCall>{{1, 0}}));
  EXPECT_TRUE(game.pendingCommands.empty());  // dropped when an entry finished
  EXPECT_EQ(queue.UnknownKindsDropped(), 3);
  for (const char* kind : {"kind 71 ", "kind -3 ", "kind 1000 "})
    EXPECT_NE(reported.find(std::string("unknown action ") + kind), std::string::npos) << reported;
  EXPECT_EQ(queue.SetHandler(71, &Instant), 1);
  EXPECT_EQ(queue.SetHandler(0, &Instant), 1);
  EXPECT_EQ(queue.SetHandler(5, nullptr), 1);
}

// Every action kind runs a handler of its own: only the kinds that are one action in
// several forms share one (using a pot and a soul pot, throwing and shooting, an item in
// flight and an item bolt, the three releases of a soul, and the trap effects that act on
// their cell). A catch-all that ended unknown work at once would show as one handler
// behind many kinds.
TEST(ActionHandlerTableTest, EveryActionKindHasItsOwnHandler) {
  const std::vector<std::vector<int>> shared = {
      {27, 29}, {32, 33}, {34, 35}, {37, 38, 39}, {52, 53, 54, 55, 56, 57, 58, 59, 60, 61}};
  auto groupOf = [&shared](int kind) {
    for (size_t g = 0; g < shared.size(); ++g)
      for (int k : shared[g])
        if (k == kind) return static_cast<int>(g);
    return -1 - kind;  // a group of its own
  };
  const CActionQueue queue;
  EXPECT_EQ(queue.GetHandler(0), nullptr);
  EXPECT_EQ(queue.GetHandler(SActionEntry::kMaxKind + 1), nullptr);
  ASSERT_EQ(SActionEntry::kMaxKind, 70);
  for (int kind = 1; kind <= SActionEntry::kMaxKind; ++kind) {
    ASSERT_NE(queue.GetHandler(kind), nullptr) << "kind " << kind;
    for (int other = 1; other < kind; ++other) {
      const bool same = queue.GetHandler(kind) == queue.GetHandler(other);
      EXPECT_EQ(same, groupOf(kind) == groupOf(other)) << "kinds " << other << " and " << kind;
    }
  }
}

TEST_F(ActionQueueTest, SizeCountsTheRunningEntryAndClearDropsEverything) {
  queue.SetHandler(3, &ThreeFrames);
  queue.Push(Entry(3, 1));
  queue.Push(Entry(3, 2));
  EXPECT_EQ(queue.Update(game), 1);
  EXPECT_EQ(queue.Size(), 2u);
  EXPECT_FALSE(queue.IsIdle());
  queue.ResetCurrent();
  EXPECT_EQ(queue.Size(), 1u);
  EXPECT_EQ(queue.GetFrame(), 0);
  queue.Clear();
  EXPECT_TRUE(queue.IsIdle());
}

TEST_F(ActionQueueTest, EnqueuersFillTheirParameters) {
  queue.PushKnockback(6, 3, 5, 0xFFFF, 12);
  queue.PushKnockback(7, 2, 1, -1, 0);
  queue.PushTriggerTrapAt(4, 5, true);
  queue.PushExplosion(8, 9, 1, -2, 0xFFFF);
  queue.PushLevelUpBonus(2);
  const auto& s = queue.GetStack();
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[0].kind, 20);
  EXPECT_EQ(s[0].B, 6);
  EXPECT_EQ(s[0].Y, 3);
  EXPECT_EQ(s[0].X, 5);
  EXPECT_EQ(s[0].A, 0xFFFF);
  EXPECT_EQ(s[0].values, (std::vector<int>{12}));
  EXPECT_TRUE(s[1].values.empty());
  EXPECT_EQ(s[2].kind, 69);
  EXPECT_EQ(s[2].B, -1);
  EXPECT_EQ(s[2].E, 1);
  EXPECT_EQ(s[3].kind, 68);
  EXPECT_EQ(s[3].E, 1);
  EXPECT_EQ(s[3].B, -2);
  EXPECT_EQ(s[4].kind, 64);
  EXPECT_EQ(s[4].E, 2);
}

}  // namespace

#include "turn_fixture.h"

namespace {

TEST(PushUseItemTest, TheItemsCategoryChoosesTheActionAndUnusableOnesAreRefused) {
  struct SCase {
    uint8_t category;
    int result;
    int kind;
    int b;
    int value = 0;
    // Every other record of the pool is taken.
    bool poolFull = false;
  };
  const SCase cases[] = {{4, 0, 21, 9},      {5, 0, 22, 9},  {6, 0, 23, 9},  {7, 0, 24, 0xFFFF},
                         {8, 0, 25, 9},      {10, 0, 27, 9}, {12, 0, 28, 0xFFFF},
                         {13, 0, 29, 9},     {14, 0, 30, 0xFFFF}, {1, 1, 0, 0}, {2, 1, 0, 0},
                         {16, 1, 0, 0},
                         // A single stone is used itself; from a stack one is split off,
                         // which needs a free record.
                         {9, 0, 26, 9, 1},   {9, 1, 0, 0, 3, true}};
  for (const SCase& c : cases) {
    turnfixture::CTurnGame t;
    if (c.poolFull)
      for (uint16_t i = 0; i < CItemControl::kPoolSize; ++i) ItemsOf(t.game).GetItem(i).kind = 100;
    SItem& item = ItemsOf(t.game).GetItem(5);
    item.kind = 100;
    item.category = c.category;
    item.value = static_cast<int16_t>(c.value);
    item.flags = item_flag::kStateHidden | 0x1;
    CActionQueue& queue = TurnQueueOf(t.game);
    EXPECT_EQ(queue.PushUseItem(5, 9, t.game), c.result) << int(c.category);
    if (c.result != 0) {
      EXPECT_TRUE(queue.GetStack().empty());
      EXPECT_EQ(item.flags, item_flag::kStateHidden | 0x1);  // untouched
      continue;
    }
    ASSERT_EQ(queue.GetStack().size(), 1u);
    EXPECT_EQ(queue.GetStack()[0].kind, c.kind);
    EXPECT_EQ(queue.GetStack()[0].A, 5);
    EXPECT_EQ(queue.GetStack()[0].B, c.b);
    EXPECT_EQ(item.flags, 0x1);
  }
}

TEST(PushUseItemTest, TheTrapUnderfootAndAnItemUsedFromTheFloor) {
  turnfixture::CTurnGame t;
  t.Fill(10, 10, 20, 20, 5, 0);
  t.PlaceHeroine(12, 12, 0);
  SItem& item = ItemsOf(t.game).GetItem(7);
  item.kind = 100;
  item.category = 5;
  t.map().SetObject(12, 12, IMapControl::kObjectItem, 7, true);
  CActionQueue& queue = TurnQueueOf(t.game);
  EXPECT_EQ(queue.PushUseItem(0xFFFF, 0xFFFF, t.game), 0);
  EXPECT_EQ(queue.GetStack()[0].kind, 31);
  EXPECT_EQ(queue.PushUseItem(7, 7, t.game), 0);
  EXPECT_EQ(t.map().GetCell(12, 12).object, 0);  // taken off the floor to be used
}

}  // namespace
