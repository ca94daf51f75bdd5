#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "support/battle_fakes.h"
#include "platform/sjis.h"
#include "shell/image_loader.h"

namespace game_resource_draw_test {

using battlefake::SBattleGame;

std::string Cp(const char* utf8) { return sjis::FromUtf8(utf8); }

TEST(SGameResourceTalkTest, ScriptRunsThroughTheGameState) {
  SBattleGame t;
  // Two text lines separate the script into steps: each run continues up to the next message, and
  // a final run reaches the end and cleans up.
  t.game.talkScript.OpenText(Cp("center vaz通常\r\n一行目\r\nmove up\r\n二行目\r\n"));
  t.game.dungeonName = Cp("テスト");
  t.player().x = 4;
  t.player().y = 4;
  EXPECT_TRUE(t.game.RunTalkScript());
  EXPECT_EQ(t.game.portraitSlots.Current(1).image, 14020);
  ASSERT_FALSE(t.posted().empty());
  EXPECT_EQ(t.posted().back().text, Cp("一行目"));
  EXPECT_EQ(t.posted().back().wait, CMessageWindow::kKeyWait) << "dialogue waits for a key";
  // Resumes after the first line; the move from y = 4 to 3 happens before the second line is
  // reached.
  EXPECT_TRUE(t.game.RunTalkScript());
  EXPECT_EQ(t.player().y, 3) << "moved up";
  EXPECT_EQ(t.player().direction, 4);
  EXPECT_EQ(t.player().motions, std::vector<int>{1});
  EXPECT_TRUE(t.game.RunTalkScript());
  EXPECT_EQ(t.game.portraitSlots.Current(1).image, -1) << "portraits cleared at the end";
  EXPECT_EQ(t.messages().LineCount(), 2);
  EXPECT_EQ(t.messages().IdleCounter(), CMessageWindow::kHideAfter) << "the window is hidden at once";
  EXPECT_FALSE(t.game.RunTalkScript());
}

TEST(SGameResourceTalkTest, LeftNullOnAnEmptyAndOnAnOccupiedSlot) {
  SBattleGame t;
  // The result tells which command was recognised, and is the same 5 whether or not the slot held
  // a picture.
  EXPECT_EQ(t.game.RunTalkScriptLine("left null"), 5);
  EXPECT_EQ(t.game.portraitSlots.Current(0).image, -1);
  EXPECT_EQ(t.game.portraitSlots.Current(0).fade, 0);
  EXPECT_EQ(t.game.portraitSlots.Outgoing(0).image, -1);
  EXPECT_FALSE(t.game.IsPortraitFading()) << "nothing visible changes";
  EXPECT_EQ(t.game.StepPortraitFades(), 0);

  EXPECT_EQ(t.game.RunTalkScriptLine(Cp("left ヴェルミラ通常")), 2);
  // Jumps to the end of the fade-in, so the next command starts from a fully visible picture.
  t.game.FinishPortraitFades();
  EXPECT_EQ(t.game.portraitSlots.Current(0).fade, 255);
  EXPECT_EQ(t.game.RunTalkScriptLine("left null"), 5);
  EXPECT_EQ(t.game.portraitSlots.Current(0).image, 14000) << "the picture stays while it fades";
  // A negative value marks a fade-out, which keeps the image number in place until the fade is
  // over.
  EXPECT_EQ(t.game.portraitSlots.Current(0).fade, -255);
  EXPECT_EQ(t.game.StepPortraitFades(), 1) << "fading out";
  EXPECT_EQ(t.game.portraitSlots.Current(2).image, -1) << "other slots untouched";
}

TEST(SGameResourceTalkTest, MoveInTheCampDoesNothing) {
  SBattleGame t;
  // An empty dungeon name means the camp. The command is still recognised and returns 9, but
  // neither position nor motion changes.
  t.game.dungeonName.clear();
  t.player().x = 4;
  t.player().y = 4;
  EXPECT_EQ(t.game.RunTalkScriptLine("move up"), 9);
  EXPECT_EQ(t.player().y, 4);
  EXPECT_TRUE(t.player().motions.empty());
}

class SGameResourceDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each sheet is filled with green, so a test needs no real pictures and can tell drawn pixels
    // from the black plane.
    SetImageLoader(std::make_unique<CImageLoader>(
        std::map<int, std::string>{{11010, "sheet"}, {10, "sprites"}},
        [](const std::string&, platform::CPlane& plane) {
          plane.Create(400, 500, 0x00FF00);
          return 0;
        }));
  }
  void TearDown() override { GetImage(0, 1); }
};

TEST_F(SGameResourceDrawTest, StatusLineOnlyWhileShownAndPopupsHiddenWhenBlind) {
  SBattleGame t;
  platform::CPlane plane(320, 240, 0);
  t.game.showStatusLine = 0;
  t.game.DrawStatusLine(plane);
  EXPECT_EQ(plane.GetPixel(34, 4) & 0xFFFFFF, 0u);
  t.game.showStatusLine = 1;
  t.game.DrawStatusLine(plane);
  EXPECT_EQ(plane.GetPixel(34, 4) & 0xFFFFFF, 0x00FF00u) << "floor label drawn";

  SGameResource::SPopup p;
  p.values[0] = 1;
  p.values[1] = 1;
  p.values[2] = 10;
  p.values[5] = 8;
  p.values[6] = 8;
  p.values[7] = 100;
  t.game.popups = {p};
  platform::CPlane target(320, 240, 0);
  t.game.DrawPopups(target);
  EXPECT_EQ(target.GetPixel(33, 33) & 0xFFFFFF, 0x00FF00u);
  t.player().bad.blindness = 3;
  t.game.DrawPopups(target);
  // The list is checked instead of the pixel, because the earlier draw has already left green on
  // the target.
  EXPECT_TRUE(t.game.popups.empty()) << "a blind heroine sees no pop-ups and they are dropped";
}

}  // namespace

namespace game_resource_draw_test {

TEST_F(SGameResourceDrawTest, EffectLayerOrderAndAimCursor) {
  SBattleGame t;
  battlefake::SFighter& ally = t.slot(1);
  ally.kind = 2;
  ally.type = 8;
  ally.hp = 5;
  t.game.floorLists.deferredLandings.push_back({42, 3, 3, 0});
  platform::CPlane plane(320, 240, 0);
  t.game.DrawEffects(plane);
  // The layers are recorded in drawing order: the delayed landing first, then the heroine as -1,
  // then the ally in slot 1.
  EXPECT_EQ(t.services.drawn, (std::vector<std::string>{"landing42", "character-1", "character1"}));
  EXPECT_EQ(plane.GetPixel(150, 110) & 0xFFFFFF, 0u) << "no cursor while she does not aim";
  t.services.aiming = true;
  t.game.DrawEffects(plane);
  EXPECT_EQ(plane.GetPixel(150, 110) & 0xFFFFFF, 0x00FF00u) << "aim cursor at (144, 104)";
}

TEST_F(SGameResourceDrawTest, SightChangesRefreshTheView) {
  SBattleGame t;
  // The first call finds no change and must not refresh the view; the counts below rise only when
  // hallucination or blindness newly sets in.
  t.game.UpdateSightState();
  EXPECT_TRUE(t.services.explored.empty());
  t.player().bad.hallucination = 4;
  t.game.UpdateSightState();
  EXPECT_EQ(t.services.explored.size(), 1u);
  t.game.UpdateSightState();
  EXPECT_EQ(t.services.explored.size(), 1u) << "only when it changes";
  t.player().bad.blindness = 2;
  t.game.UpdateSightState();
  EXPECT_EQ(t.services.blindViews.back(), true);
  EXPECT_EQ(t.services.explored.size(), 2u);
}

}  // namespace
