// A game state for the item-use actions: the real floor map, roster, item control, trap
// and spell circle controls and action stacks over a small item definitions file whose
// kinds sit at the numbers the food, potion and scroll effects name; the message window,
// sounds and records stay fakes a test reads.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/ability_control.h"
#include "support/fake_game_services.h"
#include "game/game_resource.h"
#include "items/item_control.h"
#include "items/item_definitions.h"
#include "items/item_fixture.h"
#include "items/spell_circle_control.h"
#include "items/trap_control.h"
#include "platform/sjis.h"
#include "tables/system_fixture_files.h"
#include "turn/action_queue.h"

namespace itemusetest {

enum Kind : uint16_t {
  kSword = 3, kShield = 5, kRice = 106, kBigFood = 107, kSixFood = 109, kHealFood = 110,
  kBreathPotion = 128, kMaxHpPotion = 129, kBonusPotion = 136, kIdentifyScroll = 150,
  kTrapScroll = 151, kGatherScroll = 154, kFreezeScroll = 155, kUncurseScroll = 157, kEraseScroll = 161,
  kLevelScroll = 163, kScatterScroll = 165, kDryScroll = 170, kThunderScroll = 171, kWeaponScroll = 172,
  kPlatingScroll = 174, kHouseScroll = 175, kCopyScroll = 180, kCleanScroll = 182, kStaff = 190,
  kPot = 200,
};

// name, base, max, power of each kind; the rest of the line is filled in.
inline std::vector<itemtest::SFixtureItem> Definitions() {
  struct SRow {
    uint16_t kind;
    int category;
    const char* name;
    int base, max, power;
  };
  static const SRow rows[] = {
      {kSword, 1, "剣", 0, 5, 2},
      {kShield, 2, "盾", 0, 5, 1},
      {kRice, 4, "おにぎり", 50, 5, 0},
      {kBigFood, 4, "大きな実", 10, 10, 0},
      {kSixFood, 4, "六味の実", 5, 0, 0},
      {kHealFood, 4, "薬草の実", 5, 0, 50},
      {kBreathPotion, 5, "火炎の薬", 10, 0, 0},
      {kMaxHpPotion, 5, "命の薬", 5, 0, 0},
      {kBonusPotion, 5, "成長の薬", 0, 0, 0},
      {kIdentifyScroll, 6, "識別の巻物", 0, 0, 0},
      {kTrapScroll, 6, "罠の巻物", 0, 0, 0},
      {kGatherScroll, 6, "招集の巻物", 0, 0, 0},
      {kFreezeScroll, 6, "氷結の巻物", 0, 0, 0},
      {kUncurseScroll, 6, "解呪の巻物", 0, 0, 0},
      {kEraseScroll, 6, "消去の巻物", 0, 0, 0},
      {kLevelScroll, 6, "成長の巻物", 0, 0, 0},
      {kScatterScroll, 6, "大風の巻物", 0, 0, 0},
      {kDryScroll, 6, "日照りの巻物", 0, 0, 0},
      {kThunderScroll, 6, "雷の巻物", 20, 0, 0},
      {kWeaponScroll, 6, "剣強化の巻物", 1, 0, 0},
      {kPlatingScroll, 6, "メッキの巻物", 0, 0, 0},
      {kHouseScroll, 6, "集いの巻物", 0, 0, 0},
      {kCopyScroll, 6, "転写の巻物", 0, 0, 0},
      {kCleanScroll, 6, "掃除の巻物", 0, 0, 0},
      {kStaff, 7, "杖", 3, 6, 0},
      {kPot, 10, "保存の壺", 2, 5, 0},
  };
  std::vector<itemtest::SFixtureItem> items;
  for (const SRow& r : rows) {
    std::string cells = std::string(r.name) + "\t" + std::to_string(r.base) + "\t" + std::to_string(r.max) + "\t" +
                        std::to_string(r.power) + "\t1\t10\t説明。\tよみ";
    if (r.category >= 5) cells += std::string("\t") + "偽の" + r.name;
    items.push_back({r.kind, r.category, cells});
  }
  return items;
}

// The character abilities the scroll effects test for: passing scrolls by (373), floating
// on water (380), fire and ice natures (382, 383), freezing (385), healing reversed (386).
inline std::unique_ptr<CAbilityControl> LoadAbilities(const CSystemTextFolder& folder) {
  std::string skills = "QRPX2\n";
  for (int id = 371; id <= 460; ++id) skills += "sk" + std::to_string(id) + "\tx\n";
  folder.Write("skill.txt", skills);
  std::string table = "QRPX2\n@\n@\n";
  char mark = 'A';
  for (int id : {373, 380, 382, 383, 385, 386})
    table += "sk" + std::to_string(id) + "\t" + std::string(1, mark++) + "\t0\t3\t50\t0\tt\n";
  folder.Write("abilities.txt", table);
  auto abilities = std::make_unique<CAbilityControl>();
  EXPECT_EQ(abilities->ReadList(CSystemTextFolder::Path("abilities.txt"), CSystemTextFolder::Path("skill.txt")), 0);
  return abilities;
}

class CFactory : public gamefake::FakeFactory {
 public:
  explicit CFactory(const CAbilityControl* abilities = nullptr) : abilities_(abilities) {}
  CharacterService CreateCharacterControl() override {
    return CharacterService::Make(nullptr, abilities_);
  }
  ItemService CreateItemControl() override { return ItemService::Make(); }

 private:
  const CAbilityControl* abilities_;
};

class ItemUseFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Write("アイテム.txt", itemtest::BuildDefinitions(Definitions()));
    ASSERT_EQ(0, defs.LoadItemDefinitions(CSystemTextFolder::Path("アイテム.txt")));
    items().SetDefinitions(&defs);
    items().Reset();
    game.bag.fill(0xFFFF);
    game.dungeonData.floor.maxFullnessLimit = 200;
    // A room 0 from (5, 4) to (20, 15), and a corridor row out of it.
    Fill(5, 4, 20, 15, 7, 0);
    Fill(21, 10, 30, 10, 7, 255);
    SPlayer& h = heroine();
    h.x = 10;
    h.y = 10;
    h.monsterType = 0;  // her own family's first form
    h.hp = 30;
    h.maxHp = 30;
    h.fullness = 50;
    h.maxFullness = 100;
  }

  CItemControl& items() { return ItemsOf(game); }
  CCharacterControl& roster() { return CharactersOf(game); }
  CMapControl& map() { return MapOf(game); }
  SPlayer& heroine() { return roster().GetPlayer(); }
  CMessageWindow& messages() { return game.messages; }
  std::vector<testsupport::SPostedMessage> posted() const { return testsupport::PostedMessages(game.messages); }
  gamefake::FakeSound& sound() { return gamefake::FakeOf<gamefake::FakeSound>(game.sound); }
  CActionLog& log() { return *game.actionLog; }
  // The commands the floor's log holds, written and waiting, in their order.
  std::vector<SActionRecord> Logged() const { return testsupport::LoggedActions(*game.actionLog); }
  CActionQueue& turnQueue() { return TurnQueueOf(game); }
  CActionQueue& consequences() { return ConsequenceQueueOf(game); }

  void Fill(int x0, int y0, int x1, int y1, uint8_t terrain, uint8_t room) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        map().GetCell(x, y).terrain = terrain;
        map().GetCell(x, y).room = room;
      }
  }
  // A new item of the kind in the next bag slot.
  uint16_t Bagged(uint16_t kind) {
    const uint16_t index = items().CreateItem(game, kind, false);
    EXPECT_NE(index, 0xFFFF) << kind;
    for (uint16_t& slot : game.bag)
      if (slot == 0xFFFF) {
        slot = index;
        break;
      }
    return index;
  }
  // A monster (kind 3) of type 40 in the slot at the cell; `ability` is learned (0xFFFF
  // none).
  SMonster& Monster(int slot, int x, int y, uint16_t ability = 0xFFFF) {
    SMonster& m = roster().GetSlot(slot);
    m.abilities[0] = ability;
    m.kind = 3;
    m.monsterType = 40;
    m.x = x;
    m.y = y;
    m.hp = 20;
    m.maxHp = 20;
    roster().RegisterSlot(slot);
    return m;
  }
  bool InBag(uint16_t index) const {
    for (uint16_t slot : game.bag)
      if (slot == index) return true;
    return false;
  }
  // Queues the use of the item (on the target) and runs the turn queue until it is idle;
  // the number of frames it took.
  int Use(uint16_t item, uint16_t target = 0xFFFF) {
    EXPECT_EQ(turnQueue().PushUseItem(item, target, game), 0);
    int frames = 1;
    while (turnQueue().Update(game) != 0 && frames < 100) ++frames;
    return frames;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& p : posted()) out.push_back(p.text);
    return out;
  }
  bool Posted(const char* utf8) const {
    for (const std::string& t : Texts())
      if (t.find(SJ(utf8)) != std::string::npos) return true;
    return false;
  }
  bool Played(int n) {
    for (int e : sound().effects)
      if (e == n) return true;
    return false;
  }

  CSystemTextFolder folder_;
  std::unique_ptr<CAbilityControl> abilities_ = LoadAbilities(folder_);
  CItemDefinitions defs;
  CFactory factory{abilities_.get()};
  SGameResource game{factory};
};

}  // namespace itemusetest
