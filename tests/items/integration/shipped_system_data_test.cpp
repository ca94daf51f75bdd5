// The system tables of the game folder, as the build converts them from data/text.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "characters/monster_definition.h"
#include "items/system_data_loader.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "shell/file.h"

namespace {

std::string S(const char* utf8) { return sjis::FromUtf8(utf8); }

// The whole load runs in SetUp against the built game folder itself, not a copy, and the tests
// only read what it left in data_, boxes_ and result_.
class ShippedSystemDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::is_directory(VELMIRA_GAME_DIR "/data/text"))
        << "the game folder's data is built by the game_data target";
    // The base folder and the name lookup outlive the fixture, so their old values are kept here
    // for TearDown to put back. The folder and the box must both be in place before the load.
    previousFolder_ = GetBaseFolder();
    SetBaseFolder(VELMIRA_GAME_DIR "/");
    platform::SetMessageBox(boxes_);
    previousLookup_ = SetNameLookup(nullptr);
    // The result is kept instead of asserted, so each test states what it expects. The initial -1
    // cannot be mistaken for the 0 of success.
    result_ = LoadSystemData(*data_);
  }
  void TearDown() override {
    SetNameLookup(previousLookup_);
    platform::SetMessageBox(nullptr);
    SetBaseFolder(previousFolder_);
  }

  std::unique_ptr<SSystemData> data_ = std::make_unique<SSystemData>();
  std::shared_ptr<platform::CHeadlessMessageBox> boxes_ =
      std::make_shared<platform::CHeadlessMessageBox>();
  std::string previousFolder_;
  const INameLookup* previousLookup_ = nullptr;
  int result_ = -1;
};

TEST_F(ShippedSystemDataTest, LoadsWithoutABox) {
  EXPECT_EQ(0, result_);
  EXPECT_EQ(0u, boxes_->ShownCount());
  EXPECT_TRUE(GetFailedSystemDataFiles().empty());
}

// A table of 371 entries ends at kind 370, one below the first skill id, 371.
TEST_F(ShippedSystemDataTest, NumberedKindsSitWhereTheCodeLooksForThem) {
  ASSERT_EQ(0, result_);
  const CItemDefinitions& items = data_->items;
  // Kinds from 371 on would collide with skill ids.
  EXPECT_LE(items.GetCount(), 371);
  // Weapons are drawn as "kind - 3" and shields as "kind - 50".
  EXPECT_EQ(1, items.GetItemDef(3).category);
  EXPECT_EQ(1, items.GetItemDef(48).category);
  EXPECT_EQ(2, items.GetItemDef(50).category);
  EXPECT_EQ(12, items.GetItemDef(300).category);  // the heart
  EXPECT_EQ(13, items.GetItemDef(305).category);  // the soul
  EXPECT_EQ(14, items.GetItemDef(310).category);  // the wing
  // A section or comment line takes a kind number of its own with category 0, so one slipped in
  // between 325 and 349 fails here and prints its number.
  for (int kind = 325; kind <= 349; ++kind) EXPECT_EQ(17, items.GetItemDef(kind).category) << kind;
  for (int kind = 280; kind <= 293; ++kind) EXPECT_EQ(11, items.GetItemDef(kind).category) << kind;
}

TEST_F(ShippedSystemDataTest, MonsterTableHoldsTheHeroineAndFitsTheSoulTables) {
  ASSERT_EQ(0, result_);
  const CMonsterTable& monsters = data_->monsters;
  // Types come in families of four (type 40 opens family 10), so a remainder would mean a family
  // cut short. The limit of 228 below is 57 families.
  EXPECT_EQ(0, monsters.GetTypeCount() % 4);
  EXPECT_LE(monsters.GetTypeCount(), 228);
  EXPECT_GT(monsters.GetTypeCount(), 24);
  EXPECT_EQ(S("ヴェルミラ"), monsters.GetMonsterName(0));
  for (int type : {0, 4, 8, 12, 16, 20}) {
    EXPECT_EQ(1, monsters.GetMonsterRecord(type).present) << type;
  }
}

TEST_F(ShippedSystemDataTest, SkillsStartAt371AndAbilityNamesAllResolve) {
  ASSERT_EQ(0, result_);
  const CAbilityControl& abilities = data_->abilities;
  EXPECT_NE("", abilities.GetSkillName(371));
  EXPECT_GT(abilities.GetTableSize(CAbilityControl::kWeaponTable), 0);
  EXPECT_GT(abilities.GetTableSize(CAbilityControl::kShieldTable), 0);
  EXPECT_GT(abilities.GetTableSize(CAbilityControl::kCharacterTable), 0);
  // Every name in the ability and composition files is an item or a skill.
  for (const std::string& message : abilities.GetDebugMessages()) {
    // ADD_FAILURE does not stop the test, so one run lists every unresolved name.
    ADD_FAILURE() << sjis::ToUtf8(message);
  }
}

}  // namespace
