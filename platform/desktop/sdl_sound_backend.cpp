#include "platform/sdl_sound_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace platform {

int HundredthDbToMixVolume(int hundredthDb) {
  if (hundredthDb <= kSilentHundredthDb) return 0;
  if (hundredthDb >= 0) return MIX_MAX_VOLUME;
  const double v = MIX_MAX_VOLUME * std::pow(10.0, hundredthDb / 2000.0);
  return std::clamp(static_cast<int>(std::lround(v)), 0, MIX_MAX_VOLUME);
}

namespace {

constexpr int kChannels = 32;

// Opens the mixer's output: 44.1 kHz stereo, 1024-sample buffers. 0 when it opened.
int OpenOutput() {
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) return 1;
  Mix_AllocateChannels(kChannels);
  return 0;
}

class CSdlSoundBackend final : public ISoundBackend {
 public:
  ~CSdlSoundBackend() override {
    if (open_) {
      Mix_HaltChannel(-1);
      Mix_HaltMusic();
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
    music_[id] = SMusic{m, keep, 0};
    return id;
  }

  int PlayMusic(SoundId id, bool loop) override {
    auto it = music_.find(id);
    if (it == music_.end() || Wake() != 0) return 1;
    Mix_HaltMusic();
    sounding_ = id;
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
    if (id == sounding_ && open_) Mix_VolumeMusic(Scaled(hundredthDb));
  }

  void StopMusic(SoundId id) override {
    if (id != 0 && id == sounding_) {
      if (open_) Mix_HaltMusic();
      sounding_ = 0;
    }
  }

  void FadeOutMusic(SoundId id, int milliseconds) override {
    if (id != 0 && id == sounding_ && open_) Mix_FadeOutMusic(std::max(milliseconds, 1));
  }

  bool IsMusicPlaying(SoundId id) const override {
    return id != 0 && id == sounding_ && open_ && Mix_PlayingMusic() != 0;
  }

  void ReleaseMusic(SoundId id) override {
    auto it = music_.find(id);
    if (it == music_.end()) return;
    if (id == sounding_) {
      if (open_) Mix_HaltMusic();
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
  }

  void SetMasterGain(int hundredthDb) override {
    master_ = std::min(hundredthDb, 0);
    for (auto& [id, e] : effects_) ApplyEffectVolume(e);
    auto it = music_.find(sounding_);
    if (it != music_.end() && open_) Mix_VolumeMusic(Scaled(it->second.volume));
  }
  int GetMasterGain() const override { return master_; }

  // The mixer's output is closed while it rests: its thread, which mixes and wakes about
  // forty times a second even when every channel is silent, is gone until the next sound.
  // Chunks and tracks stay loaded; the output opens again with the same format, which is
  // the one they were converted to.
  void Rest() override {
    if (!open_) return;
    const bool sounding = Mix_Playing(-1) != 0 || (sounding_ != 0 && Mix_PlayingMusic() != 0);
    silentFrames_ = sounding ? 0 : silentFrames_ + 1;
    if (silentFrames_ < kRestAfterSilentFrames) return;
    Mix_HaltMusic();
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
  };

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
