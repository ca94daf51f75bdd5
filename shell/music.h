// Background music: one looping track at a time, fade-outs measured in frames and a
// one-track queue, so a scene can ask for a new track and let the old one fade first.
#pragma once

#include <memory>

#include "platform/sound_backend.h"
#include "shell/sound_loader.h"

// The two music lists: the loop list that tracks are played from, and a second list
// read and kept the same way.
class CMusicLists {
 public:
  static constexpr const char* kFolder = "data\\music\\";
  static constexpr const char* kLoopListName = "list.txt";
  static constexpr const char* kPreListName = "listPre.txt";

  void Open(std::shared_ptr<platform::ISoundBackend> backend, int cacheLimit);
  void Close();
  CSoundLoader* LoopList() const { return loop_.get(); }
  CSoundLoader* PreList() const { return pre_.get(); }

 private:
  std::unique_ptr<CSoundLoader> loop_;
  std::unique_ptr<CSoundLoader> pre_;
};

namespace OrlendGameBase {

class CMusic {
 public:
  static CMusic& GetInstance();
  static void DestroyInstance();

  CMusic() = default;
  ~CMusic();
  CMusic(const CMusic&) = delete;
  CMusic& operator=(const CMusic&) = delete;

  void Open(std::shared_ptr<platform::ISoundBackend> backend, int cacheLimit);
  void Close();

  // Starts track t, fading the current one out over f frames first when one plays.
  void Play(int track, int fadeFrames);
  // -1 when no track is current.
  int FadeOut(int frames);
  void StartFade(int frames);
  void PlayNow(int track);
  void PlayTrack(int track);
  // Once per frame.
  void Tick();
  void SetVolume(int volume);
  void SetEnabled(bool on);
  // Holds the music while the game is in the background and lets it go on afterwards;
  // the tracks, the queue and the fades are untouched.
  void SetPaused(bool paused);
  bool IsPaused() const { return paused_; }
  void Reload();

  int GetCurrentTrack() const { return current_; }
  int GetFadingTrack() const { return fading_; }
  int GetQueuedTrack() const { return queued_; }
  int GetFadeRemaining() const { return fadeRemaining_; }
  int GetFadeLength() const { return fadeLength_; }
  int GetVolume() const { return volume_; }
  bool IsEnabled() const { return enabled_; }
  const CMusicLists& Lists() const { return lists_; }

 private:
  platform::SoundId LoadedSound(int track) const;
  void ResetState();

  CMusicLists lists_;
  std::shared_ptr<platform::ISoundBackend> backend_;
  int current_ = -1;
  int fading_ = -1;
  int fadeRemaining_ = 0;
  int fadeLength_ = 0;
  int queued_ = -1;
  int volume_ = 0;
  bool enabled_ = true;
  bool paused_ = false;
};

inline CMusic& GetMusic() { return CMusic::GetInstance(); }

}  // namespace OrlendGameBase
