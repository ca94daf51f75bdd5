// The music files the build writes into the game folder are the loops of the scores: each
// lasts exactly its score's form (so what the score tests check is what the game plays),
// at least 45 seconds, and runs from its last sample into its first without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "music/score.h"
#include "platform/sdl_sound_backend.h"
#include "support/file_bytes.h"

namespace generated_music_test {

namespace fs = std::filesystem;

fs::path MusicDir() {
  const char* env = std::getenv("VELMIRA_GAME_DIR");
  return fs::path(env && *env ? env : VELMIRA_GAME_DIR) / "data" / "music";
}

uint32_t U32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
  return v;
}

struct SPcm {
  int rate = 0, channels = 0, bits = 0;
  std::vector<int> samples;
};

SPcm ReadPcm(const fs::path& p) {
  const std::string b = testsupport::ReadFileBytes(p);
  SPcm pcm;
  for (size_t at = 12; at + 8 <= b.size();) {
    const std::string id = b.substr(at, 4);
    const uint32_t size = U32(b, at + 4);
    if (id == "fmt " && size >= 16) {
      pcm.channels = static_cast<uint8_t>(b[at + 10]);
      pcm.rate = static_cast<int>(U32(b, at + 12));
      pcm.bits = static_cast<uint8_t>(b[at + 22]);
    } else if (id == "data" && pcm.bits == 16) {
      // A track holds millions of samples, and the test's own code is not optimised in the
      // sanitized build: the samples are sized once and filled in place.
      const size_t end = std::min<size_t>(at + 8 + size, b.size());
      const size_t first = pcm.samples.size();
      pcm.samples.resize(first + (end > at + 9 ? (end - at - 8) / 2 : 0));
      int* out = pcm.samples.data() + first;
      for (size_t i = at + 8; i + 1 < end; i += 2)
        *out++ = static_cast<int16_t>(static_cast<uint8_t>(b[i]) | static_cast<uint8_t>(b[i + 1]) << 8);
    }
    at += 8 + size + (size & 1);
  }
  return pcm;
}

TEST(GeneratedMusic, EveryFileIsItsScoresSeamlessLoop) {
  for (const music::SScore& score : music::Scores()) {
    SCOPED_TRACE(score.file);
    const SPcm pcm = ReadPcm(MusicDir() / score.file);
    ASSERT_EQ(pcm.channels, 1);
    ASSERT_EQ(pcm.bits, 16);
    ASSERT_GT(pcm.rate, 0);
    const double seconds = static_cast<double>(pcm.samples.size()) / pcm.rate;
    EXPECT_GE(seconds, 45.0);
    EXPECT_NEAR(seconds, music::LoopSeconds(score), 1.0 / pcm.rate);
    ASSERT_GT(pcm.samples.size(), 1000u);
    // Across the seam the wave goes on as it does elsewhere: the last two samples
    // foretell the first as well as any two samples foretell the next almost everywhere.
    const std::vector<int>& s = pcm.samples;
    std::vector<int> misses(s.size() - 2);
    for (size_t i = 2; i < s.size(); ++i) misses[i - 2] = std::abs(s[i] - (2 * s[i - 1] - s[i - 2]));
    // The miss that 99.9 % of the others do not exceed: the element a full sort would put at
    // that place, found without sorting the millions of others.
    const auto place = misses.begin() + static_cast<std::ptrdiff_t>(misses.size() * 999 / 1000);
    std::nth_element(misses.begin(), place, misses.end());
    const int usual = *place;
    const int seam = std::abs(s[0] - (2 * s[s.size() - 1] - s[s.size() - 2]));
    EXPECT_LE(seam, usual) << "a click where the loop starts over";
  }
}

// The level of the 5 ms window of samples from `start` (wrapping round the loop).
double WindowLevel(const std::vector<int>& s, long start, size_t window) {
  const long n = static_cast<long>(s.size());
  double sum = 0;
  for (size_t i = 0; i < window; ++i) {
    const double v = s[static_cast<size_t>(((start + static_cast<long>(i)) % n + n) % n)];
    sum += v * v;
  }
  return std::sqrt(sum / static_cast<double>(window));
}

TEST(GeneratedMusic, NoTrackFallsSilentWhereItLoops) {
  for (const music::SScore& score : music::Scores()) {
    SCOPED_TRACE(score.file);
    const SPcm pcm = ReadPcm(MusicDir() / score.file);
    ASSERT_GT(pcm.rate, 0);
    ASSERT_GT(pcm.samples.size(), 100000u);
    const size_t window = static_cast<size_t>(pcm.rate / 200);
    // The track's usual level: the median of windows taken across the whole loop.
    std::vector<double> levels;
    for (size_t at = 0; at + window < pcm.samples.size(); at += window * 7)
      levels.push_back(WindowLevel(pcm.samples, static_cast<long>(at), window));
    std::nth_element(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(levels.size() / 2), levels.end());
    const double usual = levels[levels.size() / 2];
    // The 40 ms either side of the seam: the music goes on through it.
    double quietest = usual;
    for (long k = -8; k < 8; ++k) quietest = std::min(quietest, WindowLevel(pcm.samples, k * static_cast<long>(window), window));
    EXPECT_GT(quietest, usual / 10) << "near silence where the loop starts over";
  }
}

// The game's own mixer (SDL's, on its silent driver here) takes every file as a looping
// track.
TEST(GeneratedMusic, TheMixerLoadsAndLoopsEveryTrack) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::unique_ptr<platform::ISoundBackend> mixer = platform::MakeSdlSoundBackend();
  ASSERT_NE(mixer, nullptr) << "the dummy audio driver must open";
  for (const music::SScore& score : music::Scores()) {
    SCOPED_TRACE(score.file);
    const std::string file = testsupport::ReadFileBytes(MusicDir() / score.file);
    const std::vector<uint8_t> bytes(file.begin(), file.end());
    const platform::SoundId id = mixer->LoadMusic(score.file, bytes);
    ASSERT_NE(id, 0);
    EXPECT_EQ(mixer->PlayMusic(id, true), 0);
    EXPECT_TRUE(mixer->IsMusicPlaying(id));
    mixer->ReleaseMusic(id);
  }
}

}  // namespace generated_music_test
