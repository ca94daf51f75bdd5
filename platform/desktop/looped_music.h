// A looping WAV track converted to the output's sample format once. The mixer's own music
// player reads the file and resamples it on every wake of the mixing thread, for as long
// as the track plays; a game that sits on one screen replays the same loop for minutes.
// Here the first pass is converted exactly as the mixer's player converts it (the same
// audio stream, fed from the start of the file again at each loop), the output is kept,
// and once it holds a whole loop every later pass is copied from memory.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// Storage of a track's converted output. The mixing thread writes a whole pass into it, a
// new page every buffer or two; each first touch of a small page stops the thread in the
// kernel, thousands of times a pass. Blocks of a megabyte and more are taken in huge pages
// where the system gives them, and touched at once where they are taken (on the game's
// thread, when the track starts), so the mixing thread writes into memory that is there.
void* AllocateLoopBytes(size_t bytes);
void FreeLoopBytes(void* p, size_t bytes);
template <class T>
struct SLoopStorage {
  using value_type = T;
  SLoopStorage() = default;
  template <class U>
  SLoopStorage(const SLoopStorage<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(AllocateLoopBytes(n * sizeof(T))); }
  void deallocate(T* p, size_t n) { FreeLoopBytes(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const SLoopStorage<U>&) const { return true; }
};

class CLoopedMusic {
 public:
  // Null when the bytes are not a WAV that SDL reads, or when the output rate is not a
  // whole multiple of the track's: only then do the passes after the first come out
  // sample for sample alike, so that one of them can stand for all.
  static std::unique_ptr<CLoopedMusic> Make(const std::vector<uint8_t>& bytes, int freq, SDL_AudioFormat format,
                                            int channels);
  ~CLoopedMusic();
  CLoopedMusic(const CLoopedMusic&) = delete;
  CLoopedMusic& operator=(const CLoopedMusic&) = delete;

  // Writes `bytes` bytes (whole output frames) of the endless output from output frame
  // `frame` on. Returns the bytes written: fewer only when the conversion fails.
  int Read(uint64_t frame, uint8_t* out, int bytes);

  // The whole loop is in memory: reading converts nothing any more.
  bool IsKept() const { return kept_; }
  // Output frames of one pass through the file.
  uint64_t PeriodFrames() const { return period_; }
  int FrameBytes() const { return frameBytes_; }

 private:
  CLoopedMusic() = default;
  // Converts until the output reaches output frame `end`. false when the stream fails.
  bool ConvertUntil(uint64_t end);
  // Starts the conversion over from the file's start (a read went back before what is kept).
  bool Restart();
  // Compares the start of the second pass with the first; when they agree, keeps one loop
  // and lets the stream go.
  void KeepLoopWhenReady();

  std::vector<uint8_t> source_;  // the file's samples, in its own format
  int sourceFrameBytes_ = 0;
  size_t chunkBytes_ = 0;  // fed to the stream at a time
  size_t sourceAt_ = 0;  // next byte of source_ to feed
  SDL_AudioSpec sourceSpec_{};
  SDL_AudioFormat format_ = 0;
  int freq_ = 0;
  int channels_ = 0;
  SDL_AudioStream* stream_ = nullptr;

  std::vector<uint8_t, SLoopStorage<uint8_t>> out_;  // output frames from outBase_ on
  uint64_t outBase_ = 0;
  int frameBytes_ = 0;
  uint64_t period_ = 0;     // output frames per pass
  uint64_t loopStart_ = 0;  // first output frame from which every pass repeats the one before
  bool kept_ = false;
  bool unlike_ = false;  // the passes did not agree: the track is converted as it plays
};

}  // namespace platform
