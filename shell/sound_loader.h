// A numbered list of sounds that loads each one through the file layer the first time it
// is asked for and hands it to the sound backend. Numbers missing from the list, and
// files that cannot be read or decoded, give the silent sound (id 0).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/sound_backend.h"
#include "shell/load_cache.h"

class CSoundLoader : public CLoadCache {
 public:
  enum class EKind { kEffect, kMusic };

  CSoundLoader(EKind kind, std::shared_ptr<platform::ISoundBackend> backend, std::string folder,
               int cacheLimit);
  ~CSoundLoader() override;
  CSoundLoader(const CSoundLoader&) = delete;
  CSoundLoader& operator=(const CSoundLoader&) = delete;

  // The sound of a number, loaded now when it was not yet.
  platform::SoundId Get(int number);
  // The sound of a number when it is loaded, else 0.
  platform::SoundId GetLoaded(int number) const;
  // Calls `fn` for every loaded sound in number order.
  void ForEachLoaded(const std::function<void(int number, platform::SoundId id)>& fn) const;
  bool AnyPlaying() const;
  // Releases every loaded sound (a playing one stops).
  void ReleaseAll();
  platform::ISoundBackend* Backend() const { return backend_.get(); }

 private:
  void ReleaseIdle();

  EKind kind_;
  std::shared_ptr<platform::ISoundBackend> backend_;
  int cacheLimit_;
  std::map<int, platform::SoundId> loaded_;
};
