// Message names, stat-change reports and condition-setter reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/battle_fakes.h"
#include "game/condition_setters.h"
#include "game/corner_notice.h"
#include "game/markup_text.h"
#include "game/message_texts.h"
#include "platform/game_window.h"
#include "platform/sjis.h"

namespace message_reports_test {

using battlefake::SBattleGame;
using battlefake::SFighter;

std::string Cp(const char* utf8) { return sjis::FromUtf8(utf8); }

TEST(FullWidthNumberTest, Digits) {
  EXPECT_EQ(ToFullWidthNumber(0), Cp("０"));
  EXPECT_EQ(ToFullWidthNumber(-5), "-" + Cp("５"));
  EXPECT_EQ(ToFullWidthNumber(1000), Cp("１０００"));
  // INT64_MIN has no positive counterpart in 64 bits, so plain negation would overflow. Three
  // bytes cover the ASCII minus and one two-byte digit, the leading 9 of 9223372036854775808.
  EXPECT_EQ(ToFullWidthNumber(INT64_MIN).substr(0, 3), "-" + Cp("９"));
  EXPECT_EQ(ToFullWidthNumberUnsigned(4294967295u), Cp("４２９４９６７２９５"));
  // Number text carries its own colour markup, so reports can join it to other text without adding
  // codes.
  EXPECT_EQ(SGameResource::GetNumberText(12), "#3" + Cp("１２") + "#");
}

class MessageNameTest : public ::testing::Test {
 protected:
  // The test framework builds a new fixture for each test, so changes to slots, items and posted
  // messages do not carry over.
  SBattleGame t;
};

// The colour code tells the kinds apart: #1 for the heroine, #4 for a monster, #9 for an ally. The
// cases build on one another, so the state set by earlier lines still counts further down.
TEST_F(MessageNameTest, NamesByKindAndSight) {
  t.game.dungeonName = "x";
  SFighter& m = t.AddMonster(5, 40, 10);
  SFighter& ally = t.slot(0);
  ally.kind = 2;
  ally.type = 41;
  ally.hp = 5;
  EXPECT_EQ(t.game.GetPlayerNameText(), "#1M0#");
  EXPECT_EQ(t.game.GetSlotNameText(5), "#4M40#");
  EXPECT_EQ(t.game.GetSlotNameText(0), "#9M41#");
  EXPECT_EQ(t.game.GetSlotNameText(-1), "") << "-1 is no one, not the heroine";
  // The level suffix appears at level 3 and is gone again at level 1.
  m.level = 3;
  EXPECT_EQ(t.game.GetSlotNameText(5), "#4M40Lv" + Cp("３") + "#");
  m.level = 1;
  m.good.disguiseTurns = 4;
  m.good.disguiseType = 52;
  EXPECT_EQ(t.game.GetSlotNameText(5), "#4M52#") << "a second form names the monster";
  // The disguise is still running here, so this also shows that invisibility outranks the second
  // form. Clearing it below leaves blindness, which outranks the disguise as well.
  m.good.invisibility = 10;
  t.player().bad.blindness = 5;
  EXPECT_EQ(t.game.GetSlotNameText(5), "#4" + Cp("見えない敵") + "#") << "tested before blindness";
  m.good.invisibility = 0;
  EXPECT_EQ(t.game.GetSlotNameText(5), "#4" + Cp("何者か") + "#");
  EXPECT_EQ(t.game.GetSlotNameText(0), "#4" + Cp("何者か") + "#") << "allies too";
  t.player().bad.blindness = 0;
  // A pillar's name carries no colour markup, unlike those of monsters and allies.
  SFighter& pillar = t.slot(6);
  pillar.kind = 8;
  pillar.type = 60;
  EXPECT_EQ(t.game.GetSlotNameText(6), Cp("氷の柱"));
  SFighter& empty = t.slot(7);
  empty.kind = 3;
  EXPECT_EQ(t.game.GetSlotNameText(7), "") << "no monster type";
  ally.type = 9;  // a companion's form: named by the family's first rank
  EXPECT_EQ(t.game.GetSlotNameText(0), "#9M8#");
}

class StatChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The totals are set by hand next to the base values because the fake does not derive them;
    // the loss rules read the total, so leaving it at zero would make a drop report nothing.
    t.player().kind = 1;
    t.player().maxAttack = 8;
    t.player().attack = 8;
    t.player().attackTotal = 8;
    t.game.shield = t.AddItem(200, 2);
  }
  // Returns a copy, which stays valid when later posts grow the list. At least one message must
  // have been posted, since back() on an empty vector is undefined.
  testsupport::SPostedMessage Last() { return t.posted().back(); }
  SBattleGame t;
};

// Slot -1 is the heroine, and the last argument chooses the maximum instead of the current value.
// The return value is the signed change that was really applied, and the report shows its size
// without the sign.
TEST_F(StatChangeTest, HeroineLossAndGainReports) {
  EXPECT_EQ(t.game.ChangeStrengthOf(-1, -2, false), -2);
  EXPECT_EQ(Last().text, "#1M0#" + Cp("のちからが\n") + t.game.GetNumberText(2) + Cp("下がった。"));
  EXPECT_EQ(Last().sound, 94);
  EXPECT_EQ(t.game.ChangeStrengthOf(-1, 3, true), 3);
  EXPECT_EQ(Last().text, Cp("ちからの最大値が\n") + t.game.GetNumberText(3) + Cp("上がった。"));
  EXPECT_EQ(Last().sound, 71);
}

TEST_F(StatChangeTest, PoisonGuardOnTheShield) {
  // The ability map is keyed by a pair and holds the number of copies, which decides how far the
  // guard reaches: one covers current strength, two also cover the maximum.
  t.items().itemInfo[t.game.shield].abilities[{2, 56}] = 1;
  EXPECT_EQ(t.game.ChangeStrengthOf(-1, -2, false), 0);
  EXPECT_EQ(Last().text, Cp("しかし　毒は効かなかった。"));
  EXPECT_EQ(Last().sound, -1);
  // With a total of 0 the call ends before the guard is reported, so even the message about the
  // poison failing is left out.
  t.player().attackTotal = 0;
  const size_t posted = t.posted().size();
  t.game.ChangeStrengthOf(-1, -2, false);
  EXPECT_EQ(t.posted().size(), posted) << "nothing to lose: nothing said";
  EXPECT_EQ(t.game.ChangeStrengthOf(-1, -1, true), -1) << "one copy does not guard the maximum";
  t.items().itemInfo[t.game.shield].abilities[{2, 56}] = 2;
  EXPECT_EQ(t.game.ChangeStrengthOf(-1, -1, true), 0) << "two copies do";
  // Protection: the shield's guard does not help, only charm 284.
  t.player().maxDefence = t.player().defence = 5;
  t.player().defenceTotal = 5;
  // The shield still has both copies of the strength guard at this point, yet the loss goes
  // through in full.
  EXPECT_EQ(t.game.ChangeDefenseOf(-1, -1, false), -1);
  const uint16_t charm = t.AddCharm(284, 1);
  EXPECT_EQ(t.game.ChangeDefenseOf(-1, -1, false), 0);
  EXPECT_NE(t.game.bag[0], charm) << "the charm wears down";
}

// A monster's amount counts steps, not points, and each step is total / 5 + 1 in whole numbers.
// Even a weak monster thus loses at least 1 per step.
TEST_F(StatChangeTest, MonstersChangeInStepsOfAFifth) {
  SFighter& m = t.AddMonster(5, 40, 10);
  m.maxAttack = m.attack = 12;
  m.attackTotal = 12;
  // Each step reads the strength of that moment: 12 / 5 + 1 = 3, then 9 / 5 + 1 = 2
  // (the fake's total is brought in step with the value between the calls).
  EXPECT_EQ(t.game.ChangeStrengthOf(5, -1, false), -3);
  m.attackTotal = m.attack;
  EXPECT_EQ(t.game.ChangeStrengthOf(5, -1, false), -2);
  EXPECT_EQ(Last().text, "#4M40#" + Cp("のちからが\n") + t.game.GetNumberText(2) + Cp("下がった。"));
  // Monsters carry the guard as a count in their own ability table, whereas the heroine's sits on
  // her shield.
  m.abilityCopies[56] = 1;
  EXPECT_EQ(t.game.ChangeStrengthOf(5, -1, false), 0) << "the guard stops a monster's strength loss";
  m.maxDefence = m.defence = 10;
  m.defenceTotal = 10;
  EXPECT_EQ(t.game.ChangeDefenseOf(5, -1, true), -6) << "two steps for the maximum flag, 10/5+1 each";
  // Only the wording that names the defence is searched for, so the monster's name and the number
  // do not matter here.
  EXPECT_EQ(Last().text.find(Cp("のまもりが\n")) != std::string::npos, true);
}

TEST_F(StatChangeTest, DropResistanceAndModifierFamily) {
  // Each copy takes its percentage off what the one before left, rounding down: half of 7 is 3,
  // half of 3 is 1. Adding the copies up to 100 percent would give 0 instead.
  t.SetValue(EAbilityKind::kShield, 58, 50);
  t.items().itemInfo[t.game.shield].abilities[{2, 58}] = 2;
  EXPECT_EQ(t.game.ApplyDropResistance(t.player(), 7), 1) << "7 -> 3 -> 1";
  t.SetValue(EAbilityKind::kShield, 58, 100);
  t.items().itemInfo[t.game.shield].abilities[{2, 58}] = 1;
  const size_t posted = t.posted().size();
  EXPECT_FALSE(t.game.DecreaseAttack(-1, 5, true)) << "resisted down to 0: nothing changes";
  EXPECT_EQ(t.posted().size(), posted);
  // The same shield still resists in full, but resistance applies to drops only, so the rise of 20
  // arrives whole.
  EXPECT_TRUE(t.game.IncreaseAttack(-1, 20, true));
  EXPECT_EQ(t.player().good.attackUp, 20);
  EXPECT_EQ(Last().text, "#1M0#" + Cp("の 攻撃力が上がった！"));
  EXPECT_EQ(t.sound().effects.back(), 115);
  SFighter& m = t.AddMonster(5, 40, 10);
  m.x = 40;
  const size_t effects = t.sound().effects.size();
  EXPECT_TRUE(t.game.IncreaseDefense(5, 10, true));
  EXPECT_EQ(t.posted().back().text, Last().text) << "monsters change silently";
  EXPECT_EQ(t.sound().effects.size(), effects) << "out of hearing";
  // The monster gets hit points first, so that there is a maximum to lower; the loss is then
  // recorded as a modifier in bad.maxHpDown.
  m.storedMaxHp = m.hp = 30;
  EXPECT_TRUE(t.game.DecreaseMaxHp(5, 4, false));
  EXPECT_EQ(m.bad.maxHpDown, 4);
}

// Restoring lifts the current value straight to the maximum, here from 2 to 9, whatever the size
// of the loss.
TEST_F(StatChangeTest, RestoringReportsEvenForMonsters) {
  SFighter& m = t.AddMonster(5, 40, 10);
  m.maxAttack = 9;
  m.attack = 2;
  t.game.RestoreStrength(5);
  EXPECT_EQ(m.attack, 9);
  EXPECT_EQ(Last().text, "#4M40#" + Cp("の\n体調が良くなった。"));
  EXPECT_EQ(Last().sound, 56);
  const size_t posted = t.posted().size();
  t.game.RestoreDefense(5, false);
  EXPECT_EQ(t.posted().size(), posted);
}

class ConditionSetterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The heroine at (10, 10) is the centre from which hearing is measured, so the distances in
    // the tests below follow from this cell.
    t.player().kind = 1;
    t.player().x = 10;
    t.player().y = 10;
  }
  // A take that records the turns and answers as told.
  ConditionTake Take(bool answer) {
    // The lambda stores this, so it may be called only while the fixture lives. Recording the
    // turns shows what SetCondition passes on after choosing the table row and applying the
    // factor.
    return [this, answer](ICharacter&, int turns) {
      taken.push_back(turns);
      return answer;
    };
  }
  SBattleGame t;
  std::vector<int> taken;
};

// 255 marks a condition that lasts, so the factor leaves it alone. Scaled values stop at 254, as
// with 200 * 1.5 = 300, so that a long condition cannot turn into a lasting one. Fractions are cut
// off: 10 * 0.25 = 2.5 becomes 2.
TEST(ConditionTurnsTest, FactorAndLastingValue) {
  EXPECT_EQ(ConditionTurns(255, 0.5), 255);
  EXPECT_EQ(ConditionTurns(200, 1.5), 254);
  EXPECT_EQ(ConditionTurns(10, 0.25), 2);
  EXPECT_EQ(ConditionTurns(15, 1.0), 15);
}

TEST_F(ConditionSetterTest, AllyThatResistsParalysisSaysSoWithoutSound) {
  SFighter& ally = t.slot(0);
  ally.kind = 2;
  ally.type = 41;
  ally.hp = 5;
  ally.x = 11;
  ally.y = 10;
  // The take answers false, which stands for a target that resists; SetCondition passes that
  // answer back and picks the message for a failure.
  EXPECT_FALSE(t.game.SetCondition(0, EConditionSetter::kParalysis, 1.0, Take(false)));
  ASSERT_FALSE(t.posted().empty());
  EXPECT_EQ(t.posted().back().text, "#9M41#" + Cp("は 平気だった。"));
  EXPECT_EQ(t.posted().back().sound, -1);
  EXPECT_TRUE(t.sound().effects.empty());
  // Allies read the party's row, the same one the heroine uses, and a factor of 1.0 leaves its
  // value as it is.
  EXPECT_EQ(taken, std::vector<int>{t.game.baseData.partyConditions.harmful[3]});
}

TEST_F(ConditionSetterTest, FarMonsterIsConfusedSilently) {
  SFighter& m = t.AddMonster(5, 40, 10);
  m.x = 17;  // 7 cells away
  m.y = 10;
  // The two rows get different values so that reading the wrong one shows up in the recorded
  // turns.
  t.game.baseData.monsterConditions.harmful[0] = 21;
  t.game.baseData.partyConditions.harmful[0] = 9;
  EXPECT_TRUE(t.game.SetCondition(5, EConditionSetter::kConfusion, 1.0, Take(true)));
  EXPECT_EQ(taken, std::vector<int>{21}) << "monsters read the monsters' row";
  EXPECT_TRUE(t.sound().effects.empty());
  EXPECT_TRUE(t.posted().empty());
  m.x = 16;  // 6 cells: heard, still not told
  EXPECT_TRUE(t.game.SetCondition(5, EConditionSetter::kConfusion, 1.0, Take(true)));
  EXPECT_EQ(t.sound().effects, std::vector<int>{83});
  EXPECT_TRUE(t.posted().empty());
}

TEST_F(ConditionSetterTest, HeroineSuccessSubstituteAndTransformation) {
  // The base of 200 is chosen so that the factor 1.5 overshoots: 300 is cut to 254 before the take
  // sees it.
  t.game.baseData.partyConditions.beneficial[0] = 200;
  EXPECT_TRUE(t.game.SetCondition(-1, EConditionSetter::kSpeedUp, 1.5, Take(true)));
  EXPECT_EQ(taken.back(), 254);
  EXPECT_EQ(t.posted().back().text, "#1M0#" + Cp("は すばやくなった！"));
  EXPECT_EQ(t.sound().effects.back(), 58);
  EXPECT_TRUE(t.game.SetCondition(-1, EConditionSetter::kSubstitute, 1.0, Take(true)));
  EXPECT_EQ(t.posted().back().text, "#1M0#" + Cp("は 目が回って 混乱した！"))
      << "the heroine is confused instead";
  EXPECT_EQ(t.sound().effects.back(), 83);
  // The extra argument is the type to turn into, and only its name appears in the message. That
  // name comes without colour codes, unlike a slot's name.
  EXPECT_TRUE(t.game.SetCondition(-1, EConditionSetter::kTransformation, 1.0, Take(true), 44));
  EXPECT_EQ(t.posted().back().text, "#1M0#" + Cp("は\n") + "M44" + Cp("の姿に変身した！"));
  EXPECT_FALSE(t.game.SetCondition(-1, EConditionSetter::kAnger, 1.0, Take(false)));
  EXPECT_EQ(t.posted().back().text, "#1M0#" + Cp("には 効果がなかった。"));
}

}  // namespace

namespace message_reports_test {

// Several cases set two facts at once, and the expected code shows which is tested first.
// Reordering the rows in ItemColorCodeFor would change these results even if each single condition
// stayed right.
TEST(ItemColorCodeTest, FirstMatchingRowDecides) {
  // Gives a fresh identified sword on each call, so flags from the previous case do not leak in.
  // Where a case continues with the same f instead, the flags already set are meant to stay.
  auto sword = [] {
    SItemColorFacts f;
    f.kind = 5;
    f.category = 1;
    f.identified = true;
    return f;
  };
  struct SCase {
    const char* name;
    SItemColorFacts facts;
    const char* code;
  };
  std::vector<SCase> cases;
  cases.push_back({"empty record", SItemColorFacts{}, ""});
  SItemColorFacts f = sword();
  cases.push_back({"plain sword", f, ""});
  f.kind = 356;
  cases.push_back({"kind 356 always", f, "#b"});
  f = sword();
  f.identified = false;
  f.cursed = true;
  cases.push_back({"unidentified first", f, "#y"});
  f = sword();
  f.protectedItem = true;
  f.hasAbilities = true;
  cases.push_back({"protected before abilities", f, "#8"});
  f = sword();
  f.hasAbilities = true;
  f.plusAtMaximum = true;
  cases.push_back({"abilities before the maximum", f, "#g"});
  // plusAtMaximum is still set from the case above; taking the abilities away is what lets it
  // decide.
  f.hasAbilities = false;
  cases.push_back({"at the maximum plus", f, "#r"});
  // The sword is sealed as well, yet the result is #p and not the #1 of a sealed item, so the slot
  // check comes first.
  f = sword();
  f.costOverSlots = true;
  f.sealed = true;
  cases.push_back({"over its slots", f, "#p"});
  f = SItemColorFacts{};
  f.category = 13;
  // The negative value marks the fallen state and beats costOverSlots, which would otherwise give
  // #p.
  f.value = -1;
  f.costOverSlots = true;
  cases.push_back({"fallen soul", f, "#d"});
  f.value = 3;
  f.costOverSlots = false;
  f.stateHidden = true;
  cases.push_back({"soul state hidden", f, "#y"});
  f = SItemColorFacts{};
  f.category = 17;
  cases.push_back({"trap item", f, "#6"});
  f = SItemColorFacts{};
  f.category = 5;
  cases.push_back({"unidentified potion", f, "#y"});
  // Identifying the item removes the first reason for #y, and the seal then wins over the hidden
  // state. Once the seal is lifted below, the hidden state alone gives no colour in this category,
  // although it does for a soul.
  f.stateHidden = true;
  f.identified = true;
  f.sealed = true;
  cases.push_back({"sealed scroll", f, "#1"});
  f.sealed = false;
  cases.push_back({"hidden state, identified", f, ""});
  for (const SCase& c : cases) EXPECT_EQ(ItemColorCodeFor(c.facts), c.code) << c.name;
  EXPECT_EQ(ItemNameTextFor(sword(), "sword"), "#7sword#") << "no colour asked: #7";
}

// Nested brackets are counted, so the text runs to the bracket matching the first one: "(a(b)c)"
// gives "a(b)c", and the cursor moves past the closing bracket. Without an opening bracket the
// whole remainder is returned and the cursor does not move, so a loop cannot rely on it advancing.
TEST(MessageTextHelpersTest, BracketsAndMusicTracks) {
  std::string_view cursor = "(a(b)c)rest";
  EXPECT_EQ(ReadBracketedText(cursor, '(', ')'), "a(b)c");
  EXPECT_EQ(cursor, "rest");
  EXPECT_EQ(ReadBracketedText(cursor, '(', ')'), "rest");
  EXPECT_EQ(cursor, "rest") << "no bracket: the cursor stays";
  // Track numbers do not follow the kind directly: several ranges share a track, and -1 means the
  // kind has none, as at 20 between tracks 8 and 9.
  const std::pair<int, int> kinds[] = {{0, 0},  {2, 1},  {5, 2},   {6, 3},   {7, 4},   {9, 5},  {12, 6},
                                       {15, 7}, {19, 8}, {20, -1}, {31, 9},  {32, 10}, {34, 11}, {35, -1}};
  for (const auto& [kind, track] : kinds) EXPECT_EQ(FloorMusicTrackFor(false, false, kind), track) << kind;
  // Kind 5 alone gives track 2. The second flag overrides that with 3, and the first flag
  // overrides both with 0.
  EXPECT_EQ(FloorMusicTrackFor(true, true, 5), 0) << "the storage run first";
  EXPECT_EQ(FloorMusicTrackFor(false, true, 5), 3);
}

class CornerNoticeTest : public ::testing::Test {
 protected:
  // The notice draws text into planes, which needs the application object; creating it once serves
  // the whole suite.
  static void SetUpTestSuite() { platform::EnsureGuiApplication(); }
};

TEST_F(CornerNoticeTest, DrawnAtTheCornerWhileTheTimerRuns) {
  CCornerNotice notice;
  // The screen starts all black, so any pixel that is not 0 was drawn by the notice.
  platform::CPlane screen(320, 240, 0);
  notice.Draw(screen, Cp("!アドバイスが追加されました!"), 0);
  EXPECT_EQ(screen.GetPixel(319, 239) & 0xFFFFFF, 0u) << "hidden at timer 0";
  notice.Draw(screen, Cp("!アドバイスが追加されました!"), 240);
  ASSERT_FALSE(notice.Plane().IsEmpty());
  EXPECT_EQ(screen.GetPixel(319, 239) & 0xFFFFFF, ColorRefToRgb(0x402010)) << "dark blue background";
  // The notice sits flush with the right edge, so its left side follows from its width; the pixel
  // just beyond must still be black.
  const int left = 320 - notice.Plane().Width();
  EXPECT_EQ(screen.GetPixel(left - 1, 239) & 0xFFFFFF, 0u);
  // Counts pixels in the exact text colour. The check asks only for more than 20, since the
  // precise number depends on the font's glyph shapes.
  int textPixels = 0;
  for (int y = 240 - notice.Plane().Height(); y < 240; ++y)
    for (int x = left; x < 320; ++x) textPixels += (screen.GetPixel(x, y) & 0xFFFFFF) == ColorRefToRgb(0xFFE0C0);
  EXPECT_GT(textPixels, 20);
}

}  // namespace

namespace message_reports_test {

class MorphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.player().kind = 1;
    t.player().x = 10;
    t.player().y = 10;
    // 41, 45 and 49 are the rank 1 candidates used below. 50 is also registered but must not be
    // picked for that rank, and no registered monster has rank 3.
    for (int id : {41, 45, 49, 50}) t.game.dungeonData.monster.monsters.ids.insert(id);
  }
  ConditionTake Take() {
    return [this](ICharacter&, int turns) {
      taken.push_back(turns);
      return true;
    };
  }
  // Stands in for rebuilding the monster: it only sets the type and records it. The cast is valid
  // because the characters in the fake's slots are SFighter objects.
  std::function<void(ICharacter&, uint16_t)> Reinit() {
    return [this](ICharacter& c, uint16_t type) {
      static_cast<SFighter&>(c).type = type;
      made.push_back(type);
    };
  }
  SBattleGame t;
  std::vector<int> taken;
  std::vector<uint16_t> made;
};

TEST_F(MorphTest, MonsterBecomesAnotherOfItsRankWithOneDraw) {
  SFighter& m = t.AddMonster(5, 53, 10);
  m.rank = 1;
  m.x = 11;
  m.y = 10;
  m.bad.sleep = 9;
  // A second generator with the same seed predicts the outcome. It draws once from three
  // candidates, which must be listed in the order the game gathers them, or the same draw would
  // name a different monster.
  CRand expected;
  expected.SetSeed(77);
  t.game.rand.SetSeed(77);
  const std::vector<uint16_t> rankOne = {41, 45, 49};
  const uint16_t want = rankOne[expected.Get(3)];
  t.game.MorphCharacter(5, 20, Take(), Reinit());
  EXPECT_EQ(made, std::vector<uint16_t>{want});
  EXPECT_EQ(m.bad.sleep, 0) << "conditions cleared";
  // Comparing the next value of both generators shows whether they advanced equally; an extra draw
  // inside MorphCharacter would shift every later random result.
  EXPECT_EQ(t.game.rand.Get(1000), expected.Get(1000)) << "exactly one draw";
  EXPECT_EQ(t.game.effectList2.size(), 2u) << "two puffs: the change and the one heard";
  EXPECT_EQ(t.sound().effects, std::vector<int>{111});
  EXPECT_TRUE(t.posted().empty());
}

// Two separate reasons to do nothing: kind 7 is not changed at all, and for rank 3 the candidate
// list is empty. In the second case the call must end before drawing or playing anything.
TEST_F(MorphTest, BoxesAndRankWithoutMonstersAreLeftAlone) {
  SFighter& box = t.slot(6);
  box.kind = 7;
  box.type = 30;
  t.game.MorphCharacter(6, 20, Take(), Reinit());
  SFighter& m = t.AddMonster(5, 55, 10);
  m.rank = 3;
  t.game.MorphCharacter(5, 20, Take(), Reinit());
  EXPECT_TRUE(made.empty());
  EXPECT_TRUE(t.sound().effects.empty());
  EXPECT_TRUE(t.game.effectList2.empty());
}

// An ally changes for a limited time through the take, which receives the 12 turns unscaled, and
// is then flagged as forced.
TEST_F(MorphTest, AllyTakesTheChangeFormMarkedForced) {
  SFighter& ally = t.slot(0);
  ally.kind = 2;
  ally.type = 41;
  // 20 cells from the heroine at x = 10, well beyond the 6 cells at which sounds are heard.
  ally.x = 30;
  t.game.MorphCharacter(0, 12, Take(), Reinit());
  EXPECT_EQ(taken, std::vector<int>{12});
  EXPECT_EQ(ally.good.forcedTransform, 1);
  EXPECT_TRUE(t.sound().effects.empty()) << "out of hearing";
}

}  // namespace
