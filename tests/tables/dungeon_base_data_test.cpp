/*
 * Checks how rows of a dungeon's base.txt end up in the fields of SDungeonBaseData, and which of
 * them are reported in the error log. The fixture writes a table into a test game folder, points
 * the host at that dungeon, loads it, and the test then compares fields and log entries. Some
 * tests load several tables into the same object, so their later expectations also depend on the
 * defaults coming back first. The last test needs no folder and calls the time limit parser
 * directly.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "dungeon_test_host.h"
#include "tables/dungeon_base_data.h"

namespace {

using dungeon_test::GameFolder;
using dungeon_test::TestHost;

class DungeonBaseDataTest : public ::testing::Test {
 protected:
  // Loads `text` as the base table of a fresh user dungeon; returns its log prefix.
  std::string Load(const std::string& text) {
    // The counter gives each load its own dungeon name. A table asked again for the dungeon it
    // already holds reuses its stored text without reading the file, so rewriting one name would
    // test the old rows.
    const std::string name = "B" + std::to_string(++loads);
    game.WriteTable("dungeon/" + name + "/base.txt", text);
    host.dungeon = name;
    // False means the table was loaded. Rejected rows do not change that, so tests that expect
    // some have to look at the log.
    EXPECT_FALSE(base.Load(host, ""));
    return "dungeon/" + name + "/base.txt line ";
  }
  GameFolder game;
  TestHost host;
  SDungeonBaseData base;
  int loads = 0;
};

TEST_F(DungeonBaseDataTest, AnEmptyTableKeepsEveryDefault) {
  // Three fields are spoiled first, so the checks on them show that the load itself restores
  // defaults, even from a table without rows.
  base.initialHp = 1;
  base.goalItem = 3;
  base.startingItems.clear();
  Load("");
  EXPECT_EQ(base.initialHp, 30);
  EXPECT_EQ(base.goalItem, 0xFFFF);
  ASSERT_EQ(base.startingItems.size(), 1u);
  // Item 106 is the one the rows call おにぎり.
  EXPECT_EQ(base.startingItems[0].item, 106);
  EXPECT_EQ(base.floorTurnLimit, 2000);
  EXPECT_EQ(base.hpGrowth.low, 5);
  EXPECT_EQ(base.hpGrowth.high, 5);
  EXPECT_EQ(base.hpGrowth.count, 1u);
  EXPECT_EQ(base.potCrackChance.numerator, 1u);
  EXPECT_EQ(base.potCrackChance.denominator, 8);
  EXPECT_EQ(base.partyConditions.harmful[0], 15);          // confusion
  EXPECT_EQ(base.monsterConditions.harmful[2], 255);       // seal
  EXPECT_EQ(base.partyConditions.beneficial[7], 200);      // transformation
  EXPECT_EQ(base.monsterConditions.beneficial[7], 0);
  EXPECT_EQ(base.loopStartFloor, 100);
  EXPECT_EQ(base.loopLevelStep, 1);
  EXPECT_DOUBLE_EQ(base.possessionFullnessDecrease, 0.02);
  EXPECT_TRUE(base.noShopOnLastFloor);
  EXPECT_TRUE(game.LogEntries().empty());
}

TEST_F(DungeonBaseDataTest, FixtureValuesAndTheirMessages) {
  game.InstallFixture("base_values.txt", "dungeon/D/base.txt");
  host.dungeon = "D";
  ASSERT_FALSE(base.Load(host, ""));
  EXPECT_EQ(base.initialHp, 80);
  EXPECT_EQ(base.timeLimitSeconds, 60);  // 1:x is one minute and a bad part
  EXPECT_EQ(base.goalFloors, (std::vector<int32_t>{20}));  // the later row replaces the list
  EXPECT_EQ(base.partyConditions.harmful[0], 255);         // 混乱=300 clamps
  EXPECT_EQ(base.partyConditions.beneficial[7], 255);      // 変身=-1 is permanent
  EXPECT_EQ(base.monsterConditions.beneficial[7], 5);
  EXPECT_EQ(base.loopStartFloor, 50);
  EXPECT_EQ(base.loopFirstFloor, 1);
  EXPECT_EQ(base.loopLastFloor, 50);
  EXPECT_EQ(base.loopLevelStep, 2);
  EXPECT_EQ(base.storageBoxSize, 10);  // the value cell is not read
  EXPECT_EQ(base.changeBoxSize, 7);
  EXPECT_TRUE(base.debugMode);
  const std::string at = "dungeon/D/base.txt line ";
  // The whole list is compared, so clamping a condition such as 混乱=300 must stay silent. A
  // rejected row is reported and the rows after it are still read.
  EXPECT_EQ(game.LogEntries(), (std::vector<std::string>{
                                   at + "3:時間の指定が不正です",
                                   at + "5:目標階数が大きすぎます(1000)",
                                   at + "6:存在しない状態異常です(未知)",
                                   at + "9:存在しない箱です(謎)",
                               }));
}

TEST_F(DungeonBaseDataTest, BothSpellingsAndClampedIntegers) {
  const std::string at = Load(
      "初期ＨＰ\t50\n"
      "初期HP\tbase+5\n"
      "レベルが上がるとHPが全回復\t1\n"
      "初期レベル\t0\n"
      "フロアのターン制限\t20000\n"
      "初期所持金\t500\n"
      "初期所持金\t-5\n"
      "壷にヒビが入る確率\t1,3\n"
      "HP成長\t3,8,2\n"
      "HPボーナス量\t7\n");
  // The full-width and the ASCII spelling reach the same field. In the second row base is the
  // value held at that moment, 50 from the first row and not the default 30, so base+5 gives 55.
  EXPECT_EQ(base.initialHp, 55);
  // Not every key has both spellings: this one with ASCII HP is reported as unknown in log[0], and
  // the flag stays false.
  EXPECT_FALSE(base.hpRestoredOnLevelUp);
  // Integers out of range move to the nearest limit without a log entry: level 0 becomes 1, and
  // 20000 turns become 9999.
  EXPECT_EQ(base.initialLevel, 1);
  EXPECT_EQ(base.floorTurnLimit, 9999);
  EXPECT_EQ(base.initialMoney, 500u);  // the negative amount is refused
  EXPECT_EQ(base.potCrackChance.numerator, 1u);
  EXPECT_EQ(base.potCrackChance.denominator, 3);
  EXPECT_EQ(base.hpGrowth.low, 3);
  EXPECT_EQ(base.hpGrowth.high, 8);
  EXPECT_EQ(base.hpGrowth.count, 2u);
  EXPECT_EQ(base.hpBonus, 7);
  const auto log = game.LogEntries();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], at + "3:この項目はありません(レベルが上がるとHPが全回復)");
  EXPECT_EQ(log[1].rfind(at + "7:符号なしの値に負数が指定されました。", 0), 0u) << log[1];
}

TEST_F(DungeonBaseDataTest, StartingItems) {
  Load("所持品\tおにぎり\n");
  // An item row appends to the default list, which already holds one おにぎり.
  ASSERT_EQ(base.startingItems.size(), 2u);
  EXPECT_EQ(base.startingItems[1].item, 106);
  Load("所持品\t無し\n所持品\t鉄の剣\t呪\n所持品\t不明な品\n");
  // 無し empties the list, the default item included, and later rows fill it again. The unknown name
  // adds nothing, so only the sword is left.
  ASSERT_EQ(base.startingItems.size(), 1u);
  EXPECT_EQ(base.startingItems[0].item, 1);
  EXPECT_EQ(base.startingItems[0].marks, SJ("呪,"));
}

TEST_F(DungeonBaseDataTest, GoalFloorsGoalItemAndIdentification) {
  const std::string at = Load(
      "目標階数\t5,10\t15\n"
      "目標階数\t0,7\n"
      "目標アイテム\t鉄の剣\n"
      "目標アイテム\t謎の品\n"
      "識別状態\t全て\t50\n"
      "識別状態\t武器\t100\n"
      "識別状態\t謎\t1\n"
      "個別識別状態\tおにぎり\n"
      "個別識別状態\t鉄の剣\n"
      "個別識別状態\tおにぎり\toff\n"
      "個別識別状態\t謎の品\n");
  // Each goal row starts the list over, so 5, 10 and 15 are gone. In the second row 0 is reported
  // as too small, while the 7 beside it still counts.
  EXPECT_EQ(base.goalFloors, (std::vector<int32_t>{7}));
  // The unknown name in the following row leaves the earlier goal item in place.
  EXPECT_EQ(base.goalItem, 1);
  ASSERT_EQ(base.identifyChances.size(), 20u);
  EXPECT_EQ(base.identifyChances.at(1).numerator, 50u);  // the first row keeps weapons
  // A single number gets the denominator 100, so 50 means 50/100.
  EXPECT_EQ(base.identifyChances.at(1).denominator, 100);
  // These rows add up in order: おにぎり goes in, the sword goes in, then off takes おにぎり out again.
  EXPECT_EQ(base.identifiedKinds, (std::set<uint16_t>{1}));
  EXPECT_EQ(game.LogEntries(), (std::vector<std::string>{
                                   at + "2:目標階数が小さすぎます(0)",
                                   at + "4:存在しないアイテムです(謎の品)",
                                   at + "7:存在しないアイテムの種類です(謎)",
                                   at + "11:存在しないアイテム名です(謎の品)",
                               }));
  Load("識別状態\t盾\t1,2\n識別状態\tなし\n識別状態\t武器\t3\n");
  // なし removes the entries made before it, so the shield's 1,2 is lost and only the weapon row
  // after it counts.
  ASSERT_EQ(base.identifyChances.size(), 1u);
  EXPECT_EQ(base.identifyChances.at(1).numerator, 3u);
}

TEST_F(DungeonBaseDataTest, MonsterLoopForms) {
  Load("モンスター出現ループ\t50,1,50\n");
  EXPECT_EQ(base.loopStartFloor, 50);
  EXPECT_EQ(base.loopFirstFloor, 1);
  EXPECT_EQ(base.loopLastFloor, 50);
  // A row without a fourth part sets the step to 0, although the table's default is 1.
  EXPECT_EQ(base.loopLevelStep, 0);
  Load("モンスター出現ループ\t30,2,40,3\n");
  EXPECT_EQ(base.loopLevelStep, 3);
  Load("モンスター出現ループ\t30\n");  // the values without a part keep theirs
  EXPECT_EQ(base.loopStartFloor, 30);
  EXPECT_EQ(base.loopFirstFloor, 1);
  // This is the default again, not the 40 of the table loaded just before.
  EXPECT_EQ(base.loopLastFloor, 100);
  EXPECT_EQ(base.loopLevelStep, 0);
}

TEST_F(DungeonBaseDataTest, ConditionsBoxesCostsAndRatios) {
  const std::string at = Load(
      "敵状態異常\t封印=3\t\t混乱=1\n"
      "状態異常\t睡眠=floor\n"
      "箱の大きさ\t-\t保存=20\t強化=base*2\n"
      "合成特技の魔力消費量\t10,20,30\n"
      "装備から吸収できる魔力倍率\t200\n"
      "憑依中の満腹度減少量\tbase*2\n");
  EXPECT_EQ(base.monsterConditions.harmful[2], 3);
  EXPECT_EQ(base.monsterConditions.harmful[0], 20);  // after the empty cell: not read
  // Condition values are formulas and can use the floor, which is 1 here.
  EXPECT_EQ(base.partyConditions.harmful[1], 1);
  // A cell holding only a dash is passed over and does not end the row, unlike the empty cell in
  // the condition row.
  EXPECT_EQ(base.storageBoxSize, 20);
  // Here base is the box's own size before the row, 3, so base*2 gives 6.
  EXPECT_EQ(base.strengthenBoxSize, 6);
  EXPECT_EQ(base.compositeSkillCostFirst, 10);
  EXPECT_EQ(base.compositeSkillCostSecond, 20);
  EXPECT_DOUBLE_EQ(base.equipmentMagicRatio, 100.0);
  EXPECT_DOUBLE_EQ(base.possessionFullnessDecrease, 0.04);
  EXPECT_TRUE(game.LogEntries().empty());
  // A missing second cost is an empty formula: 1, and the evaluator says so.
  const std::string at2 = Load("合成特技の魔力消費量\t70\n装備から吸収できる魔力倍率\tsqrt(-1)\n");
  EXPECT_EQ(base.compositeSkillCostFirst, 70);
  EXPECT_EQ(base.compositeSkillCostSecond, 1);
  EXPECT_DOUBLE_EQ(base.equipmentMagicRatio, 3.0);  // not a number: the old value stays
  EXPECT_EQ(game.LogEntries(), (std::vector<std::string>{at2 + "1:数式がありません。"}));
}

TEST_F(DungeonBaseDataTest, SwitchesAndTexts) {
  Load("デバッグモード\toff\n"
       "最後のフロアに店を出さない\tOFF\n"
       "仲間が倒れると終了\t0\n"
       "クリアメッセージ\tおめでとう\n"
       "クリアメッセージ\t二行目\n"
       "仲間のＨＰ成長量変化\t+=2\n");
  EXPECT_FALSE(base.debugMode);
  EXPECT_TRUE(base.noShopOnLastFloor);  // only the exact word "off" is false
  EXPECT_TRUE(base.endWhenAllyFalls);
  // Message rows add up, unlike goal floor rows, where the later one replaces the list.
  EXPECT_EQ(base.clearMessages, (std::vector<std::string>{SJ("おめでとう"), SJ("二行目")}));
  ASSERT_EQ(base.allyHpGrowthChange.items.size(), 1u);
  int32_t growth = 3;
  // The row stores the change itself and not a result, so it acts on whatever value is passed in:
  // 3 becomes 3+2=5.
  base.allyHpGrowthChange.ApplyToInt(growth);
  EXPECT_EQ(growth, 5);
  Load("クリアメッセージ\ta\nクリアメッセージ\t無し\n");
  EXPECT_TRUE(base.clearMessages.empty());
}

TEST_F(DungeonBaseDataTest, BattleFormulasAreStoredAndAFaultyOneIsLoggedUnderItsLine) {
  const std::string at = Load(
      "攻撃力計算式\tちから*2+Lv\n"
      "ダメージ計算式\t攻撃力*(\n"
      "投擲攻撃力計算式\tcount*attack\n"
      "お金投擲ダメージ計算式\tgold/金額\n"
      "地震ダメージ計算式\tmaxHP/4\n"
      "魂モンスター捕獲率計算式\tmonsterLv*10,100\n"
      "盾防御力計算式\tunknown\n");
  // Formulas are kept as text. One that fails its trial evaluation, like the damage formula below,
  // is stored all the same.
  EXPECT_EQ(base.attackFormula, SJ("ちから*2+Lv"));
  EXPECT_EQ(base.damageFormula, SJ("攻撃力*("));
  EXPECT_EQ(base.soulCaptureFormula, "monsterLv*10,100");
  const auto log = game.LogEntries();
  // Line 2's open parenthesis, line 4's division by the sample amount 0, line 7's name.
  std::set<std::string> lines;
  // Cutting at the first colon leaves file and line. The set merges several reports about one row,
  // so the number of messages per fault does not matter.
  for (const auto& entry : log) lines.insert(entry.substr(0, entry.find(':')));
  EXPECT_EQ(lines, (std::set<std::string>{at + "2", at + "4", at + "7"}));
}

TEST_F(DungeonBaseDataTest, ACopyBindsItsKeysToItsOwnFields) {
  Load("初期ＨＰ\t40\n");
  SDungeonBaseData copy = base;
  EXPECT_EQ(copy.initialHp, 40);
  game.WriteTable("dungeon/C/base.txt", "初期ＨＰ\t99\n");
  host.dungeon = "C";
  // If the copy's keys still pointed into base, this load would write 99 there and leave the copy
  // at 40.
  ASSERT_FALSE(copy.Load(host, ""));
  EXPECT_EQ(copy.initialHp, 99);
  EXPECT_EQ(base.initialHp, 40);
}

TEST(DungeonBaseTimeLimitTest, Forms) {
  struct Case {
    const char* text;
    int32_t seconds;
    bool malformed;
  };
  // Up to three parts are read as hours, minutes and seconds, the last of them being seconds; a
  // fourth is ignored, so 1:2:3:4 is 3600+120+3. An empty part counts as 0. A minus sign belongs
  // to its own part: -1:30 is -60+30=-30. Text after digits is tolerated, but a part with no
  // number sets the flag while the other parts still count. Totals beyond int32_t stop at its
  // limits.
  const Case cases[] = {
      {"90", 90, false},       {"1:30", 90, false},      {"1:0:0", 3600, false},
      {"1:x", 60, true},       {"x", 0, true},           {"", 0, false},
      {"::5", 5, false},       {"-1:30", -30, false},    {"2:30abc", 150, false},
      {"1:2:3:4", 3723, false}, {"-x", 0, true},
      {"99999999999999", INT32_MAX, false}, {"-99999999999:0:0", INT32_MIN, false},
  };
  for (const auto& c : cases) {
    bool malformed = false;
    EXPECT_EQ(ParseTimeLimit(c.text, malformed), c.seconds) << c.text;
    EXPECT_EQ(malformed, c.malformed) << c.text;
  }
}

}  // namespace
