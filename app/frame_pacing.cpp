#include "app/frame_pacing.h"

EFramePace PaceNextFrame(bool quiet, int64_t untilNext, int64_t period, int64_t limit) {
  if (quiet && untilNext <= limit) return EFramePace::kRunAhead;
  // Ahead of the clock by more than a frame: the wait must end at the first input.
  if (untilNext > period) return EFramePace::kWaitForInput;
  // A key held: frames follow their ticks as they always did.
  return EFramePace::kWaitTick;
}
