#include "platform/frame_clock.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <thread>

namespace platform {

int64_t MonotonicMicros() {
  // CLOCK_MONOTONIC itself: the frame pacer's timer sleeps on the same clock.
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

namespace {

int ClampFps(int fps) { return std::clamp(fps, 1, 1000); }

// The last stretch before a frame is due is waited out awake: a timer wake-up can come a
// little late (the kernel's timer slack, the scheduler), and this keeps the frame within a
// fraction of a millisecond of its time while costing next to nothing between frames.
constexpr int64_t kFinalWaitMicros = 150;

// Sleeps on the monotonic clock until `due` (MonotonicMicros time): one absolute timer
// sleep to shortly before it, then the short final wait (`precise`), or to the time itself.
void SleepUntil(int64_t due, bool precise) {
  const int64_t wake = precise ? due - kFinalWaitMicros : due;
  if (wake > MonotonicMicros()) {
    timespec at{};
    at.tv_sec = static_cast<time_t>(wake / 1000000);
    at.tv_nsec = static_cast<long>((wake % 1000000) * 1000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
  }
  if (!precise) return;
  while (MonotonicMicros() < due) std::this_thread::yield();
}

class CRealFrameClock final : public IFrameClock {
 public:
  explicit CRealFrameClock(int fps) : fps_(ClampFps(fps)), start_(MonotonicMicros()) {
    anchor_ = start_;
  }
  void SetFps(int fps) override {
    fps = ClampFps(fps);
    if (fps == fps_) return;
    // Re-anchor so the new rate counts from now.
    fps_ = fps;
    anchor_ = MonotonicMicros();
    ticksSinceAnchor_ = 0;
  }
  int GetFps() const override { return fps_; }
  bool WaitFrame(bool shown) override {
    ++ticksSinceAnchor_;
    ++frames_;
    const int64_t due = anchor_ + ticksSinceAnchor_ * 1000000 / fps_;
    int64_t now = MonotonicMicros();
    const int64_t frame = 1000000 / fps_;
    if (now > due + frame) {
      // More than a frame behind: report it; far behind, give up catching up.
      late_ = true;
      if (now > due + 4 * frame) {
        anchor_ = now;
        ticksSinceAnchor_ = 0;
      }
      return true;
    }
    late_ = false;
    SleepUntil(due, shown);
    return false;
  }
  void SkipWait() override {
    ++ticksSinceAnchor_;
    ++frames_;
    late_ = false;
  }
  int64_t FrameDueMicros() const override { return anchor_ + ticksSinceAnchor_ * 1000000 / fps_ - start_; }
  void Reanchor() override {
    // The tick that the next wait counts is now.
    anchor_ = MonotonicMicros();
    ticksSinceAnchor_ = -1;
  }
  bool IsLate() const override { return late_; }
  uint64_t FrameCount() const override { return frames_; }
  int64_t NowMicros() const override { return MonotonicMicros() - start_; }

 private:
  int fps_;
  int64_t start_;
  int64_t anchor_;
  int64_t ticksSinceAnchor_ = 0;
  uint64_t frames_ = 0;
  bool late_ = false;
};

class CVirtualFrameClock final : public IFrameClock {
 public:
  explicit CVirtualFrameClock(int fps) : fps_(ClampFps(fps)) {}
  void SetFps(int fps) override {
    // Keep the time reached so far; later frames advance at the new rate.
    baseMicros_ = NowMicros();
    ticksSinceBase_ = 0;
    fps_ = ClampFps(fps);
  }
  int GetFps() const override { return fps_; }
  bool WaitFrame(bool) override {
    ++frames_;
    ++ticksSinceBase_;
    return false;
  }
  // Virtual time passes only by frames: a frame is never ahead of its tick.
  void SkipWait() override { WaitFrame(false); }
  int64_t FrameDueMicros() const override { return NowMicros(); }
  void Reanchor() override {}
  bool IsLate() const override { return false; }
  uint64_t FrameCount() const override { return frames_; }
  int64_t NowMicros() const override {
    return baseMicros_ + ticksSinceBase_ * 1000000 / fps_;
  }

 private:
  int fps_;
  uint64_t frames_ = 0;
  int64_t baseMicros_ = 0;
  int64_t ticksSinceBase_ = 0;
};

}  // namespace

std::unique_ptr<IFrameClock> MakeRealFrameClock(int fps) {
  return std::make_unique<CRealFrameClock>(fps);
}

std::unique_ptr<IFrameClock> MakeVirtualFrameClock(int fps) {
  return std::make_unique<CVirtualFrameClock>(fps);
}

}  // namespace platform
