/*
 * Checks how sound effects go from a numbered list file to the sound backend. The first tests
 * cover the volume-to-decibel conversion and the list parser, whose entries map a number to a file
 * path. The player tests then open a player on a recording backend, play effects by number and
 * compare the logged events, the loaded count and the playing state. Both fixtures point the base
 * folder at a fresh temp folder, which has to happen before a list is read.
 */
#include "shell/se_player.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/sound_backend.h"
#include "shell/file.h"
#include "shell/load_cache.h"
#include "shell/pack_writer.h"
#include "support/temp_dir.h"

namespace {

using platform::CRecordingSoundBackend;
using EKind = CRecordingSoundBackend::EKind;

// The expected values fit 2000 * log10(volume / 255) cut toward zero: 128 gives -598.6, hence
// -598. Zero has no logarithm and takes the floor of -10000, as do negative volumes; anything
// above 255 counts as 255.
TEST(VolumeToHundredthDbTest, KnownValues) {
  struct SCase {
    int volume, db;
  };
  for (SCase c : {SCase{-5, -10000}, SCase{0, -10000}, SCase{1, -4813}, SCase{64, -1200},
                  SCase{128, -598}, SCase{160, -404}, SCase{200, -211}, SCase{254, -3},
                  SCase{255, 0}, SCase{999, 0}}) {
    EXPECT_EQ(VolumeToHundredthDb(c.volume), c.db) << c.volume;
  }
}

class CLoadCacheTest : public ::testing::Test {
 protected:
  // The base folder is set through a free function, not held by the fixture, so each test sets it
  // anew to its own temp folder.
  void SetUp() override { SetBaseFolder(dir_.path().string()); }
  testsupport::TempDir dir_;
};

// Comment lines and blank lines add no entry. The name runs up to the comma and keeps its trailing
// space, while blanks, a tab and a plus sign before the number are accepted and text after it is
// ignored.
TEST_F(CLoadCacheTest, ReadsNumberedLines) {
  dir_.Write("data/se/list.txt",
             "// comment,1\r\n"
             "\r\n"
             "a.wav,12\r\n"
             "b b.wav , \t+3 trailing\r\n"
             "c.wav,-4\r\n"
             "d.wav,12\r\n");
  CLoadCache cache("data\\se\\");
  EXPECT_EQ(cache.ReadListFile("data\\se\\list.txt", true), 0);
  ASSERT_EQ(cache.Entries().size(), 3u);
  EXPECT_EQ(*cache.FindEntry(12), "data\\se\\d.wav");  // the last line wins
  EXPECT_EQ(*cache.FindEntry(3), "data\\se\\b b.wav ");
  EXPECT_EQ(*cache.FindEntry(-4), "data\\se\\c.wav");
  EXPECT_EQ(cache.FindEntry(1), nullptr);
}

// Result 2 reports a line without a number. Entries read before it stay, and later lines such as
// "d.wav,4" are not reached. A lone sign without digits counts as no number.
TEST_F(CLoadCacheTest, LineWithoutNumberEndsTheList) {
  dir_.Write("list.txt", "a.wav,1\r\nb.wav,2\r\nc.wav\r\nd.wav,4\r\n");
  CLoadCache cache("f\\");
  EXPECT_EQ(cache.ReadListFile("list.txt", true), 2);
  EXPECT_EQ(cache.Entries().size(), 2u);
  EXPECT_EQ(cache.FindEntry(4), nullptr);
  dir_.Write("list2.txt", "x.wav, +\r\n");
  CLoadCache other;
  EXPECT_EQ(other.ReadListFile("list2.txt", true), 2);
  EXPECT_TRUE(other.Entries().empty());
}

TEST_F(CLoadCacheTest, LongLinesAreSplit) {
  // The first 255 bytes make one line, the rest "tail.wav,6" another.
  std::string first = "a.wav,5";
  // Without the split, "tail.wav,6" would be trailing text after the number 5 and entry 6 would
  // not exist.
  first.resize(255, ' ');
  dir_.Write("list.txt", first + "tail.wav,6\r\nz.wav,8\r\n");
  CLoadCache cache;
  EXPECT_EQ(cache.ReadListFile("list.txt", true), 0);
  ASSERT_EQ(cache.Entries().size(), 3u);
  EXPECT_EQ(*cache.FindEntry(5), "a.wav");
  EXPECT_EQ(*cache.FindEntry(6), "tail.wav");
  EXPECT_EQ(*cache.FindEntry(8), "z.wav");

  // A name that fills the first 255 bytes leaves them without a number: the list ends.
  dir_.Write("list2.txt", "x.wav,1\r\n" + std::string(255, 'n') + ",7\r\n");
  CLoadCache other;
  EXPECT_EQ(other.ReadListFile("list2.txt", true), 2);
  EXPECT_EQ(other.Entries().size(), 1u);
}

// The 12 behind the slash is not taken as the number, so the line ends the list like one that has
// none.
TEST_F(CLoadCacheTest, SlashEndsTheName) {
  dir_.Write("list.txt", "a.wav,1\r\nd.wav/x,12\r\n");
  CLoadCache cache;
  EXPECT_EQ(cache.ReadListFile("list.txt", true), 2);
  EXPECT_EQ(cache.Entries().size(), 1u);
}

// With false as second argument the numbers are positions counted from 0: the comment line uses
// none up, and ",40" is cut from the name and ignored. A missing file gives 1 and leaves the
// earlier entries in place.
TEST_F(CLoadCacheTest, UnnumberedListsCountEntries) {
  dir_.Write("list.txt", "a.bmp\r\n//x\r\nb.bmp,40\r\n");
  CLoadCache cache("img\\");
  EXPECT_EQ(cache.ReadListFile("list.txt", false), 0);
  EXPECT_EQ(*cache.FindEntry(0), "img\\a.bmp");
  EXPECT_EQ(*cache.FindEntry(1), "img\\b.bmp");
  EXPECT_EQ(cache.ReadListFile("missing.txt", false), 1);
  EXPECT_EQ(cache.Entries().size(), 2u);
}

class CSEPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetBaseFolder(dir_.path().string());
    // Number 3 is listed on purpose without a file behind it, to tell a missing file from an
    // unlisted number.
    dir_.Write("data/se/list.txt", "hit.wav,1\r\nstep.wav,2\r\nmissing.wav,3\r\n");
    dir_.Write("data/se/hit.wav", "RIFF-hit");
    dir_.Write("data/se/step.wav", "RIFF-step");
    backend_ = std::make_shared<CRecordingSoundBackend>();
    ASSERT_EQ(player_.Open(backend_, 65535), 0);
    player_.SetVolume(160);
  }

  // Counts logged play events, so the result starts again from zero after ClearEvents.
  int Plays(const std::string& file) const {
    int n = 0;
    for (const auto& e : backend_->Events())
      if (e.kind == EKind::kPlayEffect && e.name == "data\\se\\" + file) ++n;
    return n;
  }

  // Members are destroyed in reverse order, so the player goes first, while the backend and the
  // folder still exist.
  testsupport::TempDir dir_;
  std::shared_ptr<CRecordingSoundBackend> backend_;
  CSEPlayer player_;
};

// Effects are loaded at their first play: after Play(1) the loaded count is 1 although three are
// listed. The volume of 160 from SetUp arrives as -404.
TEST_F(CSEPlayerTest, PlaysListedEffectsAtTheEffectVolume) {
  EXPECT_EQ(player_.Play(1, false), 0);
  EXPECT_EQ(Plays("hit.wav"), 1);
  platform::SoundId hit = player_.Loader()->GetLoaded(1);
  EXPECT_EQ(backend_->VolumeOf(hit), -404);
  EXPECT_TRUE(backend_->IsEffectPlaying(hit));
  EXPECT_EQ(player_.Play(1, false), 0);
  EXPECT_EQ(backend_->LoadedCount(), 1);  // loaded once
  EXPECT_EQ(player_.Play(9, false), 0);   // not listed: silent
  EXPECT_EQ(player_.Play(3, false), 0);   // listed, file missing: silent
  EXPECT_EQ(backend_->LoadedCount(), 1);
}

TEST_F(CSEPlayerTest, VolumeReachesLoadedEffects) {
  player_.Play(1, false);
  player_.Play(2, false);
  // Drops the load and play events, so that the log holds just what SetVolume sends.
  backend_->ClearEvents();
  player_.SetVolume(-5);
  EXPECT_EQ(player_.GetVolume(), 0);
  std::vector<int> values;
  for (const auto& e : backend_->Events()) values.push_back(e.value);
  // Each loaded effect gets two values, the target plus one and then the target. Volume -5 is
  // clamped to 0, so two effects give -9999, -10000 twice; 300 is clamped to 255 and gives 1, then
  // 0.
  EXPECT_EQ(values, (std::vector<int>{-9999, -10000, -9999, -10000}));
  backend_->ClearEvents();
  player_.SetVolume(300);
  EXPECT_EQ(player_.GetVolume(), 255);
  EXPECT_EQ(backend_->Events()[0].value, 1);
  EXPECT_EQ(backend_->Events()[1].value, 0);
}

// Switching off also unloads the effects. Play still returns 0 while off but logs nothing, so the
// count stays at 1 until the player is on again and loads the file anew.
TEST_F(CSEPlayerTest, SwitchingOffStopsAndSilences) {
  player_.Play(1, true);
  platform::SoundId hit = player_.Loader()->GetLoaded(1);
  ASSERT_TRUE(backend_->IsEffectPlaying(hit));
  player_.SetEnabled(false);
  EXPECT_FALSE(backend_->IsEffectPlaying(hit));
  EXPECT_EQ(backend_->LoadedCount(), 0);
  EXPECT_EQ(player_.Play(1, false), 0);
  EXPECT_EQ(Plays("hit.wav"), 1);
  player_.SetEnabled(true);
  EXPECT_EQ(player_.Play(1, false), 0);
  EXPECT_EQ(Plays("hit.wav"), 2);
}

TEST_F(CSEPlayerTest, ReloadWaitsForPlayingEffectsUnlessForced) {
  player_.Play(2, false);
  platform::SoundId step = player_.Loader()->GetLoaded(2);
  player_.Reload(false);
  EXPECT_TRUE(backend_->IsEffectPlaying(step));
  EXPECT_EQ(backend_->LoadedCount(), 1);
  // An unforced reload keeps an effect that is still playing; once it has finished, the next one
  // unloads it.
  backend_->FinishEffect(step);
  player_.Reload(false);
  EXPECT_EQ(backend_->LoadedCount(), 0);
  player_.Play(2, false);
  player_.Reload(true);
  EXPECT_EQ(backend_->LoadedCount(), 0);
  // The list is read again.
  EXPECT_NE(player_.Loader()->FindEntry(2), nullptr);
}

TEST_F(CSEPlayerTest, MissingListLeavesEverythingSilent) {
  dir_.Write("data/se/list.txt", "");
  std::filesystem::remove(dir_.path() / "data/se/list.txt");
  // A second player is needed because the fixture's own has already read the list.
  CSEPlayer player;
  EXPECT_EQ(player.Open(backend_, 65535), 1);
  EXPECT_EQ(player.Play(1, false), 0);
  EXPECT_EQ(backend_->LoadedCount(), 0);
}

TEST_F(CSEPlayerTest, ListAndEffectsComeFromAPackedFolder) {
  // Number 5 is not in the list from SetUp, so finding it proves that the packed list was read.
  // The pack has to be written before the loose folder is removed.
  dir_.Write("data/se/list.txt", "hit.wav,5\r\n");
  ASSERT_EQ(WritePack("data\\se", PackMagic::kYanepkDx), 0);
  std::filesystem::remove_all(dir_.path() / "data/se");
  CSEPlayer player;
  ASSERT_EQ(player.Open(backend_, 65535), 0);
  EXPECT_EQ(player.Play(5, false), 0);
  EXPECT_EQ(Plays("hit.wav"), 1);
}

// After DestroyInstance the reference `a` dangles and must not be used. The next GetInstance
// builds a new player with volume 0, and the last call leaves no instance behind for other tests.
TEST(CSEPlayerSingletonTest, InstanceLivesUntilDestroyed) {
  CSEPlayer& a = CSEPlayer::GetInstance();
  a.SetVolume(12);
  EXPECT_EQ(&CSEPlayer::GetInstance(), &a);
  EXPECT_EQ(CSEPlayer::GetInstance().GetVolume(), 12);
  CSEPlayer::DestroyInstance();
  EXPECT_EQ(CSEPlayer::GetInstance().GetVolume(), 0);
  CSEPlayer::DestroyInstance();
}

}  // namespace
