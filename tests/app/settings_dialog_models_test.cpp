// The settings dialogs' models, without a display.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/input_devices.h"
#include "platform/scan_codes.h"
#include "platform/sjis.h"
#include "app/app_fixture.h"
#include "app/menu_commands.h"
#include "shell/file.h"
#include "app/dialogs/dialog_host.h"
#include "app/dialogs/key_config_dialog_model.h"
#include "app/dialogs/settings_dialog_model.h"
#include "app/dialogs/special_rule_dialog_model.h"
#include "app/dialogs/text_input_dialog.h"
#include "shell/text_input.h"
#include "shell/key_thread.h"
#include "shell/settings_file.h"
#include "support/temp_dir.h"
#include "tables/name_lookup.h"

namespace {

namespace scan = platform::scan;

// Records what the dialogs ask of the application.
class CFakeDialogHost : public ISettingsDialogHost {
 public:
  void RequestSpeed(int doubleSpeed) override { speedRequests.push_back(doubleSpeed); }
  void RequestSpeedSettings() override { ++speedSettingsRequests; }
  void ApplySoundSettings() override { ++soundApplied; }
  // The level is only remembered. It becomes the startup level when StoreMixerVolume copies it, so
  // a test can tell a live change from a stored one.
  void ScaleMixerVolume(uint32_t level) override { mixer = level; }
  uint32_t GetStartupMixerVolume() const override { return startupMixer; }
  void StoreMixerVolume() override { startupMixer = mixer; }
  CKeyThread* GetKeyThread() override { return keys; }
  const SSpecialRule* GetRunRule() const override { return runRule; }
  std::string GetItemName(uint16_t kind) const override {
    auto it = names.find(kind);
    // A kind without a name gives an empty string, for which the rules dialog shows the number
    // instead, such as "#200".
    return it == names.end() ? std::string() : it->second;
  }
  void OnDialogKey(int, bool) override {}

  std::vector<int> speedRequests;
  int speedSettingsRequests = 0;
  int soundApplied = 0;
  uint32_t mixer = 0;
  // The sound dialog shows this level as position 4000, one step being ten units of level.
  uint32_t startupMixer = 40000;
  CKeyThread* keys = nullptr;
  // Null stands for no run in progress. The pointer is not owned, so the rule must outlive its use
  // by the dialog.
  const SSpecialRule* runRule = nullptr;
  std::map<uint16_t, std::string> names;
};

// Two item names the tests type.
class CFixtureNames : public INameLookup {
 public:
  // 0xFFFF is the answer for a name that is no item, and the rules dialog then refuses the entry.
  uint16_t GetItemKindByName(const std::string& name) const override {
    if (name == SJ("やくそう")) return 12;
    if (name == SJ("鉄の剣")) return 3;
    return 0xFFFF;
  }
  int GetItemCategoryNumber(const std::string&) const override { return 0; }
  uint16_t FindMonsterIdByName(const std::string&) const override { return 0xFFFF; }
  uint16_t LookupAbilityId(const std::string&) const override { return 0xFFFF; }
  int GetCompanionCode(const std::string&) const override { return 255; }
  uint32_t ParseMonsterAttribute(const std::string&) const override { return 0; }
  int ParseInitialSleep(const std::string&) const override { return -1; }
};

// A game folder with a save folder and the settings at their defaults.
class DialogModelTest : public ::testing::Test {
 protected:
  // The settings records are shared by the whole process, so each test puts them back to their
  // defaults and works in a folder of its own.
  void SetUp() override {
    std::filesystem::create_directories(dir.path() / "save");
    SetBaseFolder(dir.path().string() + "/");
    GetGlobalConfig() = SGlobalConfig();
    GetGraphicConfig() = SGraphicConfig();
    GetGameConfig() = SGameConfig();
    GetSpecialRule() = SSpecialRule();
    // The paths are set after the resets above, because assigning a fresh record overwrites the
    // path as well.
    GetGlobalConfig().FilePath = kMainConfigPath;
    GetGraphicConfig().FilePath = kGraphicConfigPath;
    GetGameConfig().FilePath = kGameConfigPath;
    // The numbers match those of CFixtureNames, so a typed name and the name shown for its kind
    // agree.
    host.names = {{12, SJ("やくそう")}, {3, SJ("鉄の剣")}};
  }

  testsupport::TempDir dir;
  CFakeDialogHost host;
  CFixtureNames names;
};

TEST_F(DialogModelTest, SpecialRulesAreWrittenWithTheValuesTheRecordKeepsAndShownAgain) {
  CSpecialRuleDialogModel model(host, names);
  model.Open();
  // Apply stays disabled until something changes, and it is disabled again after a successful
  // Apply.
  EXPECT_FALSE(model.IsApplyEnabled());
  EXPECT_EQ(model.monsterSkillRateText, "100");
  // Three of the four entries lie outside what the record keeps: 50 and 250 both come back as 100,
  // and -2 as 0. The 70 is accepted as it is.
  model.monsterSkillRateText = "50";
  model.itemDropRateText = "250";
  model.monsterLevelAddText = "-2";
  model.magicGainRateText = "70";
  // Box i stands for kind i + 1, so boxes 0 and 14 are saved as kinds 1 and 15.
  model.kindChecked[0] = true;   // weapons
  model.kindChecked[14] = true;  // other
  model.rulesEnabled = true;
  // The fields are written directly here, so the model has to be told of the change, as a control
  // would do.
  model.OnControlChanged();
  EXPECT_EQ(model.Apply(), 0);
  EXPECT_FALSE(model.IsApplyEnabled());

  // A fresh record is loaded from the file, so the checks see what was written and not what is in
  // memory.
  SSpecialRule saved;
  ASSERT_EQ(saved.Load(""), 0) << "save\\rule.cfg";
  EXPECT_EQ(saved.monsterSkillRate, 100);
  EXPECT_EQ(saved.itemDropRate, 100);
  EXPECT_EQ(saved.monsterLevelAdd, 0);
  EXPECT_EQ(saved.magicGainRate, 70);
  EXPECT_EQ(saved.forbiddenKinds, (std::set<uint16_t>{1, 15}));
  EXPECT_TRUE(saved.rulesEnabled);
  // The dialog shows what was kept, and so does the process-wide record.
  EXPECT_EQ(model.monsterSkillRateText, "100");
  EXPECT_EQ(model.itemDropRateText, "100");
  EXPECT_EQ(model.monsterLevelAddText, "0");
  EXPECT_EQ(GetSpecialRule().itemDropRate, 100);
}

TEST_F(DialogModelTest, SpecialRulesTakeOnlyNamesOfItemKinds) {
  CSpecialRuleDialogModel model(host, names);
  model.Open();
  model.typedItem = SJ("やくそう");
  EXPECT_TRUE(model.RegisterTypedItem());
  EXPECT_TRUE(model.typedItem.empty());
  model.typedItem = SJ("ないもの");
  EXPECT_FALSE(model.RegisterTypedItem());
  EXPECT_TRUE(model.typedItem.empty()) << "the edit is emptied either way";
  model.typedItem = SJ("鉄の剣");
  EXPECT_TRUE(model.RegisterTypedItem());
  // The list keeps the order of typing, kind 12 before kind 3. The record holds a sorted set,
  // which is why the order is the other way round on reopening.
  ASSERT_EQ(model.items.size(), 2u);
  EXPECT_EQ(model.items[0].name, SJ("やくそう"));
  ASSERT_EQ(model.Apply(), 0);
  EXPECT_EQ(GetSpecialRule().forbiddenItems, (std::set<uint16_t>{3, 12}));

  // Reopened, the list names the kinds in set order; removing and clearing change it.
  CSpecialRuleDialogModel again(host, names);
  again.Open();
  ASSERT_EQ(again.items.size(), 2u);
  EXPECT_EQ(again.items[0].name, SJ("鉄の剣"));
  again.RemoveItem(5);  // no such entry
  // An index outside the list changes nothing, so it does not enable Apply either.
  EXPECT_FALSE(again.IsApplyEnabled());
  again.RemoveItem(0);
  EXPECT_TRUE(again.IsApplyEnabled());
  ASSERT_EQ(again.Apply(), 0);
  EXPECT_EQ(GetSpecialRule().forbiddenItems, (std::set<uint16_t>{12}));
  again.ClearItems();
  ASSERT_EQ(again.Apply(), 0);
  EXPECT_TRUE(GetSpecialRule().forbiddenItems.empty());
}

TEST_F(DialogModelTest, SpecialRulesKeepKindsThatHaveNoNameYet) {
  // Kind 200 has no name in the fake host. It must survive opening and applying, or a save would
  // silently drop a rule.
  GetSpecialRule().forbiddenItems = {12, 200};
  CSpecialRuleDialogModel model(host, names);
  model.Open();
  ASSERT_EQ(model.items.size(), 2u);
  EXPECT_EQ(model.items[1].name, "#200");
  ASSERT_EQ(model.Apply(), 0);
  EXPECT_EQ(GetSpecialRule().forbiddenItems, (std::set<uint16_t>{12, 200}));
}

TEST_F(DialogModelTest, SpecialRulesDefaultsAndTheCurrentRunOnlyFillTheControls) {
  SSpecialRule run;
  run.itemDropRate = 40;
  run.forbiddenKinds = {3};
  // The value 300 is a marker: it is neither the default nor a value of the run, so it shows
  // whether the shared record was touched.
  GetSpecialRule().monsterSkillRate = 300;
  CSpecialRuleDialogModel model(host, names);
  model.Open();
  EXPECT_FALSE(model.LoadCurrentRun()) << "no run in progress";
  host.runRule = &run;
  EXPECT_TRUE(model.LoadCurrentRun());
  EXPECT_EQ(model.itemDropRateText, "40");
  // Kind 3 of the run ticks box 2, by the same shift of one as when saving.
  EXPECT_TRUE(model.kindChecked[2]);
  model.Defaults();
  EXPECT_EQ(model.monsterSkillRateText, "100");
  EXPECT_TRUE(model.IsApplyEnabled());
  EXPECT_EQ(GetSpecialRule().monsterSkillRate, 300) << "nothing changes before apply";
}

TEST_F(DialogModelTest, MessageHistoryIsWrittenAsEnteredAndReadBackInRange) {
  CGameBehaviourDialogModel model(host);
  model.Open();
  EXPECT_EQ(model.messageHistoryText, "500");
  // 5000 is above the limit of 1000, so the written value and the value read back can be told
  // apart.
  model.messageHistoryText = "5000";
  model.shown.damagePopup = false;
  model.shown.hiddenCursorReset = 2;
  EXPECT_EQ(model.Apply(), 0);
  EXPECT_EQ(host.speedSettingsRequests, 1);
  EXPECT_FALSE(GetGameConfig().damagePopup);
  // The file holds the number as entered (a little-endian 32-bit 5000); only reading it
  // brings it into range.
  EXPECT_NE(dir.Read("save/game.cfg").find(std::string("\x88\x13\x00\x00", 4)), std::string::npos);
  // The edit keeps the entered number, as Apply does not read the file back into the dialog.
  EXPECT_EQ(model.messageHistoryText, "5000");
  SGameConfig saved;
  ASSERT_EQ(saved.Load(kGameConfigPath), 0);
  // Loading cuts 5000 down to the upper limit of 1000.
  EXPECT_EQ(saved.messageHistory, 1000);
  EXPECT_FALSE(saved.damagePopup);
  EXPECT_EQ(saved.hiddenCursorReset, 2);
}

TEST_F(DialogModelTest, SleepTimeIsStoredOnlyWhenItIsANumberInRange) {
  // Spaces around a number are accepted, and text that is no number is stored as 0. 2147483648
  // still fits an unsigned 32-bit number but not the signed setting, so the old value 7 stays.
  // 99999999999 fits neither and reads as 0.
  const struct {
    const char* text;
    int32_t stored;
  } cases[] = {{"10", 10}, {" 0 ", 0}, {"abc", 0}, {"12a", 0}, {"2147483647", 2147483647},
               {"2147483648", 7}, {"99999999999", 0}};
  for (const auto& c : cases) {
    // Each case starts from 7, a value no entry produces, so a 7 afterwards means that nothing was
    // stored.
    GetGlobalConfig().cpuSleepMs = 7;
    CBasicDialogModel model;
    model.Open();
    EXPECT_EQ(model.cpuSleepText, "7");
    model.cpuSleepText = c.text;
    model.shown.checkVersion = true;
    EXPECT_EQ(model.Apply(), 0);
    EXPECT_EQ(GetGlobalConfig().cpuSleepMs, c.stored) << c.text;
    // The other settings are taken over even when the sleep time is not.
    EXPECT_TRUE(GetGlobalConfig().checkVersion);
  }
}

TEST_F(DialogModelTest, SoundDialogAppliesTheMasterVolumeLiveAndStoresTheRest) {
  CSoundDialogModel model(host);
  model.Open();
  EXPECT_EQ(model.masterPosition, 4000);
  EXPECT_EQ(host.mixer, 40000u) << "applied at once on opening";
  model.MoveMaster(100);
  // Position 100 times ten gives level 1000, and the host gets it before Apply is called.
  EXPECT_EQ(host.mixer, 1000u);
  EXPECT_TRUE(model.IsApplyEnabled());
  model.shown.bgmVolume = 20;
  model.shown.seOff = true;
  EXPECT_EQ(model.Apply(), 0);
  EXPECT_EQ(host.soundApplied, 1);
  EXPECT_EQ(host.startupMixer, 1000u) << "the next opening starts from the applied level";
  SGlobalConfig saved;
  // The volume and the switch are read back from the main settings file, which shows that Apply
  // wrote them.
  ASSERT_EQ(saved.Load(kMainConfigPath), 0);
  EXPECT_EQ(saved.bgmVolume, 20);
  EXPECT_TRUE(saved.seOff);
}

TEST_F(DialogModelTest, DrawingDefaultsWaitForApply) {
  // The setting is moved away from its default first, otherwise Defaults would show no difference.
  GetGraphicConfig().menuTransparent = false;
  CGraphicDialogModel model(host);
  model.Open();
  EXPECT_FALSE(model.shown.menuTransparent);
  model.Defaults();
  EXPECT_TRUE(model.shown.menuTransparent);
  EXPECT_FALSE(GetGraphicConfig().menuTransparent);
  EXPECT_EQ(model.Apply(), 0);
  EXPECT_TRUE(GetGraphicConfig().menuTransparent);
  EXPECT_EQ(host.speedSettingsRequests, 1);
}

TEST_F(DialogModelTest, SpeedDialogWritesTheModeButLeavesTheSwitchToTheFrameLoop) {
  CSpeedDialogModel model(host);
  model.Open();
  EXPECT_FALSE(model.doubleSpeedBox);
  model.doubleSpeedBox = true;
  // The arguments are the group, the speed (0 normal, 1 double) and the button. Group 4 with speed
  // 1 and button 3 therefore ends up in messageFeed[1] as 3.
  model.SetChoice(4, 1, 3);  // message feed of double speed: wait for a key
  model.SetChoice(0, 0, 7);  // not a button of the group: ignored
  EXPECT_EQ(model.Apply(), 0);
  EXPECT_EQ(host.speedRequests, std::vector<int>{1});
  EXPECT_EQ(GetGameConfig().doubleSpeed, 0);
  EXPECT_EQ(GetGameConfig().messageFeed[1], 3);
  // Button 7 was refused, so the move speed of normal play keeps its value of 1.
  EXPECT_EQ(GetGameConfig().moveSpeed[0], 1);
  SGameConfig saved;
  ASSERT_EQ(saved.Load(kGameConfigPath), 0);
  // The file already says double speed while the record in memory still says normal. The record is
  // left to the frame loop.
  EXPECT_EQ(saved.doubleSpeed, 1);
  // Applying again without a change of the box asks for no switch.
  EXPECT_EQ(model.Apply(), 0);
  // The box is compared with the record, not with the last request. The fake host never changes
  // the record, so the second Apply asks again.
  EXPECT_EQ(host.speedRequests.size(), 2u) << "the record still says normal speed";
}

TEST(DialogModelAppTest, DoubleSpeedAppliedFromTheDialogSwitchesOnTheNextFrame) {
  testsupport::CHeadlessGame game;
  auto app = game.Start();
  ASSERT_TRUE(game.Run(*app, 2));
  // Here the real menu commands act as the host, so the request reaches the application.
  CSpeedDialogModel model(*app->GetMenuCommands());
  model.Open();
  model.doubleSpeedBox = true;
  EXPECT_EQ(model.Apply(), 0);
  EXPECT_EQ(GetGameConfig().doubleSpeed, 0);
  // The clock still runs at 60 frames per second after Apply. One frame later both the record and
  // the clock have switched, the clock to 120.
  EXPECT_EQ(game.clock->GetFps(), 60);
  SGameConfig saved;
  ASSERT_EQ(saved.Load(kGameConfigPath), 0);
  EXPECT_EQ(saved.doubleSpeed, 1);
  ASSERT_TRUE(game.Run(*app, 1));
  EXPECT_EQ(GetGameConfig().doubleSpeed, 1);
  EXPECT_EQ(game.clock->GetFps(), 120);
}

// The input settings dialog over a key input with scripted keys and "save\key.cfg".
class KeyConfigDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.path() / "save");
    SetBaseFolder(dir.path().string() + "/");
    // The pad is present before Init, so the key input starts with one pad connected.
    input->SetPadCount(1);
    keys = std::make_unique<CKeyThread>("save\\key.cfg", input, input);
    keys->Init();
  }
  // Holds a key for one tick of the dialog, then lets it go for one.
  void Press(CKeyConfigDialogModel& model, int position, int code) {
    // Only the pressed state gets a tick. A test that needs the dialog to notice the release must
    // call Tick once more itself.
    input->SetKey(code, true);
    model.Tick(position);
    input->SetKey(code, false);
  }

  testsupport::TempDir dir;
  std::shared_ptr<platform::CScriptedInput> input = std::make_shared<platform::CScriptedInput>();
  std::unique_ptr<CKeyThread> keys;
};

TEST_F(KeyConfigDialogTest, AKeyPressedInABoxBindsItsCommandAndMovesOn) {
  CKeyConfigDialogModel model(keys.get());
  model.Open();
  // Positions count from 1 and the texts from 0: position 1 is the key box of command 0. The 15
  // key boxes come first, then the pad boxes, so text 15 is the pad button of command 0.
  EXPECT_EQ(model.TakeFocusRequest(), 1);
  EXPECT_EQ(model.BoxTexts()[0], SJ("Ｚ"));
  EXPECT_EQ(model.BoxTexts()[15], SJ("Pad ０"));
  model.Tick(4);  // the user clicked the box of command 3
  EXPECT_TRUE(keys->IsKeyConfigMode());
  EXPECT_EQ(keys->GetConfigCommand(), 3);
  Press(model, 4, scan::kQ);
  EXPECT_EQ(keys->GetBoundCode(3, false), scan::kQ);
  EXPECT_EQ(model.BoxTexts()[3], SJ("Ｑ"));
  // Binding in box 4 asks for the focus on box 5, which belongs to command 4.
  EXPECT_EQ(model.TakeFocusRequest(), 5);
  EXPECT_EQ(keys->GetConfigCommand(), 4) << "the next box is being configured";
  EXPECT_TRUE(model.IsApplyEnabled());
}

TEST_F(KeyConfigDialogTest, ReservedKeysAreRefused) {
  CKeyConfigDialogModel model(keys.get());
  model.Open();
  // Opening already asks for the focus once. That request is taken here, so that -1 in the loop
  // means no new one was made.
  model.TakeFocusRequest();
  model.Tick(2);
  // Esc, Tab, both Alt keys, and every key of the numeric keypad (the fixed direction
  // keys and the rest of the pad alike).
  for (int code : {scan::kEscape, scan::kTab, scan::kLMenu, scan::kRMenu, scan::kNumpad0, scan::kNumpad1,
                   scan::kNumpad5, scan::kNumpad8, scan::kNumpad9, scan::kDecimal, scan::kAdd,
                   scan::kSubtract, scan::kMultiply, scan::kDivide, scan::kNumpadEnter, scan::kNumLock}) {
    Press(model, 2, code);
    // This tick lets the dialog see the key released, so the next code counts as a new press.
    model.Tick(2);
    EXPECT_TRUE(keys->IsKeyConfigMode()) << code;
    EXPECT_EQ(model.TakeFocusRequest(), -1) << code;
  }
  EXPECT_FALSE(model.IsApplyEnabled());
}

TEST_F(KeyConfigDialogTest, CancelBringsBackTheSavedBindingsAndApplyKeepsEveryCommand) {
  // The file content is kept to show that cancelling leaves it byte for byte the same.
  const std::string before = dir.Read("save/key.cfg");
  ASSERT_FALSE(before.empty());
  {
    CKeyConfigDialogModel model(keys.get());
    model.Open();
    Press(model, 1, scan::kP);
    // The new key takes effect in the key input at once, before Apply, so closing has to undo it.
    EXPECT_EQ(keys->GetBoundCode(0, false), scan::kP);
    model.Close();  // cancel
    EXPECT_EQ(keys->GetBoundCode(0, false), scan::kZ);
    EXPECT_FALSE(keys->IsKeyConfigMode());
    EXPECT_EQ(dir.Read("save/key.cfg"), before);
  }
  {
    CKeyConfigDialogModel model(keys.get());
    model.Open();
    Press(model, 1, scan::kO);  // command 0 takes O; box 2 is now being configured
    ASSERT_TRUE(keys->IsKeyConfigMode());
    // Apply is called while box 2 still waits for a key, the case in which the binding of command
    // 1 could get lost.
    EXPECT_EQ(model.Apply(), 0);
    model.Close();
    // Command 1 was taken out for its configuration but is saved all the same.
    EXPECT_EQ(keys->GetBoundCode(0, false), scan::kO);
    EXPECT_EQ(keys->GetBoundCode(1, false), scan::kX);
  }
}

TEST_F(KeyConfigDialogTest, AfterTheLastPadBoxTheFocusGoesToOk) {
  CKeyConfigDialogModel model(keys.get());
  model.Open();
  model.TakeFocusRequest();
  model.Tick(30);  // pad box of command 14
  // Button 9 of the first pad is pressed. Its code is the base code for buttons plus 9.
  input->SetPadButton(0, 9, true);
  model.Tick(30);
  input->SetPadButton(0, 9, false);
  EXPECT_EQ(keys->GetBoundCode(14, true), platform::kPadCodeButton0 + 9);
  // Position 0 means the OK button, as there is no box after position 30.
  EXPECT_EQ(model.TakeFocusRequest(), 0);
  // A tick with the focus outside the boxes ends the configuration.
  model.Tick(0);
  EXPECT_FALSE(keys->IsKeyConfigMode());
}

TEST(KeyConfigDialogNoInputTest, WithoutKeyInputNothingHappens) {
  // Without a key input the model must accept each call: Apply still reports success, no focus is
  // requested and the texts are empty.
  CKeyConfigDialogModel model(nullptr);
  model.Open();
  model.Tick(3);
  EXPECT_EQ(model.Apply(), 0);
  EXPECT_EQ(model.TakeFocusRequest(), -1);
  EXPECT_EQ(model.BoxTexts()[0], "");
}

TEST(TextInputTest, ConfirmedTextKeepsThirtyOneBytesAndWholeCharacters) {
  const std::string wide16 = sjis::FromUtf8("あいうえおかきくけこさしすせそた");  // 32 bytes
  ASSERT_EQ(wide16.size(), 32u);
  // The limit of 31 bytes would split the sixteenth two-byte character, so the text is cut to 30
  // bytes.
  EXPECT_EQ(ClampTextInput(wide16), wide16.substr(0, 30));
  // With one single-byte character in front, fifteen wide ones fit exactly: 1 + 30 = 31.
  EXPECT_EQ(ClampTextInput("a" + wide16), "a" + wide16.substr(0, 30));
  EXPECT_EQ(ClampTextInput(std::string(40, 'x')), std::string(31, 'x'));
  EXPECT_EQ(ClampTextInput(SJ("ヴェルミラ")), SJ("ヴェルミラ"));
}

TEST(DialogNumberTest, EditsReadAsTheDialogReadsThem) {
  EXPECT_EQ(ParseDialogUnsigned("42"), 42u);
  // A sign is not accepted in an unsigned edit, and the result is 0 as for other text that is no
  // number. Callers cannot tell this from an entered 0.
  EXPECT_EQ(ParseDialogUnsigned("-1"), 0u);
  EXPECT_EQ(ParseDialogUnsigned("4294967295"), 4294967295u);
  // One above the largest 32-bit value gives 0; it neither wraps around nor stops at the limit.
  EXPECT_EQ(ParseDialogUnsigned("4294967296"), 0u);
  EXPECT_EQ(ParseDialogSigned("-2"), -2);
  // The lowest signed value is still read exactly, while one above the highest gives 0 below.
  EXPECT_EQ(ParseDialogSigned("-2147483648"), INT32_MIN);
  EXPECT_EQ(ParseDialogSigned("2147483648"), 0);
  EXPECT_EQ(ParseDialogSigned("1x"), 0);
  EXPECT_EQ(ParseDialogSigned(""), 0);
}

}  // namespace
