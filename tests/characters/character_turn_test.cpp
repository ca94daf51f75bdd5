// The turn of a monster: the speed gauge, waking next to the heroine, turning around when
// stuck in a corridor and the step chooser's coin flips; upkeep in 16.16 fixed point, the
// heroine suffocating in a wall, and the condition countdown's cure-all.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "characters/character_control.h"
#include "support/fake_game_services.h"
#include "platform/sjis.h"
#include "roster_fixture.h"

using namespace characters;
using rosterfixture::SRosterGame;

namespace {

// A lit room (room 1) with a corridor leading left out of it.
struct STurnGame : SRosterGame {
  STurnGame() {
    roster().ResetForNewFloor(game->saveVersion);  // ids from 1: 0 is the heroine's
    Fill(20, 10, 30, 18, 6, 1);
    game->rand.SetSeed(7);
    heroine().monsterType = 0;
    heroine().x = 25;
    heroine().y = 14;
  }
  // The raw values a call draws (fewer than 624).
  int Draws(const std::function<void()>& what) {
    const int before = game->rand.GetIndex() % CRand::kStateWords;
    what();
    return (game->rand.GetIndex() - before + CRand::kStateWords) % CRand::kStateWords;
  }
  CMessageWindow& messages() { return game->messages; }
  std::vector<testsupport::SPostedMessage> posted() const { return testsupport::PostedMessages(game->messages); }
};

TEST(MonsterTurnTest, TheSpeedGaugeBuysStepsBySpeedLevel) {
  for (const auto& [level, points] : {std::pair{-1, 36}, {0, 72}, {1, 144}, {2, 216}, {3, 288}}) {
    STurnGame g;
    SMonster& m = g.AddMonster(5, 21, 11);
    m.lastSpeedLevel = level;
    if (level > 0) {
      m.good.speedUpTurns = 10;
      m.good.speedUpLevel = static_cast<int8_t>(level);
    } else if (level < 0) {
      m.bad.slowTurns = 10;
      m.bad.slowLevel = -1;
    }
    m.ChargeSpeedGauge(*g.game);
    EXPECT_EQ(m.speedGauge, points) << level;
  }
  // Speed level 1 against the heroine's level 0: two steps toward her in one turn.
  STurnGame g;
  SMonster& m = g.AddMonster(5, 21, 11);
  m.good.speedUpTurns = 10;
  m.good.speedUpLevel = 1;
  m.lastSpeedLevel = 1;
  m.TakeTurn(*g.game, false, -1, 1.0);
  EXPECT_EQ(m.motionQueue.size(), 2u);
  EXPECT_EQ(m.x, 23);
  EXPECT_EQ(m.y, 13);
  EXPECT_EQ(m.speedGauge, 0);
  // A change of speed level throws the saved points away.
  m.speedGauge = 50;
  m.good.speedUpTurns = 0;
  m.ChargeSpeedGauge(*g.game);
  EXPECT_EQ(m.speedGauge, 72);
}

TEST(MonsterTurnTest, ADepthFourSleeperNextToTheHeroineAlwaysWakes) {
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    STurnGame g;
    g.game->rand.SetSeed(seed);
    SMonster& m = g.AddMonster(5, 26, 14);
    m.sleepDepth = 4;
    m.TakeTurn(*g.game, false, -1, 1.0);
    EXPECT_EQ(m.sleepDepth, 0) << seed;
    EXPECT_EQ(m.actionCount, 0) << "waking costs the rest of the turn";
    EXPECT_EQ(m.direction, 2) << "it faces the heroine";
  }
  // Unprovoked at depth 4 the chance is 10 in 100: most seeds leave it asleep.
  int woke = 0;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    STurnGame g;
    g.game->rand.SetSeed(seed);
    SMonster& m = g.AddMonster(5, 21, 11);
    m.sleepDepth = 4;
    m.TakeTurn(*g.game, false, -1, 1.0);
    woke += m.sleepDepth == 0 ? 1 : 0;
  }
  EXPECT_LT(woke, 30);
  // The wake test itself: depth 4 provoked rolls against 265, depth 2 unprovoked against 90,
  // depth 7 never wakes and depth 1 wakes without a draw.
  STurnGame g;
  SMonster& m = g.AddMonster(5, 21, 11);
  for (const auto& [depth, provoked, draws] :
       {std::tuple{4, true, 1}, {2, false, 1}, {7, true, 0}, {1, false, 0}, {6, false, 0}}) {
    m.sleepDepth = static_cast<uint8_t>(depth);
    const bool wasProvoked = provoked;
    const int used = g.Draws([&] { m.TryWakeUp(g.game->rand, false, wasProvoked, 1.0); });
    EXPECT_EQ(used, draws) << depth;
  }
}

TEST(MonsterTurnTest, AMonsterStuckFiveStepsInACorridorTurnsAround) {
  STurnGame g;
  g.Fill(5, 30, 12, 30, 6, 255);  // a dead-end corridor, far from the heroine's room
  SMonster& m = g.AddMonster(5, 12, 30);
  m.direction = 6;
  m.noProgress = 5;
  m.TakeTurn(*g.game, false, -1, 1.0);
  EXPECT_EQ(m.direction, 2);
  EXPECT_EQ(m.x, 11) << "it walks back along the corridor";
  EXPECT_EQ(m.noProgress, 0);
}

TEST(MonsterTurnTest, TheStepChooserDrawsThreeCoinFlipsWheneverADestinationExists) {
  STurnGame g;
  SMonster& m = g.AddMonster(5, 21, 11);
  m.destinationX = 28;
  m.destinationY = 17;
  EXPECT_EQ(g.Draws([&] { m.ChooseStep(*g.game, 25, 14, 0); }), 3);
  EXPECT_EQ(m.direction, 7) << "down-right toward the destination";
  // Walled in on every side: the flips are still drawn, and it stands still.
  g.Fill(40, 30, 42, 32, 1, 255);
  g.Fill(41, 31, 41, 31, 6, 255);
  SMonster& boxed = g.AddMonster(6, 41, 31);
  boxed.destinationX = 45;
  boxed.destinationY = 31;
  EXPECT_EQ(g.Draws([&] { boxed.ChooseStep(*g.game, 25, 14, 0); }), 3);
  EXPECT_EQ(boxed.turnDone, 1);
  // No destination: nothing is drawn.
  boxed.destinationX = -1;
  boxed.turnDone = 0;
  EXPECT_EQ(g.Draws([&] { boxed.ChooseStep(*g.game, 25, 14, 0); }), 0);
}

TEST(MonsterTurnTest, ATrapThatWouldCatchItStopsTheWalkForTheTurn) {
  for (const bool trap : {false, true}) {
    STurnGame g;
    g.game->dungeonData.floor.enemiesTriggerTraps = true;
    if (trap) {
      g.map().GetCell(22, 14).object = IMapControl::kObjectTrap;
      g.map().GetCell(22, 14).objectValue = 330;
    }
    SMonster& m = g.AddMonster(5, 21, 14);
    m.good.speedUpTurns = 10;
    m.good.speedUpLevel = 1;
    m.lastSpeedLevel = 1;
    m.TakeTurn(*g.game, false, -1, 1.0);
    EXPECT_EQ(m.x, trap ? 22 : 23) << trap;
    EXPECT_EQ(m.motionQueue.size(), trap ? 1u : 2u) << trap;
  }
}

TEST(MonsterTurnTest, AWeakAllyAfterAMonsterFlees) {
  STurnGame g;
  SMonster& enemy = g.AddMonster(5, 28, 17);
  SMonster& ally = g.AddMonster(0, 24, 14, 4);
  ally.kind = kKindAlly;
  ally.maxHp = 20;
  ally.hp = 5;
  ally.behaviourCode = 12;
  ally.targetId = enemy.id;
  ally.TakeTurn(*g.game, false, -1, 1.0);
  EXPECT_EQ(ally.behaviourCode, 2);
  // At 30 % it keeps its tactic.
  ally.hp = 6;
  ally.targetId = enemy.id;
  ally.TakeTurn(*g.game, false, -1, 1.0);
  EXPECT_EQ(ally.behaviourCode, 12);
}

TEST(UpkeepTest, RegenerationRunsInSixteenSixteenFixedPoint) {
  STurnGame g;
  SMonster& companion = g.AddMonster(0, 21, 11, 4);  // a companion family
  companion.kind = kKindAlly;
  companion.maxHp = 200;
  companion.hp = 150;
  companion.TurnUpkeep(*g.game);
  EXPECT_EQ(companion.hp, 151);
  EXPECT_EQ(companion.hpFraction, 0);
  companion.hp = 200;
  companion.TurnUpkeep(*g.game);
  EXPECT_EQ(companion.hp, 200);

  SMonster& ordinary = g.AddMonster(1, 22, 11, 40);
  ordinary.kind = kKindAlly;
  ordinary.maxHp = 200;
  ordinary.hp = 150;
  ordinary.TurnUpkeep(*g.game);
  EXPECT_EQ(ordinary.hp, 150);
  EXPECT_EQ(ordinary.hpFraction, 32768);
  ordinary.TurnUpkeep(*g.game);
  EXPECT_EQ(ordinary.hp, 151);
  EXPECT_EQ(ordinary.hpFraction, 0);
  // A captured one regenerates at the full rate.
  ordinary.captured = 1;
  ordinary.TurnUpkeep(*g.game);
  EXPECT_EQ(ordinary.hp, 152);
}

TEST(UpkeepTest, AHeroineInAWallLosesHpWithTheMessage) {
  STurnGame g;
  SPlayer& h = g.heroine();
  h.maxHp = 50;
  h.hp = 25;
  g.map().GetCell(h.x, h.y).terrain = 2;
  ASSERT_EQ(h.GetMaxHP(*g.game), 50);
  h.TurnUpkeep(*g.game);
  EXPECT_EQ(h.hp, 20);
  ASSERT_EQ(g.posted().size(), 1u);
  EXPECT_EQ(g.posted()[0].text, SGameResource::GetNumberText(5) + SJ("のダメージを受けた。"));
  EXPECT_EQ(g.posted()[0].sound, 4);
  // At 3 HP the loss stops at 0 HP, and the message still names the whole difference.
  h.hp = 3;
  h.TurnUpkeep(*g.game);
  EXPECT_EQ(h.hp, 0);
  EXPECT_EQ(g.posted().back().text, SGameResource::GetNumberText(5) + SJ("のダメージを受けた。"));
  // On a floor cell she regenerates instead, silently.
  g.map().GetCell(h.x, h.y).terrain = 6;
  h.hp = 25;
  h.TurnUpkeep(*g.game);
  EXPECT_EQ(h.hp, 25);
  EXPECT_EQ(h.hpFraction, 50 * 65536 / 200);
  EXPECT_EQ(g.posted().size(), 2u);
}

TEST(CountdownTest, PermanentConfusionWithAbility439IsCuredNextTurnWithAMessage) {
  STurnGame g;
  SMonster& m = g.AddMonster(5, 21, 11);
  m.abilities[0] = 439;
  m.bad.confusion = 255;
  EXPECT_EQ(m.CountDownConditions(*g.game), 1);
  EXPECT_EQ(m.bad.confusion, 0);
  ASSERT_EQ(g.posted().size(), 1u);
  EXPECT_NE(g.posted()[0].text.find(SJ("の 混乱が治った。")), std::string::npos);
  // Without the ability the permanent confusion stays and a monster reports nothing.
  SMonster& plain = g.AddMonster(6, 22, 11);
  plain.bad.confusion = 255;
  plain.bad.sleep = 1;
  EXPECT_EQ(plain.CountDownConditions(*g.game), 0);
  EXPECT_EQ(plain.bad.confusion, 255);
  EXPECT_EQ(plain.bad.sleep, 0);
  EXPECT_EQ(g.posted().size(), 1u);
}

TEST(CountdownTest, TheRosterCountsDownBySlotAndSkipsCharactersWithoutAType) {
  STurnGame g;
  SMonster& m = g.AddMonster(5, 21, 11);
  m.bad.blindness = 2;
  EXPECT_EQ(g.roster().CountDownConditions(*g.game, 5), 0);
  EXPECT_EQ(m.bad.blindness, 1);
  m.monsterType = 0xFFFF;
  EXPECT_EQ(g.roster().CountDownConditions(*g.game, 5), 0);
  EXPECT_EQ(m.bad.blindness, 1);
  m.kind = kKindObject;
  g.roster().CountDownConditions(*g.game, 5);
  EXPECT_EQ(m.bad.blindness, 0);
  g.heroine().bad.sleep = 1;
  EXPECT_EQ(g.roster().CountDownConditions(*g.game, -1), 1);
}

TEST(CountdownTest, TheHeroineHearsHerConditionsEndAndSubstitutesAlwaysReport) {
  STurnGame g;
  SPlayer& h = g.heroine();
  h.bad.confusion = 2;
  EXPECT_EQ(h.CountDownConditions(*g.game), 0);
  EXPECT_EQ(h.bad.confusion, 1);
  EXPECT_EQ(h.CountDownConditions(*g.game), 1);
  SMonster& m = g.AddMonster(5, 21, 11);
  m.bad.substitute = 1;
  m.bad.shadowBind = 1;
  EXPECT_EQ(m.CountDownConditions(*g.game), 1);
  EXPECT_NE(g.posted().back().text.find(SJ("の 身代わりが解けた。")), std::string::npos);
}

}  // namespace
