#include "characters/monster_table.h"

#include <gtest/gtest.h>

#include <map>

#include "characters/monster_definition.h"
#include "game/ability_control.h"
#include "platform/sjis.h"
#include "shell/error_log.h"
#include "tables/system_fixture_files.h"
#include "support/numbered_name.h"

namespace {

constexpr uint16_t kNone = 0xFFFF;

std::string S(const char* utf8) { return sjis::FromUtf8(utf8); }

class MonsterTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.WriteFixture("skill.txt", "skills.txt");
    folder_.WriteFixture("能力.txt", "abilities.txt");
    folder_.WriteFixture("モンスター.txt", "monsters.txt");
    ASSERT_EQ(0, abilities_.ReadList(CSystemTextFolder::Path("能力.txt"),
                                     CSystemTextFolder::Path("skill.txt")));
  }
  int Read() {
    return table_.ReadMonsterTable(CSystemTextFolder::Path("モンスター.txt"), abilities_);
  }

  CSystemTextFolder folder_;
  CMapNameLookup names_{FixtureItemKinds()};
  CAbilityControl abilities_;
  CMonsterTable table_;
};

TEST_F(MonsterTableTest, FamiliesOfFourWithBlankRanks) {
  ASSERT_EQ(0, Read());
  // Family 0 has two rows closed by an empty line: two records, two blank records, and
  // the next family starts at type 4. A second empty line changes nothing.
  ASSERT_EQ(12, table_.GetTypeCount());
  const bool present[12] = {true, true, false, false, true, true, false, false,
                            true, false, false, false};
  for (int type = 0; type < 12; ++type) {
    EXPECT_EQ(present[type] ? 1 : 0, table_.GetMonsterRecord(type).present) << type;
  }
  EXPECT_EQ(S("スライム"), table_.GetMonsterName(4));
  // The last family has one row and no closing line: padded to a multiple of four.
  EXPECT_EQ(S("小鬼"), table_.GetMonsterName(8));
  EXPECT_EQ(0, table_.GetMonsterRecord(11).present);
  // Blank records keep every default.
  const MonsterRecord& blank = table_.GetMonsterRecord(2);
  EXPECT_EQ(1, blank.baseLevel);
  EXPECT_EQ(10, blank.expGrowth);
  EXPECT_EQ(kNone, blank.dropItem);
  EXPECT_EQ(kNone, blank.catalogueNumber);
}

TEST_F(MonsterTableTest, RowCellsFillTheRecord) {
  ASSERT_EQ(0, Read());
  const MonsterRecord& hero = table_.GetMonsterRecord(0);
  EXPECT_EQ(1, hero.promotable);
  EXPECT_EQ(99, hero.allyMaxLevel);
  EXPECT_EQ(3, hero.magic);
  EXPECT_EQ(50, hero.maxHp);
  EXPECT_EQ(kAttrHuman, hero.attributes);
  EXPECT_EQ(kNone, hero.dropItem);  // empty cell
  EXPECT_EQ(kSleepNone, hero.initialSleep);
  EXPECT_EQ(kNone, hero.heartAbility);
  EXPECT_EQ(kNone, hero.skills[0]);
  EXPECT_EQ(4, hero.sizeClass);  // "p"
  EXPECT_EQ(S("主人公"), table_.GetMonsterDescription(0));

  const MonsterRecord& second = table_.GetMonsterRecord(1);
  EXPECT_EQ(0, second.promotable);    // empty promotion cell
  EXPECT_EQ(1, second.baseLevel);     // "0"
  EXPECT_EQ(1, second.allyMaxLevel);  // empty
  EXPECT_EQ(1, second.expGrowth);     // "0"
  EXPECT_EQ(100000u, second.experience);
  EXPECT_EQ(kAttrHuman | kAttrBeast, second.attributes);
  EXPECT_EQ(12, second.dropChance);
  EXPECT_EQ(12, second.dropItem);  // パン
  EXPECT_EQ(kSleepDeep, second.initialSleep);
  EXPECT_EQ(kBehaviourClever, second.behaviour);
  EXPECT_EQ(373, second.heartAbility);  // 癒
  // "炎眠?回": two marks, one byte that is no mark, one unknown mark.
  const std::array<uint16_t, 8> skills{371, 372, kNone, kNone, kNone, kNone, kNone, kNone};
  EXPECT_EQ(skills, second.skills);
  EXPECT_EQ(40, second.skillChance);
  EXPECT_EQ(2, second.sizeClass);  // "large": only the first letter counts
  EXPECT_EQ(9, second.extraValue);

  const MonsterRecord& slime = table_.GetMonsterRecord(4);
  EXPECT_EQ(kNone, slime.dropItem);  // not an item
  EXPECT_EQ(kSleepDefault, slime.initialSleep);  // empty cell
  EXPECT_EQ(kBehaviourFlee, slime.behaviour);
  EXPECT_EQ(1, slime.sizeClass);

  const MonsterRecord& twin = table_.GetMonsterRecord(5);
  EXPECT_EQ(0, twin.behaviour);       // unknown keyword
  EXPECT_EQ(kNone, twin.heartAbility);
  EXPECT_EQ(0, twin.sizeClass);       // upper-case "L"
}

TEST_F(MonsterTableTest, NameMapKeepsTheFirstTypeAndCatalogueFollowsFamilyLevel) {
  ASSERT_EQ(0, Read());
  EXPECT_EQ(4, table_.FindMonsterIdByName(S("スライム")));
  EXPECT_EQ(S("同名"), table_.GetMonsterDescription(5));
  EXPECT_EQ(kNone, table_.FindMonsterIdByName(S("いない")));
  // Keys: the base level of rank 0 of the family, then the type id.
  EXPECT_EQ(0, table_.GetMonsterRecord(0).catalogueNumber);
  EXPECT_EQ(1, table_.GetMonsterRecord(1).catalogueNumber);
  EXPECT_EQ(2, table_.GetMonsterRecord(8).catalogueNumber);  // family level 1
  EXPECT_EQ(3, table_.GetMonsterRecord(4).catalogueNumber);  // family level 2
  EXPECT_EQ(4, table_.GetMonsterRecord(5).catalogueNumber);
}

TEST_F(MonsterTableTest, AttributeListsOnlyForOrdinaryTypes) {
  // Six full families, then a 獣水 type (24) and a plain one (25).
  std::string text = "QRPX2\n";
  for (int i = 0; i < 24; ++i)
    text += testsupport::NumberedName("m", i) + "\t\t1\t1\t1\t0\t1\t1\t1\t1\t獣\n";
  text += "獣水\t\t1\t1\t1\t0\t1\t1\t1\t1\t獣水\n普通\t\t1\n";
  folder_.Write("モンスター.txt", text);
  ASSERT_EQ(0, Read());
  EXPECT_EQ(28, table_.GetTypeCount());
  const std::vector<uint16_t> beasts{24};
  EXPECT_EQ(beasts, table_.GetMonstersWithAttribute(kAttrBeast));  // list 2
  EXPECT_EQ(beasts, table_.GetMonstersWithAttribute(kAttrWater));  // list 6
  EXPECT_EQ(beasts, table_.GetMonstersWithAttribute(3));           // whole log2 + 1 = 2
  const auto& plain = table_.GetMonstersWithAttribute(0);
  ASSERT_EQ(25u, plain.size());  // types 0-23 whatever their attributes, and 25
  EXPECT_EQ(5, plain[5]);
  EXPECT_EQ(25, plain.back());
  EXPECT_EQ(plain, table_.GetMonstersWithAttribute(1024));  // beyond 512: list 0
  EXPECT_TRUE(table_.GetMonstersWithAttribute(512).empty());
  EXPECT_TRUE(table_.GetMonstersWithAttribute(kAttrDrain).empty());
}

TEST_F(MonsterTableTest, FifthRowOfAFamilyStartsTheNextFamily) {
  folder_.Write("モンスター.txt", "QRPX2\na\nb\nc\nd\ne\n\nf\n");
  ASSERT_EQ(0, Read());
  EXPECT_EQ(4, table_.FindMonsterIdByName("e"));
  EXPECT_EQ("e", table_.GetMonsterName(4));
  EXPECT_EQ(8, table_.FindMonsterIdByName("f"));
  EXPECT_EQ("f", table_.GetMonsterName(8));
}

TEST_F(MonsterTableTest, MissingFileAndMissingHeader) {
  ASSERT_EQ(0, Read());
  folder_.Remove("モンスター.txt");
  EXPECT_EQ(1, Read());
  EXPECT_EQ(13, table_.GetTypeCount());  // one blank record appended, the rest kept
  EXPECT_EQ(4, table_.FindMonsterIdByName(S("スライム")));
  folder_.Write("モンスター.txt", "スライム\t昇\t2\n");
  EXPECT_EQ(-1, Read());
  EXPECT_EQ(0, table_.GetTypeCount());
  EXPECT_EQ(kNone, table_.FindMonsterIdByName(S("スライム")));
}

TEST_F(MonsterTableTest, OverridesAndTheirFallbacks) {
  ASSERT_EQ(0, Read());
  MonsterRecord changed = table_.GetMonsterRecord(4);
  changed.present = 0;
  changed.maxHp = 999;
  changed.name.clear();
  changed.shortName = S("変");
  EXPECT_EQ(0, table_.SetMonsterOverride(4, changed));
  MonsterRecord second = changed;
  second.maxHp = 1;
  table_.SetMonsterOverride(4, second);  // the first override stays
  EXPECT_EQ(999, table_.GetMonsterRecord(4).maxHp);
  EXPECT_EQ(1, table_.GetMonsterRecord(4).present);
  EXPECT_EQ(10, table_.GetMonsterRecord(4, true).maxHp);
  EXPECT_EQ(S("スライム"), table_.GetMonsterName(4));  // empty override name falls back
  EXPECT_EQ(S("変"), table_.GetMonsterShortName(4));
  EXPECT_EQ(S("スラ"), table_.GetMonsterShortName(4, true));
  // Outside the table: the blank record, empty names.
  EXPECT_EQ(0, table_.GetMonsterRecord(-1).present);
  EXPECT_EQ("", table_.GetMonsterName(500));
  table_.ClearOverrides();
  EXPECT_EQ(10, table_.GetMonsterRecord(4).maxHp);
}

TEST_F(MonsterTableTest, MonsterValueCountsSkillCosts) {
  ASSERT_EQ(0, Read());
  // Type 1: level 1 -> 1 / 16 + 1 = 1, skills 炎の息 (3) and 眠りの息 (2): 6 * 5.
  EXPECT_EQ(30, table_.GetMonsterValue(1, abilities_));
  EXPECT_EQ(5, table_.GetMonsterValue(0, abilities_));
}

TEST_F(MonsterTableTest, CatalogueListsDefeatedTypesFrom20InTheChosenOrder) {
  // Five families of fillers (types 0-19), then a family of level 9 and one of level 3.
  std::string text = "QRPX2\n";
  for (int i = 0; i < 20; ++i) text += testsupport::NumberedName("m", i) + "\t\t1\n";
  // name, mark, level, ally, growth, magic, hp, attack, defence, exp ... short name
  text += "A\t\t9\t1\t1\t0\t50\t5\t9\t300\t\t\t\t\t\t\t\t\tzz\n";
  text += "B\t\t9\t1\t1\t0\t10\t7\t1\t100\t\t\t\t\t\t\t\t\taa\n\n";
  text += "C\t\t3\t1\t1\t0\t30\t1\t5\t200\t\t\t\t\t\t\t\t\tmm\n";
  text += "D\t\t3\t1\t1\t0\t90\t2\t2\t900\t\t\t\t\t\t\t\t\taa\n";
  folder_.Write("モンスター.txt", text);
  ASSERT_EQ(0, Read());
  // Types 20 (A), 21 (B), 24 (C), 25 (D); C and D come first in catalogue order (level 3).
  std::map<int, int> defeats{{5, 9}, {20, 300}, {21, 300}, {24, 40}, {25, 300}};
  const auto count = [&defeats](int type) {
    const auto it = defeats.find(type);
    return it == defeats.end() ? 0 : it->second;
  };
  std::vector<uint16_t> list{99};
  table_.SortMonsterCatalogue(list, 0, count);
  EXPECT_EQ((std::vector<uint16_t>{24, 25, 20, 21}), list);
  table_.SortMonsterCatalogue(list, 1, count);  // by short name; equal names keep order
  EXPECT_EQ((std::vector<uint16_t>{25, 21, 24, 20}), list);
  table_.SortMonsterCatalogue(list, 2, count);  // C has fewer than 50 defeats: last
  EXPECT_EQ((std::vector<uint16_t>{21, 20, 25, 24}), list);
  table_.SortMonsterCatalogue(list, 4, count);  // max HP needs 200 defeats
  EXPECT_EQ((std::vector<uint16_t>{21, 20, 25, 24}), list);
  defeats[24] = 199;
  table_.SortMonsterCatalogue(list, 4, count);
  EXPECT_EQ((std::vector<uint16_t>{21, 20, 25, 24}), list);
  defeats[24] = 200;
  table_.SortMonsterCatalogue(list, 4, count);
  EXPECT_EQ((std::vector<uint16_t>{21, 24, 20, 25}), list);
  table_.SortMonsterCatalogue(list, 6, count);  // defence
  EXPECT_EQ((std::vector<uint16_t>{21, 25, 20, 24}), list);
  defeats.erase(25);
  table_.SortMonsterCatalogue(list, 0, count);
  EXPECT_EQ((std::vector<uint16_t>{24, 20, 21}), list);
}

// An experience of 2^20 or more times 4096 no longer fits 32 bits; the keys are 64-bit,
// so it still sorts after a small one.
TEST_F(MonsterTableTest, CatalogueSortKeysDoNotWrap) {
  std::string text = "QRPX2\n";
  for (int i = 0; i < 20; ++i) text += testsupport::NumberedName("m", i) + "\t\t1\n";
  text += "A\t\t9\t1\t1\t0\t50\t5\t9\t1048576\t\t\t\t\t\t\t\t\tzz\n";
  text += "B\t\t9\t1\t1\t0\t10\t7\t1\t5\t\t\t\t\t\t\t\t\taa\n";
  folder_.Write("モンスター.txt", text);
  ASSERT_EQ(0, Read());
  ASSERT_EQ(1048576u, table_.GetMonsterRecord(20).experience);
  std::vector<uint16_t> list;
  table_.SortMonsterCatalogue(list, 2, [](int) { return 60; });
  EXPECT_EQ((std::vector<uint16_t>{21, 20}), list);
}

TEST(MonsterKeywordTest, AttributesSleepBehaviourAndCompanions) {
  EXPECT_EQ(kAttrBeast | kAttrWater, ParseMonsterAttributes(S("獣水")));
  EXPECT_EQ(0, ParseMonsterAttributes(""));
  EXPECT_EQ(kAttrFlying, ParseMonsterAttribute(S("飛行")));
  EXPECT_EQ(S("人形/飛行"), FormatMonsterAttributes(kAttrHuman | kAttrFlying));
  EXPECT_EQ(S("ノーマル"), FormatMonsterAttributes(0));
  EXPECT_EQ(S("ノーマル"), FormatMonsterAttributes(64));
  EXPECT_EQ(kSleepMeditate, ParseInitialSleep(S("瞑想")));
  EXPECT_EQ(0, ParseInitialSleep(S("無し")));
  EXPECT_EQ(kBehaviourCircle, ParseBehaviour(S("魔法陣")));
  EXPECT_EQ(0, GetCompanionCode(S("ヴェルミラ")));
  EXPECT_EQ(3, GetCompanionCode("voz"));
  EXPECT_EQ(255, GetCompanionCode("Vaz"));
  EXPECT_EQ("zid", GetCompanionName(2));
  EXPECT_EQ("", GetCompanionName(4));
  EXPECT_EQ(36, GetAnimationPeriod(0));
  EXPECT_EQ(4, GetAnimationPeriod(4));
}

TEST(MonsterKeywordTest, UnknownKeywordsAreLoggedOnlyWithALog) {
  testsupport::TempDir dir;
  const std::string previous = GetBaseFolder();
  SetBaseFolder(dir.path().string() + "/");
  CErrorLog log;
  log.SetSource(2, "config_monster.txt");
  EXPECT_EQ(0, ParseMonsterAttribute(S("謎"), &log));
  EXPECT_EQ(0, ParseInitialSleep(S("浅く"), &log));
  EXPECT_EQ(0, ParseBehaviour(S("踊る"), &log));
  EXPECT_EQ(0, ParseBehaviour(S("踊る")));
  SetBaseFolder(previous);
  const std::string text = sjis::FromUtf8(dir.Read("ErrorLog.txt"));
  EXPECT_NE(std::string::npos, text.find(S("存在しないモンスター属性です(謎)")));
  EXPECT_NE(std::string::npos, text.find(S("存在しない初期眠りです(浅く)")));
  const size_t first = text.find(S("存在しない行動です(踊る)"));
  ASSERT_NE(std::string::npos, first);
  EXPECT_EQ(std::string::npos, text.find(S("存在しない行動です"), first + 1));
}

TEST_F(MonsterTableTest, SkillSetsMapThroughTheCharacterTable) {
  // A character table holding skills 392 and 429 at positions 0 and 1.
  std::string skills = "QRPX2\n";
  for (int id = 371; id <= 430; ++id) skills += testsupport::NumberedName("s", id) + "\tx\n";
  folder_.Write("skill.txt", skills);
  folder_.Write("能力.txt", "QRPX2\n@\n@\ns392\tA\t1\ns429\tB\t1\ns393\tC\t1\n");
  ASSERT_EQ(0, abilities_.ReadList(CSystemTextFolder::Path("能力.txt"),
                                   CSystemTextFolder::Path("skill.txt")));
  RemapMonsterSkillSets(abilities_);
  // After the mapping the sets hold table positions, and a queried id is mapped the same
  // way before it is looked for.
  EXPECT_EQ(0, GetMonsterSkillSet()[0]);
  EXPECT_EQ(1, GetSupportSkillSet()[0]);
  EXPECT_TRUE(IsMonsterSkill(392, abilities_));   // position 0 is 392's position
  EXPECT_TRUE(IsSupportSkill(429, abilities_));   // position 1
  EXPECT_FALSE(IsSupportSkill(392, abilities_));
  EXPECT_FALSE(IsMonsterSkill(500, abilities_));  // not in the table at all
  // Mapping again starts from the ids, not from the positions.
  RemapMonsterSkillSets(abilities_);
  EXPECT_EQ(0, GetMonsterSkillSet()[0]);
  // 393 sits at position 2, which no id of either set maps to.
  EXPECT_FALSE(IsMonsterSkill(393, abilities_));
}

}  // namespace
