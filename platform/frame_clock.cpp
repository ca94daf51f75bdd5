#include "platform/frame_clock.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace platform {

int64_t MonotonicMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

namespace {

int ClampFps(int fps) { return std::clamp(fps, 1, 1000); }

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
  bool WaitFrame() override {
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
    // Sleep most of the way, then yield for the last stretch for precision.
    if (due - now > 2000) std::this_thread::sleep_for(std::chrono::microseconds(due - now - 1500));
    while ((now = MonotonicMicros()) < due) std::this_thread::yield();
    return false;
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
  bool WaitFrame() override {
    ++frames_;
    ++ticksSinceBase_;
    return false;
  }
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
