/*
 * Exercises the sound backend on SDL's dummy audio driver, together with the pad reader, the
 * keyboard state table and the factory that builds the device set. Sounds are WAV files
 * synthesised in memory, loaded for an id and then played, stopped or released through that id.
 * The rest tests also query SDL_mixer directly, since its state is global and shows whether the
 * output is really open.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "platform/frame_clock.h"
#include "platform/qt_keyboard.h"
#include "platform/scan_codes.h"
#include "platform/sdl_pad.h"
#include "platform/sdl_sound_backend.h"

#include <SDL_mixer.h>

#include <functional>
#include <vector>

namespace platform {
namespace {

// A mono 16-bit PCM WAV of `ms` milliseconds of a square wave.
std::vector<uint8_t> MakeWav(int ms) {
  // The division drops fractions: 30 ms gives 661 samples, 2000 ms gives 44100.
  const int rate = 22050, n = rate * ms / 1000;
  std::vector<uint8_t> b;
  // WAV fields are little-endian, so the low byte goes first whatever the host's byte order.
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back((v >> (8 * i)) & 0xFF);
  };
  auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
  tag("RIFF");
  // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the fmt chunk and 8 for the
  // data header make 36, plus two bytes a sample.
  put(36 + n * 2, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  // Format 1 is plain PCM; the next field is the channel count.
  put(1, 2);
  put(1, 2);
  put(rate, 4);
  // Bytes per second, then bytes per sample frame: both follow from one channel of 16 bits and
  // must change with it.
  put(rate * 2, 4);
  put(2, 2);
  put(16, 2);
  tag("data");
  put(n * 2, 4);
  // The sign flips every 25 samples, so a period is 50 samples, or 441 Hz. The cast keeps the
  // two's complement bits: -8000 is stored as 0xE0C0.
  for (int i = 0; i < n; ++i) put(static_cast<uint16_t>((i / 25) % 2 ? 8000 : -8000), 2);
  return b;
}

// GoogleTest makes a new fixture for each test, so ids, volumes and the silent frame count do not
// carry over from one test to the next.
class SdlSoundBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before the backend is made, as SDL picks its driver when audio starts. The final 0
    // keeps a driver already set in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    backend_ = MakeSdlSoundBackend();
    ASSERT_NE(backend_, nullptr) << "the dummy audio driver must open";
  }
  std::unique_ptr<ISoundBackend> backend_;
};

TEST(SdlVolumeTest, HundredthsOfADecibelBecomeMixerVolumes) {
  // The scale ends at SDL_mixer's full volume, 128, and gains above zero are held there.
  EXPECT_EQ(HundredthDbToMixVolume(0), 128);
  EXPECT_EQ(HundredthDbToMixVolume(500), 128);
  EXPECT_EQ(HundredthDbToMixVolume(-10000), 0);
  EXPECT_EQ(HundredthDbToMixVolume(-20000), 0);
  EXPECT_EQ(HundredthDbToMixVolume(-602), 64);   // -6 dB is half
  // 128 * 0.1 is 12.8, so the result has to be rounded; cutting it off would give 12.
  EXPECT_EQ(HundredthDbToMixVolume(-2000), 13);  // -20 dB is a tenth
}

TEST_F(SdlSoundBackendTest, EffectsLoadPlayStopAndRelease) {
  // Empty or undecodable data gives id 0, which is why real ids are checked to be above 0 and why
  // playing id 0 fails below.
  EXPECT_EQ(backend_->LoadEffect("empty", {}), 0);
  EXPECT_EQ(backend_->LoadEffect("junk", {1, 2, 3, 4, 5, 6, 7, 8}), 0);
  const SoundId id = backend_->LoadEffect("beep", MakeWav(2000));
  ASSERT_GT(id, 0);
  EXPECT_FALSE(backend_->IsEffectPlaying(id));
  EXPECT_EQ(backend_->PlayEffect(id, false), 0);
  EXPECT_TRUE(backend_->IsEffectPlaying(id));
  EXPECT_EQ(backend_->PlayEffect(id, false), 0);  // restart while sounding
  EXPECT_TRUE(backend_->IsEffectPlaying(id));
  backend_->SetEffectVolume(id, -1200);
  backend_->StopEffect(id);
  EXPECT_FALSE(backend_->IsEffectPlaying(id));
  EXPECT_EQ(backend_->PlayEffect(id, true), 0);
  // Released while looping: the release itself must silence the effect, and the id is refused from
  // then on.
  backend_->ReleaseEffect(id);
  EXPECT_FALSE(backend_->IsEffectPlaying(id));
  EXPECT_EQ(backend_->PlayEffect(id, false), 1);
  EXPECT_EQ(backend_->PlayEffect(0, false), 1);
}

TEST_F(SdlSoundBackendTest, ShortEffectEndsByItself) {
  const SoundId id = backend_->LoadEffect("blip", MakeWav(30));
  ASSERT_GT(id, 0);
  ASSERT_EQ(backend_->PlayEffect(id, false), 0);
  // The deadline of three seconds, a hundred times the clip's length, keeps a sound that never
  // ends from hanging the test.
  const int64_t until = MonotonicMicros() + 3'000'000;
  while (backend_->IsEffectPlaying(id) && MonotonicMicros() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(backend_->IsEffectPlaying(id));
}

TEST_F(SdlSoundBackendTest, OnlyOneMusicTrackSounds) {
  const SoundId a = backend_->LoadMusic("a", MakeWav(3000));
  const SoundId b = backend_->LoadMusic("b", MakeWav(3000));
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_EQ(backend_->LoadMusic("none", {}), 0);
  EXPECT_EQ(backend_->LoadMusic("junk", {1, 2, 3, 4, 5, 6, 7, 8, 9}), 0);
  EXPECT_EQ(backend_->PlayMusic(a, true), 0);
  EXPECT_TRUE(backend_->IsMusicPlaying(a));
  // Track a is not stopped first; starting b has to replace it.
  EXPECT_EQ(backend_->PlayMusic(b, true), 0);
  EXPECT_FALSE(backend_->IsMusicPlaying(a));
  EXPECT_TRUE(backend_->IsMusicPlaying(b));
  backend_->StopMusic(a);  // not sounding: nothing changes
  EXPECT_TRUE(backend_->IsMusicPlaying(b));
  backend_->SetMasterGain(-600);
  EXPECT_EQ(backend_->GetMasterGain(), -600);
  backend_->StopMusic(b);
  EXPECT_FALSE(backend_->IsMusicPlaying(b));
  EXPECT_EQ(backend_->PlayMusic(b, false), 0);
  backend_->ReleaseMusic(b);
  EXPECT_FALSE(backend_->IsMusicPlaying(b));
  EXPECT_EQ(backend_->PlayMusic(b, false), 1);
}

// Silent frames in a row let the output go; the next sound opens it again and is heard,
// with the volumes it had.
TEST_F(SdlSoundBackendTest, ASilentDeviceRestsAndTheNextSoundWakesIt) {
  const SoundId effect = backend_->LoadEffect("beep", MakeWav(2000));
  const SoundId track = backend_->LoadMusic("track", MakeWav(3000));
  ASSERT_GT(effect, 0);
  ASSERT_GT(track, 0);
  // Makes one call fewer than the threshold, so the single call further down is the one that
  // closes the output.
  for (int i = 0; i + 1 < kRestAfterSilentFrames; ++i) backend_->Rest();
  EXPECT_FALSE(backend_->IsResting()) << "one frame short of the rest";
  // Mix_QuerySpec returns how often the device has been opened, so 0 means closed.
  EXPECT_NE(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
  backend_->Rest();
  EXPECT_TRUE(backend_->IsResting());
  EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "the output is closed";
  EXPECT_FALSE(backend_->IsEffectPlaying(effect));
  EXPECT_FALSE(backend_->IsMusicPlaying(track));
  backend_->StopEffect(effect);  // nothing to stop on a resting device
  backend_->PauseMusic(false);

  // Set while the output is closed, so the backend must remember it and apply it on waking; -602
  // becomes 64, as in the volume test.
  backend_->SetEffectVolume(effect, -602);
  ASSERT_EQ(backend_->PlayEffect(effect, false), 0);
  EXPECT_FALSE(backend_->IsResting());
  EXPECT_TRUE(backend_->IsEffectPlaying(effect));
  // A volume of -1 only queries. Channel 0 is expected to hold the effect, being the first sound
  // after the reopening.
  EXPECT_EQ(Mix_VolumeChunk(Mix_GetChunk(0), -1), 64) << "the effect keeps its volume";
  // SDL_mixer starts with 8 channels each time it opens, so the larger number must be allocated
  // again on waking.
  EXPECT_EQ(Mix_AllocateChannels(-1), 32) << "every channel is back";
  // The two-second clip would otherwise still be sounding and hold off the second rest.
  backend_->StopEffect(effect);
  for (int i = 0; i < kRestAfterSilentFrames; ++i) backend_->Rest();
  ASSERT_TRUE(backend_->IsResting());
  ASSERT_EQ(backend_->PlayMusic(track, true), 0);
  EXPECT_FALSE(backend_->IsResting());
  EXPECT_TRUE(backend_->IsMusicPlaying(track));
}

// What sounds keeps the device awake however long it sounds: a looping effect, a track, a
// track held by a pause.
TEST_F(SdlSoundBackendTest, ADeviceDoesNotRestWhileSomethingSounds) {
  // The clips are short, so it is the looping or the pause that keeps the device awake, not the
  // length of the data.
  const SoundId effect = backend_->LoadEffect("beep", MakeWav(200));
  const SoundId track = backend_->LoadMusic("track", MakeWav(200));
  ASSERT_GT(effect, 0);
  ASSERT_GT(track, 0);
  struct SCase {
    const char* what;
    std::function<void()> start;
    std::function<void()> stop;
  };
  const std::vector<SCase> cases = {
      {"a looping effect", [&] { backend_->PlayEffect(effect, true); }, [&] { backend_->StopEffect(effect); }},
      {"a looping track", [&] { backend_->PlayMusic(track, true); }, [&] { backend_->StopMusic(track); }},
      {"a held track",
       [&] {
         backend_->PlayMusic(track, true);
         backend_->PauseMusic(true);
       },
       [&] {
         // Lifts the pause before stopping, so that no held state reaches the silent frames
         // counted next.
         backend_->PauseMusic(false);
         backend_->StopMusic(track);
       }},
  };
  // Later cases begin on the resting device the previous one left, so their start also has to wake
  // it.
  for (const SCase& c : cases) {
    c.start();
    // Three times the threshold: if these calls were counted while something sounds, the device
    // would rest at once after the stop.
    for (int i = 0; i < 3 * kRestAfterSilentFrames; ++i) backend_->Rest();
    EXPECT_FALSE(backend_->IsResting()) << c.what;
    c.stop();
    // The count starts again once it is silent.
    for (int i = 0; i + 1 < kRestAfterSilentFrames; ++i) backend_->Rest();
    EXPECT_FALSE(backend_->IsResting()) << c.what;
    backend_->Rest();
    EXPECT_TRUE(backend_->IsResting()) << c.what;
  }
}

// Holds only on a machine with no pad connected.
TEST(SdlJoypadsTest, MachineWithoutPadsReportsNone) {
  auto pads = MakeSdlJoypads();
  ASSERT_NE(pads, nullptr);
  EXPECT_EQ(pads->PadCount(), 0);
  SPadState s;
  // A non-zero start value shows that a failed read clears the state instead of leaving old
  // buttons pressed.
  s.buttons = 5;
  EXPECT_FALSE(pads->ReadPad(0, s));
  EXPECT_EQ(s.buttons, 0u);
  EXPECT_FALSE(pads->ReadPad(-1, s));
}

TEST(QtKeyboardTest, KeyEventsFillTheStateTableAndFocusLossClearsIt) {
  CQtKeyboard kb;
  KeyStateTable t{};
  kb.OnKey(scan::kZ, true);
  kb.OnKey(scan::kUp, true);
  // 0 is the code given for unknown keys, so it must not mark an entry; 300 does not fit in a
  // one-byte scan code.
  kb.OnKey(0, true);
  kb.OnKey(300, true);
  kb.ReadState(t);
  EXPECT_NE(t[scan::kZ], 0);
  EXPECT_NE(t[scan::kUp], 0);
  EXPECT_EQ(t[0], 0);
  kb.OnKey(scan::kZ, false);
  kb.ReadState(t);
  EXPECT_EQ(t[scan::kZ], 0);
  EXPECT_NE(t[scan::kUp], 0);
  kb.OnFocus(true);
  kb.ReadState(t);
  EXPECT_NE(t[scan::kUp], 0);
  // A key released while another window has the focus sends no event here, so without this
  // clearing Up would stay pressed.
  kb.OnFocus(false);
  kb.ReadState(t);
  for (uint8_t v : t) EXPECT_EQ(v, 0);
}

}  // namespace
}  // namespace platform

#include <QCoreApplication>

#include "platform/real_devices.h"
#include "platform/qt_message_box.h"

namespace platform {
namespace {

TEST(RealDevicesTest, DummyAudioGivesTheMixerBackend) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  SRealDevices d = MakeRealDevices();
  ASSERT_NE(d.keyboard, nullptr);
  ASSERT_NE(d.pads, nullptr);
  ASSERT_NE(d.sound, nullptr);
  EXPECT_TRUE(d.soundIsReal);
  // Checks the object's type as well as the flag, so a recording backend reported as real would be
  // caught.
  EXPECT_EQ(dynamic_cast<CRecordingSoundBackend*>(d.sound.get()), nullptr);
  EXPECT_NE(dynamic_cast<CQtMessageBox*>(d.messageBox.get()), nullptr);
  // Without a Qt application the box cannot show and gives the refusing answer. (Other
  // suites of this program may have made one; then a box would wait for a click.)
  if (QCoreApplication::instance() == nullptr) {
    EXPECT_EQ(d.messageBox->Show("x", "y", MessageBoxButtons::kYesNo, MessageBoxIcon::kNone),
            MessageBoxAnswer::kNo);
  }
}

}  // namespace
}  // namespace platform
