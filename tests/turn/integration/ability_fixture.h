// A game state over the shipped system data (item definitions, ability tables, monster
// records) with the real map, roster, item control and action stacks; messages, sounds and
// spell circles stay fakes a test reads and sets. Abilities are given to characters as
// learned copies, so a test chooses the count n of each.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "support/fake_game_services.h"
#include "game/game_resource.h"
#include "items/item_control.h"
#include "items/system_data_loader.h"
#include "items/system_definition_services.h"
#include "platform/sjis.h"
#include "shell/file.h"
#include "tables/no_id.h"
#include "turn/ability_table.h"
#include "turn/action_queue.h"

namespace abilitytest {

class CFactory : public gamefake::FakeFactory {
 public:
  SSystemData* system = nullptr;
  CharacterService CreateCharacterControl() override {
    return CharacterService::Make(&system->monsters, &system->abilities);
  }
  ItemService CreateItemControl() override {
    ItemService items = ItemService::Make();
    items->SetDefinitions(&system->items);
    items->SetAbilities(&system->abilities);
    return items;
  }
};

// The shipped data, read once for every test of the program.
inline SSystemData& SystemData() {
  static SSystemData* data = [] {
    CFile::SetBaseFolder(std::string(VELMIRA_GAME_DIR) + "/");
    auto* d = new SSystemData;
    EXPECT_EQ(LoadSystemData(*d), 0);
    return d;
  }();
  return *data;
}

struct SAbilityGame {
  CFactory factory;
  std::unique_ptr<SGameResource> game;
  std::unique_ptr<CSystemDefinitionServices> definitions;

  SAbilityGame() {
    factory.system = &SystemData();
    game = std::make_unique<SGameResource>(factory);
    definitions = std::make_unique<CSystemDefinitionServices>(SystemData());
    game->definitions = definitions.get();
    game->dungeonName = SJ("初心の迷宮");
    game->rand.SetSeed(1234);
    // An open room of floor tiles over the whole play area, walls round the edge.
    Fill(0, 0, IMapControl::kWidth - 1, IMapControl::kHeight - 1, 1, 255);
    Fill(1, 1, 40, 30, 6, 1);
    SPlayer& h = heroine();
    h.x = 10;
    h.y = 10;
    h.direction = 6;
    h.hp = 500;
    h.maxHp = 500;
  }

  CCharacterControl& roster() { return CharactersOf(*game); }
  CMapControl& map() { return MapOf(*game); }
  CItemControl& items() { return ItemsOf(*game); }
  SPlayer& heroine() { return roster().GetPlayer(); }
  CActionQueue& turnQueue() { return TurnQueueOf(*game); }
  CActionQueue& consequences() { return ConsequenceQueueOf(*game); }
  CMessageWindow& messages() { return game->messages; }
  std::vector<testsupport::SPostedMessage> posted() const { return testsupport::PostedMessages(game->messages); }
  gamefake::FakeSound& sound() { return gamefake::FakeOf<gamefake::FakeSound>(game->sound); }
  CSpellCircleControl& circles() { return *game->spellCircles; }
  // A circle of the pen kind over the whole floor covers everyone (CoverFloorWithCircle).
  void CoverWithCircle(int kind) { gamefake::CoverFloorWithCircle(*game, kind); }

  void Fill(int x0, int y0, int x1, int y1, uint8_t terrain, uint8_t room) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        map().GetCell(x, y).terrain = terrain;
        map().GetCell(x, y).room = room;
      }
  }

  // An ordinary monster type with a record.
  int SomeMonsterType() {
    for (int type = 24; type < roster().GetMonsterTypeCount(); ++type)
      if (!roster().GetMonsterRecord(type).name.empty()) return type;
    return 24;
  }

  // A living monster at the cell with `count` learned copies of the ability (and plenty of
  // HP, so that damage is read off its HP).
  SMonster& AddMonster(int slot, int x, int y, uint16_t ability = 0xFFFF, int count = 0) {
    SMonster& m = roster().GetSlot(slot);
    m.Reset();
    m.kind = characters::kKindMonster;
    m.monsterType = SomeMonsterType();
    m.id = static_cast<uint16_t>(100 + slot);
    m.x = x;
    m.y = y;
    m.hp = 1000;
    m.maxHp = 1000;
    m.magic = 99;
    m.heldItem = 0xFFFF;
    for (int i = 0; i < count && i < 10; ++i) m.abilities[static_cast<size_t>(i)] = ability;
    roster().RegisterSlot(slot);
    return m;
  }

  // Runs the ability's handler for one frame with a kind-14 entry of user A and target B.
  int Run(int id, int frame, SCharacter& user, SCharacter* target) {
    CActionQueue& queue = turnQueue();
    queue.SetFrame(frame);
    user.SetChosenSkill(static_cast<uint16_t>(id));
    AbilityHandler handler = AbilityHandlers().Find(id);
    EXPECT_NE(handler, nullptr) << id;
    if (handler == nullptr) return 0;
    return handler(queue, *game, user, target);
  }
  // Starts a skill entry for the user and target slots (0xFFFF the heroine).
  void Begin(int userSlot, int targetSlot) {
    SActionEntry entry;
    entry.kind = 14;
    entry.A = userSlot;
    entry.B = targetSlot;
    turnQueue().Current() = entry;
  }
  // Runs frames from 0 until the handler finishes or `limit` frames ran, as the skill
  // action calls it: the target is looked up from B on every frame. The calls made.
  int RunAll(int id, int userSlot, int targetSlot, int limit = 400) {
    Begin(userSlot, targetSlot);
    CActionQueue& queue = turnQueue();
    for (int calls = 1, frame = 0; calls <= limit; ++calls, ++frame) {
      SCharacter& user = roster().GetRecord(userSlot == 0xFFFF ? -1 : userSlot);
      const int b = queue.Current().B;
      SCharacter* target = b == -1 ? nullptr : &roster().GetRecord(b == 0xFFFF ? -1 : b);
      queue.SetFrame(frame);
      user.SetChosenSkill(static_cast<uint16_t>(id));
      if (AbilityHandlers().Find(id)(queue, *game, user, target) == 0) return calls;
      frame = queue.GetFrame();
    }
    return limit;
  }

  // A new item of the kind in the first free bag slot.
  uint16_t PutInBag(uint16_t kind) {
    const uint16_t item = items().CreateItem(*game, kind, false);
    EXPECT_NE(item, kNoId);
    EXPECT_EQ(game->AddToBag(item), 0);
    return item;
  }

  // The entries waiting on a queue, oldest first.
  static std::vector<SActionEntry> Waiting(CActionQueue& queue) { return queue.GetStack(); }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const auto& m : posted()) out.push_back(m.text);
    return out;
  }
  bool Posted(const char* utf8) {
    for (const auto& m : posted())
      if (m.text.find(SJ(utf8)) != std::string::npos) return true;
    return false;
  }
};

}  // namespace abilitytest
