#include "platform/sdl_sound_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "platform/desktop/looped_music.h"

namespace platform {

int HundredthDbToMixVolume(int hundredthDb) {
  if (hundredthDb <= kSilentHundredthDb) return 0;
  if (hundredthDb >= 0) return MIX_MAX_VOLUME;
  const double v = MIX_MAX_VOLUME * std::pow(10.0, hundredthDb / 2000.0);
  return std::clamp(static_cast<int>(std::lround(v)), 0, MIX_MAX_VOLUME);
}

namespace {

constexpr int kChannels = 32;
// 2048 samples are 46 ms of sound: the mixing thread wakes 22 times a second instead of
// 43. Each wake costs about a third of a percent of a core even when the music is only
// copied, which kept a still screen with music over a percent; a sound in a turn-based
// game that starts 23 ms later than it could is not heard as late.
constexpr int kBufferSamples = 2048;

// Opens the mixer's output: 44.1 kHz stereo, kBufferSamples-sample buffers. 0 when it opened.
int OpenOutput() {
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, kBufferSamples) != 0) return 1;
  Mix_AllocateChannels(kChannels);
  return 0;
}

// The output's sample format, as the device gave it.
struct SOutputSpec {
  int freq = 0;
  Uint16 format = 0;
  int channels = 0;
  bool operator==(const SOutputSpec&) const = default;
};

SOutputSpec QueryOutput() {
  SOutputSpec spec;
  if (Mix_QuerySpec(&spec.freq, &spec.format, &spec.channels) == 0) return SOutputSpec{};
  return spec;
}

// A looped track played from the mixer's music hook, as the mixer's own player plays a
// track: the same volume applied the same way, nothing while held, a fade-out in the same
// steps. The mixing thread reads it; the game thread changes it under the lock.
struct SHookedMusic {
  std::mutex lock;
  CLoopedMusic* track = nullptr;  // null: nothing plays
  uint64_t frame = 0;             // next output frame of the track
  int volume = MIX_MAX_VOLUME;
  bool paused = false;
  int fadeStep = 0;
  int fadeSteps = 0;  // fading out while above 0
  Uint16 format = AUDIO_S16SYS;
  std::vector<uint8_t> scratch = std::vector<uint8_t>(16384);
};

void SDLCALL MixHookedMusic(void* user, Uint8* stream, int len) {
  SHookedMusic& h = *static_cast<SHookedMusic*>(user);
  std::lock_guard<std::mutex> hold(h.lock);
  if (!h.track || h.paused) return;
  int volume = h.volume;
  if (h.fadeSteps > 0) {
    if (h.fadeStep++ >= h.fadeSteps) {
      h.track = nullptr;
      h.fadeSteps = 0;
      return;
    }
    volume = h.volume * (h.fadeSteps - h.fadeStep) / h.fadeSteps;
  }
  const int frameBytes = h.track->FrameBytes();
  if (volume >= MIX_MAX_VOLUME) {
    h.frame += static_cast<uint64_t>(h.track->Read(h.frame, stream, len) / frameBytes);
    return;
  }
  // Below full volume the samples are added onto the silence the mixer starts from, scaled
  // by the mixer's own routine.
  const int piece = static_cast<int>(h.scratch.size()) / frameBytes * frameBytes;
  for (int done = 0; done < len;) {
    const int got = h.track->Read(h.frame, h.scratch.data(), std::min(piece, len - done));
    if (got <= 0) return;
    SDL_MixAudioFormat(stream + done, h.scratch.data(), h.format, static_cast<Uint32>(got), volume);
    h.frame += static_cast<uint64_t>(got / frameBytes);
    done += got;
  }
}

class CSdlSoundBackend final : public ISoundBackend {
 public:
  CSdlSoundBackend() : spec_(QueryOutput()) { hooked_.format = spec_.format; }

  ~CSdlSoundBackend() override {
    if (open_) {
      Mix_HaltChannel(-1);
      HaltMusic();
    }
    for (auto& [id, e] : effects_) Mix_FreeChunk(e.chunk);
    for (auto& [id, m] : music_) Mix_FreeMusic(m.music);
    if (open_) Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // The last SDL user lets go of SDL itself, so it frees what it keeps.
    if (SDL_WasInit(0) == 0) SDL_Quit();
  }

  SoundId LoadEffect(const std::string& /*name*/, const std::vector<uint8_t>& bytes) override {
    if (bytes.empty()) return 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return 0;
    // WAV and Ogg Vorbis; the chunk copies the samples. Closed here: the mixer does not
    // close the source of a failed load.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 0);
    SDL_RWclose(rw);
    if (!chunk) return 0;
    const SoundId id = nextId_++;
    effects_[id] = SEffect{chunk, -1, 0};
    ApplyEffectVolume(effects_[id]);
    return id;
  }

  int PlayEffect(SoundId id, bool loop) override {
    SEffect* e = FindEffect(id);
    if (!e || Wake() != 0) return 1;
    // Restarting an effect that still sounds reuses its channel.
    const int wanted = IsOn(*e) ? e->channel : -1;
    const int ch = Mix_PlayChannel(wanted, e->chunk, loop ? -1 : 0);
    if (ch < 0) return 1;
    e->channel = ch;
    return 0;
  }

  void SetEffectVolume(SoundId id, int hundredthDb) override {
    if (SEffect* e = FindEffect(id)) {
      e->volume = hundredthDb;
      ApplyEffectVolume(*e);
    }
  }

  void StopEffect(SoundId id) override {
    SEffect* e = FindEffect(id);
    // IsOn is false on a resting device: nothing sounds.
    if (e && IsOn(*e)) Mix_HaltChannel(e->channel);
  }

  bool IsEffectPlaying(SoundId id) const override {
    auto it = effects_.find(id);
    return it != effects_.end() && IsOn(it->second);
  }

  void ReleaseEffect(SoundId id) override {
    auto it = effects_.find(id);
    if (it == effects_.end()) return;
    if (IsOn(it->second)) Mix_HaltChannel(it->second.channel);
    Mix_FreeChunk(it->second.chunk);
    effects_.erase(it);
  }

  SoundId LoadMusic(const std::string& /*name*/, const std::vector<uint8_t>& bytes) override {
    if (bytes.empty()) return 0;
    // The mixer streams from the bytes while the track plays, so the track keeps them.
    auto keep = std::make_shared<std::vector<uint8_t>>(bytes);
    SDL_RWops* rw = SDL_RWFromConstMem(keep->data(), static_cast<int>(keep->size()));
    if (!rw) return 0;
    Mix_Music* m = Mix_LoadMUS_RW(rw, 1);
    if (!m) return 0;
    const SoundId id = nextId_++;
    music_[id] = SMusic{m, keep, 0, nullptr};
    return id;
  }

  int PlayMusic(SoundId id, bool loop) override {
    auto it = music_.find(id);
    if (it == music_.end() || Wake() != 0) return 1;
    HaltMusic();
    sounding_ = id;
    // A looping WAV is played from our own hook, which converts its first pass and repeats
    // it from memory; the mixer's player keeps the track for a single pass and for files it
    // cannot repeat. The converted loop lives while the track sounds.
    if (loop && QueryOutput() == spec_)
      it->second.looped = CLoopedMusic::Make(*it->second.bytes, spec_.freq, spec_.format, spec_.channels);
    if (loop && it->second.looped) {
      {
        std::lock_guard<std::mutex> hold(hooked_.lock);
        hooked_.track = it->second.looped.get();
        hooked_.frame = 0;
        hooked_.volume = Scaled(it->second.volume);
        hooked_.paused = paused_;
        hooked_.fadeStep = hooked_.fadeSteps = 0;
      }
      Mix_HookMusic(MixHookedMusic, &hooked_);
      hookOn_ = true;
      return 0;
    }
    Mix_VolumeMusic(Scaled(it->second.volume));
    if (Mix_PlayMusic(it->second.music, loop ? -1 : 1) != 0) {
      sounding_ = 0;
      return 1;
    }
    if (paused_) Mix_PauseMusic();
    return 0;
  }

  void SetMusicVolume(SoundId id, int hundredthDb) override {
    auto it = music_.find(id);
    if (it == music_.end()) return;
    it->second.volume = hundredthDb;
    if (id == sounding_ && open_) SetSoundingVolume(Scaled(hundredthDb));
  }

  void StopMusic(SoundId id) override {
    if (id != 0 && id == sounding_) {
      if (open_) HaltMusic();
      sounding_ = 0;
    }
  }

  void FadeOutMusic(SoundId id, int milliseconds) override {
    if (id == 0 || id != sounding_ || !open_) return;
    if (!hookOn_) {
      Mix_FadeOutMusic(std::max(milliseconds, 1));
      return;
    }
    // In the steps the mixer's player fades in: one a buffer, a running fade kept at its share.
    const int msPerStep = std::max(kBufferSamples * 1000 / std::max(spec_.freq, 1), 1);
    const int steps = (std::max(milliseconds, 1) + msPerStep - 1) / msPerStep;
    std::lock_guard<std::mutex> hold(hooked_.lock);
    if (!hooked_.track) return;
    hooked_.fadeStep = hooked_.fadeSteps > 0 ? hooked_.fadeStep * steps / hooked_.fadeSteps : 0;
    hooked_.fadeSteps = steps;
  }

  bool IsMusicPlaying(SoundId id) const override {
    return id != 0 && id == sounding_ && open_ && MusicSounds();
  }

  void ReleaseMusic(SoundId id) override {
    auto it = music_.find(id);
    if (it == music_.end()) return;
    if (id == sounding_) {
      if (open_) HaltMusic();
      sounding_ = 0;
    }
    Mix_FreeMusic(it->second.music);
    music_.erase(it);
  }

  void PauseMusic(bool paused) override {
    paused_ = paused;
    // A resting device plays no music: a track started later starts held or not by paused_.
    if (!open_) return;
    if (paused) Mix_PauseMusic();
    else Mix_ResumeMusic();
    std::lock_guard<std::mutex> hold(hooked_.lock);
    hooked_.paused = paused;
  }

  void SetMasterGain(int hundredthDb) override {
    master_ = std::min(hundredthDb, 0);
    for (auto& [id, e] : effects_) ApplyEffectVolume(e);
    auto it = music_.find(sounding_);
    if (it != music_.end() && open_) SetSoundingVolume(Scaled(it->second.volume));
  }
  int GetMasterGain() const override { return master_; }

  // The mixer's output is closed while it rests: its thread, which mixes and wakes about
  // forty times a second even when every channel is silent, is gone until the next sound.
  // Chunks and tracks stay loaded; the output opens again with the same format, which is
  // the one they were converted to.
  void Rest() override {
    if (!open_) return;
    const bool sounding = Mix_Playing(-1) != 0 || (sounding_ != 0 && MusicSounds());
    silentFrames_ = sounding ? 0 : silentFrames_ + 1;
    if (silentFrames_ < kRestAfterSilentFrames) return;
    HaltMusic();
    sounding_ = 0;
    Mix_CloseAudio();
    open_ = false;
  }
  bool IsResting() const override { return !open_; }

 private:
  struct SEffect {
    Mix_Chunk* chunk = nullptr;
    int channel = -1;  // the channel it last started on
    int volume = 0;
  };
  struct SMusic {
    Mix_Music* music = nullptr;
    std::shared_ptr<std::vector<uint8_t>> bytes;
    int volume = 0;
    std::unique_ptr<CLoopedMusic> looped;  // while the hook plays the track
  };

  // Ends the music, the mixer's player's or the hook's; the mixer's player takes the music
  // again afterwards, and the sounding track's converted loop is let go.
  void HaltMusic() {
    Mix_HaltMusic();
    if (!hookOn_) return;
    {
      std::lock_guard<std::mutex> hold(hooked_.lock);
      hooked_.track = nullptr;
    }
    Mix_HookMusic(nullptr, nullptr);
    hookOn_ = false;
    auto it = music_.find(sounding_);
    if (it != music_.end()) it->second.looped.reset();
  }
  bool MusicSounds() const {
    if (!hookOn_) return Mix_PlayingMusic() != 0;
    std::lock_guard<std::mutex> hold(hooked_.lock);
    return hooked_.track != nullptr;
  }
  void SetSoundingVolume(int mixVolume) {
    if (!hookOn_) {
      Mix_VolumeMusic(mixVolume);
      return;
    }
    std::lock_guard<std::mutex> hold(hooked_.lock);
    hooked_.volume = mixVolume;
  }

  // Volume and master gain add in decibels.
  int Scaled(int hundredthDb) const {
    if (hundredthDb <= kSilentHundredthDb || master_ <= kSilentHundredthDb) return 0;
    return HundredthDbToMixVolume(hundredthDb + master_);
  }
  void ApplyEffectVolume(SEffect& e) { Mix_VolumeChunk(e.chunk, Scaled(e.volume)); }
  bool IsOn(const SEffect& e) const {
    return open_ && e.channel >= 0 && Mix_Playing(e.channel) && Mix_GetChunk(e.channel) == e.chunk;
  }
  // Opens the output again after a rest. 0 when it is open.
  int Wake() {
    if (open_) return 0;
    if (OpenOutput() != 0) return 1;
    open_ = true;
    silentFrames_ = 0;
    // Channels restart empty: no effect's channel is its own any more.
    for (auto& [id, e] : effects_) e.channel = -1;
    return 0;
  }
  SEffect* FindEffect(SoundId id) {
    auto it = effects_.find(id);
    return it == effects_.end() ? nullptr : &it->second;
  }

  std::map<SoundId, SEffect> effects_;
  std::map<SoundId, SMusic> music_;
  const SOutputSpec spec_;  // the format tracks are converted to
  mutable SHookedMusic hooked_;
  bool hookOn_ = false;  // the hook plays the music, not the mixer's player
  SoundId nextId_ = 1;
  SoundId sounding_ = 0;
  int master_ = 0;
  bool paused_ = false;
  bool open_ = true;
  int silentFrames_ = 0;
};

}  // namespace

std::unique_ptr<ISoundBackend> MakeSdlSoundBackend() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  Mix_Init(MIX_INIT_OGG);
  if (OpenOutput() != 0) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  return std::make_unique<CSdlSoundBackend>();
}

}  // namespace platform
