/*
 * Drives CMusic frame by frame against a sound backend that records events with a time and a
 * value, so that starts, fades and volume steps can be checked exactly. The fixture builds a
 * temporary music folder with two track lists, opens the player on it and sets a volume of 200. A
 * test makes requests between frames and then calls Ticks, which moves the backend clock and the
 * player forward together, so a logged time is a frame number. Starts and LastVolume read that
 * log, while the player's getters show the current, fading and queued tracks, with -1 for none.
 */
#include "shell/music.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/sound_backend.h"
#include "shell/file.h"
#include "shell/se_player.h"
#include "support/temp_dir.h"

namespace {

using platform::CRecordingSoundBackend;
using EKind = CRecordingSoundBackend::EKind;
using OrlendGameBase::CMusic;

class CMusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Open is given no path, so the base folder and the lists are put in place before it is
    // called.
    SetBaseFolder(dir_.path().string());
    dir_.Write("data/music/list.txt", "t3.wav,3\r\nt5.wav,5\r\nt7.wav,7\r\n");
    dir_.Write("data/music/listPre.txt", "pre.wav,1\r\n");
    for (const char* name : {"t3.wav", "t5.wav", "t7.wav", "pre.wav"})
      dir_.Write(std::string("data/music/") + name, "RIFF");
    backend_ = std::make_shared<CRecordingSoundBackend>();
    music_.Open(backend_, 65535);
    music_.SetVolume(200);
  }

  void Ticks(int n) {
    for (int i = 0; i < n; ++i) {
      // The clock moves before the tick, so a start made in the first tick is logged at frame 1,
      // and one made before any tick at frame 0.
      backend_->SetTime(++frame_);
      music_.Tick();
    }
  }

  // Frames at which a track was started.
  std::vector<int64_t> Starts(const std::string& file) const {
    std::vector<int64_t> at;
    for (const auto& e : backend_->Events()) {
      if (e.kind == EKind::kPlayMusic && e.name == "data\\music\\" + file) at.push_back(e.time);
    }
    return at;
  }

  int LastVolume(const std::string& file) const {
    // 1 means that no volume was logged for the file: real values here run from -10000 up to 0.
    int v = 1;
    for (const auto& e : backend_->Events()) {
      if (e.kind == EKind::kMusicVolume && e.name == "data\\music\\" + file) v = e.value;
    }
    return v;
  }

  // Members are destroyed in reverse order, so the player goes before the backend and the folder
  // it was opened on.
  testsupport::TempDir dir_;
  std::shared_ptr<CRecordingSoundBackend> backend_;
  CMusic music_;
  int64_t frame_ = 0;
};

TEST_F(CMusicTest, LongerFadeKeepsItsProgressAndTheLastQueuedTrackWins) {
  music_.Play(3, 0);
  EXPECT_EQ(Starts("t3.wav"), (std::vector<int64_t>{0}));
  EXPECT_EQ(music_.GetCurrentTrack(), 3);
  music_.Play(5, 32);
  EXPECT_EQ(music_.GetQueuedTrack(), 5);
  Ticks(10);
  EXPECT_EQ(music_.GetFadeRemaining(), 22);
  music_.Play(7, 60);
  // A longer fade keeps the share still to go: 22 of 32 frames become 22 * 60 / 32 = 41.25, cut to
  // 41. The queued track 7 therefore starts at frame 10 + 41 = 51.
  EXPECT_EQ(music_.GetFadeRemaining(), 41);
  EXPECT_EQ(music_.GetFadeLength(), 60);
  EXPECT_EQ(music_.GetQueuedTrack(), 7);
  Ticks(40);
  EXPECT_TRUE(Starts("t7.wav").empty());
  EXPECT_EQ(music_.GetCurrentTrack(), 3);
  Ticks(1);
  EXPECT_EQ(Starts("t7.wav"), (std::vector<int64_t>{51}));
  EXPECT_TRUE(Starts("t5.wav").empty());
  EXPECT_EQ(music_.GetCurrentTrack(), 7);
  EXPECT_EQ(music_.GetFadingTrack(), -1);
  EXPECT_EQ(music_.GetQueuedTrack(), -1);
  EXPECT_FALSE(backend_->IsMusicPlaying(music_.Lists().LoopList()->GetLoaded(3)));
  // The faded track is set back to the full volume for its next start.
  EXPECT_EQ(LastVolume("t3.wav"), VolumeToHundredthDb(200));
}

TEST_F(CMusicTest, FadeStepsDownAndTheQueuedTrackStartsOnTheLastStep) {
  music_.SetVolume(255);
  music_.Play(3, 0);
  music_.Play(5, 4);
  std::vector<int> volumes;
  for (int i = 0; i < 4; ++i) {
    Ticks(1);
    // The fourth tick is left out because it also ends the fade and puts the old track's volume
    // back. The volume used in a tick comes from the count before it is lowered, which is why the
    // first value is still the full one.
    if (i < 3) volumes.push_back(LastVolume("t3.wav"));
  }
  // 4/4, 3/4 and 2/4 of 255 (the 1/4 step is followed at once by the reset to full).
  EXPECT_EQ(volumes, (std::vector<int>{VolumeToHundredthDb(255), VolumeToHundredthDb(191),
                                       VolumeToHundredthDb(127)}));
  EXPECT_EQ(Starts("t5.wav"), (std::vector<int64_t>{4}));
}

TEST_F(CMusicTest, AskingForTheFadingTrackLetsTheMusicEnd) {
  music_.Play(3, 0);
  music_.FadeOut(32);
  // Asking for the track that is already fading neither restarts it nor cancels the fade, and
  // nothing is queued to follow it, so 32 ticks later there is silence.
  music_.Play(3, 32);
  EXPECT_EQ(music_.GetFadeRemaining(), 32);
  Ticks(32);
  EXPECT_EQ(music_.GetCurrentTrack(), -1);
  EXPECT_EQ(Starts("t3.wav").size(), 1u);
  EXPECT_EQ(backend_->SoundingMusic(), 0);
}

TEST_F(CMusicTest, ImmediateStartsAndOneFrameFade) {
  EXPECT_EQ(music_.FadeOut(5), -1);
  music_.Play(5, 10);  // nothing playing: at once
  EXPECT_EQ(Starts("t5.wav"), (std::vector<int64_t>{0}));
  music_.Play(5, 10);  // the same track: nothing
  EXPECT_EQ(Starts("t5.wav").size(), 1u);
  music_.Play(-1, 0);
  EXPECT_EQ(music_.GetCurrentTrack(), 5);
  // A length of 0 is raised to one frame, so even the shortest fade ends in a tick and not inside
  // the call. The return value is 0 when the request is accepted and -1 when nothing is playing,
  // as at the top of this test.
  EXPECT_EQ(music_.FadeOut(0), 0);
  EXPECT_EQ(music_.GetFadeLength(), 1);
  Ticks(1);
  EXPECT_EQ(music_.GetCurrentTrack(), -1);
}

TEST_F(CMusicTest, TrackStartedDuringAFadeStaysCurrent) {
  music_.Play(3, 0);
  music_.Play(5, 8);
  Ticks(2);
  // A start with no fade takes over at once and drops the queued track 5. The six ticks that
  // follow run out the rest of the 8-frame fade, whose end must not clear or stop track 7.
  music_.Play(7, 0);
  EXPECT_EQ(music_.GetCurrentTrack(), 7);
  Ticks(6);
  EXPECT_EQ(music_.GetCurrentTrack(), 7);
  EXPECT_EQ(backend_->NameOf(backend_->SoundingMusic()), "data\\music\\t7.wav");
  EXPECT_TRUE(Starts("t5.wav").empty());
}

TEST_F(CMusicTest, VolumeLimits) {
  music_.Play(3, 0);
  music_.SetVolume(300);
  EXPECT_EQ(music_.GetVolume(), 255);
  EXPECT_EQ(LastVolume("t3.wav"), 0);
  backend_->ClearEvents();
  music_.SetVolume(0);
  EXPECT_EQ(music_.GetVolume(), 0);
  // One call sets the volume twice, first one step below the target and then the target itself, so
  // 0 gives -9999 and -10000. The later pair of calls, -20 and 254, logs four events, because a
  // value clamped to the present volume is still sent.
  ASSERT_EQ(backend_->Events().size(), 2u);
  EXPECT_EQ(backend_->Events()[0].value, -9999);
  EXPECT_EQ(backend_->Events()[1].value, -10000);
  backend_->ClearEvents();
  music_.SetVolume(-20);
  EXPECT_EQ(music_.GetVolume(), 0);
  music_.SetVolume(254);
  EXPECT_EQ(music_.GetVolume(), 254);
  ASSERT_EQ(backend_->Events().size(), 4u);
  EXPECT_EQ(backend_->Events()[2].value, VolumeToHundredthDb(254) - 1);
  EXPECT_EQ(backend_->Events()[3].value, VolumeToHundredthDb(254));
}

TEST_F(CMusicTest, SwitchingOffAndOnRestartsTheTrackSixteenFramesLater) {
  music_.Play(3, 0);
  music_.SetEnabled(false);
  EXPECT_EQ(backend_->SoundingMusic(), 0);
  EXPECT_EQ(music_.GetCurrentTrack(), 3);
  music_.Play(5, 0);  // with music off only the number changes
  EXPECT_TRUE(Starts("t5.wav").empty());
  EXPECT_EQ(music_.GetCurrentTrack(), 5);
  music_.SetEnabled(true);
  // Switching on does not start the sound by itself. The current number, changed to 5 while music
  // was off, is started by the sixteenth tick, so fifteen must stay silent.
  Ticks(15);
  EXPECT_TRUE(Starts("t5.wav").empty());
  Ticks(1);
  EXPECT_EQ(Starts("t5.wav"), (std::vector<int64_t>{16}));
  EXPECT_EQ(music_.GetCurrentTrack(), 5);
}

TEST_F(CMusicTest, FadeOutWithMusicOffForgetsTheTrack) {
  music_.Play(3, 0);
  music_.SetEnabled(false);
  // With music off there is no sound to lower, so the track is forgotten at once and no fade
  // length is set.
  EXPECT_EQ(music_.FadeOut(20), 0);
  EXPECT_EQ(music_.GetCurrentTrack(), -1);
  EXPECT_EQ(music_.GetFadeLength(), 0);
}

TEST_F(CMusicTest, ReloadRestartsTheCurrentTrack) {
  music_.Play(3, 0);
  music_.Reload();
  EXPECT_EQ(Starts("t3.wav").size(), 2u);
  EXPECT_EQ(music_.GetCurrentTrack(), 3);
  // One loaded sound after two starts shows that the reload released the old copy before the track
  // was loaded again.
  EXPECT_EQ(backend_->LoadedCount(), 1);
}

TEST_F(CMusicTest, UnlistedTrackIsSilentButCurrent) {
  music_.Play(9, 0);
  EXPECT_EQ(music_.GetCurrentTrack(), 9);
  EXPECT_EQ(backend_->SoundingMusic(), 0);
  // The second list is read but never played from.
  EXPECT_NE(music_.Lists().PreList()->FindEntry(1), nullptr);
  // Track 1 is listed in listPre.txt alone, so finding its entry there must not make it playable.
  music_.Play(1, 0);
  EXPECT_EQ(backend_->SoundingMusic(), 0);
}

}  // namespace
