// Fighting characters and battle services for the tests of the game state's battle,
// damage and per-turn operations, on top of the fake services of fake_game_services.h.
// The battle services record every call and answer as the production object
// (turn/turn_battle_services.h) does for the state a test sets: no monster house until a
// test gives one, effects that end when their frames have run, a summon that comes.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "floor/map_control.h"
#include "game/game_resource.h"
#include "fake_game_services.h"

namespace battlefake {

// The roster character fake of fake_game_services.h carries the fighting side too.
using SFighter = gamefake::FakeCharacter;

// Every slot is visited; floors and clears leave the characters a test set up alone.
class CFighterRoster : public gamefake::FakeCharacterControl {
 public:
  CFighterRoster() {
    player.kind = 1;
    usedCount = kSlots;
  }
  void Clear() override {}
  void ClearAllies() override {}
  void ResetForNewFloor(int) override {}
};

class CBattleFactory : public gamefake::FakeFactory {
 public:
  CharacterService CreateCharacterControl() override {
    return CharacterService::MakeLowerOnly<CFighterRoster>();
  }
};

class CFakeBattleServices : public IBattleServices {
 public:
  std::map<ECounter, uint32_t> counters;
  std::vector<uint16_t> defeatedTypes;
  struct SPopup {
    int value, row;
    bool large;
  };
  std::vector<SPopup> popups;
  std::vector<std::array<int, 3>> defeats;
  std::vector<int> warps;
  int houseRoom = -1;
  std::string houseName;
  std::vector<bool> houseEntries;
  // The floor's music track, as the production object reads it from the floor.
  int floorMusic = 0;
  struct SThrow {
    uint16_t item;
    int x, y, direction;
  };
  std::vector<SThrow> throws;

  uint32_t& Counter(ECounter c) override { return counters[c]; }
  void CountDefeatedType(uint16_t t) override { defeatedTypes.push_back(t); }
  void AddNumberPopup(int value, int row, const ICharacter&, bool large) override {
    popups.push_back({value, row, large});
  }
  void PushDefeat(int killer, int target, bool effects) override {
    defeats.push_back({killer, target, effects ? 1 : 0});
  }
  void PushWarp(int target) override { warps.push_back(target); }
  int GetMonsterHouseRoom() const override { return houseRoom; }
  std::string GetMonsterHouseName() const override { return houseName; }
  void EnterMonsterHouse(bool onlyPlayer) override { houseEntries.push_back(onlyPlayer); }
  int GetFloorMusic() const override { return floorMusic; }
  // One frame: over when the counter wraps, as the effects count.
  bool StepEffect(SEffectObject& e) override {
    if (e.frameCount == 0) return true;
    e.frame = (e.frame + 1) % e.frameCount;
    return e.frame == 0;
  }
  void DrawEffect(platform::CPlane&, SEffectObject& e) override { drawn.push_back("effect" + std::to_string(e.effectKind)); }
  struct SCellEffect {
    int kind, x, y;
  };
  std::vector<SCellEffect> cellEffects;
  void StartCellEffect(int kind, int x, int y) override { cellEffects.push_back({kind, x, y}); }
  void PushThrowFromCell(uint16_t item, int x, int y, int direction) override {
    throws.push_back({item, x, y, direction});
  }
  // The weapon table's sound of a kind as a test sets it; a kind without one (the table's
  // -1) strikes with the plain blow's sound, as the production object answers.
  std::map<uint16_t, int> weaponSounds;
  int GetAttackSound(uint16_t kind) const override {
    const auto it = weaponSounds.find(kind);
    return it != weaponSounds.end() && it->second >= 0 ? it->second : 200;
  }
  void Inflict(ECondition c, int slot, double factor) override {
    inflicted.push_back({static_cast<int>(c), slot});
    (void)factor;
  }
  void ExposeCharacter(int slot) override { exposed.push_back(slot); }
  bool SummonBeside(int slot) override {
    summoned.push_back(slot);
    return summonComes;
  }
  void TransformPlayerByCharm() override { ++charmTransforms; }
  void StartSoulFlash(int, int, int, int) override { ++soulFlashes; }
  void DropItem(uint16_t item, int x, int y) override {
    if (item != 0xFFFF) drops.push_back({item, x, y});
  }
  int MakeAllyFromPot(uint16_t, int slot) override {
    potCaptures.push_back(slot);
    return allyFromPot;
  }
  void PushSoulCapture(int ally) override { soulCaptures.push_back(ally); }

  std::vector<std::pair<int, int>> inflicted;
  std::vector<int> exposed, summoned, potCaptures, soulCaptures;
  bool summonComes = true;
  int charmTransforms = 0, soulFlashes = 0;
  std::vector<std::array<int, 3>> drops;
  int allyFromPot = -1;
  void PushMove(int slot, int kind, int x, int y, bool trap, bool turn) override {
    moves.push_back({slot, kind, x, y, trap ? 1 : 0, turn ? 1 : 0});
  }
  void PlaceRandomly(int slot) override {
    randomPlacements.push_back(slot);
    if (placeRandomly) placeRandomly(slot);
  }
  void UpdateExplored(int x, int y) override { explored.emplace_back(x, y); }
  std::vector<std::array<int, 6>> moves;
  std::vector<int> randomPlacements;
  std::function<void(int)> placeRandomly;
  std::vector<std::pair<int, int>> explored;
  void SetBlindView(bool blind) override { blindViews.push_back(blind); }
  void DrawLanding(platform::CPlane&, uint16_t item, int, int, int) override { drawn.push_back("landing" + std::to_string(item)); }
  void DrawCharacterWithEquipment(platform::CPlane&, int slot) override { drawn.push_back("character" + std::to_string(slot)); }
  bool GetMarkerCells(int (&cells)[2][2]) const override {
    for (int i = 0; i < 2; ++i) {
      cells[i][0] = markers[i][0];
      cells[i][1] = markers[i][1];
    }
    return markersShown;
  }
  bool GetAimCell(int& x, int& y) const override {
    x = aim.first;
    y = aim.second;
    return aiming;
  }
  std::vector<bool> blindViews;
  std::vector<std::string> drawn;
  int markers[2][2] = {{-1, -1}, {-1, -1}};
  bool markersShown = false;
  bool aiming = false;
  std::pair<int, int> aim{0, 0};
};

// Ability values by table kind and id.
class CAbilityValues : public IDungeonTableServices {
 public:
  std::map<std::pair<EAbilityKind, uint16_t>, int16_t> values;
  bool GetAbility(EAbilityKind kind, uint16_t id, SAbilityFields& out) const override {
    auto it = values.find({kind, id});
    if (it == values.end()) return false;
    out = SAbilityFields();
    out.value = it->second;
    return true;
  }
};

// A game state on the fakes with fighting characters and the battle services installed.
struct SBattleGame {
  CBattleFactory factory;
  SGameResource game{factory};
  CFakeBattleServices services;
  CAbilityValues abilityValues;

  SBattleGame() {
    game.battleServices = &services;
    game.definitions = &abilityValues;
    player().type = 0;
    player().hp = player().maxHp = player().storedMaxHp = 50;
    player().fullness = player().maxFullness = 100;
    game.dungeonData.floor.damageRangeDenominator = 0;  // no randomization unless a test asks
    game.dungeonData.floor.damageRange = SBoundedRange();
  }
  CFighterRoster& roster() { return gamefake::FakeOf<CFighterRoster>(game.characters); }
  SFighter& player() { return roster().player; }
  SFighter& slot(int i) { return roster().slots[static_cast<size_t>(i)]; }
  CMessageWindow& messages() { return game.messages; }
  std::vector<testsupport::SPostedMessage> posted() const { return testsupport::PostedMessages(game.messages); }
  CSpellCircleControl& circles() { return *game.spellCircles; }
  // A circle of the pen kind over the whole floor covers everyone (CoverFloorWithCircle).
  void CoverWithCircle(int kind) { gamefake::CoverFloorWithCircle(game, kind); }
  gamefake::FakeItemControl& items() { return gamefake::FakeOf<gamefake::FakeItemControl>(game.items); }
  // An equipped protective charm of the kind in the heroine's bag that always holds and
  // takes effect `value` times before it breaks.
  uint16_t AddCharm(uint16_t kind, int value) {
    const uint16_t charm = AddItem(kind, 11, value);
    items().pool[charm].flags |= 0x200;
    items().itemInfo[charm].power = 100;
    for (uint16_t& slot : game.bag) {
      if (slot != 0xFFFF) continue;
      slot = charm;
      break;
    }
    return charm;
  }
  CMapControl& map() { return *game.map; }
  gamefake::FakeSound& sound() { return gamefake::FakeOf<gamefake::FakeSound>(game.sound); }

  ~SBattleGame() { game.definitions = nullptr; }

  void SetValue(EAbilityKind kind, uint16_t id, int16_t value) { abilityValues.values[{kind, id}] = value; }
  // An item of the category in the pool with the battle figures.
  uint16_t AddItem(uint16_t kind, uint8_t category, int value = 0) {
    gamefake::FakeItemControl& pool = items();
    for (size_t i = 0; i < pool.pool.size(); ++i) {
      if (pool.pool[i].kind != 0xFFFF) continue;
      pool.pool[i] = gamefake::FakeItem();
      pool.pool[i].kind = kind;
      pool.pool[i].category = category;
      pool.pool[i].value = value;
      return static_cast<uint16_t>(i);
    }
    return 0xFFFF;
  }

  // A monster in the slot: kind 3, the type, HP and attack.
  SFighter& AddMonster(int i, uint16_t type, int hp, int attack = 10) {
    SFighter& m = slot(i);
    m.kind = 3;
    m.type = type;
    m.hp = hp;
    m.maxHp = hp;
    m.storedMaxHp = hp;
    m.attackTotal = attack;
    return m;
  }
};

}  // namespace battlefake
