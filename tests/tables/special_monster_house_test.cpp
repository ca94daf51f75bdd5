/*
 * Checks how monster_house.txt becomes weighted houses and their member monsters. A row starting
 * with # opens a house, and the rows after it add members to the last house that applies to the
 * floor. Each test writes its text through the game host, loads it and inspects the host's table;
 * scripted draws make the choice of a house repeatable.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dungeon_tables_test_host.h"
#include "tables/random_source.h"
#include "tables/special_monster_house.h"

namespace special_monster_house_test {

using dungeon_tables_test::Game;

// Draws the given values in turn.
class ScriptedRandom : public IRandomSource {
 public:
  explicit ScriptedRandom(std::vector<uint32_t> values) : values_(std::move(values)) {}
  uint32_t Get(uint32_t n) override {
    // Once the script runs out each further draw is 0, so a test need only list the values it
    // cares about.
    const uint32_t v = next_ < values_.size() ? values_[next_++] : 0;
    // The n == 0 case avoids a division by zero. Scripted values are reduced modulo n: 100 stays
    // 100 for n = 150 but becomes 0 for n = 100.
    return n == 0 ? 0 : v % n;
  }

 private:
  std::vector<uint32_t> values_;
  size_t next_ = 0;
};

class SpecialMonsterHouseTest : public ::testing::Test {
 protected:
  // Each call uses a fresh dungeon name (H1, H2, ...) but loads into the one table of the host, so
  // a reference from an earlier call shows the newer load.
  SSpecialMonsterHouse& Load(const std::string& text, int floor) {
    game.host.dungeon = "H" + std::to_string(++dungeons);
    game.Write("monster_house.txt", text);
    game.host.floor = floor;
    // Load returns false even for the nameless house that gets logged, so the result does not tell
    // whether a row was reported.
    EXPECT_FALSE(house().Load(game.host, ""));
    return house();
  }
  SSpecialMonsterHouse& house() { return game.host.tables.monsterHouse; }

  Game game;
  int dungeons = 0;
};

TEST_F(SpecialMonsterHouseTest, MembersJoinTheLastHouseThatApplies) {
  const std::string text =
      "スライム\t100\n"                  // before any house: ignored
      "#竜の巣\t\t5\t9\t\t大部屋\t水路\t謎\n"
      "ドラゴン\t30\n"
      "#獣の群れ\t100\n"
      "大スライム\t100\n";
  // 5 and 9 are the first and last floors of 竜の巣, both included; 4 and 10 lie just outside.
  for (int floor : {4, 5, 9, 10}) {
    SCOPED_TRACE(floor);
    SSpecialMonsterHouse& t = Load(text, floor);
    const bool dragons = floor >= 5 && floor <= 9;
    EXPECT_EQ(t.names.size(), dragons ? 2u : 1u);
    EXPECT_EQ(t.houses.count(SJ("竜の巣")), dragons ? 1u : 0u);
    const SAppearMonster& beasts = t.FindHouse(SJ("獣の群れ"));
    ASSERT_EQ(beasts.entries.size(), 1u);
    EXPECT_EQ(beasts.entries[0].monster, 29);
    if (dragons) {
      const auto& nest = t.houses.at(SJ("竜の巣"));
      EXPECT_EQ(nest.layout, 1);
      EXPECT_TRUE(nest.waterway);
      ASSERT_EQ(nest.monsters.entries.size(), 1u);
      EXPECT_EQ(nest.monsters.weights, (std::vector<int32_t>{30}));
      // The weight cell of 竜の巣 is empty and counts as 100, which with the 100 of 獣の群れ makes 200.
      EXPECT_EQ(t.total, 200);
    }
  }
  EXPECT_TRUE(game.Log().empty());
}

TEST_F(SpecialMonsterHouseTest, ANameTwiceCountsTwiceWithOneRecord) {
  SSpecialMonsterHouse& t = Load(
      "#巣\t100\n"
      "スライム\t100\n"
      "#巣\t50\n"
      "ドラゴン\t-=150\n"   // a weight below 0 counts as 0
      "#空\t-5\n",
      1);
  EXPECT_EQ(t.names, (std::vector<std::string>{SJ("巣"), SJ("巣"), SJ("空")}));
  // There is one weight per house row, repeated names included, and the -5 of 空 is held as 0, so
  // the total is 100 + 50 + 0.
  EXPECT_EQ(t.weights, (std::vector<int32_t>{100, 50, 0}));
  EXPECT_EQ(t.total, 150);
  ASSERT_EQ(t.houses.size(), 2u);
  const SAppearMonster& nest = t.FindHouse(SJ("巣"));
  EXPECT_EQ(nest.entries.size(), 2u);
  EXPECT_EQ(nest.weights, (std::vector<int32_t>{100, 0}));

  // Weights 100 and 50 split the range 0 to 149 into 0 to 99 and 100 to 149, so these draws sit on
  // either side of the border.
  ScriptedRandom first({99}), second({100});
  EXPECT_EQ(t.ChooseHouseName(first), SJ("巣"));
  EXPECT_EQ(t.ChooseHouseName(second), SJ("巣"));  // the second entry of the same name
}

TEST_F(SpecialMonsterHouseTest, AnEmptyNameIsReportedAndItsMembersIgnored) {
  SSpecialMonsterHouse& t = Load("#\t100\nスライム\t100\n#巣\t100\nドラゴン\t100\n", 1);
  EXPECT_EQ(t.names, (std::vector<std::string>{SJ("巣")}));
  // One entry means that スライム, listed under the nameless house, was not carried over to 巣.
  EXPECT_EQ(t.FindHouse(SJ("巣")).entries.size(), 1u);
  EXPECT_EQ(game.Log(), (std::vector<std::string>{
                            game.At("monster_house.txt") +
                            "1:特殊モンスターハウスの名称が指定されていません"}));
}

TEST_F(SpecialMonsterHouseTest, UnknownHousesShareOneEmptyTable) {
  SSpecialMonsterHouse& t = Load("", 1);
  const SAppearMonster& a = t.FindHouse("none");
  const SAppearMonster& b = t.FindHouse("other");
  EXPECT_EQ(&a, &b);
  EXPECT_TRUE(a.entries.empty());
  ScriptedRandom rand({0});
  EXPECT_EQ(t.ChooseHouseName(rand), "");
}

}  // namespace
