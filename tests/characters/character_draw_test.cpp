// The depth-sorted drawing list of the roster and the frames each motion picks from a
// sprite sheet.
#include "characters/character_draw.h"

#include <gtest/gtest.h>

#include "characters/character_control.h"
#include "roster_fixture.h"

using namespace characters;

namespace {

// Fixture with the heroine at column 20, row 15. SetUp places her before it builds the view,
// because the view is derived from her through ViewSubjectOf.
class CharacterDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g.Fill(0, 0, 63, 43, 2, 255);
    // This fill lays room 1 (columns 10 to 30, rows 10 to 20) over the first one, so the order of
    // the two matters. The monsters of these tests all stand inside it.
    g.Fill(10, 10, 30, 20, 5, 1);
    SPlayer& h = g.heroine();
    h.x = 20, h.y = 15;
    h.sizeClass = 4;
    // The view must cover the characters.
    map().InitViewTiles(chardraw::ViewSubjectOf(h));
  }
  CMapControl& map() { return g.map(); }
  // Adds a monster that counts as seen. The reference lets a test change it afterwards, for
  // example to clear visibleFlag again.
  SMonster& Monster(int slot, int x, int y, int sizeClass) {
    SMonster& m = g.AddMonster(slot, x, y, 40);
    m.sizeClass = sizeClass;
    m.visibleFlag = 1;
    return m;
  }

  rosterfixture::SRosterGame g;
  platform::CPlane screen{320, 240};
};

TEST_F(CharacterDrawTest, EqualDepthDrawsInSlotOrderBeforeTheHeroine) {
  // Same row and the heroine's frame height: equal keys.
  Monster(9, 22, 15, 4);
  // Added after slot 9, yet expected before it: ties follow the slot number, not the order of
  // adding. The column does not decide either, since slot 9 at column 22 still comes before the
  // heroine at column 20.
  Monster(6, 18, 15, 4);
  Monster(7, 21, 14, 0);  // one row up: drawn first
  Monster(8, 19, 16, 0);  // one row down: drawn last
  const auto list = chardraw::BuildDrawList(g.roster(), *g.game, false);
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0].index, 7);
  EXPECT_EQ(list[1].kind, chardraw::SDrawEntry::kSlot);
  EXPECT_EQ(list[1].index, 6);
  EXPECT_EQ(list[2].index, 9);
  // Proves that the tie is real, so that entries 1 to 3 are ordered by the tie rule alone and not
  // by a small difference in depth.
  EXPECT_EQ(list[1].key, list[3].key);
  EXPECT_EQ(list[3].kind, chardraw::SDrawEntry::kHeroine);
  EXPECT_EQ(list[4].index, 8);
}

TEST_F(CharacterDrawTest, OnlyShownCharactersOnTheScreenAreListed) {
  Monster(5, 21, 15, 0).visibleFlag = 0;                  // not seen
  // Still in the heroine's room, eight columns to her right, so the room is no reason to leave it
  // out.
  Monster(6, 28, 15, 0);                                  // beyond the screen's right edge
  Monster(7, 19, 15, 0);
  map().GetCell(22, 16).pendingTerrain = 5;
  Monster(8, 22, 16, 0);                                  // asleep in a monster house
  auto list = chardraw::BuildDrawList(g.roster(), *g.game, false);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].kind, chardraw::SDrawEntry::kHeroine) << "her taller frame sorts her first";
  EXPECT_EQ(list[1].index, 7);
  list = chardraw::BuildDrawList(g.roster(), *g.game, true);
  // The three are the heroine, slot 7 and now slot 5. Slot 8 stays out as well: show-all lifts the
  // visibleFlag test but not the one for the monster house.
  EXPECT_EQ(list.size(), 3u) << "show-all lists the unseen one, not the off-screen one";
  SEffectObject tall, flat;
  tall.effectKind = 60, tall.x = 20, tall.y = 16;
  // Both effects share one cell, so only their kind can explain why one is listed and the other is
  // not.
  flat.effectKind = 30, flat.x = 20, flat.y = 16;
  g.game->effectList1.push_back(flat);
  g.game->effectList2.push_back(tall);
  list = chardraw::BuildDrawList(g.roster(), *g.game, true);
  ASSERT_EQ(list.size(), 4u) << "only effects above kind 53 join the characters";
  EXPECT_EQ(list[3].kind, chardraw::SDrawEntry::kEffect2);
  SEffectObject sweep;  // drawn across the screen: listed, last, though its cell is far away
  sweep.effectKind = 59, sweep.x = 60, sweep.y = 40;
  g.game->effectList1.push_back(sweep);
  list = chardraw::BuildDrawList(g.roster(), *g.game, true);
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[4].kind, chardraw::SDrawEntry::kEffect1);
  // The index is the position in effectList1 itself. The flat effect holds position 0 there
  // although it is not drawn, so the sweep is 1.
  EXPECT_EQ(list[4].index, 1);
  g.game->effectList1.pop_back();
  g.game->dungeonData.floor.monstersInvisible = true;
  // The two left are the heroine and the tall effect: the floor's flag overrides show-all for
  // monsters but keeps effects.
  EXPECT_EQ(chardraw::BuildDrawList(g.roster(), *g.game, true).size(), 2u) << "a floor of unseen monsters";
  g.game->dungeonData.floor.monstersInvisible = false;
  g.heroine().bad.blindness = 5;
  list = chardraw::BuildDrawList(g.roster(), *g.game, true);
  // Blindness also drops the tall effect, which the floor of unseen monsters had kept.
  ASSERT_EQ(list.size(), 1u) << "a blind heroine sees only herself";
  EXPECT_EQ(list[0].kind, chardraw::SDrawEntry::kHeroine);
}

TEST_F(CharacterDrawTest, MotionsPickTheirFrames) {
  SMonster& m = Monster(5, 21, 15, 0);
  m.direction = 6;
  // The walk cases keep the motion counter at 3 and vary only the clock, so the clock drives the
  // step: 9 / 9 = 1 gives column 1, 18 / 9 = 2 gives column 0 and 27 / 9 = 3 gives column 2.
  m.speedClass = 2;  // a walk step every 9 frames
  struct SCase {
    int motion, counter, clock, column;
  } cases[] = {
      {kMotionIdle, 0, 0, 0},      {kMotionWalk, 3, 9, 1},      {kMotionWalk, 3, 27, 2},
      {kMotionWalk, 3, 18, 0},     {kMotionHurt, 0, 0, 3},      {kMotionStrike, 2, 0, 5},
      {kMotionSwing, 2, 0, 4},     {kMotionDefeated, 3, 0, 3},  {kMotionDefeated, 4, 0, -1},
      {kMotionAim, 0, 0, 4},       {kMotionShoot, 0, 0, 5},     {kMotionHidden, 0, 0, -1},
      {kMotionUseHeart, 0, 0, 0},
  };
  for (const SCase& c : cases) {
    m.motionCode = c.motion;
    m.motionFrame = c.counter;
    const chardraw::SFramePick p = chardraw::PickMonsterFrame(m, c.clock);
    EXPECT_EQ(p.column, c.column) << "motion " << c.motion << " counter " << c.counter << " clock " << c.clock;
    // The row is the facing. Column -1 means that nothing is drawn, so its row is not checked.
    if (p.column >= 0 && c.motion != kMotionSpin) { EXPECT_EQ(p.row, 6); }
  }
  m.motionCode = kMotionStrike;
  m.motionFrame = 0;
  EXPECT_EQ(chardraw::PickMonsterFrame(m, 0).dx, 8) << "the attack lunges toward the facing";
  m.direction = 7;
  // The lunge of 8 becomes 8 * 7 / 10 = 5 in whole numbers.
  EXPECT_EQ(chardraw::PickMonsterFrame(m, 0).dx, 5) << "7/10 on a diagonal";
  m.motionCode = kMotionSpin;
  m.motionFrame = 20;
  m.direction = 0;
  // Counter 20 is 16 full steps plus 4 counts that make only 2 steps, 18 in all, which is row 2 of
  // the 8 facings. Direction 0 adds nothing to the sum.
  EXPECT_EQ(chardraw::PickMonsterFrame(m, 0).row, (16 + 2) % 8) << "the spin slows after 16 steps";
  m.motionCode = kMotionWalk;
  m.bad.sleep = 3;
  // Clock 9 would give an awake walker column 1, so the 0 comes from the sleep.
  EXPECT_EQ(chardraw::PickMonsterFrame(m, 9).column, 0) << "a sleeper does not walk";
  m.bad.sleep = 0;
  m.bad.frozen = 4;
  EXPECT_EQ(chardraw::PickMonsterFrame(m, 9).column, 3) << "frozen shows the hurt column";
}

TEST_F(CharacterDrawTest, TheHeroinesFramesComeFromHerWiderPoseSheet) {
  SPlayer& h = g.heroine();
  h.direction = 2;
  h.actionCount = 1;
  // Unlike a monster's, her row can leave the facing: with facing 2, using a pot has reached row 6
  // at counter 12, and raising the shield sits in row 1.
  struct SCase {
    int motion, counter, column, row;
  } cases[] = {{kMotionIdle, 0, 0, 2},      {kMotionNudge, 0, 6, 2},      {kMotionPour, 0, 13, 2},
               {kMotionAim, 0, 7, 2},       {kMotionUsePot, 12, 11, 6},   {kMotionRaiseShield, 0, 10, 1},
               {kMotionHidden, 0, -1, 2}};
  for (const SCase& c : cases) {
    h.motionCode = c.motion;
    h.motionFrame = c.counter;
    const chardraw::SFramePick p = chardraw::PickCompanionFrame(h, 0);
    EXPECT_EQ(p.column, c.column) << "motion " << c.motion;
    EXPECT_EQ(p.row, c.row) << "motion " << c.motion;
  }
  h.motionCode = kMotionIdle;
  h.bad.sleep = 2;
  EXPECT_EQ(chardraw::PickCompanionFrame(h, 0).column, 10) << "asleep: the lying pose";
  // Raising the shield also uses column 10, but in row 1, so the row is needed to tell the two
  // poses apart.
  EXPECT_EQ(chardraw::PickCompanionFrame(h, 0).row, 2);
}

}  // namespace
