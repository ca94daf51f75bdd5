// Sound effects by number from "data\se\list.txt", all at one effect volume.
#pragma once

#include <memory>

#include "platform/sound_backend.h"
#include "shell/sound_loader.h"

// Volume 0..255 of the settings -> hundredths of a decibel: -10000 at 0 or below, 0 at
// 255 or above, else 2000 * log10(v / 255) in single precision, truncated toward zero.
int VolumeToHundredthDb(int volume);

class CSEPlayer {
 public:
  static CSEPlayer& GetInstance();
  static void DestroyInstance();

  CSEPlayer() = default;
  ~CSEPlayer();
  CSEPlayer(const CSEPlayer&) = delete;
  CSEPlayer& operator=(const CSEPlayer&) = delete;

  // Makes a new loader on the backend and reads the list. Returns the list reader's code.
  int Open(std::shared_ptr<platform::ISoundBackend> backend, int cacheLimit);
  void Close();
  // 0 when effects are off (nothing plays); otherwise the backend's start result, 0 for
  // a number that is not listed (the silent sound).
  int Play(int number, bool loop);
  void SetVolume(int volume);
  // Unless forced, does nothing while a loaded effect plays. Otherwise releases every
  // effect and opens the list again.
  void Reload(bool force);
  void SetEnabled(bool on);

  int GetVolume() const { return volume_; }
  bool IsEnabled() const { return enabled_; }
  const CSoundLoader* Loader() const { return loader_.get(); }

  static constexpr const char* kFolder = "data\\se\\";
  static constexpr const char* kListName = "list.txt";

 private:
  std::unique_ptr<CSoundLoader> loader_;
  std::shared_ptr<platform::ISoundBackend> backend_;
  int volume_ = 0;
  bool enabled_ = true;
};
