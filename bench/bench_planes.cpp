// Software plane blits. The goal: a whole 640 x 480 back surface drawn from images
// (an opaque background, a full layer of keyed 32 x 32 tiles, a blended window and a
// scaled picture) in under 1 ms per frame on one core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "bench/goal_check.h"
#include "platform/plane.h"

using platform::BltOp;
using platform::CPlane;
using platform::Rect;

namespace {

// A sheet of 8 x 8 tiles of 32 x 32 whose corners are colour key, like the game's sheets.
CPlane MakeSheet() {
  CPlane sheet(256, 256, 0);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const int tx = x % 32, ty = y % 32;
      const bool corner = (tx < 4 || tx > 27) && (ty < 4 || ty > 27);
      sheet.SetPixel(x, y, corner ? platform::kDefaultColorKey : 0x102030u * ((x / 32 + y / 32) % 7 + 1));
    }
  return sheet;
}

void BM_FullFrame640(benchmark::State& state) {
  CPlane back(640, 480);
  CPlane background(640, 480, 0x203040);
  const CPlane sheet = MakeSheet();
  CPlane window(300, 120, 0x000040);
  CPlane picture(160, 120, 0x808080);
  for (auto _ : state) {
    platform::BltFast(back, background, 0, 0);
    for (int ty = 0; ty < 15; ++ty)
      for (int tx = 0; tx < 20; ++tx) {
        const Rect r{(tx % 8) * 32, (ty % 8) * 32, (tx % 8) * 32 + 32, (ty % 8) * 32 + 32};
        platform::BltKeyed(back, sheet, tx * 32, ty * 32, &r);
      }
    platform::BlendBltFast(back, window, 10, 350, 160);
    platform::BltScaled(back, picture, BltOp::kColorKey, 320, 0, 320, 240);
    benchmark::DoNotOptimize(back.Pixels());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FullFrame640)->Unit(benchmark::kMicrosecond);

void BM_Op(benchmark::State& state) {
  const BltOp op = static_cast<BltOp>(state.range(0));
  CPlane back(640, 480, 0x203040);
  CPlane src(640, 480, 0x405060);
  src.SetHasAlpha(true);
  for (auto _ : state) {
    platform::Blt(back, src, op, 0, 0, 128);
    benchmark::DoNotOptimize(back.Pixels());
  }
  state.SetBytesProcessed(state.iterations() * 640 * 480 * 4);
}
BENCHMARK(BM_Op)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(5)->Arg(14)->Arg(15)
    ->Unit(benchmark::kMicrosecond);

// Full-screen additive and subtractive blits (a flash, a shadow), at full strength and at
// half. The goal: each costs no more than kAddSubtractGoal opaque copies of the same area
// (the plainest full-screen blit, timed beside it in the same iterations), which at
// 640 x 480 is about the 0.5 ms a flash may take. The source holds key pixels and bright
// and dark channels, so both saturations happen.
constexpr double kAddSubtractGoal = 6.0;

void BM_AddSubtractFullScreen(benchmark::State& state) {
  const BltOp op = static_cast<BltOp>(state.range(0));
  const int ratio = static_cast<int>(state.range(1));
  const bool doubled = state.range(2) != 0;
  CPlane back(640, 480, 0x80604020);
  CPlane src(doubled ? 320 : 640, doubled ? 240 : 480);
  for (int y = 0; y < src.Height(); ++y)
    for (int x = 0; x < src.Width(); ++x)
      src.SetPixel(x, y, (x + y) % 17 == 0 ? platform::kDefaultColorKey
                                            : 0x01000000u * (x & 0xFF) + 0x10305u * ((x * 7 + y * 13) & 0x7F));
  auto draw = [&](BltOp how, int strength) {
    if (doubled)
      platform::BltScaled(back, src, how, 0, 0, 640, 480, nullptr, strength);
    else
      platform::Blt(back, src, how, 0, 0, strength);
    benchmark::DoNotOptimize(back.Pixels());
  };
  double opMs = 0, copyMs = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    draw(op, ratio);
    auto end = std::chrono::steady_clock::now();
    opMs += std::chrono::duration<double, std::milli>(end - start).count();
    state.PauseTiming();
    start = std::chrono::steady_clock::now();
    draw(BltOp::kCopy, 255);
    end = std::chrono::steady_clock::now();
    copyMs += std::chrono::duration<double, std::milli>(end - start).count();
    state.ResumeTiming();
  }
  const double runs = std::max<double>(1, static_cast<double>(state.iterations()));
  state.counters["mean_ms"] = opMs / runs;
  state.counters["copy_ms"] = copyMs / runs;
  state.SetBytesProcessed(state.iterations() * 640 * 480 * 4);
  benchgoal::ExpectRatioAtMost(state,
                               "BM_AddSubtractFullScreen/op:" + std::to_string(state.range(0)) + "/ratio:" +
                                   std::to_string(ratio) + "/doubled:" + std::to_string(doubled),
                               "per_copy", opMs, copyMs, kAddSubtractGoal);
}
BENCHMARK(BM_AddSubtractFullScreen)
    ->ArgNames({"op", "ratio", "doubled"})
    ->ArgsProduct({{3, 4}, {128, 255}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

void BM_ScaledDouble(benchmark::State& state) {
  CPlane back(640, 480);
  CPlane src(320, 240, 0x405060);
  for (auto _ : state) {
    platform::BltScaled(back, src, BltOp::kCopy, 0, 0, 640, 480);
    benchmark::DoNotOptimize(back.Pixels());
  }
}
BENCHMARK(BM_ScaledDouble)->Unit(benchmark::kMicrosecond);

}  // namespace
