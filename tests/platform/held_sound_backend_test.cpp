/*
 * Checks a sound backend that sits in front of another one and can hold changes back. The tests
 * wrap a recording backend, call the wrapper, and read the recorder's events or state to see what
 * got through. Once Hold(true) is set, changes wait; Hold(false) alone does not send them, and
 * Release passes them on in the order they were made.
 */
#include "platform/held_sound_backend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

using EKind = CRecordingSoundBackend::EKind;

std::vector<EKind> Kinds(const CRecordingSoundBackend& r) {
  std::vector<EKind> out;
  for (const auto& e : r.Events()) out.push_back(e.kind);
  return out;
}

TEST(HeldSoundBackendTest, ChangesWaitWhileHeldAndAreMadeInOrderWhenLetGo) {
  auto inner = std::make_shared<CRecordingSoundBackend>();
  CHeldSoundBackend held(inner);
  const std::vector<uint8_t> bytes{1, 2, 3};
  const SoundId effect = held.LoadEffect("hit.wav", bytes);
  const SoundId music = held.LoadMusic("song.ogg", bytes);
  ASSERT_GT(effect, 0) << "loading answers at once, also while holding";
  ASSERT_GT(music, 0);
  // What loading recorded is counted here, so the later checks look only at the events after it.
  const size_t loaded = inner->Events().size();

  held.Hold(true);
  // A held call answers 0 before the device has been asked, so a 0 here does not prove that the
  // sound started.
  EXPECT_EQ(held.PlayEffect(effect, false), 0);
  held.SetMusicVolume(music, -500);
  EXPECT_EQ(held.PlayMusic(music, true), 0);
  held.StopEffect(effect);
  EXPECT_EQ(inner->Events().size(), loaded) << "nothing is heard before its time";
  EXPECT_TRUE(held.HasHeld());
  EXPECT_FALSE(held.IsMusicPlaying(music)) << "questions are answered by the device as it is";

  held.Hold(false);
  EXPECT_EQ(inner->Events().size(), loaded) << "what waits stays waiting until let go";
  held.Release();
  EXPECT_FALSE(held.HasHeld());
  const std::vector<EKind> kinds = Kinds(*inner);
  const std::vector<EKind> made(kinds.begin() + static_cast<long>(loaded), kinds.end());
  EXPECT_EQ(made, (std::vector<EKind>{EKind::kPlayEffect, EKind::kMusicVolume, EKind::kPlayMusic,
                                      EKind::kStopEffect}));
  EXPECT_TRUE(held.IsMusicPlaying(music));
}

TEST(HeldSoundBackendTest, WithoutHoldingEveryChangeGoesThroughAtOnce) {
  auto inner = std::make_shared<CRecordingSoundBackend>();
  CHeldSoundBackend held(inner);
  const SoundId music = held.LoadMusic("song.ogg", {1, 2, 3});
  const size_t loaded = inner->Events().size();
  EXPECT_EQ(held.PlayMusic(music, true), 0);
  held.PauseMusic(true);
  held.SetMasterGain(-300);
  // One event for each of the three calls: PlayMusic, PauseMusic and SetMasterGain.
  EXPECT_EQ(inner->Events().size(), loaded + 3);
  EXPECT_FALSE(held.HasHeld());
  EXPECT_EQ(held.GetMasterGain(), -300);
  EXPECT_EQ(held.PlayMusic(0, true), 1) << "the device's own answer for a missing track";
}

// A start held back for its frame is a sound to come: the device does not rest over it.
TEST(CHeldSoundBackendTest, ADeviceWithAStartWaitingDoesNotRest) {
  auto inner = std::make_shared<CRecordingSoundBackend>();
  CHeldSoundBackend held(inner);
  const SoundId id = held.LoadEffect("a.wav", {'R', 'I', 'F', 'F'});
  held.Hold(true);
  held.PlayEffect(id, false);
  // Half as many calls bring rest further down, so here it is the waiting start that prevents it,
  // not too few frames.
  for (int i = 0; i < 2 * kRestAfterSilentFrames; ++i) held.Rest();
  EXPECT_FALSE(held.IsResting());
  held.Hold(false);
  held.Release();
  EXPECT_TRUE(inner->IsEffectPlaying(id));
  inner->FinishEffect(id);
  // The effect has ended and nothing waits, so the silent frames now count, and the rest reaches
  // the inner device too.
  for (int i = 0; i < kRestAfterSilentFrames; ++i) held.Rest();
  EXPECT_TRUE(held.IsResting());
  EXPECT_TRUE(inner->IsResting());
}

}  // namespace
}  // namespace platform
