// The abilities that move, strike, steal and throw, run frame by frame on a kind-14 entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "items/item.h"
#include "turn/ability_support.h"
#include "turn/movement_actions.h"
#include "ability_fixture.h"
#include "tables/no_id.h"

namespace {

using abilitytest::SAbilityGame;



// Empty places in the bag hold kNoId, so the size of the container says nothing about how much she
// carries; the entries that differ from kNoId are what counts.
int BagCount(SAbilityGame& t) {
  return static_cast<int>(std::count_if(t.game->bag.begin(), t.game->bag.end(),
                                        [](uint16_t i) { return i != kNoId; }));
}

// ------------------------------------------------------------------ gold theft

struct SGoldCase {
  int gold;
  // The expected loss is the smaller of her gold and 800, the limit for the two copies the thief
  // has in this test.
  int stolen;  // 0: the theft fails
};

class GoldTheftTest : public ::testing::TestWithParam<SGoldCase> {};

TEST_P(GoldTheftTest, TwoCopiesStealAtMostEightHundredAndNoMoreThanSheCarries) {
  SAbilityGame t;
  t.game->gold = GetParam().gold;
  // The thief stands left of the heroine and faces her.
  SMonster& thief = t.AddMonster(5, 9, 10, 401, 2);
  thief.direction = 6;
  // Begin sets up the action with slot 5 as user and the heroine as target. Run then plays a
  // single frame, here frame 0, and returns 1 while further frames follow and 0 when the ability
  // is finished. The gold theft is over in one frame.
  t.Begin(5, kHeroine);
  EXPECT_EQ(t.Run(401, 0, thief, &t.heroine()), 0);
  // With an empty purse nothing may change: same gold, a failure message and no follow-up action.
  // The return is needed because the checks below read the first entry of a stack that is empty in
  // this case.
  if (GetParam().stolen == 0) {
    EXPECT_EQ(t.game->gold, GetParam().gold);
    EXPECT_TRUE(t.Posted("しかし 盗めなかった。"));
    EXPECT_TRUE(t.consequences().GetStack().empty());
    return;
  }
  EXPECT_EQ(t.game->gold, GetParam().gold - GetParam().stolen);
  // The money flies from her cell and comes down at the thief's feet.
  ASSERT_EQ(t.consequences().GetStack().size(), 1u);
  const SActionEntry& landing = t.consequences().GetStack().front();
  // The stolen sum travels as a newly made money item: A is its item number and its value is the
  // amount. X and Y name the thief's cell, where it lands, and targets[0] the heroine's cell,
  // where it starts.
  EXPECT_EQ(landing.kind, 12);
  EXPECT_EQ(t.items().GetCategory(static_cast<uint16_t>(landing.A)), item_category::kMoney);
  EXPECT_EQ(t.items().GetValue(static_cast<uint16_t>(landing.A)), GetParam().stolen);
  EXPECT_EQ(landing.X, 9);
  EXPECT_EQ(landing.Y, 10);
  ASSERT_EQ(landing.targets.size(), 1u);
  EXPECT_EQ(landing.targets[0].x, 10);
  EXPECT_EQ(landing.targets[0].y, 10);
  EXPECT_TRUE(t.Posted("を盗んだ！"));
  // A successful theft also counts as a hostile act: the thief remembers her id, and its own id is
  // entered in the game's list of attackers.
  EXPECT_EQ(thief.rememberedOpponents[1], t.heroine().id);
  EXPECT_EQ(t.game->attackers, std::vector<int>{static_cast<int>(thief.id)});
}

// 5000 is cut down to the limit, 800 sits exactly on it, 300 is taken whole because it is below
// it, and 0 takes the failure branch.
INSTANTIATE_TEST_SUITE_P(Amounts, GoldTheftTest,
                         ::testing::Values(SGoldCase{5000, 800}, SGoldCase{800, 800}, SGoldCase{300, 300},
                                           SGoldCase{0, 0}));

TEST(AbilityTheft, ARobbedMonsterCannotBeRobbedAgain) {
  SAbilityGame t;
  SMonster& thief = t.AddMonster(5, 9, 10, 401, 1);
  thief.direction = 6;
  SMonster& victim = t.AddMonster(6, 10, 10);
  // The heroine starts on (10, 10), the cell the victim is given here, so she is moved out of the
  // way; two characters on one cell would leave it unclear who is robbed.
  t.heroine().x = 20;
  // First theft: the victim held nothing, so it gives 400 gold and is marked robbed.
  t.Begin(5, 6);
  t.Run(401, 0, thief, &victim);
  // heldItem has two values without an item: 0xFFFF for a monster that holds nothing and -1 for
  // one that has been robbed. Code that tests for an empty hand must keep them apart, or a victim
  // could be robbed twice.
  EXPECT_EQ(victim.heldItem, -1);
  ASSERT_EQ(t.consequences().GetStack().size(), 1u);
  EXPECT_EQ(t.items().GetValue(static_cast<uint16_t>(t.consequences().GetStack()[0].A)), 400);
  // The first theft left a landing entry and a message. Both are cleared so that the empty stack
  // and the failure text checked below can come from the later attempts alone.
  t.consequences().Clear();
  t.messages().ClearShown();
  // Second gold theft, an item theft and both knock-aways find nothing.
  t.Begin(5, 6);
  t.Run(401, 0, thief, &victim);
  EXPECT_TRUE(t.Posted("しかし 盗めなかった。"));
  // Each pass puts a new thief into slot 7, below and left of the victim and facing up-right
  // towards it. An unchanged 0xFFFF shows that the thief came away with nothing.
  for (int id : {408, 445, 446}) {
    SMonster& other = t.AddMonster(7, 9, 11, static_cast<uint16_t>(id), 1);
    other.direction = 7;
    t.Begin(7, 6);
    t.Run(id, 0, other, &victim);
    EXPECT_EQ(other.heldItem, 0xFFFF) << id;
  }
  EXPECT_TRUE(t.consequences().GetStack().empty());
  EXPECT_TRUE(t.Posted("しかし　何も盗めなかった。"));
}

// ------------------------------------------------------------------ item theft

TEST(AbilityTheft, ThreeCopiesTakeThreeOfFiveBagItemsIntoOneContainer) {
  SAbilityGame t;
  for (uint16_t kind : {91, 91, 91, 91, 91}) t.PutInBag(kind);  // arrows: no pots among them
  ASSERT_EQ(BagCount(t), 5);
  // This has to be a copy, since the theft empties places in the bag itself and the stolen items
  // are later looked up in the bag as it was.
  const auto before = t.game->bag;
  SMonster& thief = t.AddMonster(5, 9, 10, 408, 3);
  thief.direction = 6;
  t.Begin(5, kHeroine);
  EXPECT_EQ(t.Run(408, 0, thief, &t.heroine()), 1);
  EXPECT_EQ(BagCount(t), 2);
  ASSERT_TRUE(thief.HasHeldItem());
  const SItem& container = t.items().Get(static_cast<uint16_t>(thief.heldItem));
  EXPECT_EQ(container.kind, 265);
  EXPECT_EQ(container.value, 3);
  // The container's value is the number of items inside, so its first three slots are in use. A
  // set drops duplicates, so its size of 3 further down proves that three different items were
  // taken and not one item entered three times.
  std::set<uint16_t> inside(container.slots.begin(), container.slots.begin() + 3);
  for (uint16_t item : inside) {
    EXPECT_NE(std::find(before.begin(), before.end(), item), before.end());
    EXPECT_EQ(std::find(t.game->bag.begin(), t.game->bag.end(), item), t.game->bag.end());
  }
  EXPECT_EQ(inside.size(), 3u);
  // One message per stolen item, the first with the thief's name, each waiting for a key.
  ASSERT_EQ(t.posted().size(), 3u);
  const std::string thiefName = t.game->GetCharacterNameText(thief);
  // rfind with position 0 can match at the very start alone, so a result of 0 means that the text
  // begins with the thief's name.
  EXPECT_EQ(t.posted()[0].text.rfind(thiefName, 0), 0u);
  for (const auto& m : t.posted()) {
    EXPECT_NE(m.text.find(SJ("を盗んだ！")), std::string::npos);
    EXPECT_EQ(m.wait, CMessageWindow::kKeyWait);
  }
  EXPECT_NE(t.posted()[1].text.rfind(thiefName, 0), 0u);
  // Then it speeds up once and warps away.
  const int speedBefore = thief.good.speedUpTurns;
  // The warp is queued as the newest entry, of kind 15, and has not been carried out when this
  // frame returns. Frame 2 then has nothing left but to end the ability.
  EXPECT_EQ(t.Run(408, 1, thief, &t.heroine()), 1);
  EXPECT_GT(thief.good.speedUpTurns, speedBefore);
  ASSERT_FALSE(t.consequences().GetStack().empty());
  EXPECT_EQ(t.consequences().GetStack().back().kind, 15);
  EXPECT_EQ(t.Run(408, 2, thief, &t.heroine()), 0);
}

TEST(AbilityTheft, AThiefHoldingAnItemDoesNothing) {
  SAbilityGame t;
  t.PutInBag(91);
  SMonster& thief = t.AddMonster(5, 9, 10, 408, 1);
  // This item is created outside the bag, so the bag still holds one item afterwards. The full
  // hand must stop the theft before any sound or message is given.
  thief.heldItem = t.items().CreateItem(*t.game, 91, false);
  t.Begin(5, kHeroine);
  EXPECT_EQ(t.Run(408, 0, thief, &t.heroine()), 0);
  EXPECT_EQ(BagCount(t), 1);
  EXPECT_TRUE(t.posted().empty());
  EXPECT_TRUE(t.sound().effects.empty());
}

// ------------------------------------------------------------------ throwing a character

TEST(AbilityThrow, PrefersATrapWithinReachToAnyCharacter) {
  SAbilityGame t;
  SMonster& thrower = t.AddMonster(5, 9, 10, 417, 1);  // reach 4
  thrower.direction = 6;
  t.AddMonster(6, 12, 10);                             // a character within reach
  // The trap at (9, 13) and the monster at (12, 10) are both three cells from the thrower, so
  // distance cannot decide between them; the trap wins by what it is. The other trap, at x 30, is
  // 21 columns away against a reach of 4.
  t.map().GetCell(9, 13).object = IMapControl::kObjectTrap;
  t.map().GetCell(9, 13).objectValue = 330;
  t.map().GetCell(30, 20).object = IMapControl::kObjectTrap;  // beyond reach
  t.Begin(5, kHeroine);
  EXPECT_EQ(t.Run(417, 0, thrower, &t.heroine()), 1);
  EXPECT_EQ(t.heroine().x, 9);  // lifted onto the thrower's cell
  EXPECT_EQ(t.Run(417, 1, thrower, &t.heroine()), 1);
  EXPECT_EQ(t.heroine().x, 9);
  EXPECT_EQ(t.heroine().y, 13);
}

TEST(AbilityThrow, AmongCandidatesTheMonsterHouseRoomWins) {
  // Several seeds are tried so that a lucky random choice among the candidates cannot pass for the
  // rule.
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
    SAbilityGame t;
    t.game->rand.SetSeed(seed);
    t.Fill(12, 5, 14, 14, 6, 2);
    t.map().SetMonsterHouse(2, "house");
    SMonster& thrower = t.AddMonster(5, 9, 10, 417, 2);  // reach 6
    thrower.direction = 6;
    // All four warps lie within reach 6 of (9, 10), the farthest four cells off, but (13, 12) is
    // the one inside columns 12 to 14 and rows 5 to 14, the room marked as monster house.
    for (SPoint cell : {SPoint{7, 10}, SPoint{9, 7}, SPoint{13, 12}, SPoint{5, 12}}) {
      t.map().GetCell(cell.x, cell.y).object = IMapControl::kObjectWarp;
    }
    t.Begin(5, kHeroine);
    t.Run(417, 0, thrower, &t.heroine());
    t.Run(417, 1, thrower, &t.heroine());
    EXPECT_EQ(t.heroine().x, 13) << seed;
    EXPECT_EQ(t.heroine().y, 12) << seed;
  }
}

TEST(AbilityThrow, AWallThrowDealsTenNAndACollisionFiveNEach) {
  SAbilityGame t;
  // No candidates: the flight goes along the thrower's facing into the wall at x 41.
  SMonster& thrower = t.AddMonster(5, 36, 10, 417, 2);  // reach 6, K = 10
  thrower.direction = 6;
  SMonster& victim = t.AddMonster(6, 37, 10);
  t.heroine().x = 2;
  t.heroine().y = 2;
  EXPECT_EQ(t.RunAll(417, 5, 6), 5);  // frame 4 runs within the call of frame 3
  // Ten per copy: two copies take 20 from the 1000 a monster starts with.
  EXPECT_EQ(victim.hp, 1000 - 20);

  SAbilityGame u;
  SMonster& thrower2 = u.AddMonster(5, 9, 10, 417, 2);
  thrower2.direction = 6;
  SMonster& victim2 = u.AddMonster(6, 10, 10);
  SMonster& struck = u.AddMonster(7, 14, 10);  // the only character within reach
  u.heroine().x = 30;
  u.heroine().y = 25;
  u.RunAll(417, 5, 6);
  // The struck monster is five cells from the thrower, inside reach 6, while the heroine was moved
  // far outside it. The thrown one and the one it hits each lose five per copy, 2 x 5 = 10.
  EXPECT_EQ(struck.hp, 1000 - 10);
  EXPECT_EQ(victim2.hp, 1000 - 10);
}

TEST(AbilityThrow, AnImmovableTargetIsNotThrown) {
  SAbilityGame t;
  SMonster& thrower = t.AddMonster(5, 9, 10, 417, 1);
  // Ability 379 on the victim is what makes it immovable. The refusal comes on frame 0 before the
  // lift, which is why the victim is still at x 10 and not on the thrower's cell.
  SMonster& victim = t.AddMonster(6, 10, 10, 379, 1);
  t.Begin(5, 6);
  EXPECT_EQ(t.Run(417, 0, thrower, &victim), 0);
  EXPECT_EQ(victim.x, 10);
  EXPECT_TRUE(t.Posted("しかし 投げられなかった。"));
}

// ------------------------------------------------------------------ strikes

TEST(AbilityStrike, KnockBackPushesTheTargetAndTripsItNext) {
  SAbilityGame t;
  SMonster& user = t.AddMonster(5, 9, 10, 392, 2);
  user.direction = 6;
  // She starts with a facing other than the user's 6. The push turns her to 6 and frame 3 gives
  // her 2 back; with equal facings neither change could be seen.
  t.heroine().direction = 2;
  t.Begin(5, kHeroine);
  EXPECT_EQ(t.Run(392, 0, user, &t.heroine()), 1);
  ASSERT_EQ(t.consequences().GetStack().size(), 1u);
  const SActionEntry& push = t.consequences().GetStack()[0];
  EXPECT_EQ(push.kind, 20);
  EXPECT_EQ(push.B, kHeroine);
  EXPECT_EQ(push.X, 2);   // distance n
  EXPECT_EQ(push.Y, 6);   // the user's facing
  EXPECT_EQ(push.values, std::vector<int>{10});
  EXPECT_EQ(t.heroine().direction, 6);
  EXPECT_EQ(t.Run(392, 1, user, &t.heroine()), 1);
  EXPECT_EQ(t.consequences().GetStack().back().kind, 18);
  EXPECT_EQ(t.Run(392, 2, user, &t.heroine()), 1);
  EXPECT_EQ(t.Run(392, 3, user, &t.heroine()), 0);
  EXPECT_EQ(t.heroine().direction, 2);  // her own facing again
}

TEST(AbilityStrike, SwordDanceWithOneCopyStrikesOnFramesOneAndTwoButNeverABox) {
  SAbilityGame t;
  t.AddMonster(5, 9, 10, 421, 1);
  SMonster& box = t.AddMonster(6, 8, 10);
  box.kind = characters::kKindBox;
  // The box in slot 6 stands next to the dancer, as the heroine does, so it would be struck if
  // boxes were not left out.
  EXPECT_EQ(t.RunAll(421, 5, kHeroine), 4);
  int hits = 0;
  for (const SActionEntry& e : t.consequences().GetStack()) {
    EXPECT_NE(e.B, 6);
    if (e.kind == 2) ++hits;
  }
  // A strike shows up either as a kind-2 entry or as sound effect 10, depending on the roll, so
  // the test adds the two and expects 2 in total.
  EXPECT_EQ(hits + static_cast<int>(std::count(t.sound().effects.begin(), t.sound().effects.end(), 10)), 2);
}

// ------------------------------------------------------------------ knocking an item away

TEST(AbilityKnockAway, ThePotLovingKindTakesAPotAndThrowsItThreeCells) {
  SAbilityGame t;
  t.PutInBag(91);
  // The pot lies between two bundles of arrows, so a rule that takes the first or the last item
  // would fail here.
  const uint16_t pot = t.PutInBag(266);
  t.PutInBag(91);
  SMonster& user = t.AddMonster(5, 9, 10, 446, 1);
  user.direction = 6;
  t.Begin(5, kHeroine);
  EXPECT_EQ(t.Run(446, 0, user, &t.heroine()), 0);
  ASSERT_EQ(t.consequences().GetStack().size(), 1u);
  const SActionEntry& fly = t.consequences().GetStack()[0];
  EXPECT_EQ(fly.kind, 32);
  EXPECT_EQ(fly.A, pot);
  // B is the direction of flight, the user's facing 6, and X the column it starts from, the
  // heroine's. The single number in values is the distance of three cells.
  EXPECT_EQ(fly.B, 6);
  EXPECT_EQ(fly.X, 10);
  EXPECT_EQ(fly.values, std::vector<int>{3});
  EXPECT_EQ(BagCount(t), 2);
}

}  // namespace

namespace {

using abilitytest::SAbilityGame;
constexpr int kHero = 0xFFFF;


TEST(AbilityTheftEdges, APotConsideredFirstIsTakenAlone) {
  SAbilityGame t;
  const uint16_t pot = t.PutInBag(266);
  SMonster& thief = t.AddMonster(5, 9, 10, 408, 3);
  thief.direction = 6;
  t.Begin(5, kHero);
  EXPECT_EQ(t.Run(408, 0, thief, &t.heroine()), 1);
  // With nothing else in the bag the pot is considered first. The thief then holds the pot itself,
  // without the container of kind 265 that other loot goes into, and three copies still give one
  // message.
  EXPECT_EQ(thief.heldItem, pot);
  EXPECT_EQ(t.posted().size(), 1u);
  EXPECT_EQ(std::count(t.game->bag.begin(), t.game->bag.end(), pot), 0);
}

TEST(AbilityTheftEdges, TheEquipmentThiefTakesOnlyTheEquippedWeapon) {
  SAbilityGame t;
  const uint16_t sword = t.PutInBag(3);
  const uint16_t arrows = t.PutInBag(91);
  t.game->weapon = sword;
  SMonster& thief = t.AddMonster(5, 9, 10, 410, 1);
  thief.direction = 6;
  t.Begin(5, kHero);
  EXPECT_EQ(t.Run(410, 0, thief, &t.heroine()), 1);
  EXPECT_EQ(std::count(t.game->bag.begin(), t.game->bag.end(), sword), 0);
  EXPECT_EQ(std::count(t.game->bag.begin(), t.game->bag.end(), arrows), 1);
  // The weapon reference must be cleared together with the bag entry, or she would go on wielding
  // an item that lies in the thief's container.
  EXPECT_EQ(t.game->weapon, kNoId);
  ASSERT_TRUE(thief.HasHeldItem());
  const SItem& loot = t.items().Get(static_cast<uint16_t>(thief.heldItem));
  EXPECT_EQ(loot.kind, 265);
  EXPECT_EQ(loot.slots[0], sword);
  // One copy of the bag thief's ability is counted, so the thief slows down as it goes.
  t.Run(410, 1, thief, &t.heroine());
  EXPECT_GT(thief.bad.slowTurns, 0);
}

TEST(AbilityMoves, AnAllysGroupWarpPlacesTheWholePartyRoundTheTarget) {
  SAbilityGame t;
  SMonster& ally = t.AddMonster(0, 5, 5, 394, 1);
  ally.kind = characters::kKindAlly;
  SMonster& target = t.AddMonster(6, 20, 20);
  target.direction = 6;  // faces right: its back is the cell on its left
  t.heroine().x = 6;
  t.heroine().y = 5;
  t.Begin(0, 6);
  EXPECT_EQ(t.Run(394, 0, ally, &target), 1);
  // The positions are shared: the ally takes the back (19, 20), the heroine the second
  // direction of the list, turned round for an ally's party: (21, 20).
  EXPECT_EQ(ally.x, 19);
  EXPECT_EQ(ally.y, 20);
  EXPECT_EQ(t.heroine().x, 21);
  EXPECT_EQ(t.heroine().y, 20);
  // The running entry keeps the party it moved, the ally's slot 0 first and then the heroine.
  EXPECT_EQ(t.turnQueue().Current().values, (std::vector<int>{0, kHero}));
  EXPECT_EQ(t.Run(394, 1, ally, &target), 0);
}

TEST(AbilityMoves, PullBringsTheTargetNextToTheUserAndStrikesIt) {
  SAbilityGame t;
  SMonster& user = t.AddMonster(5, 9, 10, 395, 2);
  user.direction = 6;
  SMonster& target = t.AddMonster(6, 13, 10);
  // She is moved off (10, 10), the cell in front of the user where the target pulled from x 13 has
  // to arrive.
  t.heroine().x = 2;
  t.heroine().y = 2;
  EXPECT_EQ(t.RunAll(395, 5, 6), 3);
  EXPECT_EQ(target.x, 10);
  EXPECT_EQ(target.y, 10);
  ASSERT_FALSE(t.consequences().GetStack().empty());
  EXPECT_EQ(t.consequences().GetStack().back().kind, 2);
  EXPECT_EQ(t.consequences().GetStack().back().E, 1);
}

}  // namespace

namespace {

TEST(AbilityFirePillar, APillarBurnsWhoeverStandsInItOnceATurn) {
  abilitytest::SAbilityGame t;
  SMonster& m = t.AddMonster(5, 12, 12);
  SMapCell& cell = t.map().GetCell(12, 12);
  cell.object = IMapControl::kObjectPillar;
  cell.objectCounter = 20;
  cell.objectValue = 0xFFFE;  // nobody present made it
  EXPECT_TRUE(::ApplyFirePillar(*t.game, 12, 12, false));
  const int hp = m.hp;
  EXPECT_LT(hp, 1000);
  EXPECT_FALSE(::ApplyFirePillar(*t.game, 12, 12, false));
  EXPECT_EQ(m.hp, hp);
  // firePillars remembers what was already burnt this turn. No turn engine runs in this test, so
  // the list is emptied by hand; without that the next call would return false like the second
  // one.
  t.game->firePillars.clear();  // a new turn
  EXPECT_TRUE(::ApplyFirePillar(*t.game, 12, 12, false));
  EXPECT_LT(m.hp, hp);
  EXPECT_FALSE(::ApplyFirePillar(*t.game, 13, 12, false));  // no pillar there
}

}  // namespace
