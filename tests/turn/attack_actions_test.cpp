#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sjis.h"
#include "turn/attack_actions.h"
#include "turn/combat_fixture.h"
#include "turn/turn_battle_services.h"

namespace {

using combatfixture::CombatFixture;

constexpr int kNone = 0xFFFF;

// Runs the queue until it is idle (at most a few hundred frames).
void RunOut(CActionQueue& queue, SGameResource& game) {
  for (int i = 0; i < 400 && !queue.IsIdle(); ++i) queue.Update(game);
}

// Every call of the melee-hit handler: the struck slot and the frame.
struct SHitCall {
  int target;
  int frame;
  bool operator==(const SHitCall&) const = default;
};
std::vector<SHitCall>* g_calls = nullptr;
// The HP of one watched character after every hit's second frame.
const SMonster* g_watched = nullptr;
std::vector<int>* g_watchedHp = nullptr;
int RecordingMeleeHit(CActionQueue& queue, SGameResource& game) {
  const int frame = queue.GetFrame();
  if (g_calls != nullptr) g_calls->push_back({queue.Current().B, frame});
  const int result = RunMeleeHit(queue, game);
  if (frame == 1 && g_watched != nullptr) g_watchedHp->push_back(g_watched->hp);
  return result;
}

class AttackTest : public CombatFixture {
 protected:
  CActionQueue& Turn() { return TurnQueueOf(game); }
  // The heroine's attack entry after its first frame (the decision).
  void Decide() {
    PushAttack(Turn(), kNone);
    Turn().Update(game);
  }
};

TEST_F(AttackTest, AnAllRoundWeaponHitsThreeMonstersFrontFirstWithTheFlameLineAfterEach) {
  Equip({{26, 1}, {37, 1}});
  values.values[37] = 6;
  AddMonster(5, 9, 9);    // up-left
  AddMonster(6, 11, 10);  // front (right)
  AddMonster(7, 10, 11);  // below
  // Two cells ahead: only the flame line reaches it.
  SMonster& beyond = AddMonster(8, 12, 10);
  std::vector<SHitCall> calls;
  std::vector<int> beyondHp;
  g_calls = &calls;
  g_watched = &beyond;
  g_watchedHp = &beyondHp;
  Turn().SetHandler(2, &RecordingMeleeHit);
  PushAttack(Turn(), kNone);
  RunOut(Turn(), game);
  g_calls = nullptr;
  g_watched = nullptr;
  // Facing right (6): the front cell, then the neighbours clockwise from facing + 1 (down
  // is 0, up-left 3), each hit two frames long.
  const std::vector<SHitCall> expected = {{6, 0}, {6, 1}, {7, 0}, {7, 1}, {5, 0}, {5, 1}};
  EXPECT_EQ(calls, expected);
  // The flame line burnt the monster two ahead once after each hit.
  ASSERT_EQ(beyondHp.size(), 3u);
  EXPECT_LT(beyondHp[0], 900);
  EXPECT_LT(beyondHp[1], beyondHp[0]);
  EXPECT_LT(beyondHp[2], beyondHp[1]);
}

struct SReachCase {
  const char* name;
  int copies;
  bool front;
  bool twoAhead;
  std::vector<int> struck;  // slots, in the order the hits run
};

TEST_F(AttackTest, ALongReachStrikesTwoAheadOnlyWhenTheFrontIsEmptyUnlessDoubled) {
  const std::vector<SReachCase> cases = {
      {"one copy, empty front", 1, false, true, {6}},
      {"one copy, front taken", 1, true, true, {5}},
      {"two copies, both", 2, true, true, {5, 6}},
      {"no reach, empty front", 0, false, true, {}},
  };
  for (const SReachCase& c : cases) {
    SCOPED_TRACE(c.name);
    Turn().Clear();
    roster().ResetForNewFloor(game.saveVersion);
    t.PlaceHeroine(10, 10, 6);
    if (c.copies > 0) Equip({{21, c.copies}});
    else game.weapon = kNone;
    if (c.front) AddMonster(5, 11, 10);
    if (c.twoAhead) AddMonster(6, 12, 10);
    Decide();
    std::vector<int> struck;
    for (const SActionEntry& e : Waiting(Turn(), 2)) struck.push_back(e.B);
    EXPECT_EQ(struck, c.struck);
    // A blow that met nobody strikes the front cell instead.
    EXPECT_EQ(Waiting(Turn(), 5).size(), c.struck.empty() ? 1u : 0u);
    ClearWeapon();
  }
}

TEST_F(AttackTest, AHelplessAllyInFrontIsNudgedForOneDamageWithoutARoll) {
  SMonster& ally = AddMonster(0, 11, 10, characters::kKindAlly);
  ally.hp = 300;
  ally.maxHp = 300;
  ally.bad.sleep = 5;
  const uint32_t before = game.rand.GetIndex();
  // The attack ends at its decision, so the nudge starts in the same pass.
  Decide();
  ASSERT_EQ(Turn().Current().kind, 2);
  EXPECT_FALSE(Turn().Current().values.empty()) << "a nudge";
  EXPECT_EQ(Turn().Current().B, 0);
  RunOut(Turn(), game);
  EXPECT_EQ(ally.hp, 299);
  EXPECT_EQ(game.rand.GetIndex(), before) << "a nudge rolls nothing";

  // Awake, the ally is not struck at all: the blow goes to the empty cell.
  ally.bad.sleep = 0;
  Decide();
  EXPECT_TRUE(Waiting(Turn(), 2).empty());
  EXPECT_EQ(Waiting(Turn(), 5).size(), 1u);
}

TEST_F(AttackTest, AnIcePillarLosesOneHpPerBlowAndBreaksOnTheConsequenceStack) {
  SMonster& pillar = AddMonster(5, 11, 10, characters::kKindObject);
  pillar.monsterType = 0xFFFF;
  pillar.hp = 2;
  Decide();
  RunOut(Turn(), game);
  EXPECT_EQ(pillar.hp, 1);
  EXPECT_EQ(t.posted().front().text, SJ("氷の柱を叩いた。"));
  EXPECT_TRUE(ConsequenceQueueOf(game).IsIdle());
  Decide();
  RunOut(Turn(), game);
  EXPECT_EQ(pillar.hp, 0);
  const auto& stack = ConsequenceQueueOf(game).GetStack();
  ASSERT_EQ(stack.size(), 1u);
  EXPECT_EQ(stack[0].kind, 4);
  EXPECT_EQ(stack[0].A, kNone);
  EXPECT_EQ(stack[0].B, 5);
}

// A skill's blow has no line of its own before it, so its damage line has to say who struck
// whom: the attacker for a blow at the heroine, both sides between others.
TEST_F(AttackTest, ASkillBlowNamesWhoStruckWhom) {
  struct SCase {
    const char* what;
    int target;  // 0xFFFF the heroine
    const char* wording;
  };
  const SCase cases[] = {
      {"a monster at the heroine", kNone, "のダメージを受けた。"},
      {"a monster at another", 6, "のダメージを与えた。"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    SMonster& attacker = AddMonster(5, 11, 10);
    attacker.attack = attacker.maxAttack = 30;
    AddMonster(6, 12, 10);
    const std::string attackerName = game.GetCharacterNameText(attacker);
    ASSERT_FALSE(attackerName.empty());
    std::string line;
    // The blow may miss; a few tries are enough for one to land.
    for (int i = 0; i < 40 && line.empty(); ++i) {
      t.messages().ClearShown();
      PushMeleeHit(Turn(), 5, c.target, 0, 0, true);
      RunOut(Turn(), game);
      for (const auto& posted : t.posted())
        if (posted.text.find(SJ(c.wording)) != std::string::npos) line = posted.text;
    }
    ASSERT_FALSE(line.empty());
    if (c.target == kNone) {
      EXPECT_EQ(line.rfind(attackerName + SJ("から "), 0), 0u) << line;
    } else {
      const std::string targetName = game.GetCharacterNameText(roster().GetSlot(6));
      EXPECT_EQ(line.rfind(attackerName + SJ("は "), 0), 0u) << line;
      EXPECT_NE(line.find(targetName + SJ("に ")), std::string::npos) << line;
    }
  }
}

TEST_F(AttackTest, AnIcePillarStruckByAMonsterNamesTheMonster) {
  SMonster& pillar = AddMonster(5, 13, 10, characters::kKindObject);
  pillar.monsterType = 0xFFFF;
  pillar.hp = 3;
  SMonster& m = AddMonster(6, 12, 10);
  PushMeleeHit(Turn(), 6, 5, 13, 10, false);
  RunOut(Turn(), game);
  EXPECT_EQ(pillar.hp, 2);
  ASSERT_FALSE(t.posted().empty());
  EXPECT_EQ(t.posted().front().text, game.GetCharacterNameText(m) + SJ("は 氷の柱を叩いた。"));
}

TEST_F(AttackTest, AStruckHiddenTrapIsRevealedWithItsSoundOnce) {
  SMapCell& cell = t.map().GetCell(11, 10);
  cell.object = IMapControl::kObjectTrap;
  cell.objectValue = 330;
  cell.objectKnown = 0;
  Decide();
  RunOut(Turn(), game);
  EXPECT_EQ(cell.objectKnown, 1);
  EXPECT_EQ(std::count(t.sound().effects.begin(), t.sound().effects.end(), 119), 1);
  Decide();
  RunOut(Turn(), game);
  EXPECT_EQ(std::count(t.sound().effects.begin(), t.sound().effects.end(), 119), 1);
}

TEST_F(AttackTest, AMonsterWithoutAttackPowerOnlyWatches) {
  SMonster& m = AddMonster(5, 11, 10);
  m.direction = 2;  // toward the heroine
  m.targetId = t.heroine().id;
  m.attack = m.maxAttack = 0;
  PushAttack(Turn(), 5);
  RunOut(Turn(), game);
  EXPECT_EQ(t.heroine().hp, 500);
  ASSERT_FALSE(t.posted().empty());
  EXPECT_NE(t.posted().back().text.find(SJ("は 様子を見ている。")), std::string::npos);
}

TEST_F(AttackTest, AMeleeHitWithASlotOfMinusOneEndsAtOnce) {
  SActionEntry entry;
  entry.kind = 2;
  entry.A = -1;
  entry.B = 5;
  Turn().Push(entry);
  EXPECT_EQ(Turn().Update(game), 0);
  EXPECT_TRUE(Turn().IsIdle());
}

TEST_F(AttackTest, APauseLastsExactlyOneFrame) {
  PushPause(Turn(), 3, 4);
  EXPECT_EQ(Turn().Update(game), 1);
  EXPECT_EQ(Turn().Update(game), 0);
  EXPECT_TRUE(Turn().IsIdle());
}

}  // namespace

namespace {

TEST_F(AttackTest, TheStruckCellsFollowTheWeaponsReach) {
  struct SCase {
    const char* name;
    std::map<uint16_t, int> abilities;
    std::vector<SPoint> cells;
  };
  // Facing right (6) from (10, 10), with monsters on every neighbour.
  const std::vector<SCase> cases = {
      {"plain", {}, {{11, 10}}},
      {"three-way: facing - 1, then facing + 1", {{20, 1}}, {{11, 10}, {11, 9}, {11, 11}}},
      {"all-round: clockwise from facing + 1",
       {{26, 1}},
       {{11, 10}, {11, 11}, {10, 11}, {9, 11}, {9, 10}, {9, 9}, {10, 9}, {11, 9}}},
      {"all-round wins over three-way", {{26, 1}, {20, 1}},
       {{11, 10}, {11, 11}, {10, 11}, {9, 11}, {9, 10}, {9, 9}, {10, 9}, {11, 9}}},
  };
  int slot = 5;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (dx != 0 || dy != 0) AddMonster(slot++, 10 + dx, 10 + dy);
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearWeapon();
    Equip(c.abilities);
    EXPECT_EQ(CollectStruckCells(game), c.cells);
  }
  // A borrowed form has no weapon reach.
  t.heroine().good.transformTurns = 3;
  t.heroine().good.transformForm = 40;
  EXPECT_EQ(CollectStruckCells(game), (std::vector<SPoint>{{11, 10}}));
}

TEST_F(AttackTest, AMonsterOfTheFamilyThatBarelyFightsDealsOneDamagePerHit) {
  SMonster& m = AddMonster(5, 11, 10);
  m.monsterType = 8;  // family 2
  m.attack = m.maxAttack = 60;
  m.level = 9;
  int hits = 0;
  for (int i = 0; i < 20; ++i) {
    const int before = t.heroine().hp;
    PushMeleeHit(Turn(), 5, kNone, 10, 10, false);
    RunOut(Turn(), game);
    const int lost = before - t.heroine().hp;
    EXPECT_TRUE(lost == 0 || lost == 1) << lost;
    hits += lost;
  }
  EXPECT_GT(hits, 0);
}

TEST_F(AttackTest, AMonsterBeatenByAHitLeavesThroughTheDefeatSequence) {
  CTurnBattleServices services(game);
  game.battleServices = &services;
  SMonster& m = AddMonster(5, 11, 10);
  m.hp = 1;
  // The blow may miss; a few tries are enough for one to land.
  for (int i = 0; i < 20 && m.hp >= 1; ++i) {
    Decide();
    RunOut(Turn(), game);
  }
  game.battleServices = nullptr;
  ASSERT_LT(m.hp, 1);
  const auto& waiting = ConsequenceQueueOf(game).GetStack();
  ASSERT_EQ(waiting.size(), 1u);
  EXPECT_EQ(waiting[0].kind, 4);
  EXPECT_EQ(waiting[0].A, kNone);
  EXPECT_EQ(waiting[0].B, 5);
  EXPECT_EQ(waiting[0].E, 1) << "her own blow";
}

}  // namespace

namespace {

TEST_F(AttackTest, TheTurnsBattleServicesHandConditionsToTheSettersAndDropsToTheFallingEntry) {
  CTurnBattleServices services(game);
  SMonster& m = AddMonster(5, 11, 10);
  services.Inflict(IBattleServices::ECondition::kConfusion, 5, 1.0);
  EXPECT_GT(m.bad.confusion, 0);
  services.Inflict(IBattleServices::ECondition::kParalysis, 5, 1.0);
  EXPECT_GT(m.bad.paralysis, 0);

  services.DropItem(0xFFFF, 3, 4);
  EXPECT_TRUE(ConsequenceQueueOf(game).IsIdle()) << "nothing to drop";
  services.DropItem(12, 3, 4);
  services.PushDefeat(kNone, 5, true);
  const auto& waiting = ConsequenceQueueOf(game).GetStack();
  ASSERT_EQ(waiting.size(), 2u);
  EXPECT_EQ(waiting[0].kind, 11);
  EXPECT_EQ(waiting[0].targets, (std::vector<SActionEntry::STarget>{{3, 4, 12}}));
  EXPECT_EQ(waiting[1].kind, 4);
  EXPECT_EQ(waiting[1].B, 5);
  // A slide to a cell (setting off its trap) on the turn stack.
  services.PushMove(5, 16, 7, 8, true, true);
  ASSERT_EQ(TurnQueueOf(game).GetStack().size(), 1u);
  const SActionEntry& slide = TurnQueueOf(game).GetStack()[0];
  EXPECT_EQ((std::array<int, 5>{slide.kind, slide.B, slide.X, slide.Y, slide.E}),
            (std::array<int, 5>{16, 5, 7, 8, 1}));
}

}  // namespace
