#include "shell/settings_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/message_box.h"
#include "platform/sjis.h"
#include "platform/user_store.h"
#include "shell/archive.h"
#include "shell/check_value.h"
#include "shell/file.h"
#include "support/temp_dir.h"

namespace {

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetBaseFolder(dir_.path().string());
    std::filesystem::create_directories(dir_.path() / "save");
    platform::SetUserStore(platform::MakeMemoryUserStore());
  }

  // Flips one bit of the byte at `at` of a file in the temp folder.
  void FlipByte(const std::string& rel, size_t at) {
    std::string bytes = dir_.Read(rel);
    ASSERT_LT(at, bytes.size());
    bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
    dir_.Write(rel, bytes);
  }

  // Builds a settings file by hand: version, body from `fill`, check value.
  template <class Fill>
  void WriteFramed(const std::string& rel, uint32_t version, Fill fill) {
    CSerialize ar;
    ar.Serialize(version);
    fill(ar);
    AppendSaveCrc(ar.GetBuffer());
    dir_.Write(rel, std::string(ar.GetBuffer().begin(), ar.GetBuffer().end()));
  }

  testsupport::TempDir dir_;
};

TEST_F(SettingsFileTest, DefaultsAreWrittenAndReadBack) {
  SGlobalConfig global;
  global.FilePath = kMainConfigPath;
  ASSERT_EQ(global.Save(), 0);
  SGraphicConfig graphic;
  graphic.FilePath = kGraphicConfigPath;
  ASSERT_EQ(graphic.Save(), 0);
  SGameConfig game;
  game.FilePath = kGameConfigPath;
  ASSERT_EQ(game.Save(), 0);
  SSpecialRule rule;
  ASSERT_EQ(rule.Save(""), 0);

  // version + 3 ints + 1 bool + 3 bools + 3 ints + 7 bools + 1 int, count, flag, check.
  EXPECT_EQ(dir_.Read("save/main.cfg").size(), 4u + 12 + 1 + 3 + 12 + 7 + 4 + 4 + 1 + 4);
  std::string graphicBytes = dir_.Read("save/graphic.cfg");
  EXPECT_EQ(graphicBytes.size(), 4u + 2 + 12 + 5 + SJ("ＭＳ ゴシック").size() + 1 +
                                     SJ("ＭＳ Ｐゴシック").size() + 1 + SJ("HG行書体").size() +
                                     1 + 4);
  EXPECT_EQ(dir_.Read("save/game.cfg").size(), 4u + 13 + 12 + 2 * 17 + 4 + 3 + 4);
  EXPECT_EQ(dir_.Read("save/rule.cfg").size(), 4u + 1 + 12 + 1 + 4 + 4 + 4 + 4);
  EXPECT_EQ(static_cast<uint8_t>(dir_.Read("save/game.cfg")[0]), 2);
  EXPECT_EQ(static_cast<uint8_t>(dir_.Read("save/rule.cfg")[0]), 1);

  SGlobalConfig global2;
  global2.bgmVolume = 7;
  EXPECT_EQ(global2.Load(kMainConfigPath), 0);
  EXPECT_EQ(global2.bgmVolume, 160);
  EXPECT_EQ(global2.registrySlot, -1);
  EXPECT_EQ(global2.lastRunNumber, -1);
  SGraphicConfig graphic2;
  graphic2.fixedFont = "x";
  EXPECT_EQ(graphic2.Load(kGraphicConfigPath), 0);
  EXPECT_EQ(graphic2.fixedFont, SJ("ＭＳ ゴシック"));
  EXPECT_EQ(graphic2.statusFont, SJ("HG行書体"));
  SGameConfig game2;
  game2.messageHistory = 3;
  game2.onlyWithTwoLines = false;
  EXPECT_EQ(game2.Load(kGameConfigPath), 0);
  EXPECT_EQ(game2.messageHistory, 500);
  EXPECT_TRUE(game2.onlyWithTwoLines);
  SSpecialRule rule2;
  rule2.magicGainRate = 50;
  EXPECT_EQ(rule2.Load(""), 0);
  EXPECT_EQ(rule2, SSpecialRule());
}

TEST_F(SettingsFileTest, ChangedValuesSurviveAFile) {
  SGlobalConfig global;
  global.FilePath = kMainConfigPath;
  global.bgmOff = true;
  global.seVolume = 33;
  global.knownVersion = 123;
  global.nextRunNumber = 9;
  ASSERT_EQ(global.Save(), 0);
  SGlobalConfig g2;
  ASSERT_EQ(g2.Load(kMainConfigPath), 0);
  EXPECT_TRUE(g2.bgmOff);
  EXPECT_EQ(g2.seVolume, 33);
  EXPECT_EQ(g2.knownVersion, 123);
  EXPECT_EQ(g2.nextRunNumber, 9);
  EXPECT_EQ(g2.FilePath, kMainConfigPath);

  SGameConfig game;
  game.FilePath = kGameConfigPath;
  game.messageFeed = {3, 3};
  game.keyRepeatSpeed = {0, 2};
  game.itemMenuMode = 0;
  game.useOnTop = true;
  ASSERT_EQ(game.Save(), 0);
  SGameConfig game2;
  ASSERT_EQ(game2.Load(kGameConfigPath), 0);
  EXPECT_EQ(game2.messageFeed, (std::array<int32_t, 2>{3, 3}));
  EXPECT_EQ(game2.keyRepeatSpeed, (std::array<char, 2>{0, 2}));
  EXPECT_EQ(game2.itemMenuMode, 0u);
  EXPECT_TRUE(game2.useOnTop);

  SSpecialRule rule;
  rule.rulesEnabled = true;
  rule.forbiddenKinds = {1, 15};
  rule.forbiddenItems = {300, 7};
  rule.itemDropRate = 40;
  rule.magicGainRate = 25;
  ASSERT_EQ(rule.Save(GetRuleConfigPath("replay\\run")), 1);  // no such folder
  ASSERT_EQ(rule.Save(GetRuleConfigPath("")), 0);
  SSpecialRule rule2;
  rule2.forbiddenItems = {5};  // emptied before the load fills it
  ASSERT_EQ(rule2.Load(kRuleConfigPath), 0);
  EXPECT_EQ(rule2, rule);
}

TEST_F(SettingsFileTest, FlippedByteKeepsTheRecordAsItWas) {
  struct SCase {
    const char* rel;
    size_t at;
  };
  SGlobalConfig global;
  global.FilePath = kMainConfigPath;
  global.seVolume = 1;
  ASSERT_EQ(global.Save(), 0);
  SGraphicConfig graphic;
  graphic.FilePath = kGraphicConfigPath;
  graphic.windowWidth = 800;
  ASSERT_EQ(graphic.Save(), 0);
  SGameConfig game;
  game.FilePath = kGameConfigPath;
  game.messageHistory = 44;
  ASSERT_EQ(game.Save(), 0);
  SSpecialRule rule;
  rule.monsterLevelAdd = 5;
  ASSERT_EQ(rule.Save(""), 0);
  // main.cfg and its last good copy both damaged (a damaged main.cfg alone is read from
  // the copy: MainConfigDamagedIsReadFromItsLastGoodCopy).
  FlipByte("save/main.cfg", 30);
  FlipByte("save/main.cfg.bak", 30);
  FlipByte("save/graphic.cfg", 8);
  FlipByte("save/game.cfg", 20);
  FlipByte("save/rule.cfg", 6);

  SGlobalConfig g2;
  EXPECT_EQ(g2.Load(kMainConfigPath), 2);
  EXPECT_EQ(g2.seVolume, 160);
  EXPECT_EQ(g2.FilePath, kMainConfigPath);  // kept whatever the result
  SGraphicConfig gr2;
  EXPECT_EQ(gr2.Load(kGraphicConfigPath), 2);
  EXPECT_EQ(gr2.windowWidth, 0);
  SGameConfig ga2;
  EXPECT_EQ(ga2.Load(kGameConfigPath), 2);
  EXPECT_EQ(ga2.messageHistory, 500);
  SSpecialRule r2;
  EXPECT_EQ(r2.Load(""), 2);
  EXPECT_EQ(r2.monsterLevelAdd, 0);

  EXPECT_EQ(SGameConfig().Load("save\\missing.cfg"), 1);
  EXPECT_EQ(SSpecialRule().Load("save\\missing.cfg"), 1);
}

TEST_F(SettingsFileTest, FileWithAValidCheckButTooShortIsRefused) {
  WriteFramed("save/game.cfg", 2, [](CSerialize& ar) {
    bool b = true;
    ar.Serialize(b);
  });
  SGameConfig game;
  game.memoOnlyWeapons = false;
  EXPECT_EQ(game.Load(kGameConfigPath), 2);
  EXPECT_FALSE(game.memoOnlyWeapons);
}

TEST_F(SettingsFileTest, BodiesCutShortUnderAValidCheckLeaveEveryRecordAsItWas) {
  // Whole files with their check value whose bodies end inside the record: a string
  // without its terminator, a set whose count the bytes cannot hold, a missing field.
  WriteFramed("save/main.cfg", 0, [](CSerialize& ar) {
    int32_t v = 3;
    ar.Serialize(v);
  });
  WriteFramed("save/graphic.cfg", 0, [](CSerialize& ar) {
    bool b = true;
    for (int i = 0; i < 2; ++i) ar.Serialize(b);
    int32_t v = 800;
    for (int i = 0; i < 3; ++i) ar.Serialize(v);
    for (int i = 0; i < 5; ++i) ar.Serialize(b);
    for (char c : std::string("IPAGothic")) ar.Serialize(c);  // no terminator
  });
  WriteFramed("save/rule.cfg", 1, [](CSerialize& ar) {
    bool b = true;
    ar.Serialize(b);
    int32_t v = 150;
    for (int i = 0; i < 3; ++i) ar.Serialize(v);
    ar.Serialize(b);
    uint32_t count = 1000000;  // kinds the file does not hold
    ar.Serialize(count);
    uint16_t kind = 2;
    ar.Serialize(kind);
  });

  SGlobalConfig global;
  global.registrySlot = 77;
  global.seVolume = 9;
  EXPECT_EQ(global.Load(kMainConfigPath), 2);
  EXPECT_EQ(global.registrySlot, 77);
  EXPECT_EQ(global.seVolume, 9);

  SGraphicConfig graphic;
  graphic.windowWidth = 320;
  graphic.fixedFont = "kept";
  EXPECT_EQ(graphic.Load(kGraphicConfigPath), 2);
  EXPECT_EQ(graphic.windowWidth, 320);
  EXPECT_EQ(graphic.fixedFont, "kept");

  SSpecialRule rule;
  rule.monsterSkillRate = 120;
  rule.forbiddenKinds = {5};
  rule.forbiddenItems = {300};
  EXPECT_EQ(rule.Load(""), 2);
  EXPECT_EQ(rule.monsterSkillRate, 120);
  EXPECT_EQ(rule.forbiddenKinds, (std::set<uint16_t>{5}));
  EXPECT_EQ(rule.forbiddenItems, (std::set<uint16_t>{300}));
}

TEST_F(SettingsFileTest, MainAndDrawingFilesBuiltFieldByFieldLoadIntoTheirFields) {
  // Files laid out by hand in the documented field order, each field with its own value,
  // so that a field read from the wrong place shows.
  WriteFramed("save/main.cfg", 0, [](CSerialize& ar) {
    int32_t slot = 11, next = 12, last = 13;
    ar.Serialize(slot);
    ar.Serialize(next);
    ar.Serialize(last);
    for (bool b : {true, true, false, true}) ar.Serialize(b);  // reserved, inactive, bgm off, se off
    int32_t bgm = 21, se = 22, sleep = 5;
    ar.Serialize(bgm);
    ar.Serialize(se);
    ar.Serialize(sleep);
    // release unplayed, joypad, play time, version check, set-up done, per floor, ask
    for (bool b : {false, false, true, true, true, false, true}) ar.Serialize(b);
    int32_t known = 99;
    ar.Serialize(known);
    uint32_t stamps = 0;
    ar.Serialize(stamps);
    bool failed = false;
    ar.Serialize(failed);
  });
  SGlobalConfig global;
  ASSERT_EQ(global.Load(kMainConfigPath), 0);
  EXPECT_EQ(global.registrySlot, 11);
  EXPECT_EQ(global.nextRunNumber, 12);
  EXPECT_EQ(global.lastRunNumber, 13);
  EXPECT_TRUE(global.reservedSwitch);
  EXPECT_TRUE(global.bgmWhenInactive);
  EXPECT_FALSE(global.bgmOff);
  EXPECT_TRUE(global.seOff);
  EXPECT_EQ(global.bgmVolume, 21);
  EXPECT_EQ(global.seVolume, 22);
  EXPECT_EQ(global.cpuSleepMs, 5);
  EXPECT_FALSE(global.releaseUnplayed);
  EXPECT_FALSE(global.joypadEnabled);
  EXPECT_TRUE(global.showPlayTime);
  EXPECT_TRUE(global.checkVersion);
  EXPECT_TRUE(global.setupDone);
  EXPECT_FALSE(global.playRecordPerFloor);
  EXPECT_TRUE(global.askReplaySave);
  EXPECT_EQ(global.knownVersion, 99);

  WriteFramed("save/graphic.cfg", 0, [](CSerialize& ar) {
    for (bool b : {false, true}) ar.Serialize(b);  // double size, full screen
    int32_t width = 800, x = 17, y = 23;
    ar.Serialize(width);
    ar.Serialize(x);
    ar.Serialize(y);
    // background moves, transparent menus, shadow fade, smooth text, text shadow
    for (bool b : {true, false, false, true, false}) ar.Serialize(b);
    for (const char* font : {"A", "BB", "CCC"}) {
      for (const char* c = font; *c; ++c) {
        char ch = *c;
        ar.Serialize(ch);
      }
      char nul = 0;
      ar.Serialize(nul);
    }
  });
  SGraphicConfig graphic;
  ASSERT_EQ(graphic.Load(kGraphicConfigPath), 0);
  EXPECT_FALSE(graphic.doubleSize);
  EXPECT_TRUE(graphic.fullScreen);
  EXPECT_EQ(graphic.windowWidth, 800);
  EXPECT_EQ(graphic.windowX, 17);
  EXPECT_EQ(graphic.windowY, 23);
  EXPECT_TRUE(graphic.menuBackgroundMoves);
  EXPECT_FALSE(graphic.menuTransparent);
  EXPECT_FALSE(graphic.passageShadowFade);
  EXPECT_TRUE(graphic.smoothText);
  EXPECT_EQ(graphic.fixedFont, "A");
  EXPECT_EQ(graphic.normalFont, "BB");
  EXPECT_EQ(graphic.statusFont, "CCC");
}

// Writes a game.cfg with the given header fields and per-mode values.
void FillGame(CSerialize& ar, int32_t cursorReset, int32_t history, int32_t doubleSpeed,
              char repeat, int32_t move, int32_t feed) {
  for (int i = 0; i < 13; ++i) {
    bool b = false;
    ar.Serialize(b);
  }
  ar.Serialize(cursorReset);
  ar.Serialize(history);
  ar.Serialize(doubleSpeed);
  for (int mode = 0; mode < 2; ++mode) {
    char r = repeat;
    int32_t m = move, d = move, f = feed, s = move;
    ar.Serialize(r);
    ar.Serialize(m);
    ar.Serialize(d);
    ar.Serialize(f);
    ar.Serialize(s);
  }
}

TEST_F(SettingsFileTest, GameConfigCorrections) {
  struct SCase {
    int32_t cursorReset, history, doubleSpeed;
    char repeat;
    int32_t move, feed;
    int32_t wantCursor, wantHistory, wantDouble;
    char wantRepeat;
    int32_t wantMove, wantFeed;
  };
  const SCase cases[] = {
      {7, 5000, 2, 3, 3, 4, 1, 1000, 0, 1, 1, 1},
      {-1, -3, -1, static_cast<char>(0xFF), -1, -1, 1, 1, 0, 1, 1, 1},
      {2, 0, 1, 2, 2, 3, 2, 0, 1, 2, 2, 3},
      {0, 1000, 0, 0, 0, 0, 0, 1000, 0, 0, 0, 0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.history);
    WriteFramed("save/game.cfg", 2, [&](CSerialize& ar) {
      FillGame(ar, c.cursorReset, c.history, c.doubleSpeed, c.repeat, c.move, c.feed);
      uint32_t mode = 0;
      uint8_t b = 1;
      ar.Serialize(mode);
      ar.Serialize(b);
      ar.Serialize(b);
      ar.Serialize(b);
    });
    SGameConfig game;
    ASSERT_EQ(game.Load(kGameConfigPath), 0);
    EXPECT_EQ(game.hiddenCursorReset, c.wantCursor);
    EXPECT_EQ(game.messageHistory, c.wantHistory);
    EXPECT_EQ(game.doubleSpeed, c.wantDouble);
    for (int mode = 0; mode < 2; ++mode) {
      EXPECT_EQ(game.keyRepeatSpeed[mode], c.wantRepeat);
      EXPECT_EQ(game.moveSpeed[mode], c.wantMove);
      EXPECT_EQ(game.dashSpeed[mode], c.wantMove);
      EXPECT_EQ(game.messageScroll[mode], c.wantMove);
      EXPECT_EQ(game.messageFeed[mode], c.wantFeed);
    }
    EXPECT_EQ(game.itemMenuMode, 0u);
    EXPECT_TRUE(game.useOnTop && game.secondRowCursor && game.onlyWithTwoLines);
  }
}

TEST_F(SettingsFileTest, OldGameConfigKeepsTheFieldsItLacks) {
  WriteFramed("save/game.cfg", 0, [](CSerialize& ar) { FillGame(ar, 1, 20, 0, 1, 1, 1); });
  SGameConfig game;
  game.itemMenuMode = 0;
  game.useOnTop = true;
  game.onlyWithTwoLines = false;
  ASSERT_EQ(game.Load(kGameConfigPath), 0);
  EXPECT_EQ(game.messageHistory, 20);
  EXPECT_EQ(game.itemMenuMode, 0u);
  EXPECT_TRUE(game.useOnTop);
  EXPECT_FALSE(game.onlyWithTwoLines);

  WriteFramed("save/game.cfg", 1, [](CSerialize& ar) {
    FillGame(ar, 1, 20, 0, 1, 1, 1);
    uint32_t mode = 1;
    ar.Serialize(mode);
  });
  ASSERT_EQ(game.Load(kGameConfigPath), 0);
  EXPECT_EQ(game.itemMenuMode, 1u);
  EXPECT_TRUE(game.useOnTop);
}

// A rule file: version, the record fields, then the rate when `withRate`.
void FillRule(CSerialize& ar, int32_t skill, int32_t drop, int32_t level,
              std::vector<uint16_t> kinds, bool withRate, uint32_t rate) {
  bool enabled = true;
  ar.Serialize(enabled);
  ar.Serialize(skill);
  ar.Serialize(drop);
  ar.Serialize(level);
  bool house = true;
  ar.Serialize(house);
  uint32_t n = static_cast<uint32_t>(kinds.size());
  ar.Serialize(n);
  for (uint16_t k : kinds) ar.Serialize(k);
  uint32_t none = 0;
  ar.Serialize(none);
  if (withRate) ar.Serialize(rate);
}

TEST_F(SettingsFileTest, RuleCorrections) {
  WriteFramed("save/rule.cfg", 1,
              [](CSerialize& ar) { FillRule(ar, 50, 250, -2, {3, 1, 3}, true, 250); });
  SSpecialRule rule;
  rule.forbiddenKinds = {9};
  ASSERT_EQ(rule.Load(""), 0);
  EXPECT_EQ(rule.monsterSkillRate, 100);
  EXPECT_EQ(rule.itemDropRate, 100);
  EXPECT_EQ(rule.monsterLevelAdd, 0);
  EXPECT_EQ(rule.magicGainRate, 100);
  EXPECT_TRUE(rule.deleteHouseItems);
  EXPECT_EQ(rule.forbiddenKinds, (std::set<uint16_t>{1, 3}));
  EXPECT_TRUE(rule.forbiddenItems.empty());

  // A negative rate as stored (a huge unsigned value) ends at 0.
  WriteFramed("save/rule.cfg", 1,
              [](CSerialize& ar) { FillRule(ar, 300, 20, 4, {}, true, 0xFFFFFFF6u); });
  ASSERT_EQ(rule.Load(""), 0);
  EXPECT_EQ(rule.monsterSkillRate, 300);
  EXPECT_EQ(rule.itemDropRate, 20);
  EXPECT_EQ(rule.monsterLevelAdd, 4);
  EXPECT_EQ(rule.magicGainRate, 0);
  EXPECT_TRUE(rule.forbiddenKinds.empty());

  // Version 0 has no rate: the one in memory stays.
  rule.magicGainRate = 70;
  WriteFramed("save/rule.cfg", 0,
              [](CSerialize& ar) { FillRule(ar, 100, 100, 0, {}, false, 0); });
  ASSERT_EQ(rule.Load(""), 0);
  EXPECT_EQ(rule.magicGainRate, 70);
}

TEST_F(SettingsFileTest, RuleRecordStoresTheValuesBeforeCorrection) {
  SSpecialRule rule;
  rule.monsterSkillRate = 50;
  rule.magicGainRate = 130;
  CSerialize ar;
  ar.Serialize(static_cast<IArchive&>(rule));
  // The bytes hold 50; memory is corrected afterwards.
  EXPECT_EQ(ar.GetBuffer()[1], 50);
  EXPECT_EQ(rule.monsterSkillRate, 100);
  EXPECT_EQ(rule.magicGainRate, 100);
  // An empty set is the count 0 and nothing else: 1 + 12 + 1 + 4 + 4 bytes.
  EXPECT_EQ(ar.GetBuffer().size(), 22u);
}

TEST_F(SettingsFileTest, ResumeStampsNeedTheirMirror) {
  SGlobalConfig global;
  global.FilePath = kMainConfigPath;
  global.registrySlot = 7;
  global.ResumeStamps[3] = {true, 100};
  global.ResumeStamps[0xFFFF + 1] = {false, -40};
  ASSERT_EQ(global.Save(), 0);
  int64_t mirror = 0;
  ASSERT_EQ(platform::GetUserStore().GetInt(ResumeMirrorKey(7), mirror), 0);
  EXPECT_EQ(mirror, 60);
  EXPECT_FALSE(global.registryFailed);

  SGlobalConfig g2;
  ASSERT_EQ(g2.Load(kMainConfigPath), 0);
  EXPECT_EQ(g2.ResumeStamps, global.ResumeStamps);

  // The same file on a machine without the mirror loses its stamps but still loads.
  platform::SetUserStore(platform::MakeMemoryUserStore());
  SGlobalConfig g3;
  g3.ResumeStamps[1] = {true, 1};
  ASSERT_EQ(g3.Load(kMainConfigPath), 0);
  EXPECT_TRUE(g3.ResumeStamps.empty());
  EXPECT_EQ(g3.registrySlot, 7);

  // A different sum also drops them.
  platform::GetUserStore().SetInt(ResumeMirrorKey(7), 61);
  SGlobalConfig g4;
  ASSERT_EQ(g4.Load(kMainConfigPath), 0);
  EXPECT_TRUE(g4.ResumeStamps.empty());
}

TEST_F(SettingsFileTest, MainConfigDamagedOrMissingIsReadFromItsLastGoodCopy) {
  SGlobalConfig global;
  global.FilePath = kMainConfigPath;
  global.registrySlot = 4;
  global.setupDone = true;
  global.ResumeStamps[2] = {true, 1234};
  ASSERT_EQ(global.Save(), 0);
  const std::string good = dir_.Read("save/main.cfg");
  struct SCase {
    const char* name;
    std::function<void()> damage;
    bool missing;
  };
  const SCase cases[] = {
      {"one flipped byte", [&] { FlipByte("save/main.cfg", 9); }, false},
      {"cut short", [&] { dir_.Write("save/main.cfg", good.substr(0, good.size() / 2)); }, false},
      {"empty", [&] { dir_.Write("save/main.cfg", ""); }, false},
      {"removed", [&] { std::filesystem::remove(dir_.path() / "save" / "main.cfg"); }, true},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.Write("save/main.cfg", good);
    c.damage();
    SGlobalConfig read;
    ASSERT_EQ(read.Load(kMainConfigPath), 0);
    EXPECT_EQ(read.RecoveredFrom, kMainConfigPath) << "the player is told which file was damaged";
    EXPECT_EQ(read.RecoveredMissing, c.missing) << "and whether it was there at all";
    EXPECT_TRUE(read.setupDone) << "the first-start walkthrough does not run again";
    EXPECT_EQ(read.registrySlot, 4);
    ASSERT_EQ(read.ResumeStamps.count(2), 1u) << "the suspended run keeps its stamp";
    EXPECT_EQ(read.ResumeStamps.at(2).Stamp, 1234);
    EXPECT_EQ(read.FilePath, kMainConfigPath);
  }
  // An intact file says nothing of a copy.
  dir_.Write("save/main.cfg", good);
  SGlobalConfig intact;
  ASSERT_EQ(intact.Load(kMainConfigPath), 0);
  EXPECT_TRUE(intact.RecoveredFrom.empty());
  // Without the copy a damaged or missing file leaves the record as it was, as at a first start.
  std::filesystem::remove(dir_.path() / "save" / "main.cfg.bak");
  FlipByte("save/main.cfg", 9);
  SGlobalConfig damaged;
  EXPECT_EQ(damaged.Load(kMainConfigPath), 2);
  EXPECT_FALSE(damaged.setupDone);
  std::filesystem::remove(dir_.path() / "save" / "main.cfg");
  SGlobalConfig first;
  EXPECT_EQ(first.Load(kMainConfigPath), 1);
  EXPECT_FALSE(first.setupDone);
  EXPECT_TRUE(first.RecoveredFrom.empty());
  EXPECT_EQ(first.FilePath, kMainConfigPath);
}

TEST_F(SettingsFileTest, ACopyThatCannotBeWrittenIsToldOnceUntilItIsWrittenAgain) {
  auto boxes = std::make_shared<platform::CHeadlessMessageBox>();
  platform::SetMessageBox(boxes);
  SGlobalConfig global;
  global.FilePath = kMainConfigPath;
  global.ResumeStamps[2] = {true, 1234};
  // Something stands where the copy goes, so it cannot be replaced.
  std::filesystem::create_directories(dir_.path() / "save" / "main.cfg.bak");
  EXPECT_EQ(global.Save(), 0) << "the file itself is written";
  ASSERT_EQ(boxes->ShownCount(), 1u);
  EXPECT_EQ(boxes->Shown()[0].text, SJ("セーブデータの保存に失敗しました。") + "\nsave/main.cfg.bak");
  EXPECT_EQ(global.Save(), 0);
  EXPECT_EQ(boxes->ShownCount(), 1u) << "told once, not at every save";
  // Written again, and then failing again: told again.
  std::filesystem::remove(dir_.path() / "save" / "main.cfg.bak");
  EXPECT_EQ(global.Save(), 0);
  EXPECT_EQ(boxes->ShownCount(), 1u);
  std::filesystem::remove(dir_.path() / "save" / "main.cfg.bak");
  std::filesystem::create_directories(dir_.path() / "save" / "main.cfg.bak");
  EXPECT_EQ(global.Save(), 0);
  EXPECT_EQ(boxes->ShownCount(), 2u);
  platform::SetMessageBox(nullptr);
  SGlobalConfig read;
  ASSERT_EQ(read.Load(kMainConfigPath), 0);
  EXPECT_EQ(read.ResumeStamps.count(2), 1u);
}

// A kill after the mirror took the new total and before the new main.cfg replaced the old
// one leaves the old file: its stamps still hold, so the run continues from that point.
TEST_F(SettingsFileTest, TheFileBeforeAnUnfinishedSaveKeepsItsStamps) {
  SGlobalConfig global;
  global.FilePath = kMainConfigPath;
  global.registrySlot = 5;
  global.ResumeStamps[1] = {false, 300};
  ASSERT_EQ(global.Save(), 0);
  const std::string before = dir_.Read("save/main.cfg");
  global.ResumeStamps[1] = {true, 777};
  ASSERT_EQ(global.Save(), 0);
  const std::string after = dir_.Read("save/main.cfg");
  // The rename of the second save never happened.
  dir_.Write("save/main.cfg", before);
  SGlobalConfig older;
  ASSERT_EQ(older.Load(kMainConfigPath), 0);
  ASSERT_EQ(older.ResumeStamps.count(1), 1u);
  EXPECT_EQ(older.ResumeStamps.at(1).Stamp, 300);
  // It did: the new file holds too.
  dir_.Write("save/main.cfg", after);
  SGlobalConfig newer;
  ASSERT_EQ(newer.Load(kMainConfigPath), 0);
  ASSERT_EQ(newer.ResumeStamps.count(1), 1u);
  EXPECT_EQ(newer.ResumeStamps.at(1).Stamp, 777);
  // Only the two latest are taken: a file from two saves ago is not.
  newer.ResumeStamps[1] = {false, 5};
  ASSERT_EQ(newer.Save(), 0);
  dir_.Write("save/main.cfg", before);
  SGlobalConfig stale;
  ASSERT_EQ(stale.Load(kMainConfigPath), 0);
  EXPECT_TRUE(stale.ResumeStamps.empty());
}

TEST_F(SettingsFileTest, MainConfigWithoutStampsNeverTouchesTheStore) {
  SGlobalConfig global;
  global.FilePath = kMainConfigPath;
  global.registrySlot = 12;
  ASSERT_EQ(global.Save(), 0);
  int64_t mirror = 0;
  EXPECT_EQ(platform::GetUserStore().GetInt(ResumeMirrorKey(12), mirror), 1);
  SGlobalConfig g2;
  EXPECT_EQ(g2.Load(kMainConfigPath), 0);
}

TEST_F(SettingsFileTest, StoredMirrorFailureKeepsTheStampsUntested) {
  SGlobalConfig global;
  global.FilePath = kMainConfigPath;
  global.ResumeStamps[2] = {true, 5};
  ASSERT_EQ(global.Save(), 0);
  // Mark the file as written while the mirror failed.
  std::string bytes = dir_.Read("save/main.cfg");
  std::vector<uint8_t> body(bytes.begin(), bytes.end() - 4);
  body.back() = 1;
  AppendSaveCrc(body);
  dir_.Write("save/main.cfg", std::string(body.begin(), body.end()));
  platform::SetUserStore(platform::MakeMemoryUserStore());
  SGlobalConfig g2;
  ASSERT_EQ(g2.Load(kMainConfigPath), 0);
  EXPECT_TRUE(g2.registryFailed);
  EXPECT_EQ(g2.ResumeStamps.size(), 1u);
}

// Each game folder of one user gets a resume slot of its own at its first start, and keeps
// it: a folder that starts again, lost its main.cfg or was moved keeps its slot; a copy of
// a folder in use gets another and starts without the stamps it brought; a slot whose
// folder is gone is handed out again.
class ResumeSlotTest : public SettingsFileTest {
 protected:
  std::filesystem::path Folder(const std::string& name) {
    const std::filesystem::path folder = dir_.path() / name;
    std::filesystem::create_directories(folder / "save");
    return folder;
  }
  // The start of the game in `folder`: main.cfg is loaded and the slot claimed.
  SGlobalConfig Start(const std::filesystem::path& folder) {
    SetBaseFolder(folder.string() + "/");
    SGlobalConfig config;
    config.Load(kMainConfigPath);
    EXPECT_EQ(ClaimRegistrySlot(config, folder.string()), 0);
    return config;
  }
  // A run suspended there: a stamp stored and main.cfg written.
  void Suspend(const std::filesystem::path& folder, SGlobalConfig& config, int32_t stamp) {
    SetBaseFolder(folder.string() + "/");
    config.ResumeStamps[1] = {true, stamp};
    ASSERT_EQ(config.Save(), 0);
  }
};

TEST_F(ResumeSlotTest, EveryFolderKeepsASlotOfItsOwn) {
  const auto a = Folder("a"), b = Folder("b");
  SGlobalConfig first = Start(a);
  EXPECT_EQ(first.registrySlot, 0);
  SGlobalConfig kept;
  ASSERT_EQ(kept.Load(kMainConfigPath), 0) << "the slot is written at the first start";
  EXPECT_EQ(kept.registrySlot, 0);
  Suspend(a, first, 70);
  SGlobalConfig second = Start(b);
  EXPECT_EQ(second.registrySlot, 1);
  Suspend(b, second, 900);
  // The first folder starts again: its slot and its stamp are as they were.
  SGlobalConfig again = Start(a);
  EXPECT_EQ(again.registrySlot, 0);
  ASSERT_EQ(again.ResumeStamps.count(1), 1u);
  EXPECT_EQ(again.ResumeStamps.at(1).Stamp, 70);
  // Its main.cfg deleted, the folder gets its own slot back.
  std::filesystem::remove(a / "save" / "main.cfg");
  EXPECT_EQ(Start(a).registrySlot, 0);
  EXPECT_EQ(Start(b).ResumeStamps.at(1).Stamp, 900);
}

// A folder whose main.cfg went missing is read from its copy at its next start, so it is
// still the slot's owner: a new folder started meanwhile takes another slot, and the first
// folder's suspended run keeps its stamp.
TEST_F(ResumeSlotTest, AFolderReadFromItsCopyKeepsItsSlotAgainstANewFolder) {
  const auto a = Folder("a");
  SGlobalConfig first = Start(a);
  Suspend(a, first, 70);
  std::filesystem::remove(a / "save" / "main.cfg");
  SGlobalConfig other = Start(Folder("other"));
  EXPECT_NE(other.registrySlot, first.registrySlot);
  Suspend(dir_.path() / "other", other, 900);
  SGlobalConfig again = Start(a);
  EXPECT_EQ(again.registrySlot, first.registrySlot);
  ASSERT_EQ(again.ResumeStamps.count(1), 1u) << "the suspended run goes on";
  EXPECT_EQ(again.ResumeStamps.at(1).Stamp, 70);
}

TEST_F(ResumeSlotTest, ACopyOfAFolderInUseGetsASlotOfItsOwnWithoutTheStamps) {
  const auto a = Folder("a");
  SGlobalConfig first = Start(a);
  Suspend(a, first, 70);
  const auto copy = dir_.path() / "copy";
  std::filesystem::copy(a, copy, std::filesystem::copy_options::recursive);
  SGlobalConfig copied = Start(copy);
  EXPECT_EQ(copied.registrySlot, 1);
  EXPECT_TRUE(copied.ResumeStamps.empty()) << "the stamps are the first folder's";
  Suspend(copy, copied, 5);
  // The original is untouched by the copy's saves.
  EXPECT_EQ(Start(a).ResumeStamps.at(1).Stamp, 70);
}

TEST_F(ResumeSlotTest, AMovedFolderKeepsItsSlotAndAGoneFoldersSlotIsReused) {
  const auto a = Folder("a");
  SGlobalConfig first = Start(a);
  Suspend(a, first, 70);
  const auto moved = dir_.path() / "moved";
  std::filesystem::rename(a, moved);
  SGlobalConfig there = Start(moved);
  EXPECT_EQ(there.registrySlot, 0);
  ASSERT_EQ(there.ResumeStamps.count(1), 1u) << "the run suspended before the move goes on";
  // A folder that is deleted frees its slot for the next new folder.
  std::filesystem::remove_all(moved);
  EXPECT_EQ(Start(Folder("fresh")).registrySlot, 0);
  EXPECT_EQ(Start(Folder("other")).registrySlot, 1);
}

// A store shared by two starts of the game that answer slowly, as a store on a busy disk
// does: each read gives the other start time to read the same values before either writes.
class CSlowSharedUserStore final : public platform::IUserStore {
 public:
  int GetInt(const std::string& key, int64_t& out) override { return Slow([&] { return inner_->GetInt(key, out); }); }
  int GetString(const std::string& key, std::string& out) override {
    return Slow([&] { return inner_->GetString(key, out); });
  }
  int GetBytes(const std::string& key, std::vector<uint8_t>& out) override {
    return Slow([&] { return inner_->GetBytes(key, out); });
  }
  int SetInt(const std::string& key, int64_t value) override { return Slow([&] { return inner_->SetInt(key, value); }); }
  int SetString(const std::string& key, const std::string& value) override {
    return Slow([&] { return inner_->SetString(key, value); });
  }
  int SetBytes(const std::string& key, const std::vector<uint8_t>& value) override {
    return Slow([&] { return inner_->SetBytes(key, value); });
  }
  int Remove(const std::string& key) override { return Slow([&] { return inner_->Remove(key); }); }
  int Flush() override { return 0; }
  int Lock() override { return inner_->Lock(); }
  void Unlock() override { inner_->Unlock(); }

 private:
  template <class F>
  int Slow(F op) {
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    std::lock_guard<std::mutex> one(access_);
    return op();
  }
  std::mutex access_;
  std::unique_ptr<platform::IUserStore> inner_ = platform::MakeMemoryUserStore();
};

TEST_F(ResumeSlotTest, TwoFoldersStartedTogetherGetTwoSlots) {
  platform::SetUserStore(std::make_unique<CSlowSharedUserStore>());
  const auto a = Folder("a"), b = Folder("b");
  SGlobalConfig first, second;
  // Each start writes its own main.cfg with the slot it claimed, as the game does.
  first.FilePath = (a / "save" / "main.cfg").string();
  second.FilePath = (b / "save" / "main.cfg").string();
  std::atomic<int> ready{0};
  auto start = [&ready](SGlobalConfig& config, const std::filesystem::path& folder, int& result) {
    ready.fetch_add(1);
    while (ready.load() < 2) std::this_thread::yield();
    result = ClaimRegistrySlot(config, folder.string());
  };
  int r1 = -1, r2 = -1;
  std::thread one(start, std::ref(first), std::cref(a), std::ref(r1));
  std::thread two(start, std::ref(second), std::cref(b), std::ref(r2));
  one.join();
  two.join();
  EXPECT_EQ(r1, 0);
  EXPECT_EQ(r2, 0);
  ASSERT_GE(first.registrySlot, 0);
  ASSERT_GE(second.registrySlot, 0);
  EXPECT_NE(first.registrySlot, second.registrySlot) << "each folder's stamps need a mirror of their own";
  std::string owner;
  ASSERT_EQ(platform::GetUserStore().GetString(RegistrySlotOwnerKey(first.registrySlot), owner), 0);
  EXPECT_NE(owner.find("/a"), std::string::npos);
  ASSERT_EQ(platform::GetUserStore().GetString(RegistrySlotOwnerKey(second.registrySlot), owner), 0);
  EXPECT_NE(owner.find("/b"), std::string::npos);
}

// A settings file from before the folders had slots of their own (slot -1, its stamps
// mirrored under "-001") keeps its stamps under the slot it is given.
TEST_F(ResumeSlotTest, AnOlderSettingsFileKeepsItsStampsUnderItsNewSlot) {
  const auto a = Folder("a");
  SetBaseFolder(a.string() + "/");
  SGlobalConfig old;
  old.FilePath = kMainConfigPath;
  old.ResumeStamps[1] = {true, 33};
  ASSERT_EQ(old.Save(), 0);
  SGlobalConfig started = Start(a);
  EXPECT_EQ(started.registrySlot, 0);
  ASSERT_EQ(started.ResumeStamps.count(1), 1u);
  SGlobalConfig again;
  ASSERT_EQ(again.Load(kMainConfigPath), 0);
  EXPECT_EQ(again.registrySlot, 0);
  EXPECT_EQ(again.ResumeStamps.count(1), 1u) << "mirrored under the new slot";
}

TEST_F(SettingsFileTest, RuleConfigPath) {
  EXPECT_EQ(GetRuleConfigPath(""), "save\\rule.cfg");
  EXPECT_EQ(GetRuleConfigPath("replay\\r1"), "replay\\r1\\rule.cfg");
  EXPECT_EQ(ResumeMirrorKey(-1), "Software/Orlend/velmira/-001");
  EXPECT_EQ(ResumeMirrorKey(42), "Software/Orlend/velmira/0042");
}

TEST_F(SettingsFileTest, ResetGivesTheDefaults) {
  SSpecialRule rule;
  rule.rulesEnabled = true;
  rule.forbiddenItems = {1};
  rule.magicGainRate = 3;
  rule.Reset();
  EXPECT_EQ(rule, SSpecialRule());
  EXPECT_TRUE(rule.forbiddenItems.empty());
  EXPECT_EQ(rule.magicGainRate, 100);
}

TEST_F(SettingsFileTest, EachFileIsReplacedByANewFileNotRewrittenInPlace) {
  // A second name for the old file keeps the old bytes only when the save writes a new
  // file and renames it over the target; rewriting the target in place would change both.
  namespace fs = std::filesystem;
  struct SCase {
    const char* rel;
    std::function<int(int)> save;  // saves a record that differs with its argument
  };
  const SCase cases[] = {
      {"save/main.cfg",
       [](int v) {
         SGlobalConfig c;
         c.FilePath = kMainConfigPath;
         c.seVolume = v;
         return c.Save();
       }},
      {"save/graphic.cfg",
       [](int v) {
         SGraphicConfig c;
         c.FilePath = kGraphicConfigPath;
         c.windowWidth = v;
         return c.Save();
       }},
      {"save/game.cfg",
       [](int v) {
         SGameConfig c;
         c.FilePath = kGameConfigPath;
         c.messageHistory = v;
         return c.Save();
       }},
      {"save/rule.cfg",
       [](int v) {
         SSpecialRule c;
         c.monsterLevelAdd = v;
         return c.Save("");
       }},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.rel);
    ASSERT_EQ(c.save(1), 0);
    const std::string first = dir_.Read(c.rel);
    const fs::path target = dir_.path() / c.rel;
    const fs::path link = dir_.path() / "link.old";
    fs::create_hard_link(target, link);
    ASSERT_EQ(c.save(2), 0);
    const std::string second = dir_.Read(c.rel);
    EXPECT_NE(second, first);
    EXPECT_EQ(dir_.Read("link.old"), first);
    fs::remove(link);
  }
  // Nothing but the four files and main.cfg's last good copy is left in the folder.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_.path() / "save")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"game.cfg", "graphic.cfg", "main.cfg", "main.cfg.bak", "rule.cfg"}));
}

}  // namespace
