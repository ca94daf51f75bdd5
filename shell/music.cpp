/*
 * Plays one looping track at a time and changes tracks by fading the old one out before the new
 * one starts. Play either starts a track at once or begins a fade and queues the track; Tick,
 * called once per frame, lowers the volume, stops the faded track and starts the queued one. The
 * current, fading and queued track numbers carry this state between calls, with -1 for none.
 */
#include "shell/music.h"

#include <mutex>
#include <string>

#include "shell/se_player.h"

void CMusicLists::Open(std::shared_ptr<platform::ISoundBackend> backend, int cacheLimit) {
  loop_ = std::make_unique<CSoundLoader>(CSoundLoader::EKind::kMusic, backend, kFolder,
                                         cacheLimit);
  loop_->ReadListFile(std::string(kFolder) + kLoopListName, true);
  pre_ = std::make_unique<CSoundLoader>(CSoundLoader::EKind::kMusic, backend, kFolder,
                                        cacheLimit);
  pre_->ReadListFile(std::string(kFolder) + kPreListName, true);
}

void CMusicLists::Close() {
  loop_.reset();
  pre_.reset();
}

namespace OrlendGameBase {

namespace {
std::mutex g_musicMutex;
std::unique_ptr<CMusic> g_music;
}  // namespace

CMusic& CMusic::GetInstance() {
  std::lock_guard<std::mutex> lock(g_musicMutex);
  if (!g_music) g_music = std::make_unique<CMusic>();
  return *g_music;
}

// References obtained from GetInstance must not be used after this; the next GetInstance makes a
// new player.
void CMusic::DestroyInstance() {
  std::lock_guard<std::mutex> lock(g_musicMutex);
  g_music.reset();
}

CMusic::~CMusic() { Close(); }

void CMusic::Open(std::shared_ptr<platform::ISoundBackend> backend, int cacheLimit) {
  backend_ = std::move(backend);
  lists_.Open(backend_, cacheLimit);
}

void CMusic::Close() {
  lists_.Close();
  // A held backend would hold the next player's music too.
  SetPaused(false);
}

platform::SoundId CMusic::LoadedSound(int track) const {
  if (track < 0 || !lists_.LoopList()) return 0;
  return lists_.LoopList()->GetLoaded(track);
}

void CMusic::Play(int track, int fadeFrames) {
  if (track < 0) return;
  // With another track queued, asking for the current one goes on: it fades out and then starts
  // again in place of the queued one.
  if (track == current_ && queued_ < 0) return;
  if (current_ < 0 || fadeFrames <= 0) {
    queued_ = -1;
    PlayNow(track);
    return;
  }
  FadeOut(fadeFrames);
  // Set after FadeOut, which clears the queue.
  queued_ = track;
}

int CMusic::FadeOut(int frames) {
  if (current_ < 0) return -1;
  if (!enabled_) {
    current_ = -1;
    return 0;
  }
  fading_ = current_;
  StartFade(frames);
  queued_ = -1;
  return 0;
}

void CMusic::StartFade(int frames) {
  if (frames <= 0) frames = 1;
  // Halfway through a 30-frame fade, a new length of 60 leaves 60 * 15 / 30 = 30 frames, so the
  // volume carries on from half without a jump.
  if (fadeLength_ <= 0) {
    fadeRemaining_ = frames;
  } else {
    // A running fade keeps its progress at the new length.
    fadeRemaining_ = frames * fadeRemaining_ / fadeLength_;
  }
  fadeLength_ = frames;
}

void CMusic::PlayNow(int track) { PlayTrack(track); }

void CMusic::PlayTrack(int track) {
  if (enabled_ && backend_ && lists_.LoopList()) {
    platform::SoundId id = lists_.LoopList()->Get(track);
    if (id != 0) {
      backend_->SetMusicVolume(id, VolumeToHundredthDb(volume_));
      backend_->PlayMusic(id, true);
    }
  }
  // Recorded even when nothing could be played, so that SetEnabled knows which track to bring in
  // later.
  current_ = track;
}

void CMusic::Tick() {
  if (fadeRemaining_ <= 0) return;
  platform::SoundId fadingId = LoadedSound(fading_);
  // Taken before the count drops: at volume 200 over 10 frames the first tick sets 200 and the
  // last 20, and the track is then stopped.
  int v = fadeLength_ == 0 ? volume_ : volume_ * fadeRemaining_ / fadeLength_;
  if (fadingId != 0) backend_->SetMusicVolume(fadingId, VolumeToHundredthDb(v));
  --fadeRemaining_;
  if (fadeRemaining_ > 0) return;
  fadeLength_ = 0;
  if (fadingId != 0) {
    backend_->StopMusic(fadingId);
    backend_->SetMusicVolume(fadingId, VolumeToHundredthDb(volume_));
  }
  // A track started at once during the fade stays the current one.
  if (current_ == fading_) current_ = -1;
  fading_ = -1;
  if (queued_ >= 0) {
    int next = queued_;
    queued_ = -1;
    PlayTrack(next);
  }
}

void CMusic::SetVolume(int volume) {
  if (volume <= 0) volume = 0;
  if (volume > 254) volume = 255;
  volume_ = volume;
  platform::SoundId id = LoadedSound(current_);
  if (id == 0 || !backend_) return;
  int target = VolumeToHundredthDb(volume);
  // The nudge first makes the device take the new value even when it equals the old one.
  backend_->SetMusicVolume(id, volume == 0 ? -9999 : target - 1);
  backend_->SetMusicVolume(id, target);
}

void CMusic::SetEnabled(bool on) {
  if (on == enabled_) return;
  // Must change before the calls below: Reload then only records the track when switching off, and
  // FadeOut starts a real fade, at whose end Tick plays the queued track, when switching on.
  enabled_ = on;
  if (!on) {
    Reload();
    return;
  }
  if (current_ >= 0) {
    int track = current_;
    if (fadeLength_ <= 0) FadeOut(16);
    queued_ = track;
  }
}

void CMusic::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (backend_) backend_->PauseMusic(paused);
}

void CMusic::ResetState() {
  current_ = -1;
  fading_ = -1;
  fadeRemaining_ = 0;
  fadeLength_ = 0;
  queued_ = -1;
}

void CMusic::Reload() {
  int remembered = current_;
  lists_.Close();  // releases every loaded track, stopping the one that plays
  if (backend_) lists_.Open(backend_, 65535);
  // Drops a running fade and the queued track too; only the remembered track starts again, from
  // PlayTrack.
  ResetState();
  if (remembered >= 0) PlayTrack(remembered);
}

}  // namespace OrlendGameBase
