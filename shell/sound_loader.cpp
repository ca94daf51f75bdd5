/*
 * Keeps a map from sound number to backend id, filled on demand. Get looks there first, then takes
 * the path from the base class's list, reads the file and hands its bytes to the backend. The kind
 * given at construction picks the effect or the music call throughout, and id 0 stands for silence
 * and is never passed to the backend.
 */
#include "shell/sound_loader.h"

#include <vector>

#include "shell/file.h"

CSoundLoader::CSoundLoader(EKind kind, std::shared_ptr<platform::ISoundBackend> backend,
                           std::string folder, int cacheLimit)
    : CLoadCache(std::move(folder)),
      kind_(kind),
      backend_(std::move(backend)),
      cacheLimit_(cacheLimit < 1 ? 1 : cacheLimit) {}

// The backend is shared and may outlive this loader, so its sounds are given back here.
CSoundLoader::~CSoundLoader() { ReleaseAll(); }

platform::SoundId CSoundLoader::Get(int number) {
  auto it = loaded_.find(number);
  if (it != loaded_.end()) return it->second;
  const std::string* file = FindEntry(number);
  if (!file || !backend_) return 0;
  // The limit is soft, as playing sounds stay: at limit 8 with 8 entries, 3 of them playing, 5 go
  // and the new one makes 4.
  if (static_cast<int>(loaded_.size()) >= cacheLimit_) ReleaseIdle();
  std::vector<uint8_t> bytes;
  CFile reader;
  platform::SoundId id = 0;
  if (reader.ReadInto(*file, bytes) == 0) {
    id = kind_ == EKind::kEffect ? backend_->LoadEffect(*file, bytes)
                                 : backend_->LoadMusic(*file, bytes);
  }
  // A file that failed stays silent until the next reload instead of being read again
  // on every request.
  loaded_[number] = id;
  return id;
}

// 0 covers both a number not loaded yet and one whose load failed.
platform::SoundId CSoundLoader::GetLoaded(int number) const {
  auto it = loaded_.find(number);
  return it == loaded_.end() ? 0 : it->second;
}

void CSoundLoader::ForEachLoaded(
    const std::function<void(int number, platform::SoundId id)>& fn) const {
  for (const auto& [number, id] : loaded_) {
    if (id != 0) fn(number, id);
  }
}

bool CSoundLoader::AnyPlaying() const {
  if (!backend_) return false;
  for (const auto& [number, id] : loaded_) {
    if (id == 0) continue;
    bool playing = kind_ == EKind::kEffect ? backend_->IsEffectPlaying(id)
                                           : backend_->IsMusicPlaying(id);
    if (playing) return true;
  }
  return false;
}

void CSoundLoader::ReleaseAll() {
  if (backend_) {
    for (const auto& [number, id] : loaded_) {
      if (id == 0) continue;
      if (kind_ == EKind::kEffect) backend_->ReleaseEffect(id);
      else backend_->ReleaseMusic(id);
    }
  }
  loaded_.clear();
}

// Over the cache limit: sounds that are not playing make room.
void CSoundLoader::ReleaseIdle() {
  for (auto it = loaded_.begin(); it != loaded_.end();) {
    platform::SoundId id = it->second;
    bool playing = id != 0 && (kind_ == EKind::kEffect ? backend_->IsEffectPlaying(id)
                                                       : backend_->IsMusicPlaying(id));
    if (playing) {
      ++it;
      continue;
    }
    if (id != 0) {
      if (kind_ == EKind::kEffect) backend_->ReleaseEffect(id);
      else backend_->ReleaseMusic(id);
    }
    // Entries with id 0 go too, so a file that failed is read again at its next request.
    it = loaded_.erase(it);
  }
}
