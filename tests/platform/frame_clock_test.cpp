#include "platform/frame_clock.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(FrameClockTest, VirtualClockAdvancesOneFramePerWaitWithoutSleeping) {
  auto clock = MakeVirtualFrameClock(60);
  const int64_t before = MonotonicMicros();
  for (int i = 0; i < 600; ++i) EXPECT_FALSE(clock->WaitFrame(true));
  // Ten virtual seconds pass without the test taking them.
  EXPECT_LT(MonotonicMicros() - before, 5'000'000);
  EXPECT_EQ(clock->FrameCount(), 600u);
  EXPECT_EQ(clock->NowMicros(), 10'000'000);
  EXPECT_FALSE(clock->IsLate());
}

TEST(FrameClockTest, VirtualClockKeepsItsTimeAcrossRateChanges) {
  auto clock = MakeVirtualFrameClock(60);
  for (int i = 0; i < 60; ++i) clock->WaitFrame(true);
  clock->SetFps(120);
  EXPECT_EQ(clock->GetFps(), 120);
  for (int i = 0; i < 60; ++i) clock->WaitFrame(true);
  EXPECT_EQ(clock->NowMicros(), 1'500'000);
  EXPECT_EQ(clock->FrameCount(), 120u);
}

TEST(FrameClockTest, RealClockPacesFramesAndReportsLateOnes) {
  auto clock = MakeRealFrameClock(100);
  const int64_t start = MonotonicMicros();
  for (int i = 0; i < 5; ++i) clock->WaitFrame(true);
  // Five frames at 100 per second cannot end before 50 ms.
  EXPECT_GE(MonotonicMicros() - start, 49'000);
  // A frame that overruns by more than a whole frame is reported late.
  const int64_t busyUntil = MonotonicMicros() + 40'000;
  while (MonotonicMicros() < busyUntil) {
  }
  EXPECT_TRUE(clock->WaitFrame(true));
  EXPECT_TRUE(clock->IsLate());
}


TEST(FrameClockTest, RealClockRunsAheadOfItsTicksAndStartsAgainFromNow) {
  auto clock = MakeRealFrameClock(100);
  const int64_t due = clock->FrameDueMicros();
  // Three frames ended without waiting: the fourth is due three ticks on, well ahead.
  const int64_t before = MonotonicMicros();
  for (int i = 0; i < 3; ++i) clock->SkipWait();
  EXPECT_LT(MonotonicMicros() - before, 10'000) << "no wait";
  EXPECT_EQ(clock->FrameDueMicros(), due + 30'000);
  EXPECT_GT(clock->FrameDueMicros(), clock->NowMicros() + 20'000);
  EXPECT_EQ(clock->FrameCount(), 3u);
  // An input came: the next frame is due at once.
  clock->Reanchor();
  clock->SkipWait();
  EXPECT_LE(clock->FrameDueMicros(), clock->NowMicros());
  EXPECT_GT(clock->FrameDueMicros(), clock->NowMicros() - 10'000);
  const int64_t start = MonotonicMicros();
  EXPECT_FALSE(clock->WaitFrame(true));
  EXPECT_GE(MonotonicMicros() - start, 5'000) << "and the one after it a tick later";
}

TEST(FrameClockTest, VirtualClockIsNeverAhead) {
  auto clock = MakeVirtualFrameClock(60);
  clock->SkipWait();
  clock->SkipWait();
  EXPECT_EQ(clock->FrameCount(), 2u);
  EXPECT_EQ(clock->FrameDueMicros(), clock->NowMicros());
  EXPECT_EQ(clock->NowMicros(), 2 * 1'000'000 / 60);
}

}  // namespace
}  // namespace platform
