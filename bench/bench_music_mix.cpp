// The music's share of one wake of the mixing thread: a buffer of 1024 output frames of a
// game track (22.05 kHz mono, doubled to 44.1 kHz stereo). The mixer's own player resamples
// the file for every buffer; the looped track copies its kept loop once the first pass has
// been converted. The goal: a kept buffer costs no more than kKeptGoal of a resampled one,
// timed beside it in the same iterations.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/goal_check.h"
#include "platform/desktop/looped_music.h"

namespace {

constexpr double kKeptGoal = 0.25;
constexpr int kBufferBytes = 1024 * 4;

std::vector<uint8_t> ReadTrack() {
  const std::filesystem::path p = std::filesystem::path(VELMIRA_GAME_DIR) / "data" / "music" / "dungeon1.wav";
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The mixer's own player: the file fed to one stream 4096 frames at a time, as it runs dry.
class CPlayerFeed {
 public:
  explicit CPlayerFeed(const std::vector<uint8_t>& wav) {
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1, &spec_, &samples_,
                        &length_))
      samples_ = nullptr;
    chunk_ = 4096u * spec_.channels * SDL_AUDIO_BITSIZE(spec_.format) / 8;
  }
  ~CPlayerFeed() {
    if (stream_ != nullptr) SDL_FreeAudioStream(stream_);
    if (samples_ != nullptr) SDL_FreeWAV(samples_);
  }
  CPlayerFeed(const CPlayerFeed&) = delete;
  CPlayerFeed& operator=(const CPlayerFeed&) = delete;

  bool Loaded() const { return samples_ != nullptr; }
  // The file from its start on a new stream.
  void Restart() {
    if (stream_ != nullptr) SDL_FreeAudioStream(stream_);
    stream_ = SDL_NewAudioStream(spec_.format, spec_.channels, spec_.freq, AUDIO_S16SYS, 2, 44100);
    at_ = 0;
  }
  // One buffer of output, resampled as the player does; the bytes given.
  int Read(uint8_t* out, int bytes) {
    while (SDL_AudioStreamAvailable(stream_) < bytes) {
      SDL_AudioStreamPut(stream_, samples_ + at_, static_cast<int>(std::min(chunk_, length_ - at_)));
      at_ = at_ + chunk_ >= length_ ? 0 : at_ + chunk_;
    }
    return SDL_AudioStreamGet(stream_, out, bytes);
  }

 private:
  SDL_AudioSpec spec_{};
  Uint8* samples_ = nullptr;
  Uint32 length_ = 0;
  Uint32 chunk_ = 0;
  Uint32 at_ = 0;
  SDL_AudioStream* stream_ = nullptr;
};

void BM_MusicBufferKeptAgainstResampled(benchmark::State& state) {
  const std::vector<uint8_t> wav = ReadTrack();
  std::unique_ptr<platform::CLoopedMusic> kept = platform::CLoopedMusic::Make(wav, 44100, AUDIO_S16SYS, 2);
  if (!kept) {
    state.SkipWithError("the track does not load as a looped track");
    return;
  }
  std::vector<uint8_t> buffer(kBufferBytes);
  // Its first pass and the start of the second, so every later read is a copy.
  uint64_t keptFrame = 0;
  while (!kept->IsKept()) keptFrame += static_cast<uint64_t>(kept->Read(keptFrame, buffer.data(), kBufferBytes) / 4);

  CPlayerFeed player(wav);
  if (!player.Loaded()) {
    state.SkipWithError("the track does not load");
    return;
  }
  player.Restart();
  auto resampled = [&] {
    player.Read(buffer.data(), kBufferBytes);
    benchmark::DoNotOptimize(buffer.data());
  };

  double keptUs = 0, resampledUs = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    keptFrame += static_cast<uint64_t>(kept->Read(keptFrame, buffer.data(), kBufferBytes) / 4);
    benchmark::DoNotOptimize(buffer.data());
    auto end = std::chrono::steady_clock::now();
    keptUs += std::chrono::duration<double, std::micro>(end - start).count();
    state.PauseTiming();
    start = std::chrono::steady_clock::now();
    resampled();
    end = std::chrono::steady_clock::now();
    resampledUs += std::chrono::duration<double, std::micro>(end - start).count();
    state.ResumeTiming();
  }
  const double runs = std::max<double>(1, static_cast<double>(state.iterations()));
  state.counters["kept_us"] = keptUs / runs;
  state.counters["resampled_us"] = resampledUs / runs;
  benchgoal::ExpectRatioAtMost(state, "BM_MusicBufferKeptAgainstResampled", "per_resampled", keptUs, resampledUs,
                               kKeptGoal);
}
BENCHMARK(BM_MusicBufferKeptAgainstResampled)->Unit(benchmark::kMicrosecond);

int64_t ThreadCpuNanos() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The mixing thread's share of a track's first pass, in the game's buffers of 2048 frames,
// from the first buffer to the one after which the loop is kept: what a still floor costs
// in the first minute of its music. Its processor time (the kernel's included: a page
// touched for the first time is the kernel's work) is timed against resampling the same
// frames into one reused buffer, the conversion alone. Goal: at most kFirstPassGoal of it.
constexpr double kFirstPassGoal = 1.5;
constexpr int kGameBufferBytes = 2048 * 4;

void BM_MusicFirstPassAgainstResampling(benchmark::State& state) {
  const std::vector<uint8_t> wav = ReadTrack();
  CPlayerFeed player(wav);
  if (!player.Loaded()) {
    state.SkipWithError("the track does not load");
    return;
  }
  std::vector<uint8_t> buffer(kGameBufferBytes);
  double passNs = 0, resampleNs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<platform::CLoopedMusic> track = platform::CLoopedMusic::Make(wav, 44100, AUDIO_S16SYS, 2);
    state.ResumeTiming();
    if (!track) {
      state.SkipWithError("the track does not load as a looped track");
      break;
    }
    int64_t start = ThreadCpuNanos();
    uint64_t frame = 0;
    while (!track->IsKept()) frame += static_cast<uint64_t>(track->Read(frame, buffer.data(), kGameBufferBytes) / 4);
    passNs += static_cast<double>(ThreadCpuNanos() - start);
    state.PauseTiming();
    track.reset();
    player.Restart();
    start = ThreadCpuNanos();
    for (uint64_t done = 0; done < frame;) {
      done += static_cast<uint64_t>(player.Read(buffer.data(), kGameBufferBytes) / 4);
      benchmark::DoNotOptimize(buffer.data());
    }
    resampleNs += static_cast<double>(ThreadCpuNanos() - start);
    state.ResumeTiming();
  }
  const double runs = std::max<double>(1, static_cast<double>(state.iterations()));
  state.counters["pass_ms"] = passNs / runs / 1e6;
  state.counters["resampled_ms"] = resampleNs / runs / 1e6;
  benchgoal::ExpectRatioAtMost(state, "BM_MusicFirstPassAgainstResampling", "per_resampled", passNs, resampleNs,
                               kFirstPassGoal);
}
BENCHMARK(BM_MusicFirstPassAgainstResampling)->Unit(benchmark::kMillisecond);

}  // namespace
