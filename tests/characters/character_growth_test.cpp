// The growth choices of a level-up bonus, their text and their application, the growth
// classes and the ally tactics' names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/character_control.h"
#include "support/fake_game_services.h"
#include "platform/sjis.h"
#include "roster_fixture.h"

using namespace characters;
using rosterfixture::SRosterGame;

namespace {

// The heroine starts with max HP, attack, defence and fullness exactly at the floor's limits and
// with magic off, so nothing can grow. Each growth test then opens only the choices it needs by
// lowering a stat or changing the floor.
struct SGrowthGame : SRosterGame {
  SGrowthGame() {
    SDungeonFloorData& f = game->dungeonData.floor;
    f.maxHpLimit = 50;
    f.strengthLimit = 10;
    f.defenceLimit = 10;
    f.maxFullnessLimit = 100;
    f.magicUsed = false;
    heroine().monsterType = 0;
    heroine().maxHp = 50;
    heroine().hp = 50;
    heroine().maxAttack = heroine().attack = 10;
    heroine().maxDefence = heroine().defence = 10;
    heroine().maxFullness = 100;
    // The seed is fixed so that a test can repeat the draws with a generator of its own; a test
    // that compares them must use the same 3.
    game->rand.SetSeed(3);
  }
  gamefake::FakeAbilities& abilities() { return gamefake::FakeOf<gamefake::FakeAbilities>(game->abilities); }
};

TEST(GrowthChoiceTest, OnlyWhatCanStillGrowIsOffered) {
  SGrowthGame g;
  std::vector<int> choices;
  g.roster().ListGrowthChoices(choices, *g.game);
  EXPECT_EQ(choices, std::vector<int>{kGrowthKeep});

  g.heroine().maxAttack = 9;
  g.game->dungeonData.floor.magicUsed = true;
  g.roster().ListGrowthChoices(choices, *g.game);
  // Attack is open at 9 of 10, and magic because the floor now uses it. The vector still held the
  // earlier answer, so the exact match also shows that the list is rebuilt and not appended to.
  EXPECT_EQ(choices, (std::vector<int>{kGrowthAttack, kGrowthMagic, kGrowthKeep}));

  // A companion-family heroine with magic: skill groups that can still be learned. Group
  // 1 exists only at 463, group 2 is learned already, group 3 is open.
  g.heroine().InitSpecialForm(4, *g.game);
  ASSERT_EQ(g.heroine().GetFamilyOf(false), 1);
  // Pairs of a skill and its group. Of these, only 470 and 471 in group 3 are missing from the
  // learned skills set below.
  g.abilities().classes = {{463, 1}, {464, 2}, {470, 3}, {471, 3}};
  g.game->skills = {463, 464};
  g.roster().ListGrowthChoices(choices, *g.game);
  ASSERT_FALSE(choices.empty());
  // A group is offered as kGrowthFirstGroup plus its number, ahead of the other choices.
  EXPECT_EQ(choices.front(), kGrowthFirstGroup + 3);
  EXPECT_EQ(std::count(choices.begin(), choices.end(), kGrowthFirstGroup + 1), 0);
  EXPECT_EQ(std::count(choices.begin(), choices.end(), kGrowthFirstGroup + 2), 0);
}

TEST(GrowthChoiceTest, KeepingDrawsNothingAndAGrowthDrawsOnce) {
  SGrowthGame g;
  const int before = g.game->rand.GetIndex();
  EXPECT_FALSE(g.roster().ApplyGrowthChoice(kGrowthKeep, *g.game));
  EXPECT_EQ(g.game->rand.GetIndex(), before);
  g.heroine().maxAttack = 5;
  g.heroine().attack = 5;
  g.game->baseData.strengthBonus = 2;
  EXPECT_TRUE(g.roster().ApplyGrowthChoice(kGrowthAttack, *g.game));
  // 5 + 2 = 7 stays under the limit of 10, and the current attack rises together with the maximum.
  EXPECT_EQ(g.heroine().maxAttack, 7);
  EXPECT_EQ(g.heroine().attack, 7);
  // The index wraps at kStateWords. Adding that size before the modulo keeps the difference from
  // going negative: from the last word back to 0 still counts as one draw.
  EXPECT_EQ((g.game->rand.GetIndex() - before + CRand::kStateWords) % CRand::kStateWords, 1);
  CRand replay;
  replay.SetSeed(3);
  // The growth keeps the raw value it drew. It equals the first value of seed 3 only because
  // nothing was drawn earlier, so a new draw in the setup would break this.
  EXPECT_EQ(static_cast<uint32_t>(g.heroine().growthDraw), replay.GetRaw());
}

TEST(GrowthChoiceTest, TheTextShowsTheGainAndTheCappedResult) {
  SGrowthGame g;
  g.heroine().maxHp = 48;
  g.heroine().hp = 48;
  g.game->baseData.hpBonus = 5;
  ASSERT_EQ(g.heroine().GetMaxHP(*g.game), 48);
  std::string text;
  int count = 0;
  FormatGrowthChoices({kGrowthMaxHp, kGrowthKeep}, text, count, *g.game);
  EXPECT_EQ(count, 2);
  // 48 + 5 would be 53, so the result shows the limit of 50 while the label still names the full
  // gain of 5. All labels come first, then one result line per choice, blank for keeping; the
  // count is of choices, not lines.
  EXPECT_EQ(text, SJ("最大ＨＰ＋５\n保留\n  [48→50]\n \n"));
}

TEST(GrowthChoiceTest, GrowthClassesAndTacticNames) {
  // Class 2 gains 7 max HP per level, so three bonus levels turn 30 into 51.
  EXPECT_DOUBLE_EQ(GetGrowthHpFactor(2), 7);
  EXPECT_DOUBLE_EQ(GetGrowthAttackFactor(3), 3.8);
  EXPECT_DOUBLE_EQ(GetGrowthDefenceFactor(8), 0);
  EXPECT_EQ(GetAllyTacticName(12), SJ("一緒に行動"));
  EXPECT_EQ(GetAllyTacticName(17), SJ("ただちに帰還"));
  // 11 and 18 lie just outside the named tactics and give an empty name.
  EXPECT_EQ(GetAllyTacticName(11), "");
  EXPECT_EQ(GetAllyTacticName(18), "");
}

}  // namespace

namespace {

// Builds a soul whose value is the HP it holds; the other fields are fixed so that tests can
// recognise them in the character made from it.
SHeartSoul Heart(int value) {
  SHeartSoul heart;
  heart.itemCategory = item_category::kSoul;
  heart.monsterType = 40;
  heart.value = value;
  heart.name = "soul";
  heart.abilities[0] = 433;
  heart.magic = 3;
  heart.growthClass = 2;
  heart.tactic = 14;
  heart.itemFlags = SHeartSoul::kLookFlag;
  return heart;
}

TEST(HeartTest, AnAllyFromAHeartTakesTheSoulsRecord) {
  SGrowthGame g;
  SMonster& ally = g.roster().GetSlot(0);
  SHeartSoul empty;
  // A heart without a soul is refused with 1; 0 means success, and the same slot can still be
  // filled afterwards.
  EXPECT_EQ(ally.InitFromHeartItem(*g.game, empty), 1);
  ASSERT_EQ(ally.InitFromHeartItem(*g.game, Heart(7)), 0);
  EXPECT_EQ(ally.kind, kKindAlly);
  EXPECT_EQ(ally.monsterType, 40);
  EXPECT_EQ(ally.allyTactic, 14);
  EXPECT_EQ(ally.growthClass, 2);
  EXPECT_EQ(ally.abilities[0], 433);
  EXPECT_EQ(ally.magic, 3);
  EXPECT_EQ(ally.lookByte, 1);
  EXPECT_EQ(ally.name, "soul");
  EXPECT_EQ(ally.heldItem, -1);
}

TEST(HeartTest, WearingAndLeavingAHeartsForm) {
  SGrowthGame g;
  auto& items = gamefake::FakeOf<gamefake::FakeItemControl>(g.game->items);
  g.heroine().fullness = 80;
  EXPECT_EQ(g.roster().TransformPlayerWithHeart(Heart(0), 12, *g.game), 1) << "a fallen soul";
  ASSERT_EQ(g.roster().TransformPlayerWithHeart(Heart(1), 12, *g.game), 0);
  EXPECT_TRUE(g.heroine().IsHeartTransformed());
  EXPECT_EQ(g.heroine().monsterType, 40);
  // The form starts with the HP held in the heart, not with its maximum.
  EXPECT_EQ(g.heroine().hp, 1);
  // The form holds 12 HP when she leaves it: the heart keeps them, her own body returns.
  g.heroine().hp = 12;
  g.heroine().fullness = 60;
  g.roster().RevertPlayerTransformation(*g.game);
  EXPECT_FALSE(g.heroine().IsHeartTransformed());
  EXPECT_EQ(g.heroine().monsterType, 0);
  EXPECT_EQ(g.heroine().hp, 50);
  // Fullness carries over from the form, unlike HP, which returns to the 50 she had before.
  EXPECT_DOUBLE_EQ(g.heroine().fullness, 60);
  // The two twelves differ in meaning: the argument is the heart's item number given to the
  // transformation, the result is the form's HP.
  EXPECT_EQ(items.GetValue(12), 12);
  // A form that fell leaves her at 0 HP and the heart at -1.
  ASSERT_EQ(g.roster().TransformPlayerWithHeart(Heart(5), 12, *g.game), 0);
  g.heroine().hp = 0;
  g.roster().RevertPlayerTransformation(*g.game);
  EXPECT_EQ(g.heroine().hp, 0);
  // The fallen form is stored as -1 and not as its 0 HP, and her own 50 HP do not come back.
  EXPECT_EQ(items.GetValue(12), -1);
}

}  // namespace
