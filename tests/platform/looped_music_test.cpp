// A looping track is heard sample for sample as the mixer's own player plays it, though
// only its first pass is converted: the rest comes from memory.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/looped_music.h"
#include "platform/sdl_sound_backend.h"

namespace platform {
// Named, not anonymous: the test files of the folder are compiled together.
namespace looped_music_test {

struct SWavSpec {
  int rate = 22050;
  int channels = 1;
  int bits = 16;
  bool loopPoints = false;  // adds a "smpl" chunk naming a loop inside the file
};

// `frames` frames of a gliding tone with an overtone: no two stretches of it alike, and
// not silent at its first sample, so captures can be lined up at the first sound.
std::vector<uint8_t> MakeWav(int frames, const SWavSpec& spec = {}) {
  const int frameBytes = spec.channels * spec.bits / 8;
  std::vector<uint8_t> b;
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back((v >> (8 * i)) & 0xFF);
  };
  auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
  const uint32_t dataBytes = static_cast<uint32_t>(frames * frameBytes);
  const uint32_t smplBytes = spec.loopPoints ? 8 + 36 + 24 : 0;
  tag("RIFF");
  put(4 + 24 + 8 + dataBytes + smplBytes, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);
  put(static_cast<uint32_t>(spec.channels), 2);
  put(static_cast<uint32_t>(spec.rate), 4);
  put(static_cast<uint32_t>(spec.rate * frameBytes), 4);
  put(static_cast<uint32_t>(frameBytes), 2);
  put(static_cast<uint32_t>(spec.bits), 2);
  tag("data");
  put(dataBytes, 4);
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / spec.rate;
    const double v = 0.5 * std::sin(2 * M_PI * (220 + 300 * t) * t + 0.7) + 0.2 * std::sin(2 * M_PI * 1375 * t + 0.3);
    for (int c = 0; c < spec.channels; ++c) {
      if (spec.bits == 16) put(static_cast<uint16_t>(static_cast<int16_t>(v * (c + 1) * 12000)), 2);
      else put(static_cast<uint8_t>(128 + v * 100), 1);
    }
  }
  if (spec.loopPoints) {
    tag("smpl");
    put(36 + 24, 4);
    for (int i = 0; i < 7; ++i) put(0, 4);
    put(1, 4);  // one loop
    put(0, 4);
    put(0, 4);   // its id
    put(0, 4);   // forward
    put(100, 4); // start
    put(static_cast<uint32_t>(frames / 2), 4);
    put(0, 4);
    put(0, 4);  // endless
  }
  return b;
}

// What the mixer's player makes of the file as an endless loop: the file's samples fed to
// one audio stream from its start again at every pass, 4096 frames at a time.
std::vector<uint8_t> StreamedLoop(const std::vector<uint8_t>& wav, int freq, SDL_AudioFormat format, int channels,
                                  size_t bytes) {
  SDL_AudioSpec spec{};
  Uint8* samples = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1, &spec, &samples, &length))
    return {};
  SDL_AudioStream* stream =
      SDL_NewAudioStream(spec.format, spec.channels, spec.freq, format, static_cast<Uint8>(channels), freq);
  std::vector<uint8_t> out;
  const Uint32 chunk = 4096u * spec.channels * SDL_AUDIO_BITSIZE(spec.format) / 8;
  for (Uint32 at = 0; out.size() < bytes; at = (at + chunk >= length) ? 0 : at + chunk) {
    SDL_AudioStreamPut(stream, samples + at, static_cast<int>(std::min<Uint32>(chunk, length - at)));
    const int available = SDL_AudioStreamAvailable(stream);
    const size_t old = out.size();
    out.resize(old + static_cast<size_t>(available));
    out.resize(old + static_cast<size_t>(std::max(SDL_AudioStreamGet(stream, out.data() + old, available), 0)));
  }
  SDL_FreeAudioStream(stream);
  SDL_FreeWAV(samples);
  out.resize(bytes);
  return out;
}

constexpr int kOutFreq = 44100;
constexpr int kOutChannels = 2;
constexpr SDL_AudioFormat kOutFormat = AUDIO_S16SYS;

TEST(LoopedMusicTest, EveryPassReadsAsTheStreamedLoopAndOnlyTheFirstIsConverted) {
  const std::vector<uint8_t> wav = MakeWav(22050);  // one second a pass
  std::unique_ptr<CLoopedMusic> music = CLoopedMusic::Make(wav, kOutFreq, kOutFormat, kOutChannels);
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->PeriodFrames(), 44100u);
  ASSERT_EQ(music->FrameBytes(), 4);
  const size_t total = 44100 * 4 * 4;  // four passes
  const std::vector<uint8_t> expected = StreamedLoop(wav, kOutFreq, kOutFormat, kOutChannels, total);
  ASSERT_EQ(expected.size(), total);
  // Read in the mixer's buffer size, as the mixing thread reads.
  std::vector<uint8_t> got(total);
  bool keptBeforeSecondPassEnded = false;
  for (size_t at = 0; at < total; at += 4096) {
    const int piece = static_cast<int>(std::min<size_t>(4096, total - at));
    ASSERT_EQ(music->Read(at / 4, got.data() + at, piece), piece) << at;
    if (at / 4 < 2 * 44100) keptBeforeSecondPassEnded = keptBeforeSecondPassEnded || music->IsKept();
  }
  EXPECT_TRUE(keptBeforeSecondPassEnded) << "the second pass is copied, not converted";
  EXPECT_TRUE(music->IsKept());
  size_t firstDifference = total;
  for (size_t i = 0; i < total && firstDifference == total; ++i)
    if (got[i] != expected[i]) firstDifference = i;
  EXPECT_EQ(firstDifference, total) << "first differing byte, pass " << firstDifference / (44100 * 4);
  // Playing it again from its start reads the same samples.
  std::vector<uint8_t> again(8192);
  ASSERT_EQ(music->Read(0, again.data(), 8192), 8192);
  EXPECT_TRUE(std::equal(again.begin(), again.end(), expected.begin()));
}

TEST(LoopedMusicTest, StartingOverBeforeTheLoopIsKeptReadsTheSameSamples) {
  const std::vector<uint8_t> wav = MakeWav(22050);
  std::unique_ptr<CLoopedMusic> music = CLoopedMusic::Make(wav, kOutFreq, kOutFormat, kOutChannels);
  ASSERT_NE(music, nullptr);
  const std::vector<uint8_t> expected = StreamedLoop(wav, kOutFreq, kOutFormat, kOutChannels, 65536);
  std::vector<uint8_t> got(65536);
  ASSERT_EQ(music->Read(0, got.data(), 65536), 65536);
  EXPECT_FALSE(music->IsKept());
  ASSERT_EQ(music->Read(0, got.data(), 32768), 32768);
  EXPECT_TRUE(std::equal(got.begin(), got.end(), expected.begin()));
}

TEST(LoopedMusicTest, TracksThatCannotRepeatAPassAreLeftToTheMixer) {
  struct SCase {
    const char* what;
    std::vector<uint8_t> bytes;
    int freq;
  };
  const std::vector<SCase> cases = {
      {"no bytes", {}, kOutFreq},
      {"not a WAV", {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, kOutFreq},
      {"8-bit samples", MakeWav(22050, {.bits = 8}), kOutFreq},
      {"loop points of its own", MakeWav(22050, {.loopPoints = true}), kOutFreq},
      {"an output rate that is no multiple of the track's", MakeWav(22050), 48000},
      {"shorter than the stretch where passes differ", MakeWav(2000), kOutFreq},
  };
  for (const SCase& c : cases)
    EXPECT_EQ(CLoopedMusic::Make(c.bytes, c.freq, kOutFormat, kOutChannels), nullptr) << c.what;
  EXPECT_NE(CLoopedMusic::Make(MakeWav(22050, {.channels = 2}), kOutFreq, kOutFormat, kOutChannels), nullptr);
  EXPECT_NE(CLoopedMusic::Make(MakeWav(44100, {.rate = 44100}), kOutFreq, kOutFormat, kOutChannels), nullptr);
}

// Collects what the mixer sends to the device, after everything is mixed.
class CMixCapture {
 public:
  CMixCapture() { Mix_SetPostMix(&CMixCapture::Collect, this); }
  ~CMixCapture() { Mix_SetPostMix(nullptr, nullptr); }
  // The first `samples` samples from the first sound on; empty when they do not come in
  // time.
  std::vector<int16_t> WaitFor(size_t samples) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
      {
        std::lock_guard<std::mutex> hold(lock_);
        const auto first = std::find_if(got_.begin(), got_.end(), [](int16_t s) { return s != 0; });
        if (got_.end() - first >= static_cast<std::ptrdiff_t>(samples)) return {first, first + static_cast<std::ptrdiff_t>(samples)};
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
  }
  // Everything collected so far.
  std::vector<int16_t> All() {
    std::lock_guard<std::mutex> hold(lock_);
    return got_;
  }

 private:
  static void SDLCALL Collect(void* user, Uint8* stream, int len) {
    auto* self = static_cast<CMixCapture*>(user);
    std::lock_guard<std::mutex> hold(self->lock_);
    const auto* s = reinterpret_cast<const int16_t*>(stream);
    self->got_.insert(self->got_.end(), s, s + len / 2);
  }
  std::mutex lock_;
  std::vector<int16_t> got_;
};

// Sets an environment variable for the life of the object, then puts back what was there.
class CScopedEnv {
 public:
  CScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv(name, value, 1);
  }
  ~CScopedEnv() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }
  CScopedEnv(const CScopedEnv&) = delete;
  CScopedEnv& operator=(const CScopedEnv&) = delete;

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

class LoopedMusicMixTest : public ::testing::Test {
 protected:
  // The output goes to SDL's file device, writing to nowhere with a millisecond between
  // buffers, instead of its dummy device, which hands out buffers as fast as a sound card
  // plays them: the comparison below waits for seconds of output twice per volume, and
  // would spend most of them asleep. The samples mixed are the same on either device; the
  // backend opens the device again for every test, so the tests after these get the
  // device the environment names.
  void SetUp() override {
    backend_ = MakeSdlSoundBackend();
    ASSERT_NE(backend_, nullptr) << "SDL's file audio driver must open";
    int freq = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&freq, &format, &channels), 0);
    ASSERT_EQ(freq, kOutFreq);
    ASSERT_EQ(format, kOutFormat);
    ASSERT_EQ(channels, kOutChannels);
  }
  void TearDown() override { backend_.reset(); }

  CScopedEnv driver_{"SDL_AUDIODRIVER", "disk"};
  CScopedEnv file_{"SDL_DISKAUDIOFILE", "/dev/null"};
  CScopedEnv delay_{"SDL_DISKAUDIODELAY", "1"};
  std::unique_ptr<ISoundBackend> backend_;
};

// The mixer's own player against the game's backend, over two passes of a looping track
// and into the third (two seams), at full volume (copied) and at half (scaled as the mixer
// scales).
TEST_F(LoopedMusicMixTest, TheMixedOutputIsTheMixersOwnSampleForSample) {
  const int passFrames = 22050;  // a second of the file, two of output after doubling the rate
  const std::vector<uint8_t> wav = MakeWav(passFrames);
  // Past the second seam, a quarter of a pass into the third: the first seam is converted,
  // the second copied.
  const size_t samples = static_cast<size_t>((2 * 2 * passFrames + passFrames / 2) * kOutChannels);
  for (const int hundredthDb : {0, -602}) {
    SCOPED_TRACE(hundredthDb);
    std::vector<int16_t> reference;
    {
      Mix_Music* m = Mix_LoadMUS_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
      ASSERT_NE(m, nullptr);
      CMixCapture capture;
      Mix_VolumeMusic(HundredthDbToMixVolume(hundredthDb));
      ASSERT_EQ(Mix_PlayMusic(m, -1), 0);
      reference = capture.WaitFor(samples);
      Mix_HaltMusic();
      Mix_FreeMusic(m);
    }
    ASSERT_EQ(reference.size(), samples);

    const SoundId id = backend_->LoadMusic("track", wav);
    ASSERT_GT(id, 0);
    backend_->SetMusicVolume(id, hundredthDb);
    std::vector<int16_t> ours;
    {
      CMixCapture capture;
      ASSERT_EQ(backend_->PlayMusic(id, true), 0);
      EXPECT_NE(Mix_GetMusicHookData(), nullptr) << "the backend's own loop plays";
      EXPECT_EQ(Mix_PlayingMusic(), 0) << "not the mixer's player";
      ours = capture.WaitFor(samples);
      EXPECT_TRUE(backend_->IsMusicPlaying(id));
      backend_->StopMusic(id);
    }
    EXPECT_FALSE(backend_->IsMusicPlaying(id));
    EXPECT_EQ(Mix_GetMusicHookData(), nullptr) << "the mixer's player has the music back";
    ASSERT_EQ(ours.size(), samples);
    size_t firstDifference = samples;
    for (size_t i = 0; i < samples && firstDifference == samples; ++i)
      if (ours[i] != reference[i]) firstDifference = i;
    EXPECT_EQ(firstDifference, samples) << "first differing sample";
    backend_->ReleaseMusic(id);
  }
}

// A held track stays where it is and goes on from there; a faded one ends by itself.
TEST_F(LoopedMusicMixTest, HeldAndFadedLoopsEndAsTheMixersDo) {
  const SoundId id = backend_->LoadMusic("track", MakeWav(22050));
  ASSERT_GT(id, 0);
  ASSERT_EQ(backend_->PlayMusic(id, true), 0);
  ASSERT_NE(Mix_GetMusicHookData(), nullptr);
  backend_->PauseMusic(true);
  {
    CMixCapture capture;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::vector<int16_t> held = capture.All();
    EXPECT_FALSE(held.empty()) << "the mixer went on mixing";
    EXPECT_TRUE(std::all_of(held.begin(), held.end(), [](int16_t s) { return s == 0; })) << "nothing is heard while held";
  }
  EXPECT_TRUE(backend_->IsMusicPlaying(id)) << "a held track still counts as playing";
  backend_->PauseMusic(false);
  {
    CMixCapture capture;
    EXPECT_EQ(capture.WaitFor(1000).size(), 1000u) << "heard again";
  }
  backend_->FadeOutMusic(id, 100);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (backend_->IsMusicPlaying(id) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(backend_->IsMusicPlaying(id)) << "the fade ends the track";
}

}  // namespace looped_music_test
}  // namespace platform
