/*
 * Checks the tables with which a dungeon overrides built-in items, abilities and monsters. A test
 * puts the built-in records it needs into the host, writes a config file for a new dungeon and
 * loads the table, which places changed copies in the host's override maps. The tests read those
 * maps, where a missing entry matters as much as a present one, and then compare the log for the
 * rows that were refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dungeon_tables_test_host.h"
#include "tables/dungeon_ability_config.h"
#include "tables/dungeon_item_config.h"
#include "tables/dungeon_monster_config.h"
#include "tables/no_id.h"

namespace {

using dungeon_tables_test::Game;

class DungeonConfigTablesTest : public ::testing::Test {
 protected:
  // Writes `file` of a new dungeon and loads `table` from it.
  void Load(SDungeonData& table, const std::string& file, const std::string& text) {
    // A new name per load makes the table read the file just written instead of the text it
    // already holds.
    game.host.dungeon = "C" + std::to_string(++dungeons);
    game.Write(file, text);
    EXPECT_FALSE(table.Load(game.host, ""));
  }
  // A kind without an override makes at() throw, so a test cannot go on with a blank record.
  // Overrides are cleared by the next load, so fetch the reference again after one.
  const SItemDefFields& ItemOverride(uint16_t kind) { return game.host.itemOverrides.at(kind); }

  Game game;
  int dungeons = 0;
};

TEST_F(DungeonConfigTablesTest, AnItemRowChangesACopyOfTheBuiltInDefinition) {
  Load(game.host.tables.itemConfig, "config_item.txt",
       "鉄の剣\t+=10\t*=2\t\t\t\t名剣\t偽名\t説明文\n"
       "薬草\t\n"           // the first cell alone is no row
       "おにぎり\t\t\t\t\t\t\n"
       "木の盾\t\t\t\t\t\t盾\n");
  const SItemDefFields& sword = ItemOverride(1);
  // The operators work on the built-in values: rank 2 plus 10 is 12, and base value 5 times 2 is
  // 10.
  EXPECT_EQ(sword.rank, 12);
  EXPECT_EQ(sword.baseValue, 10);
  EXPECT_EQ(sword.maxValue, 10);
  EXPECT_EQ(sword.category, 1);
  EXPECT_EQ(sword.name, SJ("名剣"));
  EXPECT_EQ(sword.text9, SJ("偽名"));
  EXPECT_EQ(sword.description, SJ("説明文"));
  // No entry is made at all, not even one equal to the built-in definition.
  EXPECT_EQ(game.host.itemOverrides.count(200), 0u);
  EXPECT_EQ(game.host.itemOverrides.count(106), 0u);  // trailing empty cells: no row either
  // A row that changes nothing numeric still empties the texts it does not give.
  const SItemDefFields& shield = ItemOverride(50);
  EXPECT_EQ(shield.rank, 1);
  EXPECT_EQ(shield.name, SJ("盾"));
  EXPECT_EQ(shield.description, "");
  EXPECT_TRUE(game.Log().empty());
}

TEST_F(DungeonConfigTablesTest, TheFirstRowReachingAKindWins) {
  Load(game.host.tables.itemConfig, "config_item.txt", "@武器\t5\n鉄の剣\t7\n");
  // The at-sign row covers both weapons, items 1 and 2. The sword row comes later, finds item 1
  // already done, and its 7 is not used.
  EXPECT_EQ(ItemOverride(1).rank, 5);
  EXPECT_EQ(ItemOverride(2).rank, 5);
  EXPECT_EQ(game.host.itemOverrides.count(50), 0u);

  Load(game.host.tables.itemConfig, "config_item.txt", "鉄の剣\t7\n@武器\t5\n");
  // In the opposite order the named row takes item 1 and the at-sign row still reaches item 2. An
  // exception therefore has to stand before the row for its whole kind.
  EXPECT_EQ(ItemOverride(1).rank, 7);
  EXPECT_EQ(ItemOverride(2).rank, 5);
  EXPECT_EQ(game.host.itemOverrideClears, 2);  // each load starts from the built-in ones
}

TEST_F(DungeonConfigTablesTest, AFormulaErrorStoresNothingForAnyKindOfTheRow) {
  Load(game.host.tables.itemConfig, "config_item.txt",
       "@武器\t(1\n"
       "木の盾\t3\t1/0\n"
       "謎の剣\t1\n"
       "@謎\t1\n");
  // The shield row's 3 is valid, but the failing 1/0 beside it discards the entire row, so no
  // half-changed record is stored.
  EXPECT_TRUE(game.host.itemOverrides.empty());
  const auto log = game.Log();
  const std::string at = game.At("config_item.txt");
  // One report for the at-sign row, though both weapons read the cell.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].rfind(at + "1:", 0), 0u) << log[0];
  EXPECT_EQ(log[1].rfind(at + "2:", 0), 0u) << log[1];
  EXPECT_EQ(log[2], at + "3:存在しないアイテム名です(謎の剣)");
  EXPECT_EQ(log[3], at + "4:存在しないアイテム種類です(謎)");
}

TEST_F(DungeonConfigTablesTest, AbilityRows) {
  // Records are keyed by kind and ability id together, so one ability can differ between kinds.
  game.host.abilities[{static_cast<int>(EAbilityKind::kWeapon), 400}] =
      SAbilityFields{10, -3, 7, {"a"}};
  Load(game.host.tables.abilityConfig, "config_ability.txt",
       "武器\t炎の息\t+=5\t*=2\t\t文1\t\t文3\n"
       "魂の壺\t回復\t200\n"
       "草\t炎の息\t1\n"
       "盾\t未知\t1\n");
  const auto& weapon =
      game.host.abilityOverrides.at({static_cast<int>(EAbilityKind::kWeapon), 400});
  // The changes give 10+5=15 and -3*2=-6, and the blank third cell keeps the built-in 7.
  EXPECT_EQ(weapon.cost, 15);
  EXPECT_EQ(weapon.value, -6);
  EXPECT_EQ(weapon.extraValue, 7u);
  // The texts are replaced as a list: the built-in one goes, and the blank cell stays as an empty
  // string so that 文3 keeps its position.
  EXPECT_EQ(weapon.texts, (std::vector<std::string>{SJ("文1"), "", SJ("文3")}));
  // A row that begins with 魂の壺 is stored under kCharacter.
  const auto& character =
      game.host.abilityOverrides.at({static_cast<int>(EAbilityKind::kCharacter), 401});
  EXPECT_EQ(character.cost, 99);  // kept within 0..99
  EXPECT_EQ(game.host.abilityOverrides.size(), 2u);
  const std::string at = game.At("config_ability.txt");
  EXPECT_EQ(game.Log(), (std::vector<std::string>{
                            at + "3:武器、盾、魂の壺しか指定できません(草)",
                            at + "4:存在しない特技です(未知)",
                        }));
}

TEST_F(DungeonConfigTablesTest, MonsterRows) {
  SMonsterFields slime;
  slime.baseLevel = 3;
  slime.values = {10, 2, 5, 6, 7};
  slime.experience = 40;
  slime.heldItem = 106;
  slime.size = 0;
  slime.name = "slime";
  game.host.monsterRecords[28] = slime;
  // Marks are looked up inside a skill cell, so the text A炎 gives the two skills 500 and 501.
  game.host.abilityMarks = {{"A", 500}, {SJ("炎"), 501}};
  Load(game.host.tables.monsterConfig, "config_monster.txt",
       // levels, values, experience, field, item, promotable, skills, chance, ninth,
       // attributes, behaviour, sleep, size, field, name, short name, description
       "スライム\t+=1\t\t70000\t\t\t\t\t*=3\t300\t無し\ton\tA炎\t50\t炎\t獣飛\t逃げる\t深い"
       "\tlarge\t-12x\t大粘体\t粘\t説明\n"
       "スライム\t99\n"   // the first row of a monster wins
       "ドラゴン\t\t\t\t\t\t\t\t\t\t未知\t\t\t\t\t\t\t\tq\n"
       "ゴブリン\t1\n");
  const SMonsterFields& r = game.host.monsterOverrides.at(28);
  // The built-in level 3 plus 1. The second スライム row with its 99 has no effect.
  EXPECT_EQ(r.baseLevel, 4);
  EXPECT_EQ(r.values[0], 60000);  // kept within 1..60000
  EXPECT_EQ(r.experience, 120u);
  EXPECT_EQ(r.afterAttributes, 256);
  // 無し is a value of its own and takes away the built-in item 106.
  EXPECT_EQ(r.heldItem, kNoId);
  EXPECT_TRUE(r.promotable);
  // Two marks fill two slots; the reader gives "none" for the slots after its text.
  EXPECT_EQ(r.skills[0], 500);
  EXPECT_EQ(r.skills[1], 501);
  EXPECT_EQ(r.skills[2], kNoId);
  // The last slot has a cell of its own, 炎, and is not filled from the skills cell.
  EXPECT_EQ(r.skills[8], 501);
  EXPECT_EQ(r.skillChance, 50);
  EXPECT_EQ(r.attributes, 6u);
  EXPECT_EQ(r.behaviour, 2);
  EXPECT_EQ(r.initialSleep, 4);
  EXPECT_EQ(r.size, 2);  // only the first character counts
  // The leading number is taken and the x after it is ignored without a log entry.
  EXPECT_EQ(r.afterSleep, -12);
  EXPECT_EQ(r.name, SJ("大粘体"));
  EXPECT_EQ(r.shortName, SJ("粘"));
  EXPECT_EQ(r.description, SJ("説明"));
  // ドラゴン has no built-in record here: it starts blank, keeps its item and size.
  const SMonsterFields& dragon = game.host.monsterOverrides.at(40);
  // An unknown item or size is reported but the record is still stored, whereas a formula error
  // discards the row.
  EXPECT_EQ(dragon.heldItem, kNoId);
  EXPECT_EQ(dragon.size, 0);
  EXPECT_EQ(game.host.monsterOverrides.size(), 2u);
  const std::string at = game.At("config_monster.txt");
  EXPECT_EQ(game.Log(), (std::vector<std::string>{
                            at + "3:存在しないアイテムです(未知)",
                            at + "3:存在しないサイズです(q)",
                            at + "4:存在しないモンスター名です(ゴブリン)",
                        }));
}

TEST_F(DungeonConfigTablesTest, OffClearsSkillsAndAFormulaErrorDropsTheRow) {
  SMonsterFields dragon;
  dragon.skills = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  dragon.promotable = true;
  game.host.monsterRecords[40] = dragon;
  Load(game.host.tables.monsterConfig, "config_monster.txt",
       "ドラゴン\t\t\t\t\t\t\t\t\t\t\toff\toff\t\toff\n"
       "スライム\t(\n");
  const SMonsterFields& r = game.host.monsterOverrides.at(40);
  EXPECT_FALSE(r.promotable);
  // The skills cell covers slots 0 to 7 and the separate ninth cell covers slot 8, so the row
  // needs off in both to clear them all.
  for (uint16_t s : r.skills) EXPECT_EQ(s, kNoId);
  EXPECT_EQ(game.host.monsterOverrides.count(28), 0u);
  const auto log = game.Log();
  ASSERT_FALSE(log.empty());
  // How many reports one broken formula causes is left open; each of them has to name row 2,
  // because the off cells of row 1 are valid.
  for (const std::string& line : log) {
    EXPECT_EQ(line.rfind(game.At("config_monster.txt") + "2:", 0), 0u) << line;
  }
}

}  // namespace
