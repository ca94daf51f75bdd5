// A game state for the special skills: the real map, roster (with ability tables that
// know the abilities the skills count, stacking up to five copies), item control (over the
// item fixture's definitions unless a test loads others) and action stacks; the messages
// and sounds are fakes a test sets up and reads, and the battle services a fake whose
// playing track a test chooses.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/ability_control.h"
#include "support/battle_fakes.h"
#include "support/fake_game_services.h"
#include "game/game_resource.h"
#include "items/item_control.h"
#include "items/item_definitions.h"
#include "items/item_fixture.h"
#include "platform/sjis.h"
#include "tables/system_fixture_files.h"
#include "turn/action_queue.h"
#include "turn/skill_action.h"

namespace skillfixture {

inline std::string S(const char* utf8) { return sjis::FromUtf8(utf8); }

// Character abilities with records in the fixture's tables.
inline constexpr uint16_t kKnownAbilities[] = {373, 381, 386, 397, 398, 399, 400, 403, 404,
                                               405, 406, 412, 413, 427, 440, 441};

class CFactory : public gamefake::FakeFactory {
 public:
  const CAbilityControl* abilities = nullptr;
  CharacterService CreateCharacterControl() override {
    return CharacterService::Make(nullptr, abilities);
  }
  ItemService CreateItemControl() override { return ItemService::Make(); }
};

// Ability values (the value column) by id; the battle fakes' track is settable.
class CDefinitions : public IDungeonTableServices {
 public:
  std::map<uint16_t, int16_t> values;
  bool GetAbility(EAbilityKind kind, uint16_t id, SAbilityFields& out) const override {
    auto it = values.find(id);
    if (kind != EAbilityKind::kCharacter || it == values.end()) return false;
    out = SAbilityFields();
    out.value = it->second;
    return true;
  }
};

class CBattleServices : public battlefake::CFakeBattleServices {
 public:
  int track = 5;
  int GetFloorMusic() const override { return track; }
};

struct CSkillGame {
  CSystemTextFolder folder;
  CAbilityControl abilities;
  CFactory factory;
  CDefinitions definitions;
  CBattleServices services;
  std::unique_ptr<SGameResource> owned;

  // The item control's definitions.
  CItemDefinitions itemDefinitions;

  CSkillGame() {
    std::string skills = "QRPX2\n";
    for (int id = 371; id <= 520; ++id) skills += "sk" + std::to_string(id) + "\tx\n";
    folder.Write("skill.txt", skills);
    // The weapon and shield tables know the two temporary enhancements.
    std::string records = "QRPX2\nsk488\tW\t0\t5\t50\t0\tt\n@\nsk489\tS\t0\t5\t50\t0\tt\n@\n";
    char mark = 'A';
    for (uint16_t id : kKnownAbilities)
      records += "sk" + std::to_string(id) + "\t" + std::string(1, mark++) + "\t0\t5\t50\t0\tt\n";
    folder.Write("abilities.txt", records);
    abilities.ReadList(CSystemTextFolder::Path("abilities.txt"), CSystemTextFolder::Path("skill.txt"));
    factory.abilities = &abilities;
    owned = std::make_unique<SGameResource>(factory);
    game().definitions = &definitions;
    game().battleServices = &services;
    roster().ResetForNewFloor(100);
    // One room 10..40 x 10..30 (room 0) with the heroine in it.
    Fill(10, 10, 40, 30, 6, 0);
    heroine().x = 20;
    heroine().y = 20;
    heroine().SetDirection(6);
    heroine().hp = 50;
    heroine().maxHp = 50;
    game().bag.fill(0xFFFF);
    // The item fixture's kinds, without the ability tables: an item's abilities are the
    // copies in its slots.
    itemtest::LoadDefinitions(itemDefinitions, itemtest::BuildDefinitions(itemtest::FixtureItems()));
    ItemsOf(game()).SetDefinitions(&itemDefinitions);
  }
  // Loads other definitions (see tests/items/item_fixture.h) into the item control, with
  // the ability tables.
  void LoadItems(const std::string& definitions) {
    folder.Write("アイテム.txt", definitions);
    itemDefinitions.LoadItemDefinitions(CSystemTextFolder::Path("アイテム.txt"));
    ItemsOf(game()).SetDefinitions(&itemDefinitions);
    ItemsOf(game()).SetAbilities(&abilities);
    ItemsOf(game()).Reset();
  }
  ~CSkillGame() {
    game().definitions = nullptr;
    game().battleServices = nullptr;
  }

  SGameResource& game() { return *owned; }
  CCharacterControl& roster() { return CharactersOf(game()); }
  SPlayer& heroine() { return roster().GetPlayer(); }
  CMapControl& map() { return MapOf(game()); }
  CActionQueue& turn() { return TurnQueueOf(game()); }
  CActionQueue& consequences() { return ConsequenceQueueOf(game()); }
  CMessageWindow& messages() { return game().messages; }
  std::vector<testsupport::SPostedMessage> posted() const { return testsupport::PostedMessages(owned->messages); }
  gamefake::FakeSound& sound() { return gamefake::FakeOf<gamefake::FakeSound>(game().sound); }
  CItemControl& items() { return ItemsOf(game()); }
  CSpellCircleControl& circles() { return *game().spellCircles; }
  // A circle of the pen kind over the whole floor covers everyone (CoverFloorWithCircle).
  void CoverWithCircle(int kind) { gamefake::CoverFloorWithCircle(game(), kind); }

  void Fill(int x0, int y0, int x1, int y1, uint8_t terrain, uint8_t room) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        map().GetCell(x, y).terrain = terrain;
        map().GetCell(x, y).room = room;
      }
  }
  // A living monster of type 40 in the slot at the cell, with `copies` of the ability.
  SMonster& AddMonster(int slot, int x, int y, uint16_t ability = 0xFFFF, int copies = 0) {
    SMonster& m = roster().GetSlot(slot);
    m.Reset();
    m.kind = 3;
    m.monsterType = 40;
    m.hp = 30;
    m.maxHp = 30;
    m.x = x;
    m.y = y;
    m.SetDirection(2);
    for (int i = 0; i < copies; ++i) m.abilities[static_cast<size_t>(i)] = ability;
    m.chosenSkill = ability;
    roster().RegisterSlot(slot);
    return m;
  }
  // A new item of the kind, which the definitions put in the category, with the value.
  uint16_t AddItem(uint16_t kind, uint8_t category, int value) {
    const uint16_t index = items().CreateItem(game(), kind);
    EXPECT_EQ(items().GetCategory(index), category) << kind;
    items().SetValue(index, value);
    return index;
  }
  bool Posted(const std::string& utf8) {
    const std::string text = S(utf8.c_str());
    for (const auto& m : posted())
      if (m.text.find(text) != std::string::npos) return true;
    return false;
  }
  bool Played(int se) {
    for (int e : sound().effects)
      if (e == se) return true;
    return false;
  }
  // Makes a kind-14 entry of the character (a slot, 0xFFFF the heroine) the running entry
  // of the turn stack at frame 0, with the heroine's chosen value when given.
  void Begin(int slot, uint16_t chosen = 0xFFFF) {
    SActionEntry entry;
    entry.kind = IActionQueue::kSkill;
    entry.A = slot;
    if (chosen != 0xFFFF) entry.targets.push_back({-1, -1, chosen});
    turn().Current() = entry;
    turn().SetFrame(0);
  }
  // One call of the skill handler as the queue makes it: the result, the frame counter
  // moved on when the skill goes on.
  int Call() {
    const int result = RunSkill(turn(), game());
    if (result != 0) turn().SetFrame(turn().GetFrame() + 1);
    return result;
  }
  // Calls until the skill ends (at most `limit` calls); the number of calls.
  int Finish(int limit = 400) {
    int calls = 0;
    while (calls < limit) {
      ++calls;
      if (Call() == 0) break;
    }
    return calls;
  }
  // Runs the skill entry of the character (a slot, 0xFFFF the heroine) on the turn stack
  // for at most `frames` calls; the number of calls it took.
  int RunSkillOf(int slot, int frames = 400) {
    PushSkill(turn(), slot);
    int calls = 0;
    while (calls < frames) {
      ++calls;
      if (turn().Update(game()) == 0 || (turn().Current().kind == 0 && turn().GetStack().empty()))
        break;
    }
    return calls;
  }
};

}  // namespace skillfixture
