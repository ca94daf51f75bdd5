// A game state over the shipped system data (real items, monsters and abilities) on a
// hand-made floor: an open room of walkable ground with walls around it, the heroine in
// it and monsters placed by the test. The action stacks run as the dungeon scene runs
// them: the consequence stack first, the turn stack only when it is idle.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/game_resource.h"
#include "game/message_window.h"
#include "items/item_control.h"
#include "platform/sjis.h"
#include "records/game_service_factory.h"
#include "shell/file.h"
#include "tools/system_game.h"
#include "turn/action_queue.h"

namespace flighttest {

class FlightFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    CFile::SetBaseFolder(std::string(VELMIRA_GAME_DIR) + "/");
    ASSERT_EQ(StartGameOnSystemData(system_, factory_, game_, definitions_), 0);
    // A run as the base starts one, on its first floor.
    game_->SetupRun(SJ("初心の迷宮"), 1234, 5);
    game_->SetupNewRunPlayer();
    game_->BeginFloor();
    game_->floor = 1;
    game_->subFloor = 0;
    game_->dungeonData.LoadFloor(*game_, "");
    game_->characters->ResetForNewFloor(game_->saveVersion);
    game_->items->LeaveFloor(*game_);
    game_->bag.fill(0xFFFF);
    map().Clear();
    // Walls everywhere, one open room of ground from (5, 5) to (30, 20).
    for (int y = 0; y < IMapControl::kHeight; ++y)
      for (int x = 0; x < IMapControl::kWidth; ++x) map().GetCell(x, y).terrain = 1;
    Fill(5, 5, 30, 20, 6, 1);
    SPlayer& h = heroine();
    h.x = 10;
    h.y = 10;
    h.SetDirection(6);
    h.hp = std::max(h.hp, 100);
    h.maxHp = std::max(h.maxHp, 100.0);
  }

  SGameResource& game() { return *game_; }
  CMapControl& map() { return MapOf(*game_); }
  CCharacterControl& roster() { return CharactersOf(*game_); }
  CItemControl& items() { return ItemsOf(*game_); }
  SPlayer& heroine() { return roster().GetPlayer(); }
  CActionQueue& turnQueue() { return TurnQueueOf(*game_); }
  CActionQueue& consequences() { return ConsequenceQueueOf(*game_); }

  void Fill(int x0, int y0, int x1, int y1, uint8_t terrain, uint8_t room) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        map().GetCell(x, y).terrain = terrain;
        map().GetCell(x, y).room = room;
      }
  }

  // The first ordinary monster type with a record.
  int SomeMonsterType() {
    for (int type = 24; type < roster().GetMonsterTypeCount(); ++type)
      if (!roster().GetMonsterRecord(type).name.empty()) return type;
    return -1;
  }
  // A living monster in the slot at the cell, with `hp` HP and no held item.
  SMonster& AddMonster(int slot, int x, int y, int hp = 50) {
    SMonster& m = roster().GetSlot(slot);
    m.Reset();
    m.kind = characters::kKindMonster;
    m.monsterType = SomeMonsterType();
    m.LoadBaseStats();
    m.x = x;
    m.y = y;
    m.hp = hp;
    m.maxHp = hp;
    m.heldItem = 0xFFFF;
    m.sleepDepth = 0;
    roster().RegisterSlot(slot);
    return m;
  }
  // Teaches the monster a character ability, with room enough to carry it.
  void GiveAbility(SMonster& m, uint16_t id) {
    for (uint16_t& slot : m.abilities)
      if (slot == 0xFFFF) {
        slot = id;
        break;
      }
    m.magic = 999;
    ASSERT_GT(m.CountAbilityUnsealed(id), 0) << id;
  }
  uint16_t Make(uint16_t kind) {
    const uint16_t index = items().CreateItem(*game_, kind, false);
    EXPECT_NE(index, 0xFFFF) << kind;
    return index;
  }
  // The first item kind of the category in the shipped definitions.
  uint16_t KindOf(int category) {
    for (uint16_t kind = 2; kind < 360; ++kind)
      if (items().GetItemDef(kind).category == category) return kind;
    return 0xFFFF;
  }
  // The item lying on the cell (0xFFFF none).
  uint16_t ItemAt(int x, int y) {
    const SMapCell& cell = map().GetCell(x, y);
    return cell.object == IMapControl::kObjectItem ? cell.objectValue : 0xFFFF;
  }
  // Every cell holding the item as its floor object.
  int CountCellsHolding(uint16_t item) {
    int n = 0;
    for (int y = 0; y < IMapControl::kHeight; ++y)
      for (int x = 0; x < IMapControl::kWidth; ++x) n += ItemAt(x, y) == item;
    return n;
  }
  // Runs the stacks the way the dungeon scene's passes do until both are idle; the
  // number of frames.
  int RunStacks(int limit = 200) {
    int frames = 0;
    while ((!consequences().IsIdle() || !turnQueue().IsIdle()) && frames < limit) {
      for (int pass = 0; pass < 50; ++pass) {
        if (consequences().Update(*game_) != 0) break;
        if (!consequences().IsIdle()) continue;
        if (turnQueue().Update(*game_) != 0) break;
        if (consequences().IsIdle() && turnQueue().IsIdle()) break;
      }
      ++frames;
    }
    return frames;
  }
  int HistoryCount(const char* utf8) {
    int n = 0;
    for (const std::string& line : game_->messages.History()) n += line.find(sjis::FromUtf8(utf8)) != std::string::npos;
    return n;
  }

  SSystemData system_;
  std::shared_ptr<CGameServiceFactory> factory_;
  std::unique_ptr<SGameResource> game_;
  std::unique_ptr<CSystemDefinitionServices> definitions_;
};

}  // namespace flighttest
