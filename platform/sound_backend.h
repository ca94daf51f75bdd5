// Sound output as the players see it: effects are chunks played on channels, music is one
// stream at a time. Volumes are in hundredths of a decibel (-10000 silent, 0 full). Sounds
// arrive as file bytes (WAV or Ogg Vorbis) because the players read them through the file
// layer, which may find them in pack files. The real backend lives in its own file; the
// headless form here records what was played and plays nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

constexpr int kSilentHundredthDb = -10000;

// Frames in a row with nothing sounding after which a device lets its output go (see
// ISoundBackend::Rest): two seconds at the normal speed, long enough that a menu's clicks do
// not close and open the device between them.
constexpr int kRestAfterSilentFrames = 120;

// Handle of a loaded sound; 0 is "no sound" and every operation on it does nothing.
using SoundId = int;

class ISoundBackend {
 public:
  virtual ~ISoundBackend() = default;

  // Effects. A new effect starts at full volume, not looping.
  // Returns an id > 0, or 0 when the bytes cannot be decoded.
  virtual SoundId LoadEffect(const std::string& name, const std::vector<uint8_t>& bytes) = 0;
  // Starts the effect from its beginning with its volume; restarting one that plays is
  // allowed. 0 started, 1 no channel or no such effect.
  virtual int PlayEffect(SoundId id, bool loop) = 0;
  virtual void SetEffectVolume(SoundId id, int hundredthDb) = 0;
  virtual void StopEffect(SoundId id) = 0;
  virtual bool IsEffectPlaying(SoundId id) const = 0;
  // Stops the effect when it plays and forgets it.
  virtual void ReleaseEffect(SoundId id) = 0;

  // Music. Only one track sounds at a time: starting one ends the one before. Volume,
  // stop and fade on a track other than the one sounding change only that track's
  // stored volume, or nothing.
  virtual SoundId LoadMusic(const std::string& name, const std::vector<uint8_t>& bytes) = 0;
  // 0 started, 1 no such track.
  virtual int PlayMusic(SoundId id, bool loop) = 0;
  virtual void SetMusicVolume(SoundId id, int hundredthDb) = 0;
  virtual void StopMusic(SoundId id) = 0;
  virtual void FadeOutMusic(SoundId id, int milliseconds) = 0;
  virtual bool IsMusicPlaying(SoundId id) const = 0;
  virtual void ReleaseMusic(SoundId id) = 0;
  // Holds the music where it is (true) or lets it go on from there (false). A track
  // started while the music is held starts held.
  virtual void PauseMusic(bool paused) = 0;

  // Overall gain in front of everything, kept by the program and never stored.
  virtual void SetMasterGain(int hundredthDb) = 0;
  virtual int GetMasterGain() const = 0;

  // Called once a frame by the program. After kRestAfterSilentFrames calls in a row with no
  // effect and no music sounding (held music counts as sounding) the device rests: its
  // output is let go, so a still, silent screen costs no mixing and no wake-ups. The next
  // effect or track started wakes it; a resting device answers as a silent one does.
  virtual void Rest() = 0;
  virtual bool IsResting() const = 0;
};

// Headless form: keeps the state a device would have and a log of every call. Loading
// fails only for empty bytes, as a decoder would.
class CRecordingSoundBackend : public ISoundBackend {
 public:
  enum class EKind {
    kLoadEffect,
    kPlayEffect,
    kEffectVolume,
    kStopEffect,
    kReleaseEffect,
    kLoadMusic,
    kPlayMusic,
    kMusicVolume,
    kStopMusic,
    kFadeMusic,
    kReleaseMusic,
    kPauseMusic,
    kMasterGain,
  };
  struct SEvent {
    int64_t time = 0;  // the value of SetTime when the call was made
    EKind kind = EKind::kLoadEffect;
    SoundId id = 0;
    std::string name;  // the sound's name
    int value = 0;     // volume, loop flag (1/0) or fade length, as the kind has it
  };

  SoundId LoadEffect(const std::string& name, const std::vector<uint8_t>& bytes) override;
  int PlayEffect(SoundId id, bool loop) override;
  void SetEffectVolume(SoundId id, int hundredthDb) override;
  void StopEffect(SoundId id) override;
  bool IsEffectPlaying(SoundId id) const override;
  void ReleaseEffect(SoundId id) override;

  SoundId LoadMusic(const std::string& name, const std::vector<uint8_t>& bytes) override;
  int PlayMusic(SoundId id, bool loop) override;
  void SetMusicVolume(SoundId id, int hundredthDb) override;
  void StopMusic(SoundId id) override;
  void FadeOutMusic(SoundId id, int milliseconds) override;
  bool IsMusicPlaying(SoundId id) const override;
  void ReleaseMusic(SoundId id) override;
  void PauseMusic(bool paused) override;
  bool IsMusicPaused() const { return musicPaused_; }

  void SetMasterGain(int hundredthDb) override;
  int GetMasterGain() const override { return masterGain_; }

  // Rests as a device would, by the same rule; resting and waking are not logged.
  void Rest() override;
  bool IsResting() const override { return resting_; }

  // The clock stamped on events (a frame number, say); the backend never reads a clock.
  void SetTime(int64_t time) { time_ = time; }
  // Non-looping effects stop sounding when the test says so.
  void FinishEffect(SoundId id);
  const std::vector<SEvent>& Events() const { return events_; }
  void ClearEvents() { events_.clear(); }
  // The sound's name, empty for an unknown id.
  std::string NameOf(SoundId id) const;
  int VolumeOf(SoundId id) const;   // stored volume of an effect or track
  SoundId SoundingMusic() const { return sounding_; }  // 0 when silent
  int LoadedCount() const;          // effects and tracks not released

 private:
  struct SSound {
    SoundId id = 0;
    bool music = false;
    std::string name;
    int volume = 0;
    bool playing = false;
    bool loop = false;
  };
  SSound* Find(SoundId id, bool music);
  const SSound* Find(SoundId id, bool music) const;
  void Log(EKind kind, SoundId id, int value);

  std::vector<SSound> sounds_;
  std::vector<SEvent> events_;
  SoundId nextId_ = 1;
  SoundId sounding_ = 0;
  int masterGain_ = 0;
  bool musicPaused_ = false;
  int64_t time_ = 0;
  int silentFrames_ = 0;
  bool resting_ = false;
};

// The backend in use, chosen at start. Until set, a shared recording backend serves.
void SetSoundBackend(std::shared_ptr<ISoundBackend> backend);
std::shared_ptr<ISoundBackend> GetSoundBackend();

}  // namespace platform
