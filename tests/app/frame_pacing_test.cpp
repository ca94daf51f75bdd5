/*
 * Runs PaceNextFrame over a table of input states and times left until the next frame, with period
 * and limit fixed, and compares the pace it picks. Each row's reason goes into the trace, so a
 * failure names its case.
 */
#include "app/frame_pacing.h"

#include <gtest/gtest.h>

namespace {

TEST(FramePacingTest, RunsAheadOnlyWhileNothingIsHeldAndNotTooFarAhead) {
  constexpr int64_t kPeriod = 16666, kLimit = 1000000;
  struct SCase {
    bool quiet;
    int64_t untilNext;
    EFramePace expected;
    const char* why;
  };
  // The limit is inclusive: 1000000 ahead still runs on, 1000001 waits.
  const SCase cases[] = {
      {true, kPeriod, EFramePace::kRunAhead, "a still menu: the next frame is worked out at once"},
      {true, -5000, EFramePace::kRunAhead, "late: the next frame starts at once anyway"},
      {true, kLimit, EFramePace::kRunAhead, "up to the limit ahead"},
      {true, kLimit + 1, EFramePace::kWaitForInput, "past the limit: sleep, but wake for an input"},
      {false, kPeriod, EFramePace::kWaitTick, "a key held: the frames follow their ticks"},
      {false, 5 * kPeriod, EFramePace::kWaitForInput, "ahead when the key went down: the wait ends at the next input"},
      {false, -5000, EFramePace::kWaitTick, "late with a key held"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(PaceNextFrame(c.quiet, c.untilNext, kPeriod, kLimit), c.expected);
  }
}

}  // namespace
