// Every monster's turn on a generated floor for 200 turns, the heroine standing still:
// the trace of each character's turn (slot, cell, direction, target, action, draws) is
// the same in two runs from the same seeds.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "../roster_fixture.h"
#include "characters/character_control.h"
#include "floor/fake_floor_population.h"
#include "floor/floor_generator.h"

using namespace characters;

namespace {

// One text line per character turn; `moves` counts turns that ended on another cell, so a turn of
// two steps adds one.
struct STrace {
  std::string text;
  int moves = 0;
  int woke = 0;
};

// Both seeds shape the floor, and `seedA` also seeds the draws made during the turns.
STrace RunFloor(uint32_t seedA, uint32_t seedB) {
  rosterfixture::SRosterGame g;
  SGameResource& game = *g.game;
  game.floor = 3;
  game.runSeed = 1234;
  floorfake::FakePopulation population(game);
  CFloorGenerator generator;
  EXPECT_EQ(generator.Make(game, population, seedA, seedB), 0);
  CCharacterControl& roster = g.roster();
  roster.ResetForNewFloor(game.saveVersion);  // ids from 1: 0 is the heroine's
  SPlayer& heroine = roster.GetPlayer();
  heroine.monsterType = 0;
  heroine.x = population.heroine.cell.x;
  heroine.y = population.heroine.cell.y;
  int monsters = 0;
  for (int slot = CCharacterControl::kFirstMonsterSlot; slot < 37; ++slot) {
    const auto& s = population.slots[static_cast<size_t>(slot)];
    if (s.kind != kKindMonster) continue;
    // The last argument varies with the slot between 40 and 59: slot 25 gives 45.
    SMonster& m = g.AddMonster(slot, s.cell.x, s.cell.y, 40 + slot % 20);
    m.sleepDepth = static_cast<uint8_t>(s.sleep);
    m.direction = s.facing;
    ++monsters;
  }
  EXPECT_GT(monsters, 0);
  // Seeding after the setup makes the turns independent of how many numbers the setup drew.
  game.rand.SetSeed(seedA ^ 0x5a5a);
  STrace trace;
  std::ostringstream out;
  for (int t = 0; t < 200; ++t) {
    // The used count is read again on every pass, so a slot that comes into use during the turns
    // is visited too.
    for (int slot = CCharacterControl::kFirstMonsterSlot; slot < roster.GetUsedCount(); ++slot) {
      SMonster& m = roster.GetSlot(slot);
      if (!m.IsPresent()) continue;
      const int before = game.rand.GetIndex() % CRand::kStateWords;
      const int x = m.x, y = m.y;
      const uint8_t depth = m.sleepDepth;
      m.TakeTurn(game, false, roster.GetForcedTarget(game), roster.GetWakeFactor(game));
      // The index wraps at kStateWords, so the size is added before the remainder: with 624 words,
      // going from 620 to 3 gives 7 draws. A turn drawing exactly 624 would read as 0.
      const int draws = (game.rand.GetIndex() - before + CRand::kStateWords) % CRand::kStateWords;
      out << t << ' ' << slot << ' ' << m.x << ',' << m.y << ' ' << m.direction << ' ' << m.targetId << ' '
          << int{m.turn.act} << ' ' << m.actionCount << ' ' << m.chosenSkill << ' ' << draws << '\n';
      trace.moves += (m.x != x || m.y != y) ? 1 : 0;
      trace.woke += (depth != 0 && m.sleepDepth == 0) ? 1 : 0;
      m.motionQueue.clear();
      // Runs after the line is written, so its effects first show in the next turn's line.
      m.CountDownConditions(game);
    }
    EXPECT_EQ(heroine.x, population.heroine.cell.x);
  }
  trace.text = out.str();
  return trace;
}

TEST(MonsterTurnTraceTest, TwoHundredTurnsOnAGeneratedFloorRepeatExactly) {
  const STrace a = RunFloor(100, 7);
  const STrace b = RunFloor(100, 7);
  EXPECT_EQ(a.text, b.text);
  EXPECT_GT(a.moves, 50) << "the monsters walk about";
  // The control run: without it, a trace that ignored the seeds would still pass the equality
  // check.
  const STrace other = RunFloor(101, 7);
  EXPECT_NE(other.text, a.text);
}

}  // namespace
