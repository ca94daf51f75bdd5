// Frame pacing of the game loop: one frame per tick at 60 or 120 frames per second.
// The real clock sleeps until the next tick; the virtual clock (headless runs, tests and
// the driver) never sleeps and advances its time by exactly one frame per wait.
#pragma once

#include <cstdint>
#include <memory>

namespace platform {

class IFrameClock {
 public:
  virtual ~IFrameClock() = default;
  // Frames per second (60 or 120 in the game; any value 1-1000 is accepted).
  virtual void SetFps(int fps) = 0;
  virtual int GetFps() const = 0;
  // Waits for the next tick. Returns true when the frame that just ended was late (more
  // than one whole frame behind its schedule); the loop then skips drawing the next frame.
  // `shown`: the frame that ended showed a new picture. Only then is the last stretch
  // before the tick waited out awake, to keep the pictures evenly spaced; after a frame
  // that showed nothing new the wait sleeps through, costing next to nothing.
  virtual bool WaitFrame(bool shown) = 0;
  // Ends the frame without waiting: the next one starts now, ahead of its tick (a frame
  // that showed nothing new is followed at once; see CApp::Frame).
  virtual void SkipWait() = 0;
  // When the frame now running is due, on the NowMicros scale (later than NowMicros while
  // the loop runs ahead of its ticks).
  virtual int64_t FrameDueMicros() const = 0;
  // The schedule starts again from now: the next frame is due at once (an input cut a
  // wait short).
  virtual void Reanchor() = 0;
  // True when the current frame started late; the loop does not draw it.
  virtual bool IsLate() const = 0;
  // Number of completed waits.
  virtual uint64_t FrameCount() const = 0;
  // Time on this clock in microseconds since it was made (virtual: frames * 1e6 / fps).
  virtual int64_t NowMicros() const = 0;
};

// Sleeps on the monotonic clock with sub-millisecond precision. A loop that falls more
// than a few frames behind re-anchors its schedule instead of racing to catch up.
std::unique_ptr<IFrameClock> MakeRealFrameClock(int fps = 60);
// Never sleeps; never late.
std::unique_ptr<IFrameClock> MakeVirtualFrameClock(int fps = 60);

// Monotonic microseconds for measuring (never for game logic).
int64_t MonotonicMicros();

}  // namespace platform
