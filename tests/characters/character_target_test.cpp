// Whom a monster is after, whether it uses its skill this turn, and how far a skill
// reaches.
#include <gtest/gtest.h>

#include <functional>

#include "characters/character_control.h"
#include "characters/monster_table.h"
#include "roster_fixture.h"
#include "tables/system_records.h"

using namespace characters;
using rosterfixture::SRosterGame;

namespace {

struct STargetGame : SRosterGame {
  CMonsterTable table;
  STargetGame() {
    Fill(20, 10, 40, 18, 6, 1);
    Fill(41, 14, 60, 14, 6, 255);
    heroine().monsterType = 0;
    heroine().x = 25;
    heroine().y = 14;
    MonsterRecord skilled;
    skilled.skillChance = 40;
    skilled.maxHp = 20;
    table.SetMonsterOverride(40, skilled);
    roster().SetTables(&table, &abilities);
  }
  int Draws(const std::function<void()>& what) {
    const int before = game->rand.GetIndex() % CRand::kStateWords;
    what();
    return (game->rand.GetIndex() - before + CRand::kStateWords) % CRand::kStateWords;
  }
};

TEST(SkillUseTest, TheSpecialRulesRaiseTheMonsterSkillChanceUpTo75) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    CRand probe(seed);
    const uint32_t draw = probe.Get(100);
    for (const auto& [rate, chance] : {std::pair{300, 75u}, {50, 40u}, {100, 40u}}) {
      STargetGame g;
      g.game->specialRule.rulesEnabled = true;
      g.game->specialRule.monsterSkillRate = rate;
      g.game->rand.SetSeed(seed);
      SMonster& m = g.AddMonster(5, 30, 14);
      EXPECT_EQ(m.DecideSkillUse(*g.game), draw < chance) << seed << " " << rate;
    }
  }
  // No skill at all while asleep, confused or holding an item: nothing is drawn.
  STargetGame g;
  SMonster& m = g.AddMonster(5, 30, 14);
  m.sleepDepth = 2;
  EXPECT_EQ(g.Draws([&] { EXPECT_FALSE(m.DecideSkillUse(*g.game)); }), 0);
}

TEST(SkillUseTest, IncapacitatedOnlyAboveTwentyPercent) {
  STargetGame g;
  SMonster& m = g.AddMonster(5, 30, 14);
  m.maxHp = 100;
  m.bad.sleep = 3;
  m.hp = 20;
  EXPECT_FALSE(m.IsIncapacitated(*g.game));
  m.hp = 21;
  EXPECT_TRUE(m.IsIncapacitated(*g.game));
  m.bad.sleep = 0;
  EXPECT_FALSE(m.IsIncapacitated(*g.game));
}

TEST(SkillReachTest, RangesGrowWithCopies) {
  STargetGame g;
  SMonster& m = g.AddMonster(5, 50, 14);
  // The test tables stack an ability up to three copies: range 5.
  g.heroine().x = 45;
  m.abilities = {396, 396, 396, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  m.chosenSkill = 396;
  int n = -1;
  EXPECT_TRUE(m.CanUseSkillOn(*g.game, g.heroine(), n)) << "five cells, out of sight";
  EXPECT_EQ(n, 3);
  g.heroine().x = 44;
  n = -1;
  EXPECT_FALSE(m.CanUseSkillOn(*g.game, g.heroine(), n));

  // 395 with three copies reaches across the room but never an adjacent target.
  SMonster& thrower = g.AddMonster(6, 21, 11);
  thrower.abilities = {395, 395, 395, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  thrower.chosenSkill = 395;
  g.heroine().x = 38;
  g.heroine().y = 17;
  n = -1;
  EXPECT_TRUE(thrower.CanUseSkillOn(*g.game, g.heroine(), n));
  g.heroine().x = 22;
  g.heroine().y = 12;
  n = -1;
  EXPECT_FALSE(thrower.CanUseSkillOn(*g.game, g.heroine(), n));

  // 426 out of sight succeeds on a draw of 0 or 1 of four.
  SMonster& caster = g.AddMonster(7, 60, 14);
  caster.abilities = {426, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  caster.chosenSkill = 426;
  g.heroine().x = 25;
  g.heroine().y = 14;
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    g.game->rand.SetSeed(seed);
    CRand probe(seed);
    n = -1;
    EXPECT_EQ(caster.CanUseSkillOn(*g.game, g.heroine(), n), probe.Get(4) < 2) << seed;
  }
}

TEST(TargetChoiceTest, AMonsterPicksAmongStrikableAlliesWithOneDraw) {
  STargetGame g;
  g.game->rand.SetSeed(9);
  SMonster& m = g.AddMonster(5, 30, 14);
  for (int i = 0; i < 2; ++i) {
    SMonster& a = g.AddMonster(i, 29 + 2 * i, 14, 4);
    a.kind = kKindAlly;
  }
  int draws = g.Draws([&] { m.ChooseTarget(*g.game, 0); });
  EXPECT_EQ(draws, 1);
  EXPECT_TRUE(m.targetId == g.roster().GetSlot(0).id || m.targetId == g.roster().GetSlot(1).id);
  // Next to the heroine it is after her, without a draw.
  g.heroine().x = 30;
  g.heroine().y = 13;
  draws = g.Draws([&] { m.ChooseTarget(*g.game, 0); });
  EXPECT_EQ(draws, 0);
  EXPECT_EQ(m.targetId, g.heroine().id);
}

// The choice hands on whether the monster sees the target it took when it looked on the
// way; the turn reads that instead of looking again, so it must be CanSee's own answer.
TEST(TargetChoiceTest, TheSightHandedOnIsTheSightOfTheTargetTaken) {
  struct SCase {
    const char* name;
    int heroineX, heroineY;
    bool allyNear;
    uint8_t sleep;
    int actionFlag;
    int known;  // the sight the choice knows: 1 or 0 (-1 when it took no look)
  };
  const SCase cases[] = {
      {"the heroine across the room", 36, 16, false, 0, 0, 1},
      {"the heroine down the corridor", 55, 14, false, 0, 0, 0},
      {"an ally nearer in the room", 36, 16, true, 0, 0, 1},
      {"asleep, it sees no one", 36, 16, false, 1, 0, 0},
      {"acting, the heroine out of sight", 55, 14, false, 0, 1, 0},
      {"the heroine within a blow", 31, 14, false, 0, 0, -1},
  };
  for (const SCase& c : cases) {
    STargetGame g;
    g.heroine().x = c.heroineX;
    g.heroine().y = c.heroineY;
    SMonster& m = g.AddMonster(5, 30, 14);
    m.bad.sleep = c.sleep;
    if (c.allyNear) {
      SMonster& a = g.AddMonster(0, 28, 14, 4);
      a.kind = kKindAlly;
    }
    int sight = 7;
    m.ChooseTarget(*g.game, c.actionFlag, &sight);
    ASSERT_NE(m.targetId, kNoId) << c.name;
    const SCharacter& target = g.roster().GetById(m.targetId);
    EXPECT_EQ(sight, c.known) << c.name;
    if (sight >= 0) {
      EXPECT_EQ(sight != 0, m.CanSee(*g.game, target)) << c.name;
    }
    EXPECT_EQ(m.SeesChosenTarget(*g.game, target, sight), m.CanSee(*g.game, target)) << c.name;
    if (c.allyNear) {
      EXPECT_EQ(m.targetId, g.roster().GetSlot(0).id) << c.name;
    }
  }
}

// An ally that acts when its target is chosen may fight whatever its attack power, even
// once its harmful skill reached no foe and the action was dropped; one that does not act
// fights only with some attack power.
TEST(TargetChoiceTest, AnAllyActingAsItChoosesGoesAfterTheFoeItSeesWithoutAttackPower) {
  for (const bool acting : {true, false}) {
    STargetGame g;
    SValueModifierList& attack = g.game->dungeonData.floor.allyAttackChange;
    attack.max = attack.min = 0;  // no attack power at all
    SMonster& ally = g.AddMonster(0, 30, 14, 4);
    ally.kind = kKindAlly;
    ally.hp = 10;
    ally.abilities = {396, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    ally.chosenSkill = 396;  // one copy does not reach across the room
    ally.turn.act = acting ? 1 : 0;
    SMonster& foe = g.AddMonster(5, 37, 14);
    foe.hp = 10;
    ASSERT_EQ(g.game->CalcAttack(ally), 0);
    int n = -1;
    ASSERT_FALSE(ally.CanUseSkillOn(*g.game, foe, n));
    ASSERT_TRUE(ally.CanSee(*g.game, foe));
    ally.ChooseTarget(*g.game, 1);
    EXPECT_EQ(ally.targetId == foe.id, acting) << (acting ? "acting" : "not acting");
    EXPECT_EQ(ally.turn.act, 0);
  }
}

// An ally looking for the nearest foe in sight passes over the foes it gave up on, and
// forgets one given up on once it is in another room, but only when it may fight at all.
TEST(TargetChoiceTest, AnAllyForgetsAGivenUpFoeInAnotherRoomOnlyWhenItMayFight) {
  struct SCase {
    const char* name;
    bool mayFight;
    bool freeFoe;  // a foe in the room it did not give up on
  };
  const SCase cases[] = {
      {"may fight, no other foe", true, false},
      {"may not fight", false, false},
      {"may fight, a foe to take", true, true},
  };
  for (const SCase& c : cases) {
    STargetGame g;
    if (!c.mayFight) {
      SValueModifierList& attack = g.game->dungeonData.floor.allyAttackChange;
      attack.max = attack.min = 0;
    }
    SMonster& ally = g.AddMonster(0, 30, 14, 4);
    ally.kind = kKindAlly;
    ally.hp = 10;
    ally.level = 5;
    ally.attack = ally.maxAttack = 10;
    ally.turn.act = 0;
    SMonster& inRoom = g.AddMonster(5, 36, 14);  // given up on, in its room and seen
    inRoom.hp = 10;
    SMonster& away = g.AddMonster(6, 50, 14);  // given up on, down the corridor
    away.hp = 10;
    ally.givenUpTargets = {inRoom.id, away.id};
    const uint16_t inRoomId = inRoom.id, awayId = away.id;
    uint16_t freeId = kNoId;
    if (c.freeFoe) {
      SMonster& free = g.AddMonster(7, 34, 16);
      free.hp = 10;
      freeId = free.id;
    }
    ASSERT_EQ(g.game->CalcAttack(ally) != 0, c.mayFight) << c.name;
    ASSERT_TRUE(ally.CanSee(*g.game, inRoom)) << c.name;
    ASSERT_FALSE(ally.CanSee(*g.game, away)) << c.name;
    ally.ChooseTarget(*g.game, 0);
    EXPECT_NE(ally.targetId, inRoomId) << c.name;
    EXPECT_NE(ally.targetId, awayId) << c.name;
    if (c.freeFoe) {
      EXPECT_EQ(ally.targetId, freeId) << c.name;
    }
    EXPECT_EQ(ally.givenUpTargets.count(inRoomId), 1u) << c.name;
    EXPECT_EQ(ally.givenUpTargets.count(awayId), c.mayFight ? 0u : 1u) << c.name;
  }
}

TEST(TargetChoiceTest, TheHeroineAimsAtTheCharacterInFrontFirst) {
  STargetGame g;
  SPlayer& h = g.heroine();
  h.direction = 6;  // right
  h.chosenSkill = 396;
  h.abilities = {396, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  SMonster& front = g.AddMonster(5, 26, 14);
  g.AddMonster(6, 27, 14);
  EXPECT_EQ(h.ChooseTarget(*g.game), front.id);
  EXPECT_TRUE(h.IsAhead(30, 10));
  EXPECT_FALSE(h.IsAhead(25, 10));
  h.chosenSkill = 0xFFFF;
  EXPECT_EQ(h.ChooseTarget(*g.game), 0xFFFF);
}

}  // namespace
