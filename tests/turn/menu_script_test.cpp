/*
 * Serves pending menu requests from a script of prepared steps and checks what each step leaves in
 * the game: the answer values and any queued commands. A request that does not match the next step
 * is closed as cancelled, and Serve returns -1.
 */
#include <gtest/gtest.h>

#include "support/fake_game_services.h"
#include "turn/menu_script.h"

namespace {

TEST(MenuScript, AnswersEachRequestAsTheMenuWouldAndClearsIt) {
  gamefake::FakeGame g;
  CMenuScript script;
  EXPECT_EQ(0, script.Serve(g.game));

  script.Add(SMenuStep::Items(201, {4, 9}));
  script.Add(SMenuStep::Row(112, 2));
  g.game.RequestMenu(1, 201);
  EXPECT_EQ(201, script.Serve(g.game));
  EXPECT_EQ(0, g.game.menuPending);
  EXPECT_EQ(0, townmenu::Cancelled(g.game));
  EXPECT_EQ(0, townmenu::Answer(g.game));
  // The two chosen items make four commands: a kind 17 opener, one per item with its id in b, and
  // a closing kind 1.
  ASSERT_EQ(4u, g.game.commandQueue.size());
  EXPECT_EQ(17, g.game.commandQueue[0].kind);
  EXPECT_EQ(4, g.game.commandQueue[1].b);
  EXPECT_EQ(9, g.game.commandQueue[2].b);
  EXPECT_EQ(1, g.game.commandQueue[3].kind);

  g.game.RequestMenu(1, 112);
  EXPECT_EQ(112, script.Serve(g.game));
  EXPECT_EQ(2, townmenu::Result(g.game));
  EXPECT_EQ((std::vector<int>{201, 112}), script.Served());
}

TEST(MenuScript, UnscriptedMenusCloseAsIfLeftAtOnce) {
  gamefake::FakeGame g;
  CMenuScript script;
  script.Add(SMenuStep::Yes(105));
  g.game.RequestMenu(1, 106);  // not the kind the script expects
  EXPECT_EQ(-1, script.Serve(g.game));
  EXPECT_EQ(1, townmenu::Cancelled(g.game));
  EXPECT_EQ(-1, townmenu::Result(g.game));
  // The unmatched step stays in the script, so a wrong menu does not use up an answer.
  EXPECT_FALSE(script.IsEmpty());

  CMenuScript empty;
  g.game.RequestMenu(1, 9);
  EXPECT_EQ(-1, empty.Serve(g.game));
  EXPECT_EQ(1, townmenu::Answer(g.game));  // the keeper's menu reports the player left
}

}  // namespace
