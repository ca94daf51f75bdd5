#include "turn/movement_actions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sjis.h"

#include "turn/floor_action_fixture.h"

namespace {

using flooractions::CFloorGame;

constexpr int kRight = 6;
constexpr int kDownRight = 7;

struct SKnockCase {
  const char* name;
  int distance;
  int wallX;  // first wall column to the right of the start (x 15)
  int expectedX;
};

// A flight to the right from (15, 20) along a row walled at wallX.
TEST(KnockbackTest, TheFlightStopsAtTheDistanceOrBeforeTheWall) {
  const SKnockCase cases[] = {
      {"ten against a wall three cells away", 10, 19, 18},
      {"two in the open", 2, 31, 17},
      {"zero does not move", 0, 31, 15},
      {"against a wall right ahead", 10, 16, 15},
  };
  for (const SKnockCase& c : cases) {
    CFloorGame f;
    f.Fill(c.wallX, 10, 30, 30, 1, 255);
    SMonster& m = f.AddMonster(6, 15, 20);
    f.turnQueue().PushKnockback(6, kRight, c.distance, -1, 0);
    ASSERT_GT(f.RunTurnStackOnly(), 0) << c.name;
    EXPECT_EQ(m.x, c.expectedX) << c.name;
    EXPECT_EQ(m.y, 20) << c.name;
    // Standing where it stopped, only the trap underfoot is tried (not forced).
    const auto& pushed = f.consequences().GetStack();
    ASSERT_EQ(pushed.size(), 1u) << c.name;
    EXPECT_EQ(pushed[0].kind, movement::kTriggerTrap) << c.name;
    EXPECT_EQ(pushed[0].B, 6) << c.name;
    EXPECT_EQ(pushed[0].E, 0) << c.name;
  }
}

TEST(KnockbackTest, TheStoppingDamageHitsEvenAnImmovableCharacter) {
  CFloorGame f;
  SMonster& m = f.AddMonster(6, 15, 20, 30);
  f.GiveAbility(m, flooractions::kImmovable);
  f.turnQueue().PushKnockback(6, kRight, 10, -1, 7);
  ASSERT_GT(f.RunTurnStackOnly(), 0);
  EXPECT_EQ(m.x, 15);
  EXPECT_EQ(m.hp, 23);
}

TEST(KnockbackTest, ACollisionHurtsBothAndPutsTheFlungCharacterBesideTheOther) {
  CFloorGame f;
  SMonster& flung = f.AddMonster(6, 15, 20, 30);
  SMonster& struck = f.AddMonster(7, 18, 20, 30);
  // The stopping damage of 5 the knocking staff and the blow-away trap pass.
  f.turnQueue().PushKnockback(6, kRight, 10, -1, 5);
  ASSERT_GT(f.RunTurnStackOnly(), 0);
  EXPECT_EQ(flung.hp, 25);
  EXPECT_EQ(struck.hp, 25);
  // The flight ended on the struck character's cell and a slide brings it off again.
  const auto& pushed = f.consequences().GetStack();
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].kind, movement::kSlideTo);
  EXPECT_EQ(pushed[0].E, 1);  // the trap where it lands goes off
  EXPECT_FALSE(flung.x == struck.x && flung.y == struck.y);
  EXPECT_LE(std::abs(flung.x - struck.x), 1);
  EXPECT_LE(std::abs(flung.y - struck.y), 1);
  EXPECT_EQ(struck.x, 18);
}

// The heroine flung onto a monster (a charging foe's blow) is moved off its cell too, once
// everything the blow set off has run.
TEST(KnockbackTest, TheHeroineFlungOntoAMonsterEndsBesideIt) {
  CFloorGame f;
  f.PlaceHeroine(15, 20, 2);
  f.heroine().hp = 30;
  SMonster& struck = f.AddMonster(7, 17, 20, 30);
  f.consequences().PushKnockback(0xFFFF, kRight, 3, -1, 5);
  ASSERT_GT(f.RunStacks(), 0);
  EXPECT_EQ(struck.hp, 25);
  EXPECT_EQ(struck.x, 17);
  EXPECT_FALSE(f.heroine().x == struck.x && f.heroine().y == struck.y)
      << "the heroine stays on the monster's cell " << struck.x << "," << struck.y;
  EXPECT_LE(std::abs(f.heroine().x - struck.x), 1);
  EXPECT_LE(std::abs(f.heroine().y - struck.y), 1);
}

// Nothing before the stopping damage says who was flung by whom, so its lines name both:
// the one flung and the one it was flung onto, each struck by the attacker.
TEST(KnockbackTest, TheDamageLinesNameTheAttackerAndWhoWasHit) {
  CFloorGame f;
  SMonster& attacker = f.AddMonster(8, 14, 20, 30);
  SMonster& flung = f.AddMonster(6, 15, 20, 30);
  SMonster& struck = f.AddMonster(7, 18, 20, 30);
  f.turnQueue().PushKnockback(6, kRight, 10, 8, 5);
  ASSERT_GT(f.RunTurnStackOnly(), 0);
  ASSERT_EQ(flung.hp, 25);
  ASSERT_EQ(struck.hp, 25);
  const std::string by = f.game->GetCharacterNameText(attacker) + SJ("は ");
  std::vector<std::string> lines;
  for (const auto& posted : f.posted())
    if (posted.text.find(SJ("のダメージを与えた。")) != std::string::npos) lines.push_back(posted.text);
  ASSERT_EQ(lines.size(), 2u);
  for (const std::string& line : lines) EXPECT_EQ(line.rfind(by, 0), 0u) << line;
  EXPECT_NE(lines[0].find(f.game->GetCharacterNameText(flung) + SJ("に ")), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find(f.game->GetCharacterNameText(struck) + SJ("に ")), std::string::npos) << lines[1];
}

// The heroine flung by a monster's charge hears from whom.
TEST(KnockbackTest, TheHeroineFlungByAMonsterIsToldWhoDidIt) {
  CFloorGame f;
  f.PlaceHeroine(15, 20, 2);
  f.heroine().hp = 30;
  SMonster& attacker = f.AddMonster(8, 14, 20, 30);
  f.consequences().PushKnockback(0xFFFF, kRight, 2, 8, 4);
  ASSERT_GT(f.RunStacks(), 0);
  ASSERT_EQ(f.heroine().hp, 26);
  bool named = false;
  std::string said;
  for (const auto& posted : f.posted()) {
    said += sjis::ToUtf8(posted.text) + "|";
    if (posted.text.rfind(f.game->GetCharacterNameText(attacker) + SJ("から "), 0) == 0 &&
        posted.text.find(SGameResource::GetNumberText(4) + SJ("のダメージを受けた。")) != std::string::npos)
      named = true;
  }
  EXPECT_TRUE(named) << said;
}

TEST(KnockbackTest, ACollisionThatDefeatsEitherLeavesTheFlungCharacterWhereItStopped) {
  CFloorGame f;
  SMonster& flung = f.AddMonster(6, 15, 20, 30);
  SMonster& struck = f.AddMonster(7, 17, 20, 4);
  f.turnQueue().PushKnockback(6, kRight, 10, -1, 0);
  ASSERT_GT(f.RunTurnStackOnly(), 0);
  EXPECT_EQ(struck.hp, 0);
  EXPECT_EQ(flung.x, 17);
  for (const SActionEntry& e : f.consequences().GetStack()) EXPECT_NE(e.kind, movement::kSlideTo);
}

TEST(KnockbackTest, ADiagonalFlightCannotCutAWallCorner) {
  struct SCase {
    const char* name;
    int wallX, wallY;  // one wall cell beside the first diagonal step, or none
    int expectedX;
  };
  const SCase cases[] = {
      {"wall to the right", 16, 20, 15},
      {"wall below", 15, 21, 15},
      {"open corner", -1, -1, 18},
  };
  for (const SCase& c : cases) {
    CFloorGame f;
    if (c.wallX >= 0) f.Fill(c.wallX, c.wallY, c.wallX, c.wallY, 1, 255);
    SMonster& m = f.AddMonster(6, 15, 20);
    f.turnQueue().PushKnockback(6, kDownRight, 3, -1, 0);
    ASSERT_GT(f.RunTurnStackOnly(), 0) << c.name;
    EXPECT_EQ(m.x, c.expectedX) << c.name;
    EXPECT_EQ(m.y - 20, m.x - 15) << c.name;
  }
}

TEST(KnockbackTest, ACharacterThatCannotStandWhereItStoppedSlidesBackToDryGround) {
  CFloorGame f;
  f.Fill(17, 10, 30, 30, 4, 0);  // water from column 17 on
  SMonster& m = f.AddMonster(6, 15, 20);
  f.turnQueue().PushKnockback(6, kRight, 3, -1, 0);
  ASSERT_GT(f.RunTurnStackOnly(), 0);
  EXPECT_LT(m.x, 17);
  const auto& pushed = f.consequences().GetStack();
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].kind, movement::kSlideTo);
}

TEST(KnockbackTest, AFirePillarOnTheWayBurnsWithoutShorteningTheFlight) {
  CFloorGame f;
  ASSERT_EQ(f.map().PlaceFirePillar(17, 20, 0xFFFF, 5), 0);
  SMonster& m = f.AddMonster(6, 15, 20, 90);
  f.turnQueue().PushKnockback(6, kRight, 4, -1, 0);
  ASSERT_GT(f.RunTurnStackOnly(), 0);
  EXPECT_EQ(m.x, 19);
  EXPECT_LT(m.hp, 90);
}

TEST(SlideTest, TheCharacterMovesAtOnceAndGlidesFromWhereItWas) {
  CFloorGame f;
  SMonster& m = f.AddMonster(6, 15, 20);
  PushSlideTo(f.turnQueue(), *f.game, 6, 17, 21, 1);
  EXPECT_EQ(m.x, 17);
  EXPECT_EQ(m.y, 21);
  EXPECT_EQ(m.offsetX, -64);
  EXPECT_EQ(m.offsetY, -32);
  ASSERT_GT(f.RunTurnStackOnly(), 0);
  const auto& pushed = f.consequences().GetStack();
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].kind, movement::kTriggerTrap);
  EXPECT_EQ(pushed[0].E, 1);
}

// The glide is shown as a motion of its own, whatever the character showed before it (a
// skill's 24-frame pose, an old step's end cell): by the frame its motion no longer holds
// the turn, the picture stands on the new cell with its feet on the ground.
TEST(SlideTest, TheGlideEndsOnTheNewCellWhateverMotionCameBefore) {
  for (const auto& [pose, length] : {std::pair{14, 24}, {14, 8}, {0, -1}}) {
    CFloorGame f;
    f.PlaceHeroine(13, 23, 0);  // in view: motions far from her are not played out
    SMonster& m = f.AddMonster(6, 15, 20);
    m.motionToX = 15;  // an older step's end cell
    m.motionToY = 19;
    m.SetMotion(pose, length);
    CActionQueue queue;
    PushSlideTo(queue, *f.game, 6, 15, 21, 0);
    ASSERT_EQ(queue.GetStack().size(), 1u);
    queue.Current() = queue.GetStack()[0];
    queue.SetFrame(1);
    ASSERT_EQ(RunSlideTo(queue, *f.game), 1);
    EXPECT_EQ(m.offsetY, -32) << pose << ": the glide starts on the cell it was taken from";
    int frames = 0;
    for (; frames < 100 && m.IsMotionRunning(); ++frames) {
      m.AdvanceMotion(*f.game);
      EXPECT_LE(m.offsetY, 0) << pose << " frame " << frames << ": never beyond the new cell";
    }
    EXPECT_GT(frames, 0) << pose << ": the glide is shown";
    EXPECT_LT(frames, 100) << pose;
    EXPECT_EQ(m.x, 15);
    EXPECT_EQ(m.y, 21);
    EXPECT_EQ(m.offsetX, 0) << pose;
    EXPECT_EQ(m.offsetY, 0) << pose << " after " << frames << " frames";
    EXPECT_EQ(m.jumpHeight, 0) << pose;
  }
}

TEST(WarpTest, AMonsterLandsAwayFromItsCellAndAnImmovableOneStays) {
  CFloorGame f;
  SMonster& m = f.AddMonster(6, 15, 20);
  f.turnQueue().PushWarp(6);
  ASSERT_GT(f.RunStacks(), 0);
  EXPECT_FALSE(m.x == 15 && m.y == 20);
  EXPECT_GE(f.map().GetCell(m.x, m.y).terrain, 5);

  CFloorGame g;
  SMonster& held = g.AddMonster(6, 15, 20);
  g.GiveAbility(held, flooractions::kImmovable);
  g.GiveAbility(held, flooractions::kImmovable);
  g.turnQueue().PushWarp(6);
  ASSERT_GT(g.RunStacks(), 0);
  EXPECT_EQ(held.x, 15);
  ASSERT_FALSE(g.posted().empty());
  EXPECT_EQ(g.posted().back().text, SJ("しかし ワープしなかった。"));
}

TEST(TripTest, AWallAheadKeepsTheHeroineOnHerFeet) {
  CFloorGame f;
  f.PlaceHeroine(10, 20, 2);  // facing the wall at column 9
  f.BagItem(flooractions::kPotion);
  f.turnQueue().PushTrip(0xFFFF);
  ASSERT_GT(f.RunStacks(), 0);
  ASSERT_FALSE(f.posted().empty());
  EXPECT_EQ(f.posted().back().text,
            SJ("しかし ") + f.game->GetPlayerNameText() + SJ("は転ばなかった。"));
  EXPECT_EQ(f.game->CountBagItems(), 1);
}

TEST(TripTest, AQuarterOfTheBagPlusOneScattersAheadAndEquippedItemsStay) {
  struct SCase {
    int bagItems;
    int scattered;
  };
  for (const SCase c : {SCase{3, 1}, SCase{20, 6}}) {
    CFloorGame f;
    f.PlaceHeroine(20, 25, 4);  // facing up into the open room
    for (int i = 0; i < c.bagItems; ++i) f.BagItem(flooractions::kPotion);
    const uint16_t equipped = f.game->bag[0];
    f.items().GetItem(equipped).flags |= item_flag::kEquipped;
    f.turnQueue().PushTrip(0xFFFF);
    ASSERT_GT(f.RunStacks(), 0);
    EXPECT_EQ(f.game->CountBagItems(), c.bagItems - c.scattered) << c.bagItems;
    EXPECT_EQ(f.game->bag[0], equipped);
    int onFloor = 0;
    for (int y = 10; y < 25; ++y)
      for (int x = 10; x <= 30; ++x)
        if (f.map().GetCell(x, y).object == IMapControl::kObjectItem) ++onFloor;
    EXPECT_EQ(onFloor, c.scattered) << c.bagItems;
  }
}

TEST(BlowAwayTest, TheCharacterFarthestUpwindIsBlownTowardTheTrap) {
  CFloorGame f;
  // The victim faces down (0): the wind blows from direction 2 (left) of the trap.
  SMonster& victim = f.AddMonster(6, 20, 20);
  victim.SetDirection(0);
  SMonster& near = f.AddMonster(7, 17, 20);
  SMonster& far = f.AddMonster(8, 13, 20);
  f.turnQueue().PushBlowAway(20, 20);
  ASSERT_GT(f.RunTurnStackOnly(), 0);
  const auto& pushed = f.consequences().GetStack();
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].kind, movement::kKnockback);
  EXPECT_EQ(pushed[0].B, 8);
  EXPECT_EQ(pushed[0].Y, kRight);
  EXPECT_EQ(pushed[0].X, 10);
  EXPECT_EQ(pushed[0].values, std::vector<int>{5});
  (void)near;
  (void)far;
}

TEST(BlowAwayTest, WithNobodyUpwindTheVictimItselfIsBlownDownwind) {
  CFloorGame f;
  SMonster& victim = f.AddMonster(6, 20, 20);
  victim.SetDirection(0);
  f.turnQueue().PushBlowAway(20, 20);
  ASSERT_GT(f.RunTurnStackOnly(), 0);
  const auto& pushed = f.consequences().GetStack();
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].B, 6);
  EXPECT_EQ(pushed[0].Y, kRight);
}

}  // namespace
