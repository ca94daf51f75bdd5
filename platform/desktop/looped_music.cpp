#include "platform/desktop/looped_music.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace platform {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kBigBlock = size_t{1} << 20;

// Frames of the file fed to the stream at a time, as the mixer's player reads them. The
// resampler's rounding depends on where the pieces begin, so this must be the player's.
constexpr size_t kChunkFrames = 4096;

uint32_t ReadU32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(b[at + 3]) << 24;
}

// Whether the file names loop points of its own: the mixer's player then loops inside the
// file, not over the whole of it, and such a track is left to it.
bool HasLoopPoints(const std::vector<uint8_t>& b) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return false;
  for (size_t at = 12; at + 8 <= b.size();) {
    if (std::memcmp(b.data() + at, "smpl", 4) == 0) return true;
    const uint64_t size = ReadU32(b, at + 4);
    at += 8 + size + (size & 1);
  }
  return false;
}

}  // namespace

void* AllocateLoopBytes(size_t bytes) {
  if (bytes < kBigBlock) return ::operator new(bytes);
  const size_t size = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* p = std::aligned_alloc(kHugePage, size);
  if (!p) throw std::bad_alloc();
  // Only a hint: without huge pages the block is touched in small pages, as it always was.
  madvise(p, size, MADV_HUGEPAGE);
  auto* at = static_cast<volatile uint8_t*>(p);
  for (size_t i = 0; i < size; i += kHugePage) at[i] = 0;
  return p;
}

void FreeLoopBytes(void* p, size_t bytes) {
  if (bytes < kBigBlock) return ::operator delete(p);
  std::free(p);
}

std::unique_ptr<CLoopedMusic> CLoopedMusic::Make(const std::vector<uint8_t>& bytes, int freq, SDL_AudioFormat format,
                                                 int channels) {
  if (bytes.empty() || freq <= 0 || channels <= 0 || HasLoopPoints(bytes)) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return nullptr;
  SDL_AudioSpec spec{};
  Uint8* samples = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV_RW(rw, 1, &spec, &samples, &length)) return nullptr;
  std::unique_ptr<CLoopedMusic> m(new CLoopedMusic);
  m->sourceFrameBytes_ = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
  if (m->sourceFrameBytes_ > 0) m->source_.assign(samples, samples + length / m->sourceFrameBytes_ * m->sourceFrameBytes_);
  SDL_FreeWAV(samples);
  // 16-bit samples only: the chunks then hold whole frames of every channel count SDL reads.
  if (SDL_AUDIO_BITSIZE(spec.format) != 16 || spec.freq <= 0 || freq % spec.freq != 0 || m->source_.empty())
    return nullptr;
  m->sourceSpec_ = spec;
  m->format_ = format;
  m->freq_ = freq;
  m->channels_ = channels;
  m->frameBytes_ = SDL_AUDIO_BITSIZE(format) / 8 * channels;
  const uint64_t ratio = static_cast<uint64_t>(freq / spec.freq);
  m->period_ = m->source_.size() / m->sourceFrameBytes_ * ratio;
  // The first chunk of a pass is resampled with the end of the pass before as its history
  // (silence for the very first), and the stream holds a few frames back: the passes
  // differ only within the output of that chunk. Two chunks' worth is a safe margin.
  m->chunkBytes_ = kChunkFrames * static_cast<size_t>(m->sourceFrameBytes_);
  m->loopStart_ = 2 * kChunkFrames * ratio;
  if (m->period_ < 2 * m->loopStart_) return nullptr;
  m->stream_ = SDL_NewAudioStream(spec.format, spec.channels, spec.freq, format, static_cast<Uint8>(channels), freq);
  if (!m->stream_) return nullptr;
  // The whole first pass and the start of the second, so the mixing thread never allocates.
  m->out_.reserve((m->period_ + 2 * m->loopStart_ + kChunkFrames * ratio) * m->frameBytes_);
  return m;
}

CLoopedMusic::~CLoopedMusic() {
  if (stream_) SDL_FreeAudioStream(stream_);
}

bool CLoopedMusic::Restart() {
  if (!stream_) return false;
  SDL_AudioStreamClear(stream_);
  sourceAt_ = 0;
  out_.clear();
  outBase_ = 0;
  return true;
}

bool CLoopedMusic::ConvertUntil(uint64_t end) {
  if (!stream_) return false;
  while (outBase_ + out_.size() / frameBytes_ < end) {
    // At the end of the file the player goes back to its start and feeds the same stream on.
    if (sourceAt_ >= source_.size()) sourceAt_ = 0;
    const size_t n = std::min(chunkBytes_, source_.size() - sourceAt_);
    if (SDL_AudioStreamPut(stream_, source_.data() + sourceAt_, static_cast<int>(n)) != 0) return false;
    sourceAt_ += n;
    const int available = SDL_AudioStreamAvailable(stream_);
    if (available <= 0) continue;
    const size_t at = out_.size();
    out_.resize(at + static_cast<size_t>(available));
    const int got = SDL_AudioStreamGet(stream_, out_.data() + at, available);
    out_.resize(at + static_cast<size_t>(std::max(got, 0)));
    if (got < 0) return false;
  }
  return true;
}

void CLoopedMusic::KeepLoopWhenReady() {
  if (kept_ || unlike_ || outBase_ != 0) return;
  const uint64_t needed = period_ + 2 * loopStart_;
  if (out_.size() / frameBytes_ < needed) return;
  const size_t fb = static_cast<size_t>(frameBytes_);
  if (std::memcmp(out_.data() + loopStart_ * fb, out_.data() + (loopStart_ + period_) * fb, loopStart_ * fb) != 0) {
    unlike_ = true;
    return;
  }
  // The loop stays where it was converted: moving the whole loop (megabytes) to give back
  // the hundred kilobytes after it cost the mixing thread more than the rest of the pass.
  out_.resize((loopStart_ + period_) * fb);
  SDL_FreeAudioStream(stream_);
  stream_ = nullptr;
  source_.clear();
  source_.shrink_to_fit();
  kept_ = true;
}

int CLoopedMusic::Read(uint64_t frame, uint8_t* out, int bytes) {
  const size_t fb = static_cast<size_t>(frameBytes_);
  const uint64_t frames = static_cast<uint64_t>(std::max(bytes, 0)) / fb;
  if (kept_) {
    const uint64_t loopEnd = loopStart_ + period_;
    uint64_t f = frame;
    for (uint64_t done = 0; done < frames;) {
      if (f >= loopEnd) f = loopStart_ + (f - loopStart_) % period_;
      const uint64_t n = std::min(frames - done, loopEnd - f);
      std::memcpy(out + done * fb, out_.data() + f * fb, n * fb);
      done += n;
      f += n;
    }
    return static_cast<int>(frames * fb);
  }
  if (frame < outBase_ && !Restart()) return 0;
  ConvertUntil(frame + frames);
  const uint64_t have = outBase_ + out_.size() / fb;
  const uint64_t n = have > frame ? std::min(frames, have - frame) : 0;
  if (n > 0) std::memcpy(out, out_.data() + (frame - outBase_) * fb, n * fb);
  KeepLoopWhenReady();
  // Passes that do not repeat are converted as they play, as the mixer's player does; what
  // has been played is let go after a second.
  if (unlike_ && frame > outBase_ + static_cast<uint64_t>(freq_)) {
    const uint64_t drop = frame - outBase_;
    out_.erase(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(drop * fb));
    outBase_ = frame;
  }
  return static_cast<int>(n * fb);
}

}  // namespace platform
