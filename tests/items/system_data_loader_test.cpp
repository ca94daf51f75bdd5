/*
 * Loads the system tables from a folder of fixture files and checks the values read, the global
 * name lookup and the reports of failure. LoadSystemData fills an SSystemData, returns 0 or 1 and
 * makes the data's own names the installed lookup, through which later readers and callers turn
 * names into numbers. Files that fail are listed by GetFailedSystemDataFiles and named in a single
 * message box. The lookup and the message box are global, so the fixture swaps them in before a
 * test and puts them back after it.
 */
#include "items/system_data_loader.h"

#include <gtest/gtest.h>

#include <memory>

#include "characters/monster_definition.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "tables/system_fixture_files.h"

namespace system_data_loader_test {

// The tables and their names are handled in Shift-JIS while the literals here are UTF-8; without
// the conversion the comparisons of names would fail byte for byte.
std::string S(const char* utf8) { return sjis::FromUtf8(utf8); }

// Gives a test a full set of table files, a message box that records instead of showing, and no
// installed name lookup.
class SystemDataLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.WriteAllFixtures();
    platform::SetMessageBox(boxes_);
    // Starting with no lookup makes sure that a name found later was found through the data the
    // test itself loaded.
    previousLookup_ = SetNameLookup(nullptr);
  }
  void TearDown() override {
    platform::SetMessageBox(nullptr);
    // The test body's data has been destroyed by now and has taken its own lookup out, so the
    // earlier one can be put back without being displaced again.
    SetNameLookup(previousLookup_);
  }
  // The box text has to begin with these two lines; the name of the failed file is looked for
  // anywhere in it.
  const std::string kBoxText =
      S("システムデータが読み込めませんでした。\n再インストールしてください。");

  CSystemTextFolder folder_;
  // Kept as a shared pointer because the test goes on reading the shown boxes after handing the
  // object to the platform layer.
  std::shared_ptr<platform::CHeadlessMessageBox> boxes_ =
      std::make_shared<platform::CHeadlessMessageBox>();
  const INameLookup* previousLookup_ = nullptr;
};

TEST_F(SystemDataLoaderTest, LoadsEveryTableAndInstallsTheNameLookup) {
  auto data = std::make_unique<SSystemData>();
  // Starts non-empty so that the check for an empty string below proves that the load cleared it.
  std::string dungeon = "traofajd";
  ASSERT_EQ(0, LoadSystemData(*data, &dungeon));
  EXPECT_EQ(0u, boxes_->ShownCount());
  EXPECT_TRUE(GetFailedSystemDataFiles().empty());
  EXPECT_EQ("", dungeon);
  EXPECT_EQ(21, data->items.GetCount());
  EXPECT_EQ(2u, data->abilities.GetRecipes().size());
  EXPECT_EQ(1, data->items.GetWeaponWeight(3));
  EXPECT_EQ(12, data->monsters.GetTypeCount());
  ASSERT_EQ(3u, data->baseShop.size());
  EXPECT_EQ(3, GetBaseShopEntryCount());
  // Readers after the item definitions saw the item names.
  EXPECT_EQ(12, data->monsters.GetMonsterRecord(1).dropItem);
  EXPECT_EQ(6, data->abilities.GetRecipes()[0].result);
  // The installed lookup is a member of the loaded data, not a copy, so it lives just as long as
  // the data does.
  EXPECT_EQ(&data->names, &GetNameLookup());
}

TEST_F(SystemDataLoaderTest, DestroyedDataUninstallsItsLookup) {
  auto data = std::make_unique<SSystemData>();
  ASSERT_EQ(0, LoadSystemData(*data));
  ASSERT_EQ(4, GetNameLookup().GetItemKindByName(S("銅の剣")));
  // The installed pointer leads into this object. Its destruction has to uninstall it, or the next
  // GetNameLookup would reach freed memory; afterwards the lookup still answers, with 0xFFFF for a
  // name it knew before.
  data.reset();
  EXPECT_EQ(0xFFFF, GetNameLookup().GetItemKindByName(S("銅の剣")));
  // Data that is not installed leaves the installed lookup alone.
  CMapNameLookup other(FixtureItemKinds());
  { SSystemData unused; }
  // Constructing other installed it. The unused data was created and destroyed in between without
  // being loaded, so it had nothing to take out.
  EXPECT_EQ(&other, &GetNameLookup());
}

TEST_F(SystemDataLoaderTest, NameLookupsAnswerFromTheLoadedTables) {
  auto data = std::make_unique<SSystemData>();
  ASSERT_EQ(0, LoadSystemData(*data));
  const INameLookup& names = GetNameLookup();
  EXPECT_EQ(4, names.GetItemKindByName(S("銅の剣")));
  // Kind 0 is a real item, so a missing name has to be 0xFFFF; a skill's name is missing here as
  // well.
  EXPECT_EQ(0, names.GetItemKindByName(S("ゴールド")));
  EXPECT_EQ(0xFFFF, names.GetItemKindByName(S("炎の息")));
  // Categories with two names answer to both.
  EXPECT_EQ(10, names.GetItemCategoryNumber(S("壺")));
  EXPECT_EQ(10, names.GetItemCategoryNumber(S("壷")));
  EXPECT_EQ(13, names.GetItemCategoryNumber(S("魂の壷")));
  EXPECT_EQ(1, names.GetItemCategoryNumber(S("武器")));
  EXPECT_EQ(0, names.GetItemCategoryNumber(S("その他")));
  EXPECT_EQ(4, names.FindMonsterIdByName(S("スライム")));
  EXPECT_EQ(8, names.FindMonsterIdByName(S("小鬼")));
  EXPECT_EQ(0xFFFF, names.FindMonsterIdByName(S("パン")));
  // Ability ids: item names first, then skill names.
  EXPECT_EQ(12, names.LookupAbilityId(S("パン")));
  EXPECT_EQ(372, names.LookupAbilityId(S("眠りの息")));
  EXPECT_EQ(0xFFFF, names.LookupAbilityId(S("スライム")));
  // The value for an unknown name differs by question. Companion code 0 is taken, so 255 means
  // none; an unknown attribute gives 0, which adds no bit; for the sleep word 0 is a known answer
  // and -1 the unknown one.
  EXPECT_EQ(0, names.GetCompanionCode(S("ヴェルミラ")));
  EXPECT_EQ(2, names.GetCompanionCode("zid"));
  EXPECT_EQ(255, names.GetCompanionCode(S("スライム")));
  EXPECT_EQ(32u, names.ParseMonsterAttribute(S("水棲")));
  EXPECT_EQ(0u, names.ParseMonsterAttribute(S("謎")));
  EXPECT_EQ(4, names.ParseInitialSleep(S("深い")));
  EXPECT_EQ(0, names.ParseInitialSleep(S("なし")));
  EXPECT_EQ(-1, names.ParseInitialSleep(S("眠い")));
}

TEST_F(SystemDataLoaderTest, SkillAndItemNamesAreBothFoundWhenAnItemSharesASkillName) {
  // The shared name still takes up its place among the skills. Ids start at 371, so 炎の息 on the
  // second line is 372, while パン answers with its item id 12 because items are asked first.
  folder_.Write("skill.txt", "QRPX2\nパン\t同じ名前\n炎の息\tx\n");
  auto data = std::make_unique<SSystemData>();
  ASSERT_EQ(0, LoadSystemData(*data));
  EXPECT_EQ(12, GetNameLookup().LookupAbilityId(S("パン")));
  EXPECT_EQ(372, GetNameLookup().LookupAbilityId(S("炎の息")));
}

// The flag set to true adds の能力 to the name, for item and skill abilities alike; an id that is
// neither gives 不明.
TEST_F(SystemDataLoaderTest, AbilityNamesComeFromItemsAndSkills) {
  auto data = std::make_unique<SSystemData>();
  ASSERT_EQ(0, LoadSystemData(*data));
  const CAbilityControl& abilities = data->abilities;
  EXPECT_EQ(S("銅の剣"), abilities.GetAbilityName(4, false));
  EXPECT_EQ(S("銅の剣の能力"), abilities.GetAbilityName(4, true));
  EXPECT_EQ(S("炎の息の能力"), abilities.GetAbilityName(371, true));
  EXPECT_EQ(S("不明"), abilities.GetAbilityName(999, false));
  // A dungeon's item name shows in the ability name.
  SItemDef renamed = data->items.GetItemDef(4, true);
  renamed.name = S("青銅の剣");
  data->items.SetOverrideDefinition(4, renamed);
  EXPECT_EQ(S("青銅の剣"), abilities.GetAbilityName(4, false));
}

TEST_F(SystemDataLoaderTest, EachMissingTableFailsWithExactlyOneBoxNamingIt) {
  const char* files[] = {"アイテム.txt", "能力.txt",       "skill.txt",  "composition.txt",
                         "武器の重さ.txt", "モンスター.txt", "拠点店.txt"};
  for (const char* file : files) {
    // The round before removed a file, so the full set is written again and the recorded boxes are
    // cleared; otherwise failures would add up from round to round.
    folder_.WriteAllFixtures();
    folder_.Remove(file);
    boxes_->ClearShown();
    auto data = std::make_unique<SSystemData>();
    EXPECT_EQ(1, LoadSystemData(*data)) << file;
    const auto shown = boxes_->Shown();
    ASSERT_EQ(1u, shown.size()) << file;
    EXPECT_EQ(S("エラー"), shown[0].caption);
    // rfind with start 0 can match only at the beginning, so a result of 0 means that the box text
    // starts with kBoxText.
    EXPECT_EQ(0u, shown[0].text.rfind(kBoxText, 0)) << file;
    EXPECT_NE(std::string::npos, shown[0].text.find(S(file))) << file;
    ASSERT_EQ(1u, GetFailedSystemDataFiles().size()) << file;
    EXPECT_EQ(S(file), GetFailedSystemDataFiles()[0]);
  }
}

TEST_F(SystemDataLoaderTest, EveryReaderRunsAfterAFailure) {
  folder_.Remove("能力.txt");
  folder_.Remove("モンスター.txt");
  auto data = std::make_unique<SSystemData>();
  EXPECT_EQ(1, LoadSystemData(*data));
  // Two failed files still give one box. The list holds them in reading order, with the abilities
  // before the monsters.
  EXPECT_EQ(1u, boxes_->ShownCount());
  EXPECT_EQ((std::vector<std::string>{S("能力.txt"), S("モンスター.txt")}),
            GetFailedSystemDataFiles());
  // The readers after and between them still ran.
  EXPECT_EQ(21, data->items.GetCount());
  EXPECT_EQ(2, data->items.GetWeaponWeight(4));
  EXPECT_EQ(3u, data->baseShop.size());
}

TEST_F(SystemDataLoaderTest, FilesWithoutTheHeaderFailTheCheck) {
  const struct {
    const char* file;
    const char* fixture;
  } tables[] = {{"アイテム.txt", "items.txt"},         {"能力.txt", "abilities.txt"},
                {"skill.txt", "skills.txt"},           {"composition.txt", "composition.txt"},
                {"武器の重さ.txt", "weapon_weights.txt"}, {"モンスター.txt", "monsters.txt"}};
  for (const auto& table : tables) {
    folder_.WriteAllFixtures();
    std::string text = CSystemTextFolder::ReadFixture(table.fixture);
    // Replaces the five bytes of the header by five others and leaves the rest of the table
    // intact, so that the header alone can be the reason for the failure.
    text.replace(0, 5, "QRPX3");
    folder_.Write(table.file, text);
    boxes_->ClearShown();
    auto data = std::make_unique<SSystemData>();
    EXPECT_EQ(1, LoadSystemData(*data)) << table.file;
    EXPECT_EQ(1u, boxes_->ShownCount()) << table.file;
    ASSERT_EQ(1u, GetFailedSystemDataFiles().size()) << table.file;
    EXPECT_EQ(S(table.file), GetFailedSystemDataFiles()[0]);
  }
}

TEST_F(SystemDataLoaderTest, MonsterSkillSetsAreMappedThroughTheLoadedTables) {
  auto data = std::make_unique<SSystemData>();
  ASSERT_EQ(0, LoadSystemData(*data));
  // None of the fixture's skills is in the sets: every mapped id is absent.
  for (uint16_t position : GetMonsterSkillSet()) EXPECT_EQ(0xFFFF, position);
  EXPECT_FALSE(IsMonsterSkill(371, data->abilities));
}

}  // namespace
