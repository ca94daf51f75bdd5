// The game's own data files as the build ships them, read by the real start-up readers
// and the real dungeon tables: every system table loads without a complaint, the kinds,
// skills, monster types and recipes land where the rules expect them, and the built-in
// dungeons load every one of their floors without a logged error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "characters/monster_definition.h"
#include "items/system_data_loader.h"
#include "platform/sjis.h"
#include "shell/file.h"
#include "support/temp_dir.h"
#include "tables/dungeon_tables.h"
#include "tables/dungeon_table_services.h"
#include "tables/dungeon_test_host.h"
#include "tables/no_id.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    lines.push_back(sjis::ToUtf8(text.substr(pos, end - pos)));
    pos = end + 2;
  }
  return lines;
}

// The game folder in a temp folder: a copy of the built data/text, the file layer's base.
class ShippedDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousFolder_ = CFile::GetBaseFolder();
    previousNames_ = SetNameLookup(nullptr);
    SetNameLookup(previousNames_);
    const fs::path built = fs::path(VELMIRA_GAME_DIR) / "data" / "text";
    ASSERT_TRUE(fs::exists(built / "アイテム.txt")) << "build the game_data target first";
    fs::create_directories(game_.path() / "data");
    fs::copy(built, game_.path() / "data" / "text", fs::copy_options::recursive);
    CFile::SetBaseFolder(game_.path().string() + "/");
  }
  void TearDown() override {
    SetNameLookup(previousNames_);
    CFile::SetBaseFolder(previousFolder_);
  }
  std::vector<std::string> ErrorLog() const { return LinesOf(game_.Read("ErrorLog.txt")); }

  testsupport::TempDir game_;
  std::string previousFolder_;
  const INameLookup* previousNames_ = nullptr;
};

TEST_F(ShippedDataTest, SystemTablesLoadWithoutAComplaint) {
  SSystemData data;
  ASSERT_EQ(LoadSystemData(data), 0);
  EXPECT_TRUE(GetFailedSystemDataFiles().empty());
  for (const std::string& message : data.abilities.GetDebugMessages()) {
    ADD_FAILURE() << sjis::ToUtf8(message);
  }
  // Every kind up to the last one before the skill ids, and each category where its
  // kinds are reached by number.
  EXPECT_EQ(data.items.GetCount(), 371);
  const std::map<int, int> firstKinds = {{1, 3},    {2, 50},   {3, 91},   {4, 105},  {5, 120},
                                         {6, 150},  {7, 190},  {8, 220},  {9, 250},  {10, 265},
                                         {11, 280}, {12, 300}, {13, 305}, {14, 310}, {17, 325},
                                         {19, 355}};
  for (const auto& [category, kind] : firstKinds) {
    EXPECT_EQ(data.items.GetFirstKindOfCategory(category), kind) << "category " << category;
  }
  // One false name for every kind that starts unidentified, none of them blank.
  for (int category = 5; category <= 11; ++category) {
    int kinds = 0;
    for (int k = 0; k < data.items.GetCount(); ++k) kinds += data.items.GetItemDef(k).category == category;
    EXPECT_EQ(static_cast<int>(data.items.GetFalseNames(category).size()), kinds) << category;
    for (const std::string& name : data.items.GetFalseNames(category)) EXPECT_FALSE(name.empty());
  }
  // Pens carry their circle's range in the power column.
  EXPECT_EQ(data.items.GetItemDef(222).power, 1);  // "上"
  EXPECT_EQ(data.items.GetItemDef(220).power, 2);  // "部屋"
  EXPECT_EQ(data.items.GetItemDef(224).power, 3);  // "フロア"
  EXPECT_EQ(data.items.GetItemDef(231).power, 4);  // "味方"

  // Skills by position, and names resolving items first.
  EXPECT_EQ(data.abilities.FindSkillId(SJ("金剛体")), 371);
  EXPECT_EQ(data.abilities.FindSkillId(SJ("炎の魔法")), 459);
  EXPECT_EQ(data.abilities.FindSkillId(SJ("気合ため")), 463);
  EXPECT_EQ(data.abilities.FindSkillId(SJ("土遁")), 512);
  EXPECT_EQ(data.names.LookupAbilityId(SJ("守り刀")), 8);
  for (int id = 371; id <= 512; ++id) {
    EXPECT_TRUE(data.abilities.HasAbility(CAbilityControl::kCharacterTable, static_cast<uint16_t>(id))) << id;
  }
  // Magic costs: skills up to 457 from their cost, the later ones from their extra.
  EXPECT_EQ(data.abilities.GetSkillMpCost(459), 30);
  EXPECT_EQ(data.abilities.GetSkillMpCost(492), 150);

  // Monster types: the fixed families and the skills the rules look for.
  const CMonsterTable& m = data.monsters;
  ASSERT_GE(m.GetTypeCount(), 168);
  EXPECT_LE(m.GetTypeCount(), 228);
  EXPECT_EQ(m.GetTypeCount() % 4, 0);
  EXPECT_EQ(data.names.FindMonsterIdByName(SJ("ヴェルミラ")), 0);
  EXPECT_EQ(data.names.FindMonsterIdByName("zav"), 16);
  EXPECT_EQ(data.names.FindMonsterIdByName(SJ("店主")), 20);
  EXPECT_FALSE(m.GetMonsterRecord(17).present);
  EXPECT_EQ(m.GetMonsterRecord(40).skills[0], 395);   // family 10 pulls
  EXPECT_EQ(m.GetMonsterRecord(160).skills[0], 436);  // family 40 hatches
  EXPECT_EQ(data.items.GetItemDef(m.GetMonsterRecord(64).dropItem).category, 4);  // family 16
  for (int type = 24; type < m.GetTypeCount(); ++type) {
    const MonsterRecord& r = m.GetMonsterRecord(type);
    if (!r.present) continue;
    SCOPED_TRACE(sjis::ToUtf8(r.name));
    EXPECT_NE(r.heartAbility, kNoId) << "a heart must pass something on";
    EXPECT_GT(r.maxHp, 0);
    EXPECT_GT(r.attack, 0);
    for (uint16_t skill : r.skills) {
      if (skill != kNoId) {
        EXPECT_TRUE(data.abilities.HasAbility(CAbilityControl::kCharacterTable, skill)) << skill;
      }
    }
  }

  // Recipes: both list mode and set mode apply to the weapons they name.
  EXPECT_EQ(data.abilities.GetRecipes().size(), 4u);
  SItemAbilities sword;
  sword.kind = 5;
  sword.category = 1;
  sword.slotCount = 4;
  sword.slots[0] = 13;
  EXPECT_EQ(data.abilities.FindRecipeResult(sword, false), -1) << "one of two is not enough";
  sword.slots[1] = 33;
  EXPECT_EQ(data.abilities.FindRecipeResult(sword, false), 42);
  sword.slots = {36, 38, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  EXPECT_EQ(data.abilities.FindRecipeResult(sword, false), 43);
  // What the recipes make keeps the power of what made it.
  EXPECT_EQ(data.abilities.ResolveAlias(CAbilityControl::kWeaponTable, 42), 13);
  EXPECT_EQ(data.abilities.ResolveAlias(CAbilityControl::kWeaponTable, 43), 38);
  EXPECT_EQ(data.abilities.ResolveAlias(CAbilityControl::kShieldTable, 79), 70);

  // Every line of the camp shop names an item, so none is dropped.
  EXPECT_EQ(data.baseShop.size(), 20u);
}

// The monster-skill test compares positions in the character table, and a position of 459
// or more counts as a monster skill whatever it is. The shipped table must stay short
// enough that only the two skill sets decide: the passive abilities and the learnable
// skills outside the sets are never chosen by monsters.
TEST_F(ShippedDataTest, OnlyTheTwoSkillSetsMakeMonsterSkills) {
  SSystemData data;
  ASSERT_EQ(LoadSystemData(data), 0);
  EXPECT_LT(data.abilities.GetTableSize(CAbilityControl::kCharacterTable), 459);
  std::set<int> monster = {392, 435, 436, 450};
  const std::pair<int, int> ranges[] = {{394, 408}, {410, 419}, {421, 424}, {426, 428},
                                        {440, 442}, {444, 446}, {459, 462}, {464, 472}};
  for (const auto& [first, last] : ranges) {
    for (int id = first; id <= last; ++id) monster.insert(id);
  }
  const std::set<int> support = {429, 430, 431, 432, 443};
  for (int id = 371; id <= 512; ++id) {
    const auto skill = static_cast<uint16_t>(id);
    EXPECT_EQ(IsMonsterSkill(skill, data.abilities), monster.count(id) + support.count(id) > 0)
        << id;
    EXPECT_EQ(IsSupportSkill(skill, data.abilities), support.count(id) > 0) << id;
  }
  // Item kinds in the character table are no skills either.
  EXPECT_FALSE(IsMonsterSkill(105, data.abilities));
}

// The table host backed by the loaded system data, as the game state will be.
class ShippedHost : public dungeon_test::TestHost, public IDungeonTableServices {
 public:
  explicit ShippedHost(const SSystemData& data) : data_(data) {}
  SDungeonTables tables;

  const SDungeonFloorData* GetFloorTable() const override { return &tables.floor; }
  const SDungeonBaseData* GetBaseTable() const override { return &tables.base; }
  bool GetItemDef(uint16_t kind, bool, SItemDefFields& out) const override {
    if (kind >= data_.items.GetCount()) return false;
    const SItemDef& def = data_.items.GetItemDef(kind);
    if (def.category == 0) return false;
    out.category = def.category;
    out.rank = def.rank;
    out.appearWeight = def.appearWeight;
    out.baseValue = def.base;
    out.maxValue = def.max;
    out.value5 = def.power;
    out.name = def.name;
    out.description = def.description;
    return true;
  }
  int GetMapImageNumber(const std::string& name) const override {
    static const char* const kNames[] = {"倉庫",   "洞窟白", "洞窟青", "洞窟茶", "遺跡緑", "遺跡黒", "鍾乳洞",
                                         "砂漠",   "金属白", "金属黄", "金属紫", "神殿白", "神殿青", "神殿茶",
                                         "廃墟白", "廃墟緑", "廃墟茶", "廃坑白", "廃坑緑", "廃坑茶"};
    for (int i = 0; i < 20; ++i) {
      if (name == SJ(kNames[i])) return i;
    }
    return -1;
  }
  uint16_t ParseAbilityMark(std::string_view& cursor, CErrorLog* log) const override {
    return data_.abilities.ParseAbilityMark(cursor, log);
  }

 private:
  const SSystemData& data_;
};

int EntryTotal(const SAppearItem& table) {
  int total = 0;
  for (int t : table.kindTotals) total += t;
  return total;
}

TEST_F(ShippedDataTest, FirstDungeonLoadsEveryFloorCleanly) {
  SSystemData data;
  ASSERT_EQ(LoadSystemData(data), 0);
  ShippedHost host(data);
  host.dungeon = SJ("初心の迷宮");
  host.subFloor = 0;
  int goal = 0;
  for (int floor = 1; floor <= 4; ++floor) {
    SCOPED_TRACE("floor " + std::to_string(floor));
    host.floor = floor;
    ASSERT_EQ(host.tables.LoadAll(host, ""), 0);
    const SDungeonTables& t = host.tables;
    ASSERT_FALSE(t.base.goalFloors.empty());
    goal = t.base.goalFloors.back();
    EXPECT_EQ(t.floor.mapImage, floor <= 2 ? 1 : 3);
    // Something to meet and something to find on every floor, all of it ordinary.
    EXPECT_GT(t.monster.monsters.total, 0);
    for (const SMonsterSpec& spec : t.monster.monsters.entries) {
      EXPECT_GE(spec.monster, 24);
      EXPECT_TRUE(data.monsters.GetMonsterRecord(spec.monster).present);
    }
    EXPECT_GT(EntryTotal(t.item.floorItems), 0);
    EXPECT_GT(t.floor.monsterCount.high, 0);
    EXPECT_GT(t.floor.itemCount.high, 0);
    if (floor >= 2) {
      EXPECT_GT(t.floor.traps.total, 0);
      for (int32_t kind : t.floor.traps.kinds) EXPECT_EQ(data.items.GetItemDef(kind).category, 17);
    }
    if (floor == 2 || floor == 3) {
      EXPECT_GT(EntryTotal(t.item.shopItems), 0);
    }
    if (floor == goal) {
      EXPECT_EQ(t.floor.rewardItems.size(), 2u);
    }
  }
  EXPECT_EQ(goal, 4);
  EXPECT_EQ(host.tables.header.player, 0);
  EXPECT_EQ(host.tables.base.startingItems.size(), 2u);
  EXPECT_TRUE(host.boxes.empty());
  // The host calls the dungeon a user one, so every row error would have been logged.
  for (const std::string& line : ErrorLog()) ADD_FAILURE() << line;
}

TEST_F(ShippedDataTest, StorageRunLoadsAnEmptyKnownFloor) {
  SSystemData data;
  ASSERT_EQ(LoadSystemData(data), 0);
  ShippedHost host(data);
  host.dungeon = SJ("倉庫");
  host.floor = 1;
  host.subFloor = 0;
  ASSERT_EQ(host.tables.LoadAll(host, ""), 0);
  const SDungeonTables& t = host.tables;
  EXPECT_EQ(t.floor.mapImage, 0);
  EXPECT_EQ(t.monster.monsters.total, 0);
  EXPECT_EQ(EntryTotal(t.item.floorItems), 0);
  EXPECT_EQ(t.floor.monsterCount.high, 0);
  EXPECT_EQ(t.floor.trapCount.high, 0);
  EXPECT_TRUE(t.base.startingItems.empty());
  EXPECT_TRUE(host.boxes.empty());
  for (const std::string& line : ErrorLog()) ADD_FAILURE() << line;
}

}  // namespace
