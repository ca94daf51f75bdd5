// A game state for the town actions, souls and pots: the real map, roster, item control,
// spell circles and action stacks over a small item definitions file whose kinds sit at
// the numbers the rules name, a monster table of two kinds, and the message window,
// sounds, records and action log faked.
#pragma once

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
#include "items/item_fixture.h"
#include "items/spell_circle_control.h"
#include "items/trap_control.h"
#include "platform/sjis.h"
#include "turn/action_queue.h"
#include "turn/menu_script.h"
#include "turn/turn_fixture.h"

namespace towntest {

using itemtest::S;

enum Kind : uint16_t {
  kSword = 3, kShield = 5, kRice = 9, kPotion = 112, kScroll = 117, kPen = 121, kStone = 123,
  kGiftA = 138, kGiftB = 143, kGiftC = 163, kGiftD = 180, kGiftE = 181, kGiftF = 207, kGiftG = 238,
  kGiftH = 259, kStoragePot = 266, kWeakeningPot = 267, kDryingPot = 268, kHidingPot = 269,
  kSuctionPot = 270, kVanishingPot = 271, kIdentifyingPot = 272, kWaterPot = 273, kMergingPot = 274,
  kComposingPot = 275, kTrappedPot = 276, kCopyingPot = 277, kCharm = 279, kGiftI = 292, kHeart = 300,
  kSoul = 305, kWing = 310, kTrap = 330, kWater = 355, kFrozenWater = 358,
};

inline const std::vector<itemtest::SFixtureItem>& TownItems() {
  static const std::vector<itemtest::SFixtureItem> items = {
      {kSword, 1, "剣\t3\t5\t2\t2\t10\t剣。\tけん"},
      {kShield, 2, "盾\t2\t4\t1\t1\t10\t盾。\tたて"},
      {kRice, 4, "おにぎり\t0\t0\t0\t1\t10\t飯。\tおにぎり"},
      {kPotion, 5, "回復薬\t0\t0\t0\t1\t10\t薬。\tかいふくやく\t赤い薬"},
      {kScroll, 6, "識別の巻物\t0\t0\t0\t1\t10\t巻物。\tしきべつのまきもの\tあの巻物"},
      {kPen, 8, "炎のペン\t2\t5\t部屋\t1\t10\tペン。\tほのおのぺん\t赤いインクのペン"},
      {kStone, 9, "火の石\t0\t6\t0\t1\t10\t石。\tひのいし\t赤い石"},
      {kGiftA, 9, "石Ａ\t1\t9\t0\t1\t10\t石。\tいしa\t石ア"},
      {kGiftB, 9, "石Ｂ\t1\t9\t0\t1\t10\t石。\tいしb\t石イ"},
      {kGiftC, 9, "石Ｃ\t1\t9\t0\t1\t10\t石。\tいしc\t石ウ"},
      {kGiftD, 9, "石Ｄ\t1\t9\t0\t1\t10\t石。\tいしd\t石エ"},
      {kGiftE, 9, "石Ｅ\t1\t9\t0\t1\t10\t石。\tいしe\t石オ"},
      {kGiftF, 9, "石Ｆ\t1\t9\t0\t1\t10\t石。\tいしf\t石カ"},
      {kGiftG, 9, "石Ｇ\t1\t20\t0\t1\t10\t石。\tいしg\t石キ"},
      {kGiftH, 9, "石Ｈ\t1\t9\t0\t1\t10\t石。\tいしh\t石ク"},
      {kStoragePot, 10, "倉庫の壺\t3\t5\t0\t1\t10\t壺。\tそうこのつぼ\t白い壺"},
      {kWeakeningPot, 10, "弱化の壺\t3\t5\t0\t1\t10\t壺。\tじゃっかのつぼ\t灰色の壺"},
      {kDryingPot, 10, "吸水の壺\t3\t5\t0\t1\t10\t壺。\tきゅうすいのつぼ\t青い壺"},
      {kHidingPot, 10, "隠れの壺\t3\t5\t0\t1\t10\t壺。\tかくれのつぼ\t緑の壺"},
      {kSuctionPot, 10, "吸引の壺\t3\t5\t0\t1\t10\t壺。\tきゅういんのつぼ\t紫の壺"},
      {kVanishingPot, 10, "消滅の壺\t3\t5\t0\t1\t10\t壺。\tしょうめつのつぼ\t茶色の壺"},
      {kIdentifyingPot, 10, "識別の壺\t3\t5\t0\t1\t10\t壺。\tしきべつのつぼ\t金の壺"},
      {kWaterPot, 10, "水の壺\t3\t5\t0\t1\t10\t壺。\tみずのつぼ\t黒い壺"},
      {kMergingPot, 10, "合成の壺\t3\t5\t0\t1\t10\t壺。\tごうせいのつぼ\t赤い壺"},
      {kComposingPot, 10, "融合の壺\t3\t5\t0\t1\t10\t壺。\tゆうごうのつぼ\t銀の壺"},
      {kTrappedPot, 10, "罠の壺\t3\t5\t0\t1\t10\t壺。\tわなのつぼ\t黄色い壺"},
      {kCopyingPot, 10, "複製の壺\t3\t5\t0\t1\t10\t壺。\tふくせいのつぼ\t桃色の壺"},
      {kCharm, 11, "守りのお守り\t5\t4\t100\t1\t10\tお守り。\tまもりのおまもり\t古いお守り"},
      {kGiftI, 11, "祝いのお守り\t5\t4\t100\t1\t10\tお守り。\tいわいのおまもり\t新しいお守り"},
      {kHeart, 12, "心\t0\t0\t0\t1\t10\t心。\tこころ"},
      {kSoul, 13, "魂の壺\t0\t0\t0\t1\t10\t魂。\tたましいのつぼ"},
      {kWing, 14, "帰還の翼\t0\t0\t0\t1\t10\t翼。\tつばさ"},
      {kTrap, 17, "毒矢の罠\t0\t5\t0\t1\t10\t罠。\tどくやのわな"},
      {kWater, 19, "水\t0\t0\t0\t1\t10\t水。\tみず"},
      {kFrozenWater, 19, "氷\t0\t0\t0\t1\t10\t氷。\tこおり"},
  };
  return items;
}

// Records that report whether a replay was running when the run asked to end it.
class CTownRecords : public gamefake::FakeRecords {
 public:
  bool replayRunning = false;
  int replayEnds = 0;
  bool EndReplay(SGameResource&) override {
    if (!replayRunning) return false;
    replayRunning = false;
    ++replayEnds;
    return true;
  }
};

class CTownFactory : public gamefake::FakeFactory {
 public:
  std::unique_ptr<IGameRecords> CreateRecords() override { return std::make_unique<CTownRecords>(); }
  CharacterService CreateCharacterControl() override {
    return CharacterService::Make<itemtest::CNamedRoster>();
  }
  ItemService CreateItemControl() override { return ItemService::Make(); }
};

// The monster kinds of the item fixture: two ordinary monsters.
constexpr uint16_t kSlime = 40;
constexpr uint16_t kBat = 44;

// One whole game state of the fixture; a test may build several (a run and its replay).
struct CTownWorld {
  // The item kinds of the world: the town's own unless a test brings its list.
  explicit CTownWorld(const std::vector<itemtest::SFixtureItem>& kinds = TownItems()) {
    folder_.Write("アイテム.txt", itemtest::BuildDefinitions(kinds));
    EXPECT_EQ(0, defs.LoadItemDefinitions(CSystemTextFolder::Path("アイテム.txt")));
    items().SetDefinitions(&defs);
    items().Reset();
    game.definitions = &tables;
    itemtest::AddFixtureMonsters(tables, roster());
    game.bag.fill(0xFFFF);
    game.dungeonName = "test";
    // A room of plain floor around the heroine at (20, 20), facing down.
    Fill(10, 10, 30, 30, 5, 1);
    PlaceHeroine(20, 20, 0);
  }

  CItemControl& items() { return ItemsOf(game); }
  itemtest::CNamedRoster& roster() { return static_cast<itemtest::CNamedRoster&>(*game.characters); }
  CMapControl& map() { return MapOf(game); }
  SPlayer& heroine() { return roster().GetPlayer(); }
  CActionQueue& turnQueue() { return TurnQueueOf(game); }
  CActionQueue& consequences() { return ConsequenceQueueOf(game); }
  CMessageWindow& messages() { return game.messages; }
  // No scene shows the window here: a test that runs frames of the engine reads what each
  // posted at once (ReadMessages), so that the window does not hold the turn.
  testsupport::CMessageReader reader;
  void ReadMessages() { reader.Read(game.messages); }
  std::vector<testsupport::SPostedMessage> posted() const { return reader.Posted(game.messages); }
  void ClearPosted() { reader.Clear(game.messages); }
  gamefake::FakeSound& sound() { return gamefake::FakeOf<gamefake::FakeSound>(game.sound); }
  CTownRecords& records() { return static_cast<CTownRecords&>(*game.records); }
  CActionLog& log() { return *game.actionLog; }
  // The commands the floor's log holds, written and waiting, in their order.
  std::vector<SActionRecord> Logged() const { return testsupport::LoggedActions(*game.actionLog); }
  SItem& At(uint16_t index) { return items().GetItem(index); }

  void Fill(int x0, int y0, int x1, int y1, uint8_t terrain, uint8_t room) {
    turnfixture::FillCells(map(), x0, y0, x1, y1, terrain, room);
  }
  void PlaceHeroine(int x, int y, int facing) { turnfixture::PlaceAt(heroine(), x, y, facing); }
  uint16_t Make(uint16_t kind) {
    const uint16_t index = items().CreateItem(game, kind, false);
    EXPECT_NE(index, 0xFFFF) << kind;
    return index;
  }
  uint16_t MakeInBag(uint16_t kind) {
    const uint16_t index = Make(kind);
    EXPECT_EQ(0, game.AddToBag(index));
    return index;
  }
  int BagCount() const {
    int n = 0;
    for (uint16_t item : game.bag) n += item != 0xFFFF ? 1 : 0;
    return n;
  }
  std::string Name(uint16_t index) { return items().GetFullName(game, index); }
  // Every text posted so far, in order.
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const auto& posted : posted()) out.push_back(posted.text);
    return out;
  }
  bool Posted(const std::string& utf8) {
    const std::string text = S(utf8.c_str());
    // A posting after one without a wait or sound reads as one with it (posted_messages.h).
    for (const auto& posted : posted())
      if (posted.text == text || posted.text.ends_with("\n" + text)) return true;
    return false;
  }
  // Pushes the entry on the turn stack and runs it to its end, serving menus from the
  // script.
  int RunEntry(const SActionEntry& entry) {
    turnQueue().Push(entry);
    return RunQueued();
  }
  // Runs what the turn stack holds to its end, serving menus from the script.
  int RunQueued() { return RunWithMenus(turnQueue(), game, script); }
  // A monster (or ally, for slots 0-4) of the type on the cell.
  SMonster& Place(int slot, int kind, uint16_t type, int x, int y) {
    SMonster& m = roster().GetSlot(slot);
    m.Reset();
    m.kind = kind;
    m.monsterType = type;
    m.name = tables.monsters.count(type) ? tables.monsters[type].name : "";
    m.hp = 10;
    m.maxHp = 10;
    m.x = x;
    m.y = y;
    roster().RegisterSlot(slot);
    return m;
  }

  CSystemTextFolder folder_;
  CItemDefinitions defs;
  itemtest::CFixtureTables tables;
  CTownFactory factory;
  SGameResource game{factory};
  CMenuScript script;
};

class TownFixture : public ::testing::Test, public CTownWorld {};

}  // namespace towntest
