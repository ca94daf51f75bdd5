// The level-up bonus kept for later and taken from the dungeon menu (その他 →
// レベルアップボーナス) over a recorded run: the menu logs the mark of a held bonus and queues
// the bonus action, the action asks for the growth menu once per bonus due, each choice is
// logged and applied at once, and the replay of the run, played by the dungeon scene,
// reaches the same state.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "characters/character_control.h"
#include "game/select_window.h"
#include "platform/sjis.h"
#include "records/action_log.h"
#include "records/recorded_run.h"
#include "scenes/scene_dungeon.h"
#include "scenes/scene_menu.h"
#include "support/menu_run_fixture.h"
#include "turn/action_queue.h"
#include "turn/run_events.h"

namespace level_up_bonus_menu_test {

using runtest::SnapshotBytes;

class CLevelUpBonusMenuTest : public menu_run_fixture::CMenuRunTest {};

TEST_F(CLevelUpBonusMenuTest, AHeldBonusTakenFromTheMenuIsLoggedBehindItsMarkAndReplayedExactly) {
  std::string package, before;
  {
    SGame g;
    CRecordedRun* played = nullptr;
    StartRun(g, played);
    SGameResource& game = *g.game;
    const int interval = game.baseData.levelUpBonus;
    ASSERT_GT(interval, 0);
    // Two bonuses are due and were kept (no menu answers the offer of a run played without
    // a window); the second floor's snapshot starts with them.
    SPlayer& heroine = CharactersOf(game).GetPlayer();
    const int level = game.levelMark + 2 * interval;
    game.AddPlayerExp(game.GetExpForLevel(level, heroine) - static_cast<int>(heroine.experience), false);
    ASSERT_EQ(heroine.GetLevel(), level);
    PlayToFloor(*played, game, 2);
    ASSERT_EQ(game.floor, 2);
    const int markBefore = game.levelMark;
    ASSERT_EQ(heroine.GetLevel(), markBefore + 2 * interval) << "the kept bonuses are still due";

    auto menu = Open(game, kMenuKindCommand);
    SelectWindowOf(game).SetCursor(5);
    Press(*menu, kOk);
    ASSERT_EQ(Lines(game).at(0), SJ("  レベルアップボーナス"));
    SelectWindowOf(game).SetCursor(0);
    Press(*menu, kOk);
    EXPECT_EQ(menu->GetState(), 0) << "the menu closes and the bonus action follows";
    CActionQueue& consequences = ConsequenceQueueOf(game);
    ASSERT_EQ(consequences.GetStack().size(), 1u);
    EXPECT_EQ(consequences.GetStack()[0].kind, 64);

    std::vector<int> chosen;
    for (int offer = 0; offer < 2; ++offer) {
      ASSERT_NE(consequences.Update(game), 0) << "offer " << offer;
      ASSERT_EQ(game.menuPending, 1) << "offer " << offer;
      ASSERT_EQ(game.menuKind, 101) << "offer " << offer;
      game.menuPending = 0;
      std::vector<int> choices;
      CharactersOf(game).ListGrowthChoices(choices, game);
      ASSERT_FALSE(choices.empty());
      chosen.push_back(choices[0]);
      auto growth = Open(game, 101);
      ASSERT_EQ(growth->GetState(), 78);
      Press(*growth, kOk);
      EXPECT_EQ(growth->GetState(), 0);
    }
    EXPECT_EQ(consequences.Update(game), 0) << "no third bonus is due";
    EXPECT_TRUE(consequences.IsIdle());
    EXPECT_EQ(game.levelMark, markBefore + 2 * interval);

    // The floor's log: the mark of the held bonus, then its two choices.
    game.FlushActionLog();
    CActionLog log;
    ASSERT_EQ(log.LoadFloorLog("temp\\0001", 1, 2, 0), 0);
    std::vector<int> logged;
    SActionRecord record;
    while (log.ReadNextCommand(record))
      if (record.kind == 21) logged.push_back(record.b);
    EXPECT_EQ(logged, (std::vector<int>{runevents::kHeldBonusMark, chosen[0], chosen[1]}));

    for (int i = 0; i < 3; ++i) played->Play({10, 0, 0, 0, ""});
    before = SnapshotBytes(game);
    played->GiveUp();
    package = played->package;
  }
  ASSERT_FALSE(package.empty());

  SGame g;
  BootReplay(g, package);
  SGameResource& game = *g.game;
  factory->SetParam(CSceneGameMain::kReplay);
  CSceneGameMain scene(&control, game, host);
  for (int frame = 0; frame < 8000 && game.playMode == SGameResource::kPlayModeReplay; ++frame) {
    uint32_t mask = 0;
    scene.OnMove(&mask);
  }
  EXPECT_EQ(SnapshotBytes(game), before);
}

}  // namespace level_up_bonus_menu_test
