/*
 * Checks key and pad input against scripted devices, a headless message box and a config file in a
 * temporary folder. A typical test prepares the file or the devices, builds the object, polls
 * GetInputMask and compares the mask, the binding list, the file bytes or the boxes shown. A poll
 * stands for one frame and changes state: it advances the repeat, ends suppression and picks up
 * the key in configuration mode. The number and order of polls are therefore part of what is
 * tested, and an extra one shifts the expected results.
 */
#include "shell/key_thread.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/input_devices.h"
#include "platform/message_box.h"
#include "platform/scan_codes.h"
#include "platform/sjis.h"
#include "shell/file.h"
#include "support/temp_dir.h"

namespace {

using SConfigData = CKeyThread::SConfigData;

std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Reads four bytes, lowest first, so 2C 00 00 00 gives 44. Each char goes through uint8_t because
// a signed char of 0x80 or more would spread its sign bits over the result; the top byte is
// widened to uint32_t before the shift to keep it out of the int sign bit. The caller must make
// sure that at + 3 lies inside the string.
uint32_t U32At(const std::string& s, size_t at) {
  return static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8) |
         (static_cast<uint8_t>(s[at + 2]) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24);
}

class CKeyThreadTest : public ::testing::Test {
 protected:
  // The save folder has to exist before Make, since saving into a missing folder fails and shows a
  // box. One pad is attached by default; tests about pad numbers or quiet input change the count
  // themselves.
  void SetUp() override {
    SetBaseFolder(dir_.path().string());
    std::filesystem::create_directories(dir_.path() / "save");
    input_ = std::make_shared<platform::CScriptedInput>();
    input_->SetPadCount(1);
    boxes_ = std::make_shared<platform::CHeadlessMessageBox>();
    platform::SetMessageBox(boxes_);
  }

  // The message box is set globally, so it is reset here to keep one test's recorder from
  // outliving the test.
  void TearDown() override { platform::SetMessageBox(nullptr); }

  // Init reads the config file, writing the defaults when there is none, so a test that wants its
  // own file must write it first. Tests that check Load's return code construct the object
  // directly instead. The one scripted object serves as both input arguments.
  std::unique_ptr<CKeyThread> Make() {
    auto keys = std::make_unique<CKeyThread>("save\\key.cfg", input_, input_);
    keys->Init();
    return keys;
  }

  // Polls `frames` times and returns the frames (0-based) on which `bit` was set.
  static std::vector<int> FiringFrames(CKeyThread& keys, int bit, int frames) {
    // Every pass polls, whether or not the bit is set, so frame 0 is the first poll after the call
    // and the repeat keeps its count from any earlier polls.
    std::vector<int> fired;
    for (int f = 0; f < frames; ++f) {
      if (keys.GetInputMask() & (1u << bit)) fired.push_back(f);
    }
    return fired;
  }

  // Releases everything and polls once, so the start-up suppression is over.
  static void Settle(CKeyThread& keys) { keys.GetInputMask(); }

  std::string ConfigFile() const { return dir_.Read("save/key.cfg"); }

  testsupport::TempDir dir_;
  std::shared_ptr<platform::CScriptedInput> input_;
  std::shared_ptr<platform::CHeadlessMessageBox> boxes_;
};

TEST_F(CKeyThreadTest, FirstStartWritesTheDefaultFile) {
  auto keys = Make();
  std::string file = ConfigFile();
  // Four bytes of sum and 30 records of 12 bytes make 364. This is an ASSERT because the reads
  // below index into the string.
  ASSERT_EQ(file.size(), 364u);
  EXPECT_EQ(U32At(file, 0), 0x001E061Eu);
  // Keyboard then pad record for each command.
  EXPECT_EQ(U32At(file, 4), 0u);
  EXPECT_EQ(U32At(file, 8), 0u);
  // A record is command, device, code: bytes 4 to 15 say command 0, device 0 (keyboard), code 44,
  // and bytes 16 to 27 say command 0, device 1 (pad), code 4.
  EXPECT_EQ(U32At(file, 12), 44u);
  EXPECT_EQ(U32At(file, 16), 0u);
  EXPECT_EQ(U32At(file, 20), 1u);
  EXPECT_EQ(U32At(file, 24), 4u);
  EXPECT_EQ(keys->GetBindings(), CKeyThread::DefaultBindings());
  EXPECT_EQ(keys->GetBoundCode(10, false), 200);
  EXPECT_EQ(keys->GetBoundCode(12, true), 1);
  // Command 15 has no keyboard record, which reads as -1, though numpad 7 still sets its bit
  // without a binding.
  EXPECT_EQ(keys->GetBoundCode(15, false), -1);
}

TEST_F(CKeyThreadTest, FileWithoutLookCommandGainsItsDefaults) {
  std::vector<SConfigData> list = CKeyThread::DefaultBindings();
  list.resize(28);  // drops both records of command 14
  list[0].code = 16;  // command 0 on Q
  dir_.Write("save/key.cfg", Bytes(CKeyThread::Encode(list)));
  auto keys = Make();
  const auto& loaded = keys->GetBindings();
  // The 28 records read are kept, including the changed one, and the two missing ones are
  // appended, which puts them at indexes 28 and 29.
  ASSERT_EQ(loaded.size(), 30u);
  EXPECT_EQ(loaded[28], (SConfigData{14, 0, 38}));
  EXPECT_EQ(loaded[29], (SConfigData{14, 1, 14}));
  EXPECT_EQ(keys->GetBoundCode(0, false), 16);

  // And the bindings follow the file: Q fires command 0, Z no longer does.
  Settle(*keys);
  input_->SetKey(platform::scan::kQ, true);
  EXPECT_EQ(keys->GetInputMask() & 1u, 1u);
  input_->SetKey(platform::scan::kQ, false);
  input_->SetKey(platform::scan::kZ, true);
  EXPECT_EQ(keys->GetInputMask() & 1u, 0u);
  input_->SetKey(platform::scan::kL, true);
  EXPECT_NE(keys->GetInputMask() & (1u << 14), 0u);
}

// The return code tells how far Load got: 1 without a file, 2 when even the sum is cut short, 3
// when the records lack a byte. In these cases the list set beforehand survives, unlike after a
// wrong sum.
TEST_F(CKeyThreadTest, ShortFilesAreRefusedAndKeepTheList) {
  CKeyThread keys("save\\key.cfg", input_, input_);
  keys.SetBindings({{3, 0, 30}});
  EXPECT_EQ(keys.Load(), 1);  // no file
  dir_.Write("save/key.cfg", std::string("\x1e\x00", 2));
  EXPECT_EQ(keys.Load(), 2);
  std::string bytes = Bytes(CKeyThread::Encode(CKeyThread::DefaultBindings()));
  dir_.Write("save/key.cfg", bytes.substr(0, bytes.size() - 1));
  EXPECT_EQ(keys.Load(), 3);
  EXPECT_EQ(keys.GetBindings(), (std::vector<SConfigData>{{3, 0, 30}}));
  EXPECT_EQ(boxes_->ShownCount(), 0u);  // a missing or short file is not worth a box
}

TEST_F(CKeyThreadTest, WrongSumRestoresAndSavesTheDefaults) {
  std::vector<SConfigData> list = CKeyThread::DefaultBindings();
  list[0].code = 16;
  std::string bytes = Bytes(CKeyThread::Encode(list));
  // Flipping one bit of the stored sum leaves the length right and the records intact, so only the
  // sum check can reject the file.
  bytes[0] = static_cast<char>(bytes[0] ^ 0x01);
  dir_.Write("save/key.cfg", bytes);

  CKeyThread keys("save\\key.cfg", input_, input_);
  keys.SetBindings({{3, 0, 30}});
  EXPECT_EQ(keys.Load(), 4);
  // Neither the file's command 0 on code 16 nor the list set beforehand survives a wrong sum: the
  // defaults replace both, in memory and on disk.
  EXPECT_EQ(keys.GetBindings(), CKeyThread::DefaultBindings());
  ASSERT_EQ(boxes_->ShownCount(), 1u);
  EXPECT_EQ(boxes_->Shown()[0].text, SJ("キーコンフィグファイルの読み込みに失敗しました。"));
  EXPECT_EQ(boxes_->Shown()[0].caption, SJ("エラー"));
  EXPECT_EQ(ConfigFile(), Bytes(CKeyThread::Encode(CKeyThread::DefaultBindings())));
}

TEST_F(CKeyThreadTest, DamagedFileAtStartUpIsReplacedByTheDefaults) {
  std::string bytes = Bytes(CKeyThread::Encode(CKeyThread::DefaultBindings()));
  bytes[24] = 9;  // pad code of command 0 changed behind the sum's back
  dir_.Write("save/key.cfg", bytes);
  auto keys = Make();
  EXPECT_EQ(boxes_->ShownCount(), 1u);
  EXPECT_EQ(keys->GetBindings(), CKeyThread::DefaultBindings());
  EXPECT_EQ(ConfigFile(), Bytes(CKeyThread::Encode(CKeyThread::DefaultBindings())));
  // The game still has its controls.
  Settle(*keys);
  keys->SetAllRepeat(0);
  input_->SetKey(platform::scan::kZ, true);
  EXPECT_EQ(keys->GetInputMask(), 1u);
}

// LoadIfEmpty leaves a list with even one record untouched, while Reload replaces it whatever it
// holds.
TEST_F(CKeyThreadTest, LoadIfEmptyOnlyFillsAnEmptyList) {
  std::vector<SConfigData> list = CKeyThread::DefaultBindings();
  list[0].code = 16;
  dir_.Write("save/key.cfg", Bytes(CKeyThread::Encode(list)));
  CKeyThread keys("save\\key.cfg", input_, input_);
  keys.SetBindings({{3, 0, 30}});
  keys.LoadIfEmpty();
  EXPECT_EQ(keys.GetBindings().size(), 1u);
  keys.SetBindings({});
  keys.LoadIfEmpty();
  EXPECT_EQ(keys.GetBindings(), list);
  keys.SetBindings({{3, 0, 30}});
  EXPECT_EQ(keys.Reload(), 0);
  EXPECT_EQ(keys.GetBindings(), list);
}

TEST_F(CKeyThreadTest, RecordsNamingNoDeviceOrKeyAreSkipped) {
  std::vector<SConfigData> list = CKeyThread::DefaultBindings();
  list.push_back({2, 2, 30});    // no such device
  list.push_back({2, 0, 256});   // no such key
  list.push_back({2, 0, -1});
  list.push_back({20, 0, 30});   // a command that binds nothing stays in the list
  // Encode computes the sum over the odd records too, so the file passes the sum check and Load
  // has to filter them one by one. Of the four added records only the one for command 20 remains.
  dir_.Write("save/key.cfg", Bytes(CKeyThread::Encode(list)));
  CKeyThread keys("save\\key.cfg", input_, input_);
  ASSERT_EQ(keys.Load(), 0);
  std::vector<SConfigData> expected = CKeyThread::DefaultBindings();
  expected.push_back({20, 0, 30});
  EXPECT_EQ(keys.GetBindings(), expected);
}

TEST_F(CKeyThreadTest, SavingAnEmptyListLeavesTheFileAlone) {
  auto keys = Make();
  std::string before = ConfigFile();
  keys->SetBindings({});
  // Refusing an empty list returns 2 without a box, so a cleared list cannot wipe the player's
  // file. One record then gives 4 + 12 = 16 bytes.
  EXPECT_EQ(keys->Save(), 2);
  EXPECT_EQ(ConfigFile(), before);
  EXPECT_EQ(boxes_->ShownCount(), 0u);
  keys->SetBindings({{1, 0, 16}});
  EXPECT_EQ(keys->Save(), 0);
  EXPECT_EQ(ConfigFile().size(), 16u);
}

TEST_F(CKeyThreadTest, SaveReplacesTheFileByRenamingANewOne) {
  // A second name for the old file keeps its bytes only when the save renames a new file
  // over the target instead of rewriting it in place.
  auto keys = Make();
  const std::string before = ConfigFile();
  std::filesystem::create_hard_link(dir_.path() / "save" / "key.cfg", dir_.path() / "save" / "key.old");
  keys->SetBindings({{1, 0, 16}});
  ASSERT_EQ(keys->Save(), 0);
  EXPECT_EQ(ConfigFile(), Bytes(CKeyThread::Encode({{1, 0, 16}})));
  EXPECT_EQ(dir_.Read("save/key.old"), before);
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_.path() / "save")) entries += e.is_regular_file();
  // The two entries are key.cfg and its second name key.old.
  EXPECT_EQ(entries, 2u) << "no temporary file is left behind";
}

TEST_F(CKeyThreadTest, SaveIntoAMissingFolderFails) {
  CKeyThread keys("nowhere\\key.cfg", input_, input_);
  keys.SetDefaultBindings();
  EXPECT_EQ(keys.Save(), 1);
  ASSERT_EQ(boxes_->ShownCount(), 1u);
  EXPECT_EQ(boxes_->Shown()[0].text, SJ("キーコンフィグファイルの保存に失敗しました。"));
}

TEST_F(CKeyThreadTest, HeldKeyAtStartWaitsForItsRelease) {
  input_->SetKey(platform::scan::kZ, true);
  auto keys = Make();
  // With repeat 0 a held button fires on every frame, so the zeros below can come only from the
  // start-up suppression and not from a repeat delay.
  keys->SetAllRepeat(0);
  EXPECT_EQ(keys->GetInputMask(), 0u);
  EXPECT_EQ(keys->GetInputMask(), 0u);
  input_->SetKey(platform::scan::kZ, false);
  // The release must be seen by a poll; without this one the key would look held throughout and
  // stay suppressed.
  EXPECT_EQ(keys->GetInputMask(), 0u);
  input_->SetKey(platform::scan::kZ, true);
  EXPECT_EQ(keys->GetInputMask(), 1u);
}

// One held-button case: the repeat value for command 0, the speed setting, and the frames out of
// 70 on which the button must fire.
struct SRepeatCase {
  int repeat;
  int speed;
  std::vector<int> frames;
};

class CKeyThreadRepeatTest : public CKeyThreadTest,
                             public ::testing::WithParamInterface<SRepeatCase> {};

TEST_P(CKeyThreadRepeatTest, HeldButtonFiresOnTheseFrames) {
  const SRepeatCase& c = GetParam();
  auto keys = Make();
  Settle(*keys);
  keys->SetRepeat(0, c.repeat);
  keys->SetSpeed(c.speed);
  input_->SetKey(platform::scan::kZ, true);
  EXPECT_EQ(FiringFrames(*keys, 0, 70), c.frames);
}

// Frame 0 is the press itself; the repeats then run from `from` in steps of `step`, stopping
// before `below`. Every(25, 4, 70) gives 0, 25, 29 and so on up to 69.
std::vector<int> Every(int from, int step, int below) {
  std::vector<int> v = {0};
  for (int f = from; f < below; f += step) v.push_back(f);
  return v;
}

std::vector<int> AllFrames(int below) {
  std::vector<int> v;
  for (int f = 0; f < below; ++f) v.push_back(f);
  return v;
}

// The expected frames fit a delay D of half, one or two times the repeat value for speeds 0, 1 and
// 2, with the first repeat at D + 1 and a step of D / 8 + 1. Repeat 24 at speed 2 gives D = 48, so
// 49 and then every 7. Repeat 128 means a single firing: at speed 0 the same sum would give a
// repeat at frame 65, inside the 70 polled.
INSTANTIATE_TEST_SUITE_P(Speeds, CKeyThreadRepeatTest,
                         ::testing::Values(SRepeatCase{24, 1, Every(25, 4, 70)},
                                           SRepeatCase{24, 0, Every(13, 2, 70)},
                                           SRepeatCase{24, 2, Every(49, 7, 70)},
                                           SRepeatCase{0, 1, AllFrames(70)},
                                           SRepeatCase{0, 2, AllFrames(70)},
                                           SRepeatCase{128, 0, {0}},
                                           SRepeatCase{128, 2, {0}}));

TEST_F(CKeyThreadTest, ReleaseRestartsTheRepeat) {
  auto keys = Make();
  Settle(*keys);
  keys->SetRepeat(0, 8);
  input_->SetKey(platform::scan::kZ, true);
  // A shorter repeat value also shortens the step: 8 gives the first repeat at frame 9 and the
  // next one 2 frames later.
  EXPECT_EQ(FiringFrames(*keys, 0, 12), (std::vector<int>{0, 9, 11}));
  input_->SetKey(platform::scan::kZ, false);
  // This poll lets the object see the release; the next press then counts from frame 0 again.
  EXPECT_EQ(keys->GetInputMask(), 0u);
  input_->SetKey(platform::scan::kZ, true);
  EXPECT_EQ(FiringFrames(*keys, 0, 10), (std::vector<int>{0, 9}));
}

TEST_F(CKeyThreadTest, MaskCarriesTheApplicationKeysInBits20To23) {
  auto keys = Make();
  Settle(*keys);
  keys->SetAllRepeat(24);
  struct SCase {
    int code;
    uint32_t bit;
  };
  // Both Alt keys share bit 20. Numpad 7 and 8 set bits 15 and 10, the same bits that commands
  // use, without standing in the default binding list.
  for (SCase c : {SCase{platform::scan::kLMenu, 20}, SCase{platform::scan::kRMenu, 20},
                  SCase{platform::scan::kReturn, 21}, SCase{platform::scan::kF1, 22},
                  SCase{platform::scan::kTab, 23}, SCase{platform::scan::kEscape, 19},
                  SCase{platform::scan::kNumpad7, 15}, SCase{platform::scan::kNumpad8, 10}}) {
    SCOPED_TRACE(c.code);
    input_->SetKey(c.code, true);
    EXPECT_EQ(keys->GetInputMask(), 1u << c.bit);
    input_->SetKey(c.code, false);
    EXPECT_EQ(keys->GetInputMask(), 0u);
  }
  // Alt is raw: every frame while held. Enter, F1 and Tab fire once per press.
  input_->SetKey(platform::scan::kLMenu, true);
  input_->SetKey(platform::scan::kReturn, true);
  input_->SetKey(platform::scan::kF1, true);
  input_->SetKey(platform::scan::kTab, true);
  EXPECT_EQ(keys->GetInputMask(), 0xF00000u);
  // Forty polls reach past frame 25, where a normal button with repeat 24 would fire again, so
  // this shows that Enter, F1 and Tab do not repeat.
  for (int f = 0; f < 40; ++f) ASSERT_EQ(keys->GetInputMask(), 0x100000u) << f;
  EXPECT_EQ(keys->GetInputMask() >> 24, 0u);
}

TEST_F(CKeyThreadTest, SuppressedButtonWaitsForRelease) {
  auto keys = Make();
  Settle(*keys);
  keys->SetAllRepeat(128);
  input_->SetKey(platform::scan::kX, true);
  EXPECT_EQ(keys->GetInputMask(), 2u);
  // SuppressButton takes a bit number, SuppressButtons below takes a mask: 1 and 2u both mean
  // command 1.
  keys->SuppressButton(1);
  EXPECT_EQ(keys->GetInputMask(), 0u);
  input_->SetKey(platform::scan::kX, false);
  EXPECT_EQ(keys->GetInputMask(), 0u);
  input_->SetKey(platform::scan::kX, true);
  EXPECT_EQ(keys->GetInputMask(), 2u);
  // Suppressing a button that is up only lasts until the next poll.
  input_->SetKey(platform::scan::kX, false);
  keys->GetInputMask();
  keys->SuppressButtons(2u);
  keys->GetInputMask();
  input_->SetKey(platform::scan::kX, true);
  EXPECT_EQ(keys->GetInputMask(), 2u);
}

TEST_F(CKeyThreadTest, PadDrivesButtonsUnlessSwitchedOff) {
  auto keys = Make();
  Settle(*keys);
  keys->SetAllRepeat(0);
  // Pad codes from 4 up are the buttons, so button n has code n + 4; the codes below 4 are left to
  // directions.
  input_->SetPadButton(0, 1, true);  // pad code 5: command 1
  EXPECT_EQ(keys->GetInputMask(), 2u);
  input_->SetPadButton(0, 1, false);
  input_->SetPadAxes(0, 0, -30000);  // stick up
  EXPECT_EQ(keys->GetInputMask(), 1u << 10);
  keys->EnablePad(false);
  EXPECT_EQ(keys->GetInputMask(), 0u);
  keys->EnablePad(true);
  // The stick was held all along and fires again at once: switching the pad back on does not ask
  // for a release first.
  EXPECT_EQ(keys->GetInputMask(), 1u << 10);
}

// The pad number is settled when the object is built, so the second count needs a new object.
TEST_F(CKeyThreadTest, NoPadZeroMeansPadOne) {
  input_->SetPadCount(0);
  auto keys = Make();
  EXPECT_EQ(keys->GetPadNumber(), 1);
  input_->SetPadCount(2);
  auto again = Make();
  EXPECT_EQ(again->GetPadNumber(), 0);
}

TEST_F(CKeyThreadTest, KeyConfigRefusesReservedKeysAndTakesAFreeOne) {
  auto keys = Make();
  Settle(*keys);
  keys->BeginKeyConfig(0, false);
  EXPECT_EQ(keys->GetBoundCode(0, false), -1);  // taken away while configuring
  for (int code : {platform::scan::kEscape, platform::scan::kTab, platform::scan::kLMenu,
                   platform::scan::kNumpad4}) {
    input_->SetKey(code, true);
    // While configuring, the mask stays 0 even for Escape and Tab, which otherwise set bits 19 and
    // 23, so a key tried here triggers nothing in the game.
    EXPECT_EQ(keys->GetInputMask(), 0u);
    input_->SetKey(code, false);
    keys->GetInputMask();
    EXPECT_TRUE(keys->IsKeyConfigMode()) << code;
  }
  input_->SetKey(platform::scan::kQ, true);
  // The accepted key is swallowed as well: Q ends the mode in this poll but does not fire command
  // 0.
  EXPECT_EQ(keys->GetInputMask(), 0u);
  EXPECT_FALSE(keys->IsKeyConfigMode());
  EXPECT_EQ(keys->GetBoundCode(0, false), platform::scan::kQ);
  EXPECT_EQ(keys->GetConfigCommand(), -1);
  // The record removed by BeginKeyConfig is back with its new code, so the count returns to 30.
  EXPECT_EQ(keys->GetBindings().size(), 30u);
}

TEST_F(CKeyThreadTest, KeyConfigSwapsWithTheCommandThatHadTheKey) {
  auto keys = Make();
  Settle(*keys);
  keys->BeginKeyConfig(0, false);          // Z
  input_->SetKey(platform::scan::kX, true);  // X belongs to command 1
  keys->GetInputMask();
  EXPECT_EQ(keys->GetBoundCode(0, false), platform::scan::kX);
  // Command 1 receives the key that command 0 gave up, so no command is left unbound and no key is
  // bound twice.
  EXPECT_EQ(keys->GetBoundCode(1, false), platform::scan::kZ);
  EXPECT_EQ(keys->GetBindings().size(), 30u);
}

TEST_F(CKeyThreadTest, PadPushCancelsKeyboardConfigAndRestoresTheBinding) {
  auto keys = Make();
  Settle(*keys);
  keys->BeginKeyConfig(2, false);  // C
  // The pad button only cancels; it is not taken as a binding, and command 2 gets back the record
  // removed at the start.
  input_->SetPadButton(0, 3, true);
  keys->GetInputMask();
  EXPECT_FALSE(keys->IsKeyConfigMode());
  EXPECT_EQ(keys->GetBoundCode(2, false), platform::scan::kC);
  EXPECT_EQ(keys->GetBindings().size(), 30u);
}

TEST_F(CKeyThreadTest, PadConfigTakesAPadCode) {
  auto keys = Make();
  Settle(*keys);
  keys->BeginKeyConfig(0, true);
  input_->SetPadButton(0, 11, true);  // pad code 15
  keys->GetInputMask();
  EXPECT_EQ(keys->GetBoundCode(0, true), 15);
  // The list changes at once; the bindings when applied.
  keys->ApplyBindings();
  input_->SetPadButton(0, 11, false);
  keys->SetAllRepeat(0);
  // Polls once with the button up, so that the next press is a fresh one under the applied
  // bindings.
  keys->GetInputMask();
  input_->SetPadButton(0, 11, true);
  EXPECT_EQ(keys->GetInputMask(), 1u);
}

TEST_F(CKeyThreadTest, KeyNames) {
  EXPECT_EQ(CKeyThread::GetKeyName(52), SJ("不明"));
  EXPECT_EQ(CKeyThread::GetKeyName(1), SJ("不明"));
  EXPECT_EQ(CKeyThread::GetKeyName(0), SJ("不明"));
  EXPECT_EQ(CKeyThread::GetKeyName(-4), SJ("不明"));
  // Codes from 256 up name pad codes: 256 + 4 is button 0 and 275 = 256 + 19 is button 15, the
  // last with a name.
  EXPECT_EQ(CKeyThread::GetKeyName(256 + 4), SJ("Pad ０"));
  EXPECT_EQ(CKeyThread::GetKeyName(275), SJ("Pad １５"));
  EXPECT_EQ(CKeyThread::GetKeyName(276), SJ("不明"));
  // The trailing space belongs to the name.
  EXPECT_EQ(CKeyThread::GetKeyName(15), SJ("Tab "));
  EXPECT_EQ(CKeyThread::GetKeyName(200), SJ("↑"));
}

TEST_F(CKeyThreadTest, ReservedKeys) {
  auto keys = Make();
  for (int code : {79, 80, 81, 75, 77, 71, 72, 73, 56, 184, 28, 1, 59, 15, 123, 121, 112, 219,
                   220, 221, 183}) {
    EXPECT_TRUE(keys->IsReservedKey(code)) << code;
  }
  EXPECT_FALSE(keys->IsReservedKey(platform::scan::kZ));
  EXPECT_FALSE(keys->IsReservedKey(76));  // numpad 5 is free
}

}  // namespace

namespace {

TEST_F(CKeyThreadTest, InputIsQuietOnlyWithNothingHeldAndNoPadAttached) {
  input_->SetPadCount(0);
  auto keys = Make();
  Settle(*keys);
  EXPECT_TRUE(keys->IsInputQuiet());
  // Any key held counts, bound to a command or not: the frames must follow their ticks.
  for (int code : {0x2C, 0xC8, 0x3B}) {
    SCOPED_TRACE(code);
    input_->SetKey(code, true);
    keys->GetInputMask();
    EXPECT_FALSE(keys->IsInputQuiet());
    input_->SetKey(code, false);
    keys->GetInputMask();
    EXPECT_TRUE(keys->IsInputQuiet());
  }
  // A pad's presses come unannounced: an attached pad is read at every tick.
  input_->SetPadCount(1);
  // The test polls after each change of keys or pads before asking, so that the answer reflects
  // the new device state.
  keys->GetInputMask();
  EXPECT_FALSE(keys->IsInputQuiet());
  keys->EnablePad(false);
  keys->GetInputMask();
  EXPECT_TRUE(keys->IsInputQuiet()) << "unless the player switched pads off";
}

}  // namespace
