/*
 * Plays numbered sound effects through one shared player. Open builds a loader from the list file;
 * Play asks it for a sound, gives that sound the stored volume and starts it. Without a loader,
 * before Open or after Close, Play returns 0 and SetVolume only stores the value.
 */
#include "shell/se_player.h"

#include <cmath>
#include <mutex>
#include <string>

int VolumeToHundredthDb(int volume) {
  if (volume <= 0) return platform::kSilentHundredthDb;
  if (volume >= 255) return 0;
  float quotient = static_cast<float>(volume) / 255.0f;
  float logarithm = std::log10(quotient);
  float product = 2000.0f * logarithm;
  // A volume of 128 gives about -598.66, which is cut to -598.
  return static_cast<int>(product);
}

namespace {
std::mutex g_seMutex;
std::unique_ptr<CSEPlayer> g_sePlayer;
}  // namespace

CSEPlayer& CSEPlayer::GetInstance() {
  std::lock_guard<std::mutex> lock(g_seMutex);
  // The lock ends on return, so a reference must not be used after DestroyInstance.
  if (!g_sePlayer) g_sePlayer = std::make_unique<CSEPlayer>();
  return *g_sePlayer;
}

void CSEPlayer::DestroyInstance() {
  std::lock_guard<std::mutex> lock(g_seMutex);
  g_sePlayer.reset();
}

CSEPlayer::~CSEPlayer() { Close(); }

int CSEPlayer::Open(std::shared_ptr<platform::ISoundBackend> backend, int cacheLimit) {
  loader_.reset();
  backend_ = std::move(backend);
  loader_ = std::make_unique<CSoundLoader>(CSoundLoader::EKind::kEffect, backend_, kFolder,
                                           cacheLimit);
  return loader_->ReadListFile(std::string(kFolder) + kListName, true);
}

void CSEPlayer::Close() { loader_.reset(); }

int CSEPlayer::Play(int number, bool loop) {
  if (!enabled_ || !loader_) return 0;
  platform::SoundId id = loader_->Get(number);
  if (id == 0) return 0;
  platform::ISoundBackend* backend = loader_->Backend();
  // SetVolume reaches only sounds already loaded, so the volume is set at each start too.
  backend->SetEffectVolume(id, VolumeToHundredthDb(volume_));
  return backend->PlayEffect(id, loop);
}

void CSEPlayer::SetVolume(int volume) {
  if (volume < 0) volume = 0;
  if (volume > 255) volume = 255;
  volume_ = volume;
  if (!loader_) return;
  platform::ISoundBackend* backend = loader_->Backend();
  int target = VolumeToHundredthDb(volume);
  // The nudge first makes the device take the new value even when it equals the old one.
  int nudge = volume == 0 ? -9999 : target + 1;
  loader_->ForEachLoaded([&](int, platform::SoundId id) {
    backend->SetEffectVolume(id, nudge);
    backend->SetEffectVolume(id, target);
  });
}

void CSEPlayer::Reload(bool force) {
  if (!loader_) return;
  if (!force && loader_->AnyPlaying()) return;
  loader_->ReleaseAll();
  loader_->ClearEntries();
  // The argument is a copy of backend_, so Open can move it back into the member.
  Open(backend_, 65535);
}

void CSEPlayer::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  // Forced, so an effect still playing does not hold up the release.
  if (!on) Reload(true);
}
