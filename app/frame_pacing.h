// How the frame loop goes on after a frame. While no key is held the next frame is worked
// out at once, ahead of its tick; a frame that changes what is seen or heard then waits for
// its tick (or the next input) before it is shown and heard, and a frame that changes
// nothing (a menu waiting for a key) is not waited for at all. So a still screen wakes the
// program only when something changes, not at every tick.
#pragma once

#include <cstdint>

enum class EFramePace {
  kRunAhead,      // the next frame starts now
  kWaitForInput,  // sleep until the next frame's tick, or until an input comes
  kWaitTick,      // the ordinary wait for the next tick
};

// `quiet`: no key or button is held, no dialog is open, no pad is attached (input can only
// come as an event that ends a wait). `untilNext`: microseconds until the next frame's
// tick (negative when late). Frames run ahead at most `limit` microseconds, so that an
// input coming after a long still stretch finds the game at most that far ahead of the
// clock.
EFramePace PaceNextFrame(bool quiet, int64_t untilNext, int64_t period, int64_t limit);
