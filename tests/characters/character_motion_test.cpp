// Character motions: the two length tables, step playback over one walk's time, exit
// motions, fast resume, and the heroine's view origin.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "characters/character_control.h"
#include "roster_fixture.h"

using namespace characters;
using rosterfixture::SRosterGame;

namespace {

struct SMotionGame : SRosterGame {
  SMotionGame() {
    Fill(20, 10, 30, 18, 6, 1);
    heroine().monsterType = 0;
    heroine().x = 25;
    heroine().y = 14;
  }
};

TEST(MotionTest, EachFamilyHasItsOwnLengthTable) {
  SMotionGame g;
  SMonster& companion = g.AddMonster(0, 24, 14, 4);  // family 1
  SMonster& monster = g.AddMonster(5, 26, 14, 40);
  for (const auto& [motion, companionLength, monsterLength] :
       {std::tuple{kMotionSwing, 4, 8}, {kMotionNudge, 8, 16}, {kMotionHighJump, 48, 60}, {kMotionAppear, 7, 31},
        {kMotionDefeated, 32, 16}, {kMotionLift, 181, 181}}) {
    companion.motionLength = 7;
    monster.motionLength = 7;
    companion.SetMotion(motion, -1);
    monster.SetMotion(motion, -1);
    EXPECT_EQ(companion.motionLength, companionLength) << motion;
    EXPECT_EQ(monster.motionLength, monsterLength) << motion;
  }
  // A companion asked to leap out of a soul keeps its motion; only the frame counter restarts.
  companion.motionCode = kMotionRest;
  companion.motionFrame = 5;
  companion.SetMotion(kMotionLeapOut, -1);
  EXPECT_EQ(companion.motionCode, kMotionRest);
  EXPECT_EQ(companion.motionFrame, 0);
  // Monsters keep both staff waves as their own one.
  monster.SetMotion(kMotionWaveLunge, -1);
  EXPECT_EQ(monster.motionCode, kMotionMonsterWave);
  EXPECT_EQ(monster.motionLength, 24);
}

TEST(MotionTest, QueuedStepsReplayWithinOneWalk) {
  for (const auto& [steps, frames] : {std::pair{3, 5}, {1, 16}, {17, 1}}) {
    SMotionGame g;
    SMonster& m = g.AddMonster(5, 22, 14);
    m.previousX = 22;
    m.previousY = 14;
    for (int i = 0; i < steps; ++i) m.motionQueue.push_back({kMotionWalk, 0, 22, 14, 6});
    m.PrepareMotionPlayback();
    for (const SStepRecord& r : m.motionQueue) EXPECT_EQ(r.length, frames) << steps;
  }
  // Three steps: the picture goes back to the start cell and each step slides over five
  // frames, while the monster stays on the cell it reached.
  SMotionGame g;
  SMonster& m = g.AddMonster(5, 24, 15);
  m.motionQueue = {{kMotionWalk, 0, 23, 14, 6, 22, 14},
                   {kMotionWalk, 0, 24, 14, 6, 23, 14},
                   {kMotionWalk, 0, 24, 15, 0, 24, 14}};
  m.PrepareMotionPlayback();
  EXPECT_EQ(m.x * 32 + m.offsetX, 22 * 32) << "shown on the start cell";
  EXPECT_EQ(m.y * 32 + m.offsetY, 14 * 32);
  int frames = 0;
  std::vector<int> shownX;
  while ((m.motionCode != kMotionIdle || !m.motionQueue.empty()) && frames < 100) {
    m.AdvanceMotion(*g.game);
    EXPECT_EQ(m.x, 24) << "the cell never changes";
    EXPECT_EQ(m.y, 15);
    shownX.push_back(m.x * 32 + m.offsetX);
    ++frames;
  }
  EXPECT_EQ(m.direction, 0);
  EXPECT_EQ(m.offsetX, 0);
  EXPECT_EQ(m.offsetY, 0);
  EXPECT_LE(frames, 20);
  ASSERT_FALSE(shownX.empty());
  EXPECT_TRUE(std::is_sorted(shownX.begin(), shownX.end())) << "the picture walks forward only";
}

// A pose that goes on beside the turn (the knock-back blow's, a companion's catch) does not
// hold the turn, so a step the character takes while it runs must not wait behind it: the
// game would take the next command while the character is still drawn on the cell it left.
TEST(MotionTest, AStepTakenDuringAPoseIsShownBeforeTheTurnIsGivenBack) {
  for (const auto& [motion, length] : {std::pair{kMotionWaveLunge, 16}, {kMotionShoot, -1}, {kMotionThrow, -1}}) {
    SMotionGame g;
    SMonster& m = g.AddMonster(5, 22, 14);
    m.SetMotion(motion, length);
    const int pose = m.motionCode;
    for (int i = 0; i < 3; ++i) m.AdvanceMotion(*g.game);
    ASSERT_EQ(m.motionCode, pose) << motion << ": the pose still runs";
    ASSERT_FALSE(g.roster().IsAnySlotMotionBlocking()) << motion << ": the pose alone does not hold the turn";
    m.StepAndQueue(6);
    m.PrepareMotionPlayback();
    ASSERT_EQ(m.x, 23);
    int frames = 0;
    for (; frames < 100; ++frames) {
      if (!g.roster().IsAnySlotMotionBlocking()) break;
      m.AdvanceMotion(*g.game);
      EXPECT_EQ(m.x, 23) << motion;
    }
    EXPECT_GT(frames, 0) << motion << ": the step holds the turn while it is shown";
    EXPECT_LT(frames, 100) << motion;
    // When the next command may be taken the picture stands on the cell the step reached.
    EXPECT_EQ(m.offsetX, 0) << motion << " after " << frames << " frames";
    EXPECT_EQ(m.offsetY, 0) << motion;
    EXPECT_TRUE(m.motionQueue.empty()) << motion;
  }
}

// The roster looks again only at slots whose motion changed since they were last found
// not to hold the turn: every way a motion starts must bring its slot back under watch, or
// the turn would go on while the motion runs.
TEST(MotionTest, EveryWayAMotionStartsHoldsTheTurnAgainAfterTheSlotWasFoundIdle) {
  struct SStart {
    const char* name;
    void (*start)(SMonster&);
  };
  const SStart starts[] = {
      {"SetMotion", [](SMonster& m) { m.SetMotion(kMotionDefeated, -1); }},
      {"StartMotion", [](SMonster& m) { m.StartMotion(kMotionDefeated); }},
      {"StepForward", [](SMonster& m) { m.StepForward(false); }},
      {"StepAndQueue", [](SMonster& m) { m.StepAndQueue(6); }},
      {"QueueStep", [](SMonster& m) { m.QueueStep({1, 0, m.x, m.y, 6, m.x - 1, m.y}); }},
  };
  for (const SStart& s : starts) {
    SMotionGame g;
    SMonster& idle = g.AddMonster(5, 22, 14);
    SMonster& m = g.AddMonster(7, 24, 14);
    ASSERT_FALSE(g.roster().IsAnySlotMotionBlocking()) << s.name << ": both stand idle";
    ASSERT_FALSE(g.roster().IsAnySlotMotionBlocking()) << s.name << ": asked again";
    s.start(m);
    EXPECT_TRUE(g.roster().IsAnySlotMotionBlocking()) << s.name << ": the started motion holds the turn";
    // Its end is seen too, and the idle neighbour never held anything.
    for (int frame = 0; frame < 200 && m.IsPresent(); ++frame)
      if (m.AdvanceMotion(*g.game)) g.roster().RemoveCharacter(7, *g.game);
    EXPECT_FALSE(g.roster().IsAnySlotMotionBlocking()) << s.name << ": the motion has ended";
    EXPECT_EQ(idle.motionCode, kMotionIdle) << s.name;
  }
  // A slot emptied and filled again with a new character is watched from its registration.
  SMotionGame g;
  SMonster& m = g.AddMonster(6, 22, 14);
  ASSERT_FALSE(g.roster().IsAnySlotMotionBlocking());
  g.roster().RemoveCharacter(6, *g.game);
  SMonster& again = g.AddMonster(6, 23, 14);
  again.motionLength = 8;  // set in place after its registration, before anyone asked
  EXPECT_TRUE(g.roster().IsAnySlotMotionBlocking()) << "a new character with frames to run";
  EXPECT_EQ(&m, &again);
}

// Steps piled up over several turns (a dash, a re-executed log) never carry a character
// back to an older cell: the last step queued is where it stands.
TEST(MotionTest, PiledUpStepsNeverMoveTheCharacterBack) {
  SMotionGame g;
  SMonster& m = g.AddMonster(5, 20, 14);
  for (int i = 0; i < 4; ++i) {
    m.direction = 6;
    m.StepAndQueue(6);
  }
  EXPECT_EQ(m.x, 24);
  EXPECT_EQ(m.motionQueue.size(), 4u);
  EXPECT_TRUE(m.IsMotionRunning()) << "steps still to be shown hold the turn";
  for (int i = 0; i < 200; ++i) {
    m.AdvanceMotion(*g.game);
    EXPECT_EQ(m.x, 24);
  }
  EXPECT_FALSE(m.IsMotionRunning());
  EXPECT_EQ(m.offsetX, 0);

  // Without a picture (a resume) the steps are dropped and the picture stays on the cell.
  m.StepAndQueue(6);
  m.StepAndQueue(6);
  EXPECT_NE(m.offsetX, 0);
  g.game->playMode = SGameResource::kPlayModeResume;
  m.AdvanceMotion(*g.game);
  EXPECT_EQ(m.x, 26);
  EXPECT_FALSE(m.IsMotionRunning());
  EXPECT_EQ(m.offsetX, 0);
  EXPECT_EQ(m.offsetY, 0);
}

// Showing a step never turns the character: the facing is the one its turn ended with, so
// the live game (which shows the steps) and a replay or resume (which skips them) agree.
TEST(MotionTest, PlayingTheStepsBackLeavesTheFacingTheTurnChose) {
  for (const bool shown : {true, false}) {
    SMotionGame g;
    if (!shown) g.game->playMode = SGameResource::kPlayModeResume;
    SMonster& m = g.AddMonster(5, 24, 14);
    m.StepAndQueue(2);  // a step to the left, facing left
    m.direction = 0;    // and the turn faces it down afterwards (a shopkeeper back on watch)
    m.PrepareMotionPlayback();
    for (int i = 0; i < 40; ++i) m.AdvanceMotion(*g.game);
    EXPECT_FALSE(m.IsMotionRunning());
    EXPECT_EQ(m.x, 23);
    EXPECT_EQ(m.direction, 0) << (shown ? "the step shown" : "the step skipped");
  }
}

TEST(MotionTest, ExitMotionsAndFastResume) {
  SMotionGame g;
  SMonster& monster = g.AddMonster(5, 26, 14, 40);
  monster.SetMotion(kMotionDefeated, -1);
  bool removed = false;
  for (int i = 0; i < 40 && !removed; ++i) removed = monster.AdvanceMotion(*g.game);
  EXPECT_TRUE(removed);
  EXPECT_EQ(monster.motionCode, kMotionHidden);
  SMonster& ally = g.AddMonster(0, 24, 14, 4);
  ally.kind = kKindAlly;
  ally.SetMotion(kMotionPitfall, -1);
  for (int i = 0; i < 80; ++i) EXPECT_FALSE(ally.AdvanceMotion(*g.game));
  EXPECT_EQ(ally.motionCode, kMotionHidden);
  // In fast resume every motion ends on its first frame.
  g.game->playMode = SGameResource::kPlayModeResume;
  SMonster& other = g.AddMonster(6, 27, 14, 40);
  other.SetMotion(kMotionLift, -1);
  other.AdvanceMotion(*g.game);
  EXPECT_EQ(other.motionCode, kMotionIdle);
}

// Characters whose exit motions end together leave the roster in the order a shown floor
// removes them (those out of her view at once, the others when their motion has played,
// each group by slot), shown or not: the order decides how far the used count shrinks, and
// a replay or a continued run skips what the run played showed. A floor giving way under
// her is such a moment (every walker falls), and at her death there the roster is the
// run's last state.
TEST(MotionTest, UnshownExitMotionsLeaveTheRosterInTheOrderOfAShownFloor) {
  struct SCase {
    const char* how;
    int playMode;
    bool presentationOff;
  } cases[] = {{"shown", SGameResource::kPlayModeNormal, false},
               {"replayed without a window", SGameResource::kPlayModeReplay, true},
               {"re-executed in a continue", SGameResource::kPlayModeResume, false}};
  struct SPlaced {
    int slot, x, y;
  };
  // One beside her in the lowest slot, two out of view above it, one out of view that
  // stays (it flies over the breaking floor), with an empty slot between.
  const SPlaced falling[] = {{5, 26, 14}, {7, 40, 14}, {8, 25, 30}};
  for (const int motion : {kMotionDefeated, kMotionPitfall}) {
    int shownUsed = -1;
    std::vector<int> shownLeft;
    for (const SCase& c : cases) {
      SCOPED_TRACE(std::string(c.how) + ", motion " + std::to_string(motion));
      SMotionGame g;
      g.game->playMode = c.playMode;
      g.game->presentationOff = c.presentationOff;
      g.AddMonster(6, 45, 14);
      for (const SPlaced& p : falling) g.AddMonster(p.slot, p.x, p.y).SetMotion(motion, -1);
      ASSERT_EQ(g.roster().GetUsedCount(), 9);
      int frames = 0;
      auto falls = [&g, &falling] {
        return std::any_of(std::begin(falling), std::end(falling),
                           [&g](const SPlaced& p) { return g.roster().GetSlot(p.slot).IsPresent(); });
      };
      while (falls() && frames < 200) {
        g.roster().UpdateMotions(*g.game);
        ++frames;
      }
      EXPECT_FALSE(falls());
      std::vector<int> left;
      for (int slot = 0; slot < g.roster().GetUsedCount(); ++slot)
        if (g.roster().GetSlot(slot).IsPresent()) left.push_back(slot);
      if (shownUsed < 0) {
        // Shown, the two out of view go first (the count shrinks to 8 only), the one beside
        // her after its motion, which takes the count down to the staying one's.
        EXPECT_GT(frames, 1);
        EXPECT_EQ(g.roster().GetUsedCount(), 7);
        shownUsed = g.roster().GetUsedCount();
        shownLeft = left;
        continue;
      }
      EXPECT_EQ(frames, 1) << "unshown, every motion ends in one frame";
      EXPECT_EQ(g.roster().GetUsedCount(), shownUsed);
      EXPECT_EQ(left, shownLeft);
    }
  }
}

TEST(MotionTest, TheViewOriginCentresTheHeroineOrTheLockedCell) {
  SMotionGame g;
  SPlayer& h = g.heroine();
  h.offsetX = 8;
  h.SetViewShift(0, -4);
  int x = 0, y = 0;
  h.GetViewOrigin(x, y);
  EXPECT_EQ(x, 25 * 32 + 8 - 144);
  EXPECT_EQ(y, 14 * 32 - 4 - 104);
  h.LockView(3);
  h.x = 30;
  h.GetViewOrigin(x, y);
  EXPECT_EQ(x, 25 * 32 + 2 - 144);
  EXPECT_EQ(y, 14 * 32 + 2 - 104);
}

}  // namespace
