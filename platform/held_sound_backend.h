// A sound backend in front of another that can hold back what changes the sound: while
// holding, starts, stops, volumes, fades and pauses wait in order until they are let go,
// so that a frame worked out ahead of its time is heard at its time (see CApp::Frame).
// Loading and the questions pass straight through.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/sound_backend.h"

namespace platform {

class CHeldSoundBackend final : public ISoundBackend {
 public:
  explicit CHeldSoundBackend(std::shared_ptr<ISoundBackend> inner) : inner_(std::move(inner)) {}

  // From now on changes wait (true), or go through at once again (false; what waits stays
  // waiting until Release).
  void Hold(bool on) { holding_ = on; }
  bool IsHolding() const { return holding_; }
  // Changes are waiting.
  bool HasHeld() const { return !held_.empty(); }
  // Makes the waiting changes, in the order they were asked for.
  void Release();
  ISoundBackend& Inner() { return *inner_; }

  SoundId LoadEffect(const std::string& name, const std::vector<uint8_t>& bytes) override;
  // While holding the start waits and 0 is answered: an effect that exists starts when
  // let go (a missing one is not started then either).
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

  void SetMasterGain(int hundredthDb) override;
  int GetMasterGain() const override;

  // A device with changes waiting is not silent: it rests only once they are let go.
  void Rest() override {
    if (held_.empty()) inner_->Rest();
  }
  bool IsResting() const override { return inner_->IsResting(); }

 private:
  // Runs `change` now, or queues it while holding.
  void Change(std::function<void(ISoundBackend&)> change);

  std::shared_ptr<ISoundBackend> inner_;
  bool holding_ = false;
  std::vector<std::function<void(ISoundBackend&)>> held_;
};

}  // namespace platform
