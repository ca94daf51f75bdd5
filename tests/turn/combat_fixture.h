// A floor for melee: the real map, roster and action stacks inside a game state on the
// fake services, a lit room to fight in, monsters placed by slot, and a weapon whose
// abilities (copies per id) and ability values the test chooses. The item fake answers
// the weapon's abilities; the ability values come from the test's weapon value table.
#pragma once

#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "support/fake_game_services.h"
#include "game/game_resource.h"
#include "turn/action_queue.h"
#include "turn/turn_fixture.h"
#include "turn/weapon_values.h"

namespace combatfixture {

class CombatFixture : public ::testing::Test {
 protected:
  static constexpr uint16_t kWeapon = 7;

  void SetUp() override {
    game.definitions = &values;
    roster().ResetForNewFloor(game.saveVersion);  // ids from 1: the heroine's is 0
    t.Fill(2, 2, 30, 20, 5, 1);
    t.PlaceHeroine(10, 10, 6);  // facing right
    t.heroine().maxHp = 500;
    t.heroine().hp = 500;
  }

  CCharacterControl& roster() { return CharactersOf(game); }
  gamefake::FakeItemControl& items() { return gamefake::FakeOf<gamefake::FakeItemControl>(game.items); }

  // A living monster with plenty of HP in the slot at the cell.
  SMonster& AddMonster(int slot, int x, int y, int kind = characters::kKindMonster) {
    SMonster& m = roster().GetSlot(slot);
    m.Reset();
    m.kind = kind;
    m.monsterType = 40;
    m.x = x;
    m.y = y;
    m.hp = 900;
    m.maxHp = 900;
    roster().RegisterSlot(slot);
    return m;
  }

  // Equips the weapon with the abilities (id -> copies).
  void Equip(const std::map<uint16_t, int>& abilities) {
    game.weapon = kWeapon;
    items().pool[kWeapon].kind = 3;
    auto& info = items().itemInfo[kWeapon];
    info.power = 5;
    for (const auto& [id, copies] : abilities) info.abilities[{1, id}] = copies;
  }

  // The entries of a kind waiting on the stack, newest first (the order they run in).
  static std::vector<SActionEntry> Waiting(const CActionQueue& queue, int kind) {
    std::vector<SActionEntry> out;
    const auto& stack = queue.GetStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
      if (it->kind == kind) out.push_back(*it);
    return out;
  }

  turnfixture::CTurnGame t;
  SGameResource& game = t.game;
  CWeaponValues values;
};

}  // namespace combatfixture
