// The camp family of the menu scene on a game state of fakes (the real message window and
// select window stack): the camp menu's items and their indices, the scrolled message
// history, the two play settings and the save questions.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "support/scene_input.h"
#include "game/message_window.h"
#include "game/select_window.h"
#include "game/story_flags.h"
#include "platform/sjis.h"
#include "scenes/scene_fakes.h"
#include "scenes/scene_menu.h"
#include "shell/file.h"
#include "shell/scene_control.h"
#include "support/temp_dir.h"

namespace {

using OrlendGameBase::CSceneControl;

class SceneMenuCampTest : public ::testing::Test {
 protected:
  void SetUp() override { control.SetFactory(std::make_shared<OrlendGameBase::CSceneFactoryNull>()); }
  // The kind is put into the factory before the menu is built, because the constructor already
  // acts on it: the tests read state 101 straight after this call, with no OnMove in between.
  std::unique_ptr<CSceneMenu> OpenCampMenu() {
    control.GetFactory()->SetParam(kMenuKindCamp);
    return std::make_unique<CSceneMenu>(&control, game, host);
  }
  static void Press(CSceneMenu& menu, uint32_t buttons) { testsupport::Press(menu, buttons); }
  const std::vector<SWindowItem>& TopItems() { return SelectWindowOf(game).Windows().back().items; }
  void AddHistory(int lines) {
    for (int i = 1; i <= lines; ++i) MessageWindowOf(game).AddToHistory("line " + std::to_string(i));
  }
  // Presses Down until the cursor stands on the item, so it relies on the real cursor movement.
  // There is no limit on the presses: an index the cursor cannot land on would hang the test.
  void MoveTo(CSceneMenu& menu, int item) {
    while (SelectWindowOf(game).GetCursor() != item) Press(menu, CSceneMenu::kDown);
  }

  // Has to stay above game, whose initializer takes it by reference; members are built in the
  // order they are declared.
  scenefake::CSceneTestFactory factory;
  SGameResource game{factory};
  scenefake::CTableHost host;
  CSceneControl control;
};

TEST_F(SceneMenuCampTest, TheCampMenuHasSixItemsWithoutThePlayerChoiceAndEightWithIt) {
  auto menu = OpenCampMenu();
  EXPECT_EQ(menu->GetState(), 101);
  ASSERT_EQ(TopItems().size(), 6u);
  EXPECT_FALSE(TopItems()[3].selectable) << "no history yet";
  EXPECT_EQ(TopItems()[4].text, SJ("セーブ"));
  // The camp menu cannot be cancelled.
  Press(*menu, 0x2);
  EXPECT_EQ(menu->GetState(), 101);
  // The fifth item is the save of the full menu: its question.
  MoveTo(*menu, 5);
  Press(*menu, 0x1);
  EXPECT_EQ(menu->GetState(), 134) << "セーブして中断";
  // The answer window lies on top, so the question is the window before the last.
  EXPECT_EQ(SelectWindowOf(game).Windows()[SelectWindowOf(game).Windows().size() - 2].items[0].text,
            SJ("現在の状況をファイルに保存して"));

  // The first menu still has its question open here, yet two windows are expected below: opening a
  // menu replaces the window stack instead of adding to it.
  story::PlayerChoiceEnabled(game.flag) = true;
  game.playerCharacter = 2;
  auto full = OpenCampMenu();
  const auto& windows = SelectWindowOf(game).Windows();
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[0].items.size(), 8u);
  EXPECT_EQ(windows[1].items[0].text.rfind(SJ("プレイヤー："), 0), 0u);
}

TEST_F(SceneMenuCampTest, TheHistoryViewOpensOnTheLastTenLinesAndScrollsWithinTheHistory) {
  AddHistory(25);
  auto menu = OpenCampMenu();
  MoveTo(*menu, 3);
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 59);
  EXPECT_EQ(menu->GetHistoryTop(), 15) << "lines 16-25";
  ASSERT_EQ(TopItems().size(), 10u);
  EXPECT_EQ(TopItems()[0].text, "line 16");
  Press(*menu, CSceneMenu::kRight);
  EXPECT_EQ(menu->GetHistoryTop(), 15) << "nothing below";
  // Up moves by one line, 15 to 14; 0x10 jumps to the first line and 0x20 back to the last full
  // page, 25 - 10 = 15.
  Press(*menu, CSceneMenu::kUp);
  EXPECT_EQ(menu->GetHistoryTop(), 14);
  Press(*menu, 0x10);
  EXPECT_EQ(menu->GetHistoryTop(), 0);
  EXPECT_EQ(TopItems()[0].text, "line 1");
  Press(*menu, CSceneMenu::kLeft);
  EXPECT_EQ(menu->GetHistoryTop(), 0);
  Press(*menu, 0x20);
  EXPECT_EQ(menu->GetHistoryTop(), 15);
  Press(*menu, 0x2);
  EXPECT_EQ(menu->GetState(), 101);
}

TEST_F(SceneMenuCampTest, AShortHistoryNeverScrolls) {
  // Six lines are fewer than the ten rows, so 6 - 10 would give a negative top; it has to stay 0
  // for each of the keys tried below.
  AddHistory(6);
  auto menu = OpenCampMenu();
  MoveTo(*menu, 3);
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 59);
  for (uint32_t key : {CSceneMenu::kUp, CSceneMenu::kDown, CSceneMenu::kLeft, CSceneMenu::kRight, 0x10u, 0x20u}) {
    Press(*menu, key);
    EXPECT_EQ(menu->GetHistoryTop(), 0);
  }
  EXPECT_TRUE(SelectWindowOf(game).Windows().back().sprites.empty()) << "no arrows and no scroll bar";
}

TEST_F(SceneMenuCampTest, TheDungeonListOfANewGameHasOnlyTheGreyEntry) {
  auto menu = OpenCampMenu();
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 102);
  // The "#n" in front greys the line, and a greyed entry cannot be chosen: the 0x1 below leaves
  // the state at 102.
  EXPECT_EQ(menu->GetDungeonNames(), std::vector<std::string>{SJ("#nダンジョンがありません")});
  // The description window stands right under the list, so that no line of the camp menu
  // below shows between the two.
  const auto& windows = SelectWindowOf(game).Windows();
  ASSERT_GE(windows.size(), 2u);
  const SWindowRecord& list = windows[windows.size() - 2];
  const SWindowRecord& description = windows.back();
  EXPECT_EQ(description.y, list.y + list.height);
  Press(*menu, 0x1);
  EXPECT_EQ(menu->GetState(), 102);
  Press(*menu, 0x2);
  EXPECT_EQ(menu->GetState(), 101);
}

}  // namespace

namespace {

class SceneMenuCampSaveTest : public SceneMenuCampTest {
 protected:
  void SetUp() override {
    // GoogleTest calls just the most derived SetUp, so the scene factory has to be installed by
    // this explicit call.
    SceneMenuCampTest::SetUp();
    SetBaseFolder(dir.path().string() + "/");
    std::filesystem::create_directories(dir.path() / "save");
    game.saveSlot = 3;
    game.playerName = "Mio";
  }
  void AnswerYes(CSceneMenu& menu) {
    // Goes up to the first answer, yes, in at most three presses. If the cursor does not get
    // there, 0x1 picks another answer and the state check that follows fails, rather than the loop
    // hanging.
    for (int i = 0; i < 3 && SelectWindowOf(game).GetCursor() != 0; ++i) Press(menu, CSceneMenu::kUp);
    Press(menu, 0x1);
  }
  void TearDown() override { SetBaseFolder(""); }
  testsupport::TempDir dir;
  // The downcast is unchecked and holds as long as the test factory supplies a CFileRecords.
  int Saves() { return static_cast<int>(static_cast<scenefake::CFileRecords&>(*game.records).savedBodies.size()); }
};

TEST_F(SceneMenuCampSaveTest, SaveAndSaveAndStopAskFirstAndTheSecondLeavesForTheTitle) {
  auto menu = OpenCampMenu();
  MoveTo(*menu, 4);
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 133);
  Press(*menu, 0x2);
  EXPECT_EQ(menu->GetState(), 101) << "cancelled without saving";
  EXPECT_EQ(Saves(), 0);
  // The cancelled question leaves the cursor on item 4, so 0x1 alone asks again.
  Press(*menu, 0x1);
  AnswerYes(*menu);
  EXPECT_EQ(menu->GetState(), 135);
  EXPECT_EQ(TopItems()[0].text, SJ("セーブしました。"));
  EXPECT_EQ(Saves(), 1);
  Press(*menu, 0x1);
  EXPECT_EQ(menu->GetState(), 101);

  MoveTo(*menu, 5);
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 134);
  AnswerYes(*menu);
  EXPECT_EQ(menu->GetState(), 136);
  EXPECT_EQ(Saves(), 2);
  Press(*menu, 0x1);
  EXPECT_EQ(menu->GetState(), 0);
  int param = 0;
  ASSERT_TRUE(control.GetFactory()->GetParam(param));
  EXPECT_EQ(param, -1) << "the camp goes back to the title";
}

TEST_F(SceneMenuCampSaveTest, TheDifficultyChangesOnlyBetweenNormalAndExpert) {
  story::PlayerChoiceEnabled(game.flag) = true;
  game.flag.mode = 1;
  auto menu = OpenCampMenu();
  // With the player choice enabled the menu has eight items and index 5 is the difficulty; without
  // it the same index is save and stop (state 134).
  MoveTo(*menu, 5);
  Press(*menu, 0x1);
  ASSERT_EQ(menu->GetState(), 137);
  const auto& windows = SelectWindowOf(game).Windows();
  EXPECT_EQ(windows[windows.size() - 2].items[0].text, SJ("ノーマル")) << "the current one is green";
  EXPECT_EQ(windows.back().items[0].text, SJ("※ビギナーモードには"));
  Press(*menu, CSceneMenu::kDown);
  Press(*menu, 0x1);
  EXPECT_EQ(menu->GetState(), 138);
  EXPECT_EQ(game.flag.mode, 2u);
  EXPECT_EQ(TopItems()[0].text, SJ("エキスパートモードに変更しました。"));
}

}  // namespace
