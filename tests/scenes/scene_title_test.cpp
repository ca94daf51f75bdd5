/*
 * Drives the title scene frame by frame over fakes and checks what it leaves in the fade counter,
 * the scene control, the game state and the config. A positive counter fades in, a negative one
 * fades out, and scene changes are read back as the control's pending action and its factory's
 * parameter. Tests write the result of a menu into the game or the host, then call OnReturn as the
 * returning scene would. The last test feeds a walkthrough text straight to its parser.
 */
#include "scenes/scene_title.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "scenes/scene_fakes.h"
#include "game/game_resource.h"
#include "game/message_window.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "scenes/scene_host.h"
#include "scenes/scene_menu.h"
#include "scenes/walkthrough_script.h"
#include "shell/app_services.h"
#include "shell/file.h"
#include "shell/global_config.h"
#include "shell/scene_control.h"
#include "shell/settings_file.h"
#include "support/temp_dir.h"

using OrlendGameBase::CSceneControl;

namespace {

using scenefake::CSceneTestFactory;
using scenefake::CTableHost;

// The global config and the message box outlive a test, so SetUp replaces both before a title is
// built. With setupDone true the title skips the walkthrough; a test that wants it clears the flag
// before constructing the scene.
class SceneTitleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetBaseFolder(dir.path().string() + "/");
    std::filesystem::create_directories(dir.path() / "save");
    GetGlobalConfig() = SGlobalConfig{};
    GetGlobalConfig().FilePath = "save\\main.cfg";
    GetGlobalConfig().setupDone = true;
    boxes = std::make_shared<platform::CHeadlessMessageBox>();
    platform::SetMessageBox(boxes);
    control.SetFactory(std::make_shared<OrlendGameBase::CSceneFactoryNull>());
  }
  void TearDown() override { platform::SetMessageBox(nullptr); }
  void Frame(CSceneTitle& title, uint32_t mask = 0) { title.OnMove(&mask); }

  testsupport::TempDir dir;
  CSceneTestFactory factory;
  // Built from the factory, so it has to stay declared after it: members are constructed in
  // declaration order.
  SGameResource game{factory};
  CTableHost host;
  CSceneControl control;
  std::shared_ptr<platform::CHeadlessMessageBox> boxes;
};

TEST_F(SceneTitleTest, FadeInThenTheTitleMenuIsCalledAndAnyButtonCutsTheFadeShort) {
  CSceneTitle title(&control, game, host);
  EXPECT_FALSE(title.IsSetupActive());
  EXPECT_EQ(title.GetFadeCounter(), 30);
  Frame(title);
  EXPECT_EQ(title.GetFadeCounter(), 29);
  // The button takes the counter from 29 to 0 within this frame, but the menu is called one frame
  // later.
  Frame(title, 0x1);
  EXPECT_EQ(title.GetFadeCounter(), 0);
  EXPECT_EQ(control.GetPendingAction(), CSceneControl::kNone);
  Frame(title);
  EXPECT_EQ(control.GetPendingAction(), CSceneControl::kCall);
  int kind = 0;
  ASSERT_TRUE(control.GetFactory()->GetParam(kind));
  EXPECT_EQ(kind, kMenuKindTitle);
}

TEST_F(SceneTitleTest, ChosenSaveDataFadesOutLoadsAndComesBackWhileItsSceneIsMissing) {
  host.headers[7] = "";
  CSceneTitle title(&control, game, host);
  Frame(title, 0x1);
  // Stands for the menu's choice, which the title picks up in OnReturn.
  game.saveSlot = 7;
  title.OnReturn();
  EXPECT_EQ(title.GetFadeCounter(), -30);
  // From -30, 29 frames leave the load still to come; the thirtieth performs it.
  for (int i = 0; i < 29; ++i) Frame(title);
  EXPECT_EQ(host.loads, 0);
  Frame(title);
  EXPECT_EQ(host.loads, 1);
  EXPECT_EQ(GetGlobalConfig().lastRunNumber, 7) << "the slot played last";
  EXPECT_EQ(game.saveSlot, -1) << "no camp scene yet: the game state is reset";
  EXPECT_EQ(control.GetPendingAction(), CSceneControl::kNone);
  Frame(title);
  EXPECT_EQ(control.GetPendingAction(), CSceneControl::kCall) << "the title menu again";
}

TEST_F(SceneTitleTest, AFailedLoadShowsItsErrorAndTheTitleStays) {
  // A nonzero result makes the load fail; unlike after a good load, lastRunNumber must then stay
  // at -1.
  host.loadResult = 1;
  CSceneTitle title(&control, game, host);
  game.saveSlot = 3;
  title.OnReturn();
  Frame(title, 0x1);  // a button starts at once
  ASSERT_EQ(boxes->Shown().size(), 1u);
  // rfind with position 0 is a prefix test, so whatever follows the file name is left open. Slot 3
  // appears padded to four digits.
  EXPECT_EQ(boxes->Shown()[0].text.rfind(SJ("セーブデータが読み込めませんでした。") + "\nsave/0003", 0), 0u)
      << "the message names the file: " << sjis::ToUtf8(boxes->Shown()[0].text);
  EXPECT_EQ(title.GetFadeCounter(), 0);
  EXPECT_EQ(GetGlobalConfig().lastRunNumber, -1);
}

TEST_F(SceneTitleTest, AFreshInstallRunsTheWalkthroughAndAskAboutTheVersionCheck) {
  GetGlobalConfig().setupDone = false;
  CSceneTitle title(&control, game, host);
  ASSERT_TRUE(title.IsSetupActive());
  // One round presses, releases, then waits for a question or step 7. Both loops are bounded, so a
  // stuck walkthrough fails the assertion below instead of hanging.
  for (int i = 0; i < 40 && title.GetSetupStep() < 7; ++i) {
    Frame(title, 0x1);
    Frame(title);
    for (int j = 0; j < 200 && control.GetPendingAction() == CSceneControl::kNone && title.GetSetupStep() < 7; ++j)
      Frame(title);
    if (control.GetPendingAction() == CSceneControl::kCall) {
      int kind = 0;
      ASSERT_TRUE(control.GetFactory()->GetParam(kind));
      EXPECT_EQ(kind, kMenuKindTitleYesNo);
      host.answer.yes = true;
      host.answer.cancelled = false;
      control.JumpScene(2);  // stands for the question's return
      // This frame lets the control carry out the jump. Were the call still pending, the waiting
      // loop would end at once in the next round.
      uint32_t none = 0;
      control.OnMove(&none);
      title.OnReturn();
    }
  }
  ASSERT_GE(title.GetSetupStep(), 7);
  EXPECT_FALSE(GetGlobalConfig().checkVersion) << "the answer is taken at the step after the question";
  for (int i = 0; i < 200 && title.IsSetupActive(); ++i) Frame(title, i % 2 ? 0x1 : 0);
  EXPECT_FALSE(title.IsSetupActive());
  EXPECT_TRUE(GetGlobalConfig().checkVersion);
  EXPECT_TRUE(GetGlobalConfig().setupDone);
  // A fresh object read from disk shows that the flag was saved, not just set in the global
  // config.
  SGlobalConfig stored;
  EXPECT_EQ(stored.Load("save\\main.cfg"), 0) << "main.cfg records the walkthrough";
  EXPECT_TRUE(stored.setupDone);
}

TEST_F(SceneTitleTest, AReplayNamedAtStartPlaysAtOnceAndABadOneIsForgotten) {
  host.dungeonScene = true;
  auto& records = static_cast<scenefake::CFileRecords&>(*game.records);
  // The quotes keep the blank inside the path, and the option behind them is not part of it.
  SetStartupCommand("\"/games/my run.rpl\" -x");
  {
    CSceneTitle title(&control, game, host);
    EXPECT_EQ(records.replaysOpened, std::vector<std::string>{"/games/my run.rpl"});
    EXPECT_EQ(title.GetFadeCounter(), -1) << "no fade-in";
    Frame(title);
    EXPECT_EQ(control.GetPendingAction(), CSceneControl::kJump);
    int mode = 0;
    ASSERT_TRUE(control.GetFactory()->GetParam(mode));
    EXPECT_EQ(mode, 2) << "the dungeon scene plays the replay";
    EXPECT_EQ(game.floor, 1);
  }
  EXPECT_TRUE(boxes->Shown().empty());

  records.replayResult = 1;
  game.replayFolder.clear();
  SetStartupCommand("bad.rpl");
  CSceneTitle title(&control, game, host);
  // No frame has run yet: the constructor itself tries the replay and reports the failure.
  ASSERT_EQ(boxes->Shown().size(), 1u);
  EXPECT_EQ(boxes->Shown()[0].text,
            SJ("リプレイファイルが読み込めませんでした。\n正しいリプレイファイルをドロップすると再生します。"));
  EXPECT_EQ(title.GetFadeCounter(), 30) << "the title starts as usual";
  // Two opened paths are the good and the bad one, so this third title opened nothing.
  CSceneTitle again(&control, game, host);
  EXPECT_EQ(records.replaysOpened.size(), 2u) << "the path is used once";
}

TEST(WalkthroughScriptTest, StepsPagesAndLineBreaks) {
  CWalkthroughScript script;
  // In CP932 ソ is 0x83 0x5C, so "ソ\n" in the script is the bytes 83 5C 5C 6E. The parser has to
  // step over whole characters to find the escape in the last two. The blank line adds no entry,
  // and step 1, absent from the script, yields an empty list.
  script.Parse(SJ("// comment\r\n*0\r\n@page\r\nA\\nB\r\n*3\r\nソ\\n\r\nC\r\n"));
  ASSERT_EQ(script.Step(0).size(), 1u);
  EXPECT_TRUE(script.Step(0)[0].newPage);
  EXPECT_EQ(script.Step(0)[0].text, "A\nB");
  ASSERT_EQ(script.Step(3).size(), 2u);
  EXPECT_FALSE(script.Step(3)[0].newPage);
  EXPECT_EQ(script.Step(3)[0].text, SJ("ソ") + "\n") << "the trail byte 0x5C is not an escape";
  EXPECT_TRUE(script.Step(1).empty());
}

}  // namespace
