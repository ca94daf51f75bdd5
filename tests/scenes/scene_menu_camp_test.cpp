// The camp family of the menu scene on a game state of fakes (the real message window and
// select window stack): the camp menu's items and their indices, the scrolled message
// history, the two play settings and the save questions.
#include <gtest/gtest.h>

#include <memory>

#include "game/message_window.h"
#include "game/select_window.h"
#include "game/story_flags.h"
#include "platform/sjis.h"
#include "scenes/scene_fakes.h"
#include "scenes/scene_menu.h"
#include "shell/scene_control.h"

namespace {

using OrlendGameBase::CSceneControl;

class SceneMenuCampTest : public ::testing::Test {
 protected:
  void SetUp() override { control.SetFactory(std::make_shared<OrlendGameBase::CSceneFactoryNull>()); }
  std::unique_ptr<CSceneMenu> OpenCampMenu() {
    control.GetFactory()->SetParam(CSceneMenu::kMenuCamp);
    return std::make_unique<CSceneMenu>(&control, game, host);
  }
  void Press(CSceneMenu& menu, uint32_t buttons) {
    uint32_t mask = 0;
    menu.OnMove(&mask);
    mask = buttons;
    menu.OnMove(&mask);
    mask = 0;
    menu.OnMove(&mask);
  }
  const std::vector<SWindowItem>& TopItems() { return SelectWindowOf(game).Windows().back().items; }
  void AddHistory(int lines) {
    for (int i = 1; i <= lines; ++i) MessageWindowOf(game).AddToHistory("line " + std::to_string(i));
  }
  void MoveTo(CSceneMenu& menu, int item) {
    while (SelectWindowOf(game).GetCursor() != item) Press(menu, CSceneMenu::kDown);
  }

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
  EXPECT_EQ(SelectWindowOf(game).Windows()[SelectWindowOf(game).Windows().size() - 2].items[0].text,
            SJ("現在の状況をファイルに保存して"));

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
  EXPECT_EQ(menu->GetDungeonNames(), std::vector<std::string>{SJ("#nダンジョンがありません")});
  Press(*menu, 0x1);
  EXPECT_EQ(menu->GetState(), 102);
  Press(*menu, 0x2);
  EXPECT_EQ(menu->GetState(), 101);
}

}  // namespace
