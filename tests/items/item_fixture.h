// A game state with the real item control, map and roster over a small item definitions
// file whose kinds sit at the numbers the item rules name (food 108 and 110, pots 268 to
// 276, the heart 300, the soul 305), a monster table of a few kinds and the other
// services faked.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "support/fake_game_services.h"
#include "game/game_resource.h"
#include "items/item_control.h"
#include "items/item_definitions.h"
#include "platform/sjis.h"
#include "tables/dungeon_table_services.h"
#include "tables/system_fixture_files.h"

namespace itemtest {

inline std::string S(const char* utf8) { return sjis::FromUtf8(utf8); }

// Kinds of the fixture.
enum Kind : uint16_t {
  kSword = 3, kShield = 5, kArrow = 7, kRice = 9, kRotten = 108, kBurnt = 110, kPotionA = 112,
  kPotionB = 113, kPotionC = 115, kScroll = 117, kStaff = 119, kPen = 121, kStone = 123, kPot = 125,
  kDrainPot = 268, kWaterPot = 273, kMergePot = 274, kSinglePot = 276, kCharm = 278, kHeart = 300,
  kSoul = 305, kWing = 307, kMedal = 309,
};

struct SFixtureItem {
  uint16_t kind;
  int category;
  std::string cells;  // from the name on (UTF-8), TAB separated
};

// The definitions text: sections open with "<" lines, unused numbers are "//" lines.
inline std::string BuildDefinitions(const std::vector<SFixtureItem>& items) {
  std::string text = "QRPX2\titem fixture\n";
  int category = 0;
  size_t next = 0;
  const uint16_t last = items.back().kind;
  for (uint16_t kind = 2; kind <= last; ++kind) {
    const SFixtureItem& item = items[next];
    if (item.category > category && kind < item.kind) {
      text += "<section\n";
      ++category;
    } else if (kind == item.kind) {
      text += "\t" + item.cells + "\n";
      ++next;
    } else {
      text += "// unused\n";
    }
  }
  return text;
}

inline const std::vector<SFixtureItem>& FixtureItems() {
  // name, base, max, power, rank, weight, description, reading, false name
  static const std::vector<SFixtureItem> items = {
      {kSword, 1, "剣\t3\t5\t2\t2\t10\t剣。\tけん"},
      {kShield, 2, "盾\t2\t4\t1\t1\t10\t盾。\tたて"},
      {kArrow, 3, "矢\t0\t10\t0\t1\t10\t矢。\tや"},
      {kRice, 4, "おにぎり\t0\t0\t0\t1\t10\t飯。\tおにぎり"},
      {kRotten, 4, "腐ったおにぎり\t0\t0\t0\t1\t10\t飯。\tくさったおにぎり"},
      {kBurnt, 4, "焼きおにぎり\t0\t0\t0\t1\t10\t飯。\tやきおにぎり"},
      {kPotionA, 5, "回復薬\t0\t0\t0\t1\t10\t薬。\tかいふくやく\t赤い薬"},
      {kPotionB, 5, "毒薬\t0\t0\t0\t2\t10\t薬。\tどくやく\t青い薬"},
      {kPotionC, 5, "眠り薬\t0\t0\t0\t3\t10\t薬。\tねむりやく\t黄色い薬"},
      {kScroll, 6, "識別の巻物\t0\t0\t0\t1\t10\t巻物。\tしきべつのまきもの\tあの巻物"},
      {kStaff, 7, "雷の杖\t3\t6\t0\t1\t10\t杖。\tかみなりのつえ\t木の杖"},
      {kPen, 8, "炎のペン\t2\t5\t部屋\t1\t10\tペン。\tほのおのぺん\t赤いインクのペン"},
      {kStone, 9, "火の石\t0\t6\t0\t1\t10\t石。\tひのいし\t赤い石"},
      {kPot, 10, "保存の壺\t2\t5\t0\t1\t10\t壺。\tほぞんのつぼ\t白い壺"},
      {kDrainPot, 10, "吸水の壺\t2\t5\t0\t1\t10\t壺。\tきゅうすいのつぼ\t青い壺"},
      {kWaterPot, 10, "水の壺\t2\t5\t0\t1\t10\t壺。\tみずのつぼ\t黒い壺"},
      {kMergePot, 10, "合成の壺\t2\t5\t0\t1\t10\t壺。\tごうせいのつぼ\t赤い壺"},
      {kSinglePot, 10, "一つの壺\t0\t0\t0\t1\t10\t壺。\tひとつのつぼ\t黄色い壺"},
      {kCharm, 11, "守りのお守り\t5\t4\t100\t1\t10\tお守り。\tまもりのおまもり\t古いお守り"},
      {kHeart, 12, "心\t0\t0\t0\t1\t10\t心。\tこころ"},
      {kSoul, 13, "魂の壺\t0\t0\t0\t1\t10\t魂。\tたましいのつぼ"},
      {kWing, 14, "翼\t0\t0\t0\t1\t10\t翼。\tつばさ"},
      {kMedal, 15, "大メダル\t0\t20\t0\t1\t10\tメダル。\tだいめだる"},
  };
  return items;
}

// Loads a definitions text (BuildDefinitions) through a folder of its own, gone again once
// they are read: the tests of the folders above the item control build their game state on
// the real one over a few kinds of their own.
inline void LoadDefinitions(CItemDefinitions& definitions, const std::string& text) {
  CSystemTextFolder folder;
  folder.Write("アイテム.txt", text);
  ASSERT_EQ(0, definitions.LoadItemDefinitions(CSystemTextFolder::Path("アイテム.txt")));
}

// Monster records and ability extras the item rules read.
class CFixtureTables : public IDungeonTableServices {
 public:
  std::map<uint16_t, SMonsterFields> monsters;
  std::map<uint16_t, uint32_t> weaponExtras;
  bool GetMonsterRecord(uint16_t id, SMonsterFields& out) const override {
    auto it = monsters.find(id);
    if (it == monsters.end()) return false;
    out = it->second;
    return true;
  }
  bool GetAbility(EAbilityKind kind, uint16_t id, SAbilityFields& out) const override {
    if (kind != EAbilityKind::kWeapon) return false;
    auto it = weaponExtras.find(id);
    if (it == weaponExtras.end()) return false;
    out.extraValue = it->second;
    return true;
  }
};

// The roster with monster names from the fixture's records.
class CNamedRoster : public CCharacterControl {
 public:
  std::function<std::string(uint16_t)> names;
  std::string GetMonsterName(uint16_t type) const override {
    return names ? names(type) : CCharacterControl::GetMonsterName(type);
  }
};

// The fixture's monsters, a slime (40) and a bat (44), and the roster's names from them.
inline void AddFixtureMonsters(CFixtureTables& tables, CNamedRoster& roster) {
  SMonsterFields slime;
  slime.name = S("スライム");
  slime.baseLevel = 4;
  slime.values = {10, 3, 25, 5, 5};
  tables.monsters[40] = slime;
  SMonsterFields bat = slime;
  bat.name = S("コウモリ");
  bat.baseLevel = 2;
  bat.values = {10, 1, 12, 3, 3};
  tables.monsters[44] = bat;
  roster.names = [&tables](uint16_t type) {
    auto it = tables.monsters.find(type);
    return it != tables.monsters.end() ? it->second.name : std::to_string(type);
  };
}

class CItemFactory : public gamefake::FakeFactory {
 public:
  CharacterService CreateCharacterControl() override {
    return CharacterService::Make<CNamedRoster>();
  }
  ItemService CreateItemControl() override { return ItemService::Make(); }
};

class ItemFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Write("アイテム.txt", BuildDefinitions(FixtureItems()));
    ASSERT_EQ(0, defs.LoadItemDefinitions(CSystemTextFolder::Path("アイテム.txt")));
    items().SetDefinitions(&defs);
    items().Reset();
    game.definitions = &tables;
    AddFixtureMonsters(tables, static_cast<CNamedRoster&>(roster()));
    game.bag.fill(0xFFFF);
  }

  CItemControl& items() { return static_cast<CItemControl&>(*game.items); }
  CCharacterControl& roster() { return CharactersOf(game); }
  CMapControl& map() { return *game.map; }
  CMessageWindow& messages() { return game.messages; }
  std::vector<testsupport::SPostedMessage> posted() const { return testsupport::PostedMessages(game.messages); }
  SItem& At(uint16_t index) { return items().GetItem(index); }
  uint16_t Make(uint16_t kind) {
    const uint16_t index = items().CreateItem(game, kind, false);
    EXPECT_NE(index, 0xFFFF) << kind;
    return index;
  }
  std::string Name(uint16_t index) { return items().GetFullName(game, index); }

  CSystemTextFolder folder_;
  CItemDefinitions defs;
  CFixtureTables tables;
  CItemFactory factory;
  SGameResource game{factory};
};

}  // namespace itemtest
