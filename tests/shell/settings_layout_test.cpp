// The bytes of the five settings files as written, read back field by field by a reader of
// their own (little-endian values, a byte per bool, NUL-ended strings, the check value at
// the end) that shares no code with the writers. Every field is given a value of its own,
// and every bool is set once alone, so two fields of one size trading places fail here.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/user_store.h"
#include "shell/file.h"
#include "shell/key_thread.h"
#include "shell/settings_file.h"
#include "support/temp_dir.h"

namespace {

// The save check value as the file format has it: the reflected CRC-32 table of 0xEDB88320,
// a start value of 0, the value complemented after every whole block of eight bytes and no
// final complement; stored last, most significant byte first.
uint32_t FormatCrc(const std::string& bytes) {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  uint32_t value = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    value = table[(value ^ static_cast<uint8_t>(bytes[i])) & 0xFF] ^ (value >> 8);
    if (i % 8 == 7) value = ~value;
  }
  return value;
}

// Reads a file image front to back.
class CFileReader {
 public:
  explicit CFileReader(std::string bytes) : bytes_(std::move(bytes)) {}
  uint8_t Byte() {
    if (at_ >= bytes_.size()) {
      ADD_FAILURE() << "read past the end at " << at_;
      return 0;
    }
    return static_cast<uint8_t>(bytes_[at_++]);
  }
  int Bool() { return Byte(); }
  uint16_t U16() {
    const uint16_t lo = Byte();
    return static_cast<uint16_t>(lo | Byte() << 8);
  }
  uint32_t U32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(Byte()) << (8 * i);
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  std::string Text() {
    std::string s;
    for (uint8_t c = Byte(); c != 0 && at_ <= bytes_.size(); c = Byte()) s.push_back(static_cast<char>(c));
    return s;
  }
  // The last four bytes: the check value of everything before them.
  void ExpectCheckValueAndEnd() {
    ASSERT_EQ(at_ + 4, bytes_.size()) << "bytes left before the check value";
    const uint32_t stored = static_cast<uint32_t>(Byte()) << 24 | static_cast<uint32_t>(Byte()) << 16 |
                            static_cast<uint32_t>(Byte()) << 8 | Byte();
    EXPECT_EQ(stored, FormatCrc(bytes_.substr(0, bytes_.size() - 4)));
  }
  size_t Left() const { return bytes_.size() - at_; }

 private:
  std::string bytes_;
  size_t at_ = 0;
};

class SettingsLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetBaseFolder(dir_.path().string() + "/");
    std::filesystem::create_directories(dir_.path() / "save");
    platform::SetUserStore(platform::MakeMemoryUserStore());
  }
  CFileReader Written(const char* rel) { return CFileReader(dir_.Read(rel)); }

  testsupport::TempDir dir_;
};

// ------------------------------------------------------------------------------ main.cfg

// The bools of the main settings in file order.
std::vector<bool SGlobalConfig::*> MainBools() {
  return {&SGlobalConfig::reservedSwitch,   &SGlobalConfig::bgmWhenInactive, &SGlobalConfig::bgmOff,
          &SGlobalConfig::seOff,            &SGlobalConfig::releaseUnplayed, &SGlobalConfig::joypadEnabled,
          &SGlobalConfig::showPlayTime,     &SGlobalConfig::checkVersion,    &SGlobalConfig::setupDone,
          &SGlobalConfig::playRecordPerFloor, &SGlobalConfig::askReplaySave};
}

// Reads main.cfg and checks it against the record; bools are read into `bools` in order.
void ReadMain(CFileReader& in, const SGlobalConfig& g, std::vector<int>& bools, uint32_t stampCount) {
  EXPECT_EQ(in.U32(), 0u) << "version";
  EXPECT_EQ(in.I32(), g.registrySlot);
  EXPECT_EQ(in.I32(), g.nextRunNumber);
  EXPECT_EQ(in.I32(), g.lastRunNumber);
  bools.push_back(in.Bool());  // reserved switch
  for (int i = 0; i < 3; ++i) bools.push_back(in.Bool());  // music when inactive, music off, effects off
  EXPECT_EQ(in.I32(), g.bgmVolume);
  EXPECT_EQ(in.I32(), g.seVolume);
  EXPECT_EQ(in.I32(), g.cpuSleepMs);
  // released unplayed, joypad, play time in the title, version check, set-up done,
  // record per floor, ask before saving a replay
  for (int i = 0; i < 7; ++i) bools.push_back(in.Bool());
  EXPECT_EQ(in.I32(), g.knownVersion);
  EXPECT_EQ(in.U32(), stampCount);
}

TEST_F(SettingsLayoutTest, MainSettingsAreWrittenInTheirOrderWithTheStampsAndTheMirrorFlagAfterThem) {
  SGlobalConfig g;
  g.FilePath = kMainConfigPath;
  g.registrySlot = 7;
  g.nextRunNumber = 1002;
  g.lastRunNumber = 1003;
  g.bgmVolume = 1004;
  g.seVolume = 1005;
  g.cpuSleepMs = 1006;
  g.knownVersion = 1007;
  g.ResumeStamps[3] = {true, 0x11223344};
  g.ResumeStamps[0x10002] = {false, -5};
  const auto bools = MainBools();
  for (size_t alone = 0; alone <= bools.size(); ++alone) {
    SCOPED_TRACE(alone);
    // Pass `bools.size()` has every bool false.
    for (size_t i = 0; i < bools.size(); ++i) g.*bools[i] = i == alone;
    ASSERT_EQ(g.Save(), 0);
    CFileReader in = Written("save/main.cfg");
    std::vector<int> read;
    ReadMain(in, g, read, 2);
    ASSERT_EQ(read.size(), bools.size());
    for (size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i], i == alone ? 1 : 0) << "bool " << i;
    // The stamps in key order: key, pending byte, stamp.
    EXPECT_EQ(in.U32(), 3u);
    EXPECT_EQ(in.Bool(), 1);
    EXPECT_EQ(in.I32(), 0x11223344);
    EXPECT_EQ(in.U32(), 0x10002u);
    EXPECT_EQ(in.Bool(), 0);
    EXPECT_EQ(in.I32(), -5);
    EXPECT_EQ(in.Bool(), g.registryFailed ? 1 : 0);
    in.ExpectCheckValueAndEnd();
  }
}

// ---------------------------------------------------------------------------- graphic.cfg

TEST_F(SettingsLayoutTest, DrawingSettingsAreWrittenInTheirOrder) {
  SGraphicConfig g;
  g.FilePath = kGraphicConfigPath;
  g.windowWidth = 1001;
  g.windowX = 1002;
  g.windowY = 1003;
  g.fixedFont = "fixed";
  g.normalFont = "normal";
  g.statusFont = "status";
  g.fontHeight = 55;  // run-time metrics are never stored
  g.charWidth = 66;
  const std::vector<bool SGraphicConfig::*> bools = {
      &SGraphicConfig::doubleSize,          &SGraphicConfig::fullScreen,      &SGraphicConfig::menuBackgroundMoves,
      &SGraphicConfig::menuTransparent,     &SGraphicConfig::passageShadowFade, &SGraphicConfig::smoothText,
      &SGraphicConfig::textShadow};
  for (size_t alone = 0; alone <= bools.size(); ++alone) {
    SCOPED_TRACE(alone);
    for (size_t i = 0; i < bools.size(); ++i) g.*bools[i] = i == alone;
    ASSERT_EQ(g.Save(), 0);
    CFileReader in = Written("save/graphic.cfg");
    EXPECT_EQ(in.U32(), 0u) << "version";
    std::vector<int> read;
    for (int i = 0; i < 2; ++i) read.push_back(in.Bool());  // double size, full screen
    EXPECT_EQ(in.I32(), 1001);
    EXPECT_EQ(in.I32(), 1002);
    EXPECT_EQ(in.I32(), 1003);
    // menu background moves, transparent menus, shadow fade, smooth text, text shadow
    for (int i = 0; i < 5; ++i) read.push_back(in.Bool());
    for (size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i], i == alone ? 1 : 0) << "bool " << i;
    EXPECT_EQ(in.Text(), "fixed");
    EXPECT_EQ(in.Text(), "normal");
    EXPECT_EQ(in.Text(), "status");
    in.ExpectCheckValueAndEnd();
  }
}

// ------------------------------------------------------------------------------- game.cfg

TEST_F(SettingsLayoutTest, GameSettingsAreWrittenInTheirOrderWithTheMenuKeysAfterTheRecord) {
  SGameConfig g;
  g.FilePath = kGameConfigPath;
  g.hiddenCursorReset = 1001;
  g.messageHistory = 1002;
  g.doubleSpeed = 1003;
  g.keyRepeatSpeed = {11, 12};
  g.moveSpeed = {1011, 1021};
  g.dashSpeed = {1012, 1022};
  g.messageFeed = {1013, 1023};
  g.messageScroll = {1014, 1024};
  g.itemMenuMode = 0x01020304;
  // The record's bools in file order, then the three after the record.
  const std::vector<bool SGameConfig::*> bools = {
      &SGameConfig::memoOnlyWeapons,    &SGameConfig::twoLineItemMenu,    &SGameConfig::simpleMenuStatus,
      &SGameConfig::alwaysOpenTrigger,  &SGameConfig::rememberTriggerCursor, &SGameConfig::allyHpBar,
      &SGameConfig::damagePopup,        &SGameConfig::largePopupDigits,   &SGameConfig::popupWithoutMessage,
      &SGameConfig::noMagicGainMessage, &SGameConfig::noExpGainMessage,   &SGameConfig::holdLevelUpBonus,
      &SGameConfig::showCursorFromStart, &SGameConfig::useOnTop,          &SGameConfig::secondRowCursor,
      &SGameConfig::onlyWithTwoLines};
  for (size_t alone = 0; alone <= bools.size(); ++alone) {
    SCOPED_TRACE(alone);
    SGameConfig copy = g;  // the save corrects the record in memory; each pass starts afresh
    for (size_t i = 0; i < bools.size(); ++i) copy.*bools[i] = i == alone;
    ASSERT_EQ(copy.Save(), 0);
    CFileReader in = Written("save/game.cfg");
    EXPECT_EQ(in.U32(), 2u) << "version";
    std::vector<int> read;
    for (int i = 0; i < 13; ++i) read.push_back(in.Bool());
    EXPECT_EQ(in.I32(), 1001) << "cursor reset";
    EXPECT_EQ(in.I32(), 1002) << "message history";
    EXPECT_EQ(in.I32(), 1003) << "double speed";
    for (int mode = 0; mode < 2; ++mode) {
      SCOPED_TRACE(mode);
      EXPECT_EQ(in.Byte(), 11 + mode) << "key repeat";
      EXPECT_EQ(in.I32(), 1011 + 10 * mode) << "move";
      EXPECT_EQ(in.I32(), 1012 + 10 * mode) << "dash";
      EXPECT_EQ(in.I32(), 1013 + 10 * mode) << "message feed";
      EXPECT_EQ(in.I32(), 1014 + 10 * mode) << "message scroll";
    }
    EXPECT_EQ(in.U32(), 0x01020304u) << "item menu keys";
    for (int i = 0; i < 3; ++i) read.push_back(in.Bool());
    ASSERT_EQ(read.size(), bools.size());
    for (size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i], i == alone ? 1 : 0) << "bool " << i;
    in.ExpectCheckValueAndEnd();
  }
}

// ------------------------------------------------------------------------------- rule.cfg

TEST_F(SettingsLayoutTest, RuleFileIsWrittenInItsOrderWithTheSetsAscendingAndTheGainRateLast) {
  for (int alone = 0; alone <= 2; ++alone) {
    SCOPED_TRACE(alone);
    SSpecialRule r;
    r.rulesEnabled = alone == 0;
    r.deleteHouseItems = alone == 1;
    r.monsterSkillRate = 1001;
    r.itemDropRate = 99;
    r.monsterLevelAdd = 1003;
    r.magicGainRate = 77;
    r.forbiddenKinds = {15, 2, 9};
    r.forbiddenItems = {0x0304, 0x0102};
    ASSERT_EQ(r.Save(""), 0);
    CFileReader in = Written("save/rule.cfg");
    EXPECT_EQ(in.U32(), 1u) << "version";
    EXPECT_EQ(in.Bool(), alone == 0 ? 1 : 0) << "rules enabled";
    EXPECT_EQ(in.I32(), 1001);
    EXPECT_EQ(in.I32(), 99);
    EXPECT_EQ(in.I32(), 1003);
    EXPECT_EQ(in.Bool(), alone == 1 ? 1 : 0) << "house items deleted";
    EXPECT_EQ(in.U32(), 3u);
    EXPECT_EQ(in.U16(), 2);
    EXPECT_EQ(in.U16(), 9);
    EXPECT_EQ(in.U16(), 15);
    EXPECT_EQ(in.U32(), 2u);
    EXPECT_EQ(in.U16(), 0x0102);
    EXPECT_EQ(in.U16(), 0x0304);
    EXPECT_EQ(in.U32(), 77u) << "magic gain rate";
    in.ExpectCheckValueAndEnd();
  }
}

// -------------------------------------------------------------------------------- key.cfg

TEST_F(SettingsLayoutTest, KeyFileHoldsItsCountAndSumThenEveryBindingAsCommandDeviceCode) {
  const std::vector<CKeyThread::SConfigData> list = {{3, 0, 0x1E}, {14, 1, 9}, {0, 0, 0x2C}, {2, 1, 4}};
  CKeyThread keys("save\\key.cfg", nullptr, nullptr);
  keys.SetBindings(list);
  ASSERT_EQ(keys.Save(), 0);
  CFileReader in = Written("save/key.cfg");
  const uint32_t header = in.U32();
  uint32_t sum = 0;
  for (const auto& b : list)
    for (int32_t v : {b.command, b.device, b.code})
      sum += (static_cast<uint32_t>(v) & 0xFFFF) + (static_cast<uint32_t>(v) >> 16);
  EXPECT_EQ(header >> 16, list.size()) << "record count";
  EXPECT_EQ(header & 0xFFFF, sum & 0xFFFF) << "sum of the halves";
  for (const auto& b : list) {
    EXPECT_EQ(in.I32(), b.command);
    EXPECT_EQ(in.I32(), b.device);
    EXPECT_EQ(in.I32(), b.code);
  }
  EXPECT_EQ(in.Left(), 0u);
}

}  // namespace
