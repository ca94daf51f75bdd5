// One frame of drawing: the whole 640x480 back surface built from numbered images in the
// double-size display, the way a scene draws (a full-screen picture, a 20x15 field of
// pixel-doubled tiles, keyed sprites, a darkened panel). Goal: under 1 ms per frame on
// one core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>

#include "platform/frame_clock.h"
#include "shell/app_services.h"
#include "shell/blt_support.h"
#include "shell/file.h"
#include "shell/image_loader.h"
#include "tests/shell/fake_app_services.h"

namespace {

void DrawFrame(OrlendGameBase::CBltSupport& blt, platform::CPlane& back) {
  blt.BltFastByIndex(back, 12000, 0, 0);
  for (int ty = 0; ty < 15; ++ty) {
    for (int tx = 0; tx < 20; ++tx) {
      const platform::Rect tile{((tx + ty) % 6) * 16, 0, ((tx + ty) % 6) * 16 + 16, 16};
      blt.BltByIndex(back, 10, tx * 16, ty * 16, &tile);
    }
  }
  for (int i = 0; i < 16; ++i) {
    const platform::Rect sprite{16 * (i % 4), 0, 16 * (i % 4) + 16, 16};
    blt.BltByIndex(back, 11, 20 + i * 18, 100 + (i % 3) * 20, &sprite);
  }
  OrlendGameBase::CBltSupport::DarkenRect(back, 8, 180, 304, 52);
  blt.BltByIndex(back, 11010, 8, 8);
}

void BM_DrawFullBackSurface(benchmark::State& state) {
  SetBaseFolder(std::string(VELMIRA_GAME_DIR) + "/");
  testsupport::CFakeAppServices services;  // installed while the benchmark runs
  services.doubleSize = state.range(0) != 0;
  platform::CPlane back(services.doubleSize ? 640 : 320, services.doubleSize ? 480 : 240, 0xFF000000u);
  OrlendGameBase::CBltSupport blt;
  DrawFrame(blt, back);  // loads every image once
  if (GetImage(12000).IsEmpty()) state.SkipWithError("game data not built");
  for (auto _ : state) {
    DrawFrame(blt, back);
    benchmark::DoNotOptimize(back.Pixels());
    benchmark::ClobberMemory();
  }
  GetImage(0, 1);
}
BENCHMARK(BM_DrawFullBackSurface)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

int64_t ThreadCpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// The frame pacer of an idle game (nothing drawn): a second of frames at 60 or 120 per
// second. Reports the share of a core the waiting costs (`cpu_share`, goal: a small part of
// the 5 % an idle title may use) and how late the latest frame woke (`late_us_max`, goal:
// under 1000).
void BM_IdleFramePacing(benchmark::State& state) {
  const int fps = static_cast<int>(state.range(0));
  double share = 0;
  int64_t latest = 0;
  for (auto _ : state) {
    auto clock = platform::MakeRealFrameClock(fps);
    const int64_t start = platform::MonotonicMicros();
    const int64_t cpuStart = ThreadCpuMicros();
    for (int frame = 1; frame <= fps; ++frame) {
      clock->WaitFrame(true);
      const int64_t due = start + static_cast<int64_t>(frame) * 1000000 / fps;
      latest = std::max(latest, platform::MonotonicMicros() - due);
    }
    share = static_cast<double>(ThreadCpuMicros() - cpuStart) /
            static_cast<double>(platform::MonotonicMicros() - start);
  }
  state.counters["cpu_share"] = share;
  state.counters["late_us_max"] = static_cast<double>(latest);
}
BENCHMARK(BM_IdleFramePacing)->Arg(60)->Arg(120)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
