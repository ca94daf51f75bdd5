/*
 * Stands in for a sound device by keeping its state in memory and logging calls, with no output.
 * Effects and tracks share one list and one id counter, and a flag tells them apart. Loading adds
 * an entry, playing and stopping flip its playing flag, and Rest reads those flags to decide when
 * output may idle. An operation given an unknown id, or an id of the other kind, changes nothing
 * and logs nothing. The backend in use sits behind a mutex at the end.
 */
#include "platform/sound_backend.h"

#include <algorithm>
#include <mutex>

namespace platform {

// The pointer goes into the vector, so it holds only until the next load or release.
CRecordingSoundBackend::SSound* CRecordingSoundBackend::Find(SoundId id, bool music) {
  for (auto& s : sounds_) {
    if (s.id == id && s.music == music) return &s;
  }
  return nullptr;
}

const CRecordingSoundBackend::SSound* CRecordingSoundBackend::Find(SoundId id, bool music) const {
  for (const auto& s : sounds_) {
    if (s.id == id && s.music == music) return &s;
  }
  return nullptr;
}

// Copies the name into the event, so the log stays readable after the sound is released.
void CRecordingSoundBackend::Log(EKind kind, SoundId id, int value) {
  SEvent e;
  e.time = time_;
  e.kind = kind;
  e.id = id;
  e.name = NameOf(id);
  e.value = value;
  events_.push_back(std::move(e));
}

SoundId CRecordingSoundBackend::LoadEffect(const std::string& name,
                                           const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return 0;
  SSound s;
  s.id = nextId_++;
  s.name = name;
  sounds_.push_back(s);
  Log(EKind::kLoadEffect, s.id, 0);
  return s.id;
}

int CRecordingSoundBackend::PlayEffect(SoundId id, bool loop) {
  SSound* s = Find(id, false);
  if (!s) return 1;
  s->playing = true;
  s->loop = loop;
  silentFrames_ = 0;
  resting_ = false;
  Log(EKind::kPlayEffect, id, loop ? 1 : 0);
  return 0;
}

// The stored volume is clamped but the event keeps the value asked for: 500 stores 0 and logs 500.
void CRecordingSoundBackend::SetEffectVolume(SoundId id, int hundredthDb) {
  SSound* s = Find(id, false);
  if (!s) return;
  s->volume = std::clamp(hundredthDb, kSilentHundredthDb, 0);
  Log(EKind::kEffectVolume, id, hundredthDb);
}

void CRecordingSoundBackend::StopEffect(SoundId id) {
  SSound* s = Find(id, false);
  if (!s) return;
  s->playing = false;
  Log(EKind::kStopEffect, id, 0);
}

bool CRecordingSoundBackend::IsEffectPlaying(SoundId id) const {
  const SSound* s = Find(id, false);
  return s && s->playing;
}

void CRecordingSoundBackend::ReleaseEffect(SoundId id) {
  if (!Find(id, false)) return;
  // Logged before the erase, because Log looks the name up in the list and would find it empty
  // afterwards.
  Log(EKind::kReleaseEffect, id, 0);
  sounds_.erase(std::remove_if(sounds_.begin(), sounds_.end(),
                               [id](const SSound& s) { return s.id == id && !s.music; }),
                sounds_.end());
}

// Leaves no event, since this is the sound running out and not a call made by the player.
void CRecordingSoundBackend::FinishEffect(SoundId id) {
  SSound* s = Find(id, false);
  if (s) s->playing = false;
}

SoundId CRecordingSoundBackend::LoadMusic(const std::string& name,
                                          const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return 0;
  SSound s;
  s.id = nextId_++;
  s.music = true;
  s.name = name;
  sounds_.push_back(s);
  Log(EKind::kLoadMusic, s.id, 0);
  return s.id;
}

int CRecordingSoundBackend::PlayMusic(SoundId id, bool loop) {
  SSound* s = Find(id, true);
  if (!s) return 1;
  // The track before loses its playing flag here without a stop event; restarting the same track
  // skips this.
  if (sounding_ != 0 && sounding_ != id) {
    if (SSound* old = Find(sounding_, true)) old->playing = false;
  }
  s->playing = true;
  s->loop = loop;
  sounding_ = id;
  silentFrames_ = 0;
  resting_ = false;
  Log(EKind::kPlayMusic, id, loop ? 1 : 0);
  return 0;
}

void CRecordingSoundBackend::SetMusicVolume(SoundId id, int hundredthDb) {
  SSound* s = Find(id, true);
  if (!s) return;
  s->volume = std::clamp(hundredthDb, kSilentHundredthDb, 0);
  Log(EKind::kMusicVolume, id, hundredthDb);
}

void CRecordingSoundBackend::StopMusic(SoundId id) {
  SSound* s = Find(id, true);
  if (!s) return;
  s->playing = false;
  // Stopping some other track must not clear the one that is sounding.
  if (sounding_ == id) sounding_ = 0;
  Log(EKind::kStopMusic, id, 0);
}

void CRecordingSoundBackend::FadeOutMusic(SoundId id, int milliseconds) {
  SSound* s = Find(id, true);
  if (!s) return;
  // Nothing sounds here, so the fade ends at once.
  s->playing = false;
  if (sounding_ == id) sounding_ = 0;
  Log(EKind::kFadeMusic, id, milliseconds);
}

bool CRecordingSoundBackend::IsMusicPlaying(SoundId id) const {
  const SSound* s = Find(id, true);
  return s && s->playing;
}

void CRecordingSoundBackend::ReleaseMusic(SoundId id) {
  if (!Find(id, true)) return;
  Log(EKind::kReleaseMusic, id, 0);
  if (sounding_ == id) sounding_ = 0;
  sounds_.erase(std::remove_if(sounds_.begin(), sounds_.end(),
                               [id](const SSound& s) { return s.id == id && s.music; }),
                sounds_.end());
}

// The track keeps its playing flag while held, so Rest still counts it as sounding. With no track
// the event has id 0 and an empty name.
void CRecordingSoundBackend::PauseMusic(bool paused) {
  musicPaused_ = paused;
  Log(EKind::kPauseMusic, sounding_, paused ? 1 : 0);
}

void CRecordingSoundBackend::SetMasterGain(int hundredthDb) {
  masterGain_ = std::clamp(hundredthDb, kSilentHundredthDb, 0);
  Log(EKind::kMasterGain, 0, masterGain_);
}

// One sounding entry restarts the count. After 119 silent calls it is still awake, and the 120th
// sets resting_, which then stays set until PlayEffect or PlayMusic clears it.
void CRecordingSoundBackend::Rest() {
  if (resting_) return;
  const bool sounding = std::any_of(sounds_.begin(), sounds_.end(), [](const SSound& s) { return s.playing; });
  silentFrames_ = sounding ? 0 : silentFrames_ + 1;
  resting_ = silentFrames_ >= kRestAfterSilentFrames;
}

std::string CRecordingSoundBackend::NameOf(SoundId id) const {
  for (const auto& s : sounds_) {
    if (s.id == id) return s.name;
  }
  return {};
}

// Ids are unique across effects and tracks, so no kind is needed. An unknown id gives 0, the same
// as full volume.
int CRecordingSoundBackend::VolumeOf(SoundId id) const {
  for (const auto& s : sounds_) {
    if (s.id == id) return s.volume;
  }
  return 0;
}

int CRecordingSoundBackend::LoadedCount() const { return static_cast<int>(sounds_.size()); }

namespace {
std::mutex g_soundMutex;
std::shared_ptr<ISoundBackend> g_sound;
}  // namespace

void SetSoundBackend(std::shared_ptr<ISoundBackend> backend) {
  std::lock_guard<std::mutex> lock(g_soundMutex);
  g_sound = std::move(backend);
}

// Creates the recording backend on first use, and again after a null was set. The lock covers only
// the pointer, not calls made on the backend; the returned share keeps it alive if another is set
// meanwhile.
std::shared_ptr<ISoundBackend> GetSoundBackend() {
  std::lock_guard<std::mutex> lock(g_soundMutex);
  if (!g_sound) g_sound = std::make_shared<CRecordingSoundBackend>();
  return g_sound;
}

}  // namespace platform
