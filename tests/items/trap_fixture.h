// A game state on the fake services with the real floor map, trap control and spell
// circle control, and item definitions a test fills in: the traps' names and maximum uses
// and the pens' ranges. The action stacks stay fakes, so a test reads the entries pushed.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "support/fake_game_services.h"
#include "game/game_resource.h"
#include "items/item_kinds.h"
#include "items/spell_circle_control.h"
#include "items/trap_control.h"
#include "platform/sjis.h"
#include "support/numbered_name.h"
#include "tables/no_id.h"
#include "turn/action_queue.h"

namespace trapfixture {

class CDefinitions : public IDungeonTableServices {
 public:
  std::map<uint16_t, SItemDefFields> defs;
  bool GetItemDef(uint16_t kind, bool, SItemDefFields& out) const override {
    auto it = defs.find(kind);
    out = it != defs.end() ? it->second : SItemDefFields{};
    return it != defs.end();
  }
};

class CFactory : public gamefake::FakeFactory {
 public:
  CharacterService CreateCharacterControl() override { return CharacterService::Make(); }
  ItemService CreateItemControl() override { return ItemService::Make(); }
};

struct CTrapGame {
  CFactory factory;
  SGameResource game{factory};
  CDefinitions definitions;

  CTrapGame() {
    game.definitions = &definitions;
    for (int kind = item_kind::kFirstTrap; kind <= item_kind::kLastTrap; ++kind) {
      SItemDefFields def;
      def.category = 17;
      def.maxValue = 8;
      def.name = testsupport::NumberedName("T", kind);
      definitions.defs[static_cast<uint16_t>(kind)] = def;
    }
    // A plain room floor 10..30 x 10..30 (room 0), the heroine far away by default.
    for (int x = 10; x <= 30; ++x)
      for (int y = 10; y <= 30; ++y) {
        map().GetCell(x, y).terrain = 5;
        map().GetCell(x, y).room = 0;
      }
    player().kind = 1;
    player().monsterType = kNoId;
    player().x = 50;
    player().y = 40;
  }
  ~CTrapGame() { game.definitions = nullptr; }

  CMapControl& map() { return MapOf(game); }
  CTrapControl& traps() { return TrapsOf(game); }
  CSpellCircleControl& circles() { return SpellCirclesOf(game); }
  CCharacterControl& roster() { return CharactersOf(game); }
  SPlayer& player() { return roster().GetPlayer(); }
  CMessageWindow& messages() { return game.messages; }
  std::vector<testsupport::SPostedMessage> posted() const { return testsupport::PostedMessages(game.messages); }
  gamefake::FakeSound& sound() { return gamefake::FakeOf<gamefake::FakeSound>(game.sound); }
  CActionQueue& turnStack() { return *game.turnStack; }
  CActionQueue& consequences() { return *game.consequenceStack; }
  // A monster in roster slot `slot` standing on the cell.
  SMonster& MonsterAt(int slot, int x, int y) {
    SMonster& m = roster().GetSlot(slot);
    m.kind = 3;
    m.monsterType = 40;
    m.hp = 20;
    m.x = x;
    m.y = y;
    roster().RegisterSlot(slot);
    return m;
  }
  // The heroine on the cell (near the heroine every message is posted).
  void PlayerAt(int x, int y) {
    player().x = x;
    player().y = y;
  }
};

}  // namespace trapfixture
