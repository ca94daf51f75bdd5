/*
 * Passes sound calls to inner_, or stores them as closures in held_ while holding_ is set. Calls
 * that return nothing share Change, whereas the two starts must also return a value and so test
 * holding_ themselves. Release replays the stored closures but leaves holding_ alone. Turning
 * holding off without a Release lets newer changes reach inner_ ahead of those still waiting.
 */
#include "platform/held_sound_backend.h"

namespace platform {

void CHeldSoundBackend::Change(std::function<void(ISoundBackend&)> change) {
  if (holding_) held_.push_back(std::move(change));
  else change(*inner_);
}

void CHeldSoundBackend::Release() {
  std::vector<std::function<void(ISoundBackend&)>> list;
  // The swap empties held_ before the first closure runs, so a change queued during the replay
  // waits for the next Release instead of growing the vector being walked.
  list.swap(held_);
  for (auto& change : list) change(*inner_);
}

SoundId CHeldSoundBackend::LoadEffect(const std::string& name, const std::vector<uint8_t>& bytes) {
  return inner_->LoadEffect(name, bytes);
}

int CHeldSoundBackend::PlayEffect(SoundId id, bool loop) {
  if (!holding_) return inner_->PlayEffect(id, loop);
  // The closure copies its arguments because it runs after this call has returned. The value of
  // the later start is dropped, as the caller already has its 0.
  held_.push_back([id, loop](ISoundBackend& b) { b.PlayEffect(id, loop); });
  return 0;
}

void CHeldSoundBackend::SetEffectVolume(SoundId id, int hundredthDb) {
  Change([=](ISoundBackend& b) { b.SetEffectVolume(id, hundredthDb); });
}

void CHeldSoundBackend::StopEffect(SoundId id) {
  Change([=](ISoundBackend& b) { b.StopEffect(id); });
}

bool CHeldSoundBackend::IsEffectPlaying(SoundId id) const { return inner_->IsEffectPlaying(id); }

void CHeldSoundBackend::ReleaseEffect(SoundId id) {
  Change([=](ISoundBackend& b) { b.ReleaseEffect(id); });
}

SoundId CHeldSoundBackend::LoadMusic(const std::string& name, const std::vector<uint8_t>& bytes) {
  return inner_->LoadMusic(name, bytes);
}

int CHeldSoundBackend::PlayMusic(SoundId id, bool loop) {
  if (!holding_) return inner_->PlayMusic(id, loop);
  held_.push_back([id, loop](ISoundBackend& b) { b.PlayMusic(id, loop); });
  return 0;
}

void CHeldSoundBackend::SetMusicVolume(SoundId id, int hundredthDb) {
  Change([=](ISoundBackend& b) { b.SetMusicVolume(id, hundredthDb); });
}

void CHeldSoundBackend::StopMusic(SoundId id) {
  Change([=](ISoundBackend& b) { b.StopMusic(id); });
}

void CHeldSoundBackend::FadeOutMusic(SoundId id, int milliseconds) {
  Change([=](ISoundBackend& b) { b.FadeOutMusic(id, milliseconds); });
}

bool CHeldSoundBackend::IsMusicPlaying(SoundId id) const { return inner_->IsMusicPlaying(id); }

void CHeldSoundBackend::ReleaseMusic(SoundId id) {
  Change([=](ISoundBackend& b) { b.ReleaseMusic(id); });
}

void CHeldSoundBackend::PauseMusic(bool paused) {
  Change([=](ISoundBackend& b) { b.PauseMusic(paused); });
}

void CHeldSoundBackend::SetMasterGain(int hundredthDb) {
  Change([=](ISoundBackend& b) { b.SetMasterGain(hundredthDb); });
}

// Answers from inner_, so a gain still waiting in held_ does not show here until Release.
int CHeldSoundBackend::GetMasterGain() const { return inner_->GetMasterGain(); }

}  // namespace platform
