// One frame of drawing: the whole 640x480 back surface built from numbered images in the
// double-size display, the way a scene draws (a full-screen picture, a 20x15 field of
// pixel-doubled tiles, keyed sprites, a darkened panel). Goal: under 1 ms per frame on
// one core.
#include <benchmark/benchmark.h>

#include <string>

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

}  // namespace
