// A floor for melee: the real map, roster, item control and action stacks inside a game
// state on the fake services, a lit room to fight in, monsters placed by slot, and a weapon
// whose abilities (copies per id) and ability values the test chooses. The weapon is a
// sword of power 5 whose slots hold the abilities; the ability values come from the test's
// weapon value table.
#pragma once

#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "support/fake_game_services.h"
#include "game/game_resource.h"
#include "items/item_control.h"
#include "items/item_definitions.h"
#include "turn/action_queue.h"
#include "turn/turn_fixture.h"
#include "turn/weapon_values.h"

namespace combatfixture {

class CombatFixture : public ::testing::Test {
 protected:
  static constexpr uint16_t kWeapon = 7;

  void SetUp() override {
    itemtest::LoadDefinitions(
        weapons, itemtest::BuildDefinitions({{itemtest::kSword, 1, "剣\t3\t5\t5\t2\t10\t剣。\tけん"}}));
    ItemsOf(game).SetDefinitions(&weapons);
    game.definitions = &values;
    roster().ResetForNewFloor(game.saveVersion);  // ids from 1: the heroine's is 0
    t.Fill(2, 2, 30, 20, 5, 1);
    t.PlaceHeroine(10, 10, 6);  // facing right
    t.heroine().maxHp = 500;
    t.heroine().hp = 500;
  }

  CCharacterControl& roster() { return CharactersOf(game); }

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

  // Equips the weapon, plus 0, with the abilities (id -> copies) in its slots.
  void Equip(const std::map<uint16_t, int>& abilities) {
    game.weapon = kWeapon;
    SItem& weapon = ItemsOf(game).GetItem(kWeapon);
    ASSERT_EQ(weapon.InitKind(itemtest::kSword, ItemsOf(game).GetItemDef(itemtest::kSword)), 0);
    weapon.value = 0;
    size_t slot = 0;
    for (const auto& [id, copies] : abilities)
      for (int copy = 0; copy < copies; ++copy) weapon.slots.at(slot++) = id;
  }
  // The weapon's record is free again (its abilities gone with it).
  void ClearWeapon() { ItemsOf(game).GetItem(kWeapon).Clear(); }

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
  CItemDefinitions weapons;
  CWeaponValues values;
};

}  // namespace combatfixture
