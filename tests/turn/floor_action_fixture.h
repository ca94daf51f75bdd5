// A floor for the actions that move characters, set off traps and fire staves: the real
// map, roster (with the character abilities these actions ask about), item control
// (staves and a few other kinds from a small definitions file), trap and spell-circle
// controls and both action stacks; messages, sounds and records stay fakes. The floor is
// one open room of plain ground (room 0) from (10, 10) to (30, 30) inside hard walls.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/ability_control.h"
#include "support/fake_game_services.h"
#include "game/game_resource.h"
#include "items/item_control.h"
#include "items/item_definitions.h"
#include "items/item_fixture.h"
#include "items/trap_fixture.h"
#include "items/spell_circle_control.h"
#include "items/trap_control.h"
#include "tables/system_fixture_files.h"
#include "characters/roster_fixture.h"
#include "items/item_kinds.h"
#include "turn/turn_fixture.h"
#include "turn/action_queue.h"
#include "support/numbered_name.h"

namespace flooractions {

// Character abilities with a record: no magic, bolts pass, reflect, immovable, healing
// hurts, explodes instead of dying, flies, walks in walls.
inline constexpr uint16_t kNoMagic = 373;
inline constexpr uint16_t kPassThrough = 377;
inline constexpr uint16_t kReflect = 378;
inline constexpr uint16_t kImmovable = 379;
inline constexpr uint16_t kHealHurts = 386;
inline constexpr uint16_t kExplodes = 420;
// The fire whirl skill.
inline constexpr uint16_t kFireWhirl = 416;
// Flying and walking in walls keep a character off a collapsing floor.
inline constexpr uint16_t kFlies = 381;
inline constexpr uint16_t kWalksInWalls = 375;
inline constexpr uint16_t kAbilities[] = {kNoMagic, kPassThrough, kReflect, kImmovable, kHealHurts,
                                          kExplodes, kFireWhirl, kFlies, kWalksInWalls};

// Item kinds of the definitions file.
enum Kind : uint16_t {
  kPotion = 112,
  kFirePotion = 128,
  kIdentifyScroll = 150,
  kPullStaff = 191,
  kKnockStaff = 192,
  kDigStaff = 196,
  kFireStaff = 198,
  kThunderStaff = 201,
  kChangeStaff = 203,
  kCopyStaff = 206,
  kLevelStaff = 208,
  kMonsterStaff = 210,
  kFreezeStaff = 211,
  kCirclePen = 220,
  kStone = 230,
  kPot = 240,
  kHeart = 300,
};
inline constexpr int kStaffPower = 12;

// Trap kinds and the circle that cancels explosions.
inline constexpr uint16_t kExplosionTrap = 339;
inline constexpr uint16_t kNoExplosionCircle = kCirclePen;

inline std::string ItemDefinitions() {
  // name, base (charges), max, power, rank, weight, description, reading, false name
  const std::string power = std::to_string(kStaffPower);
  return itemtest::BuildDefinitions({
      {kPotion, 5, "回復薬\t0\t0\t0\t1\t10\t薬。\tかいふくやく\t赤い薬"},
      {kFirePotion, 5, "炎の薬\t10\t0\t0\t1\t10\t薬。\tほのおのくすり\t橙の薬"},
      {kIdentifyScroll, 6, "識別の巻物\t1\t1\t0\t1\t10\t巻物。\tしきべつのまきもの\tアカの巻物"},
      {kPullStaff, 7, "引き寄せの杖\t3\t6\t0\t1\t10\t杖。\tひきよせのつえ\t黒い杖"},
      {kKnockStaff, 7, "吹き飛ばしの杖\t3\t6\t0\t1\t10\t杖。\tふきとばしのつえ\t白い杖"},
      {kDigStaff, 7, "掘削の杖\t3\t6\t" + power + "\t1\t10\t杖。\tくっさくのつえ\t木の杖"},
      {kFireStaff, 7, "業火の杖\t3\t6\t0\t1\t10\t杖。\tごうかのつえ\t椿の杖"},
      {kThunderStaff, 7, "雷の杖\t3\t6\t" + power + "\t1\t10\t杖。\tかみなりのつえ\t石の杖"},
      {kChangeStaff, 7, "変化の杖\t3\t6\t" + power + "\t1\t10\t杖。\tへんかのつえ\t紙の杖"},
      {kCopyStaff, 7, "複製の杖\t3\t6\t0\t1\t10\t杖。\tふくせいのつえ\t鉄の杖"},
      {kLevelStaff, 7, "退化の杖\t3\t6\t0\t1\t10\t杖。\tたいかのつえ\t金の杖"},
      {kMonsterStaff, 7, "変身の杖\t3\t6\t0\t1\t10\t杖。\tへんしんのつえ\t銅の杖"},
      {kFreezeStaff, 7, "氷の杖\t3\t6\t0\t1\t10\t杖。\tこおりのつえ\t銀の杖"},
      {kCirclePen, 8, "爆発よけのペン\t3\t6\t0\t1\t10\tペン。\tばくはつよけのぺん\t青いインクのペン"},
      {kStone, 9, "火の石\t0\t6\t0\t1\t10\t石。\tひのいし\t赤い石"},
      {kPot, 10, "壺\t2\t5\t0\t1\t10\t壺。\tつぼ\t白い壺"},
      {kHeart, 12, "心\t0\t0\t0\t1\t10\t心。\tこころ"},
  });
}

// The turn fixture's real map, roster, traps, circles and stacks, with the roster reading
// the ability tables and the real item control.
class CFactory : public turnfixture::CFactory {
 public:
  const CAbilityControl* abilities = nullptr;
  CharacterService CreateCharacterControl() override {
    return CharacterService::Make(nullptr, abilities);
  }
  ItemService CreateItemControl() override { return ItemService::Make(); }
};

// The trap fixture's item definitions, and a monster record for type 40.
class CTables : public trapfixture::CDefinitions {
 public:
  bool GetMonsterRecord(uint16_t id, SMonsterFields& out) const override {
    if (id != 40) return false;
    out = SMonsterFields{};
    out.name = "M40";
    return true;
  }
};

struct CFloorGame {
  CSystemTextFolder folder;
  CAbilityControl abilities;
  CItemDefinitions itemDefinitions;
  CTables tables;  // trap names and powers, circle ranges, the monster record
  CFactory factory;
  std::unique_ptr<SGameResource> owned;
  SGameResource* game = nullptr;

  CFloorGame() {
    rosterfixture::WriteAbilityTablesFor(folder, kAbilities);
    EXPECT_EQ(abilities.ReadList(CSystemTextFolder::Path("abilities.txt"),
                                 CSystemTextFolder::Path("skill.txt")),
              0);
    folder.Write("アイテム.txt", ItemDefinitions());
    EXPECT_EQ(itemDefinitions.LoadItemDefinitions(CSystemTextFolder::Path("アイテム.txt")), 0);
    factory.abilities = &abilities;
    owned = std::make_unique<SGameResource>(factory);
    game = owned.get();
    items().SetDefinitions(&itemDefinitions);
    items().Reset();
    game->bag.fill(0xFFFF);
    for (int kind = item_kind::kFirstTrap; kind <= item_kind::kLastTrap; ++kind) {
      SItemDefFields def;
      def.category = 17;
      def.maxValue = 8;
      def.baseValue = 10;
      def.name = testsupport::NumberedName("T", kind);
      tables.defs[static_cast<uint16_t>(kind)] = def;
    }
    SItemDefFields circle;
    circle.category = 18;
    circle.value5 = 3;  // the whole floor
    tables.defs[kNoExplosionCircle] = circle;
    game->definitions = &tables;
    Fill(0, 0, IMapControl::kWidth - 1, IMapControl::kHeight - 1, 1, 255);
    Fill(10, 10, 30, 30, 5, 0);
    SPlayer& h = heroine();
    h.kind = characters::kKindHeroine;
    h.id = 0;
    h.monsterType = 0;
    h.hp = 40;
    h.maxHp = 40;
    PlaceHeroine(12, 28, 0);
  }
  ~CFloorGame() { game->definitions = nullptr; }

  CMapControl& map() { return MapOf(*game); }
  CCharacterControl& roster() { return CharactersOf(*game); }
  CItemControl& items() { return ItemsOf(*game); }
  SPlayer& heroine() { return roster().GetPlayer(); }
  CActionQueue& consequences() { return ConsequenceQueueOf(*game); }
  CActionQueue& turnQueue() { return TurnQueueOf(*game); }
  CMessageWindow& messages() { return game->messages; }
  std::vector<testsupport::SPostedMessage> posted() const { return testsupport::PostedMessages(game->messages); }

  void Fill(int x0, int y0, int x1, int y1, uint8_t terrain, uint8_t room) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        map().GetCell(x, y).terrain = terrain;
        map().GetCell(x, y).room = room;
      }
  }
  void PlaceHeroine(int x, int y, int facing) {
    heroine().x = x;
    heroine().y = y;
    heroine().SetDirection(facing);
  }
  // A living monster of type 40 in the slot.
  SMonster& AddMonster(int slot, int x, int y, int hp = 30) {
    SMonster& m = roster().GetSlot(slot);
    m.Reset();
    m.kind = characters::kKindMonster;
    m.monsterType = 40;
    m.id = static_cast<uint16_t>(100 + slot);
    m.maxHp = 99;
    m.hp = hp;
    m.x = x;
    m.y = y;
    roster().RegisterSlot(slot);
    return m;
  }
  void GiveAbility(SCharacter& c, uint16_t id) {
    for (uint16_t& slot : c.abilities)
      if (slot == 0xFFFF) {
        slot = id;
        return;
      }
  }
  // An item of the kind lying on the cell; its index.
  uint16_t PutItem(uint16_t kind, int x, int y) {
    const uint16_t index = items().CreateItem(*game, kind, false);
    EXPECT_NE(index, 0xFFFF);
    map().SetObject(x, y, IMapControl::kObjectItem, index, true);
    return index;
  }
  uint16_t BagItem(uint16_t kind) {
    const uint16_t index = items().CreateItem(*game, kind, false);
    EXPECT_NE(index, 0xFFFF);
    EXPECT_EQ(game->AddToBag(index), 0);
    return index;
  }

  // Runs the stacks as the dungeon scene does (the consequence stack first, the turn stack
  // only in a pass in which it was idle) until both are idle; nothing draws, so motions
  // and effects end with their frame. The number of passes, -1 when they never ended.
  int RunStacks(int limit = 1000) {
    for (int pass = 1; pass <= limit; ++pass) {
      if (consequences().Update(*game) == 0) turnQueue().Update(*game);
      game->effectList1.clear();
      game->effectList2.clear();
      if (consequences().IsIdle() && turnQueue().IsIdle()) return pass;
    }
    return -1;
  }
  // Runs only the turn stack until it is idle, leaving what it pushed on the consequence
  // stack to be read; the number of calls.
  int RunTurnStackOnly(int limit = 200) {
    for (int call = 1; call <= limit; ++call)
      if (turnQueue().Update(*game) == 0) return call;
    return -1;
  }
};

}  // namespace flooractions
