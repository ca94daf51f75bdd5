/*
 * Exercises the recording sound backend through its public calls and reads its event log back to
 * see what was noted and in which order. A test loads byte buffers to get ids, plays, stops or
 * releases them, then compares the playing state with the log. Apart from the last but one, which
 * swaps the process-wide backend, the tests each build their own, so ids, events and the resting
 * count start afresh. Play calls answer 0 when the sound starts and 1 when the id is not one they
 * can play.
 */
#include "platform/sound_backend.h"

#include <gtest/gtest.h>

namespace {

using platform::CRecordingSoundBackend;
using EKind = CRecordingSoundBackend::EKind;

const std::vector<uint8_t> kBytes = {'R', 'I', 'F', 'F'};

TEST(CRecordingSoundBackendTest, EffectsPlayAndStopWithTheirVolume) {
  CRecordingSoundBackend backend;
  // An empty buffer gives id 0, so 0 can stand for no sound and real ids are above it.
  EXPECT_EQ(backend.LoadEffect("empty.wav", {}), 0);
  platform::SoundId a = backend.LoadEffect("a.wav", kBytes);
  platform::SoundId b = backend.LoadEffect("b.wav", kBytes);
  ASSERT_GT(a, 0);
  ASSERT_NE(a, b);
  backend.SetTime(7);
  backend.SetEffectVolume(a, -500);
  EXPECT_EQ(backend.PlayEffect(a, false), 0);
  EXPECT_EQ(backend.PlayEffect(999, false), 1);
  EXPECT_TRUE(backend.IsEffectPlaying(a));
  EXPECT_FALSE(backend.IsEffectPlaying(b));
  EXPECT_EQ(backend.VolumeOf(a), -500);
  backend.SetEffectVolume(a, 20);  // louder than full is full
  EXPECT_EQ(backend.VolumeOf(a), 0);
  backend.StopEffect(a);
  EXPECT_FALSE(backend.IsEffectPlaying(a));
  backend.PlayEffect(b, true);
  // Releasing a looping effect also silences it. Stopping `a` earlier did not unload it, so one
  // effect is still counted.
  backend.ReleaseEffect(b);
  EXPECT_FALSE(backend.IsEffectPlaying(b));
  EXPECT_EQ(backend.LoadedCount(), 1);

  const auto& ev = backend.Events();
  ASSERT_GE(ev.size(), 4u);
  // Index 2 leaves room for just two earlier entries, which fits one for each successful load and
  // none for the refused load or SetTime.
  EXPECT_EQ(ev[2].kind, EKind::kEffectVolume);
  EXPECT_EQ(ev[2].time, 7);
  EXPECT_EQ(ev[3].kind, EKind::kPlayEffect);
  EXPECT_EQ(ev[3].name, "a.wav");
  EXPECT_EQ(ev.back().kind, EKind::kReleaseEffect);
  EXPECT_EQ(ev.back().name, "b.wav");
}

TEST(CRecordingSoundBackendTest, OneMusicStreamAtATime) {
  CRecordingSoundBackend backend;
  platform::SoundId m1 = backend.LoadMusic("m1.ogg", kBytes);
  platform::SoundId m2 = backend.LoadMusic("m2.ogg", kBytes);
  EXPECT_EQ(backend.PlayMusic(m1, true), 0);
  EXPECT_EQ(backend.SoundingMusic(), m1);
  backend.PlayMusic(m2, true);
  EXPECT_EQ(backend.SoundingMusic(), m2);
  EXPECT_FALSE(backend.IsMusicPlaying(m1));
  backend.StopMusic(m1);  // not sounding: m2 goes on
  EXPECT_TRUE(backend.IsMusicPlaying(m2));
  // The fade counts as finished at once: no track sounds right after the call, and the length is
  // kept only as the event's value.
  backend.FadeOutMusic(m2, 500);
  EXPECT_EQ(backend.SoundingMusic(), 0);
  EXPECT_EQ(backend.Events().back().value, 500);
  // An effect id is not a music id.
  platform::SoundId e = backend.LoadEffect("e.wav", kBytes);
  // The effect is loaded, yet PlayMusic refuses its id just as PlayEffect refuses an unknown one.
  EXPECT_EQ(backend.PlayMusic(e, false), 1);
  backend.PlayMusic(m1, false);
  backend.ReleaseMusic(m1);
  EXPECT_EQ(backend.SoundingMusic(), 0);
}

TEST(CRecordingSoundBackendTest, MasterGainIsClampedAndLogged) {
  CRecordingSoundBackend backend;
  // -20000 lies below the lowest gain and is held at -10000, while -300 is in range and is kept as
  // given.
  backend.SetMasterGain(-20000);
  EXPECT_EQ(backend.GetMasterGain(), -10000);
  backend.SetMasterGain(-300);
  EXPECT_EQ(backend.GetMasterGain(), -300);
  EXPECT_EQ(backend.Events().back().kind, EKind::kMasterGain);
}

TEST(SoundBackendTest, DefaultIsTheRecordingBackend) {
  // Relies on no earlier test in this process having left another backend installed.
  auto backend = platform::GetSoundBackend();
  ASSERT_NE(backend, nullptr);
  EXPECT_NE(dynamic_cast<CRecordingSoundBackend*>(backend.get()), nullptr);
  auto mine = std::make_shared<CRecordingSoundBackend>();
  platform::SetSoundBackend(mine);
  EXPECT_EQ(platform::GetSoundBackend(), mine);
  // Without this call the process-wide slot would go on holding `mine` for the tests that follow.
  platform::SetSoundBackend(nullptr);
}

// The headless backend rests by the device's rule, so the program's part in it is tested
// without a device: silence in a row rests it, anything sounding keeps it awake, a start
// wakes it. Resting is not logged.
TEST(CRecordingSoundBackendTest, RestsAfterSilentFramesAndWakesOnTheNextSound) {
  CRecordingSoundBackend backend;
  const platform::SoundId effect = backend.LoadEffect("a.wav", kBytes);
  const platform::SoundId track = backend.LoadMusic("m.ogg", kBytes);
  backend.PlayEffect(effect, false);
  for (int i = 0; i < 2 * platform::kRestAfterSilentFrames; ++i) backend.Rest();
  EXPECT_FALSE(backend.IsResting()) << "an effect sounds";
  backend.FinishEffect(effect);
  // Runs one call fewer than the threshold, so the next Rest is the one that tips it. It also
  // shows that the calls made while the effect sounded were not counted, or rest would come
  // sooner.
  for (int i = 0; i + 1 < platform::kRestAfterSilentFrames; ++i) backend.Rest();
  EXPECT_FALSE(backend.IsResting());
  backend.Rest();
  EXPECT_TRUE(backend.IsResting());
  const size_t logged = backend.Events().size();
  backend.PlayMusic(track, true);
  EXPECT_FALSE(backend.IsResting()) << "a track wakes it";
  backend.PauseMusic(true);
  for (int i = 0; i < 2 * platform::kRestAfterSilentFrames; ++i) backend.Rest();
  EXPECT_FALSE(backend.IsResting()) << "a held track still counts";
  EXPECT_EQ(backend.Events().size(), logged + 2) << "the start and the pause, nothing for the rests";
  backend.StopMusic(track);
  for (int i = 0; i < platform::kRestAfterSilentFrames; ++i) backend.Rest();
  EXPECT_TRUE(backend.IsResting());
  backend.PlayEffect(effect, false);
  EXPECT_FALSE(backend.IsResting()) << "an effect wakes it";
}

}  // namespace
