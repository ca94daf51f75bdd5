/*
 * Reads and overrides item, ability and monster definitions through CSystemDefinitionServices,
 * then looks into the loaded tables behind it to see what arrived. A typical pass fetches a record
 * as plain fields, changes some, stores them as an override and compares the current record with
 * the built-in one, which stays as loaded. Clearing the overrides brings the built-in values back.
 * The tables are loaded in SetUp before the services are asked anything.
 */
#include "items/system_definition_services.h"

#include <gtest/gtest.h>

#include <memory>

#include "items/system_data_loader.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "shell/error_log.h"
#include "tables/system_fixture_files.h"

namespace system_definition_services_test {

std::string S(const char* utf8) { return sjis::FromUtf8(utf8); }

// Loads the fixture tables once per test and puts the services on top of them.
class SystemDefinitionServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.WriteAllFixtures();
    previousLookup_ = SetNameLookup(nullptr);
    ASSERT_EQ(0, LoadSystemData(*data_));
  }
  // Here data_ is still alive, unlike the data local to a test body. When it is destroyed later,
  // its lookup is no longer the installed one and the restored lookup stays.
  void TearDown() override { SetNameLookup(previousLookup_); }

  CSystemTextFolder folder_;
  // Has to be declared before services_: members are initialised in order of declaration, and
  // services_ is built from the object this points to. The tables in it are still empty then and
  // are filled by SetUp.
  std::unique_ptr<SSystemData> data_ = std::make_unique<SSystemData>();
  CSystemDefinitionServices services_{*data_};
  const INameLookup* previousLookup_ = nullptr;
};

TEST_F(SystemDefinitionServicesTest, ItemDefinitionsRoundTripAndTheFirstOverrideWins) {
  SItemDefFields fields;
  ASSERT_TRUE(services_.GetItemDef(4, true, fields));
  EXPECT_EQ(1, fields.category);
  EXPECT_EQ(2, fields.rank);
  EXPECT_EQ(3, fields.baseValue);
  EXPECT_EQ(8, fields.maxValue);
  EXPECT_EQ(3, fields.value5);
  EXPECT_EQ(10, fields.value7);
  EXPECT_EQ(S("どうのけん"), fields.text9);
  // The fixture's kinds end at 20, so 21 is the first one refused.
  EXPECT_FALSE(services_.GetItemDef(21, true, fields));

  SItemDefFields changed;
  ASSERT_TRUE(services_.GetItemDef(4, true, changed));
  changed.rank = 12;
  // value7 arrives in the table as appearWeight, so a 0 must be stored as a real value, while the
  // emptied name counts as not given.
  changed.value7 = 0;
  changed.name.clear();
  services_.SetItemOverride(4, changed);
  SItemDefFields ignored = changed;
  ignored.rank = 99;
  // The second override for the same kind is dropped: the rank stays 12 and not 99 until the
  // overrides are cleared, after which it is the built-in 2.
  services_.SetItemOverride(4, ignored);

  EXPECT_EQ(12, data_->items.GetItemDef(4).rank);
  EXPECT_EQ(0, data_->items.GetItemDef(4).appearWeight);
  EXPECT_EQ(data_->items.GetItemDef(4, true).sortKey, data_->items.GetItemDef(4).sortKey);
  EXPECT_EQ(S("銅の剣"), data_->items.GetItemName(4));  // an emptied name falls back
  SItemDefFields current;
  // With false the call returns the definition in force, overrides included; with true it would
  // return the built-in rank 2.
  ASSERT_TRUE(services_.GetItemDef(4, false, current));
  EXPECT_EQ(12, current.rank);
  services_.ClearItemOverrides();
  EXPECT_EQ(2, data_->items.GetItemDef(4).rank);
}

TEST_F(SystemDefinitionServicesTest, AbilityOverridesKeepTheMarkAndStack) {
  SAbilityFields fields;
  // Abilities are kept apart by kind of equipment: number 4 exists among the weapons and not among
  // the shields.
  EXPECT_FALSE(services_.GetAbility(EAbilityKind::kShield, 4, fields));
  ASSERT_TRUE(services_.GetAbility(EAbilityKind::kWeapon, 4, fields));
  EXPECT_EQ(2, fields.cost);
  EXPECT_EQ(10, fields.value);
  EXPECT_EQ(50u, fields.extraValue);
  fields.cost = 5;
  fields.texts = {S("変えた")};
  services_.SetAbilityOverride(EAbilityKind::kWeapon, 4, fields);
  const SAbilityData& record = data_->abilities.GetAbility(CAbilityControl::kWeaponTable, 4);
  EXPECT_EQ(5, record.cost);
  // The caller changed the cost and the texts; the stack count and the mark have to come through
  // the round trip as they were loaded.
  EXPECT_EQ(3, record.stackCount);
  EXPECT_EQ(S("銅"), record.Mark());
  EXPECT_EQ(S("変えた"), data_->abilities.GetAbilityText(CAbilityControl::kWeaponTable, 4, 0));
  services_.ClearAbilityOverrides();
  EXPECT_EQ(2, data_->abilities.GetAbility(CAbilityControl::kWeaponTable, 4).cost);

  std::string marks = S("眠炎");
  // Each call reads one mark and moves the cursor past it, so the same cursor gives 372 for 眠 and
  // then 371 for 炎. The view points into marks, which has to outlive it.
  std::string_view cursor(marks);
  EXPECT_EQ(372, services_.ParseAbilityMark(cursor, nullptr));
  EXPECT_EQ(371, services_.ParseAbilityMark(cursor, nullptr));
}

TEST_F(SystemDefinitionServicesTest, MonsterRecordsRoundTripFieldByField) {
  SMonsterFields fields;
  EXPECT_FALSE(services_.GetMonsterRecord(12, fields));
  ASSERT_TRUE(services_.GetMonsterRecord(1, fields));
  EXPECT_EQ((std::array<uint16_t, 5>{1, 3, 80, 8, 8}), fields.values);
  EXPECT_EQ(100000u, fields.experience);
  EXPECT_EQ(12, fields.afterAttributes);
  EXPECT_EQ(12, fields.heldItem);
  EXPECT_EQ(373, fields.skills[8]);  // the heart ability
  EXPECT_EQ(371, fields.skills[0]);
  EXPECT_EQ(2, fields.size);
  EXPECT_EQ(9, fields.afterSleep);

  // Storing the record unchanged leaves an override equal to the built-in record.
  services_.SetMonsterOverride(1, fields);
  const MonsterRecord& same = data_->monsters.GetMonsterRecord(1);
  const MonsterRecord& base = data_->monsters.GetMonsterRecord(1, true);
  EXPECT_EQ(base.skills, same.skills);
  EXPECT_EQ(base.heartAbility, same.heartAbility);
  EXPECT_EQ(base.extraValue, same.extraValue);
  EXPECT_EQ(base.catalogueNumber, same.catalogueNumber);
  EXPECT_EQ(base.initialSleep, same.initialSleep);
  // Takes the unchanged override away so that the next one is the only override of this monster.
  services_.ClearMonsterOverrides();

  // Two plain fields land in named members: values[2] becomes maxHp, 80 to 500, and skills[8]
  // becomes heartAbility, where 0xFFFF means none.
  fields.values[2] = 500;
  fields.skills[8] = 0xFFFF;
  fields.promotable = false;
  services_.SetMonsterOverride(1, fields);
  EXPECT_EQ(500, data_->monsters.GetMonsterRecord(1).maxHp);
  EXPECT_EQ(0xFFFF, data_->monsters.GetMonsterRecord(1).heartAbility);
  EXPECT_EQ(0, data_->monsters.GetMonsterRecord(1).promotable);
  EXPECT_EQ(80, data_->monsters.GetMonsterRecord(1, true).maxHp);
}

TEST_F(SystemDefinitionServicesTest, BehaviourWordsAreLoggedWhenUnknown) {
  CErrorLog log;
  log.SetSource(4, "config_monster.txt");
  EXPECT_EQ(8, services_.ParseBehaviour(S("知的"), log));
  // An unknown word is not an error for the caller: it gets 0, and the word itself is written to
  // the log. The log text is converted to Shift-JIS before the search so that it matches the form
  // of the expected message.
  EXPECT_EQ(0, services_.ParseBehaviour(S("踊る"), log));
  EXPECT_NE(std::string::npos,
            sjis::FromUtf8(folder_.dir().Read("ErrorLog.txt")).find(S("存在しない行動です(踊る)")));
}

}  // namespace
