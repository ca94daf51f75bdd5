// Fighting characters and battle services for the tests of the game state's battle,
// damage and per-turn operations, on top of the fake services of fake_game_services.h.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/game_resource.h"
#include "fake_game_services.h"

namespace battlefake {

// The roster character fake of fake_game_services.h carries the fighting side too.
using SFighter = gamefake::FakeCharacter;

// Every slot is visited; floors and clears leave the characters a test set up alone.
class CFighterRoster : public gamefake::FakeCharacterControl {
 public:
  // The player gets kind 1, against the 3 that AddMonster writes. The used count covers the whole
  // slot array, so a test may put a monster in slot 5 and leave the lower slots untouched.
  CFighterRoster() {
    player.kind = 1;
    usedCount = kSlots;
  }
  void Clear() override {}
  void ClearAllies() override {}
  void ResetForNewFloor(int) override {}
};

// Swaps in the fighting roster and leaves the other services to the base factory.
// SBattleGame::roster() depends on this override, since it views game.characters as a
// CFighterRoster.
class CBattleFactory : public gamefake::FakeFactory {
 public:
  std::unique_ptr<ICharacterControl> CreateCharacterControl() override {
    return std::make_unique<CFighterRoster>();
  }
};

// Queries answer from public fields that a test fills beforehand, and most commands append their
// arguments to public lists or raise a count that the test reads afterwards. Apart from the
// placeRandomly hook, a recorded command has no effect on the game, so a test that needs the
// consequence must produce it itself.
class CFakeBattleServices : public IBattleServices {
 public:
  struct SItemInfo {
    int32_t power = 0;
    int32_t plus = 0;
    // The defaults describe an ordinary item: an id without a record reads as identified, unsealed
    // and without power, plus value or abilities.
    bool identified = true;
    bool sealed = false;
    std::map<std::pair<int, uint16_t>, int> abilities;  // (table, id) -> copies
  };
  std::map<uint16_t, SItemInfo> itemInfo;
  std::map<int, int> charms;  // kind -> times it still takes effect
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
  std::vector<std::pair<int, int>> music;

  // The const item queries go through Info, so asking about an unlisted id adds no record.
  int32_t GetDefinitionPower(uint16_t i) const override { return Info(i).power; }
  int32_t GetPlus(uint16_t i) const override { return Info(i).plus; }
  // Unlike the queries, this creates a default record for an unlisted id, so the first AddPlus of
  // 2 leaves a plus value of 2. There is no lower or upper limit.
  void AddPlus(uint16_t i, int32_t d) override { itemInfo[i].plus += d; }
  bool IsIdentified(uint16_t i) const override { return Info(i).identified; }
  bool IsSealed(uint16_t i) const override { return Info(i).sealed; }
  int CountItemAbility(uint16_t i, int table, uint16_t id) const override {
    const auto& a = Info(i).abilities;
    auto it = a.find({table, id});
    return it != a.end() ? it->second : 0;
  }
  // With apply false this is a pure question and the count stays. With apply true a charm set to 2
  // answers true twice and false from the third call on; its entry remains in the map at 0.
  bool TryProtectiveCharm(int kind, bool apply) override {
    auto it = charms.find(kind);
    if (it == charms.end() || it->second <= 0) return false;
    if (apply) --it->second;
    return true;
  }
  // The first access creates the counter at 0. The reference stays valid while other counters are
  // added, because map insertion does not move existing entries.
  uint32_t& Counter(ECounter c) override { return counters[c]; }
  void CountDefeatedType(uint16_t t) override { defeatedTypes.push_back(t); }
  void AddNumberPopup(int value, int row, const ICharacter&, bool large) override {
    popups.push_back({value, row, large});
  }
  bool IsFastForwarding() const override { return false; }
  // The flag is stored as 1 or 0 so that a whole defeat compares as one array of killer, target
  // and effects.
  void PushDefeat(int killer, int target, bool effects) override {
    defeats.push_back({killer, target, effects ? 1 : 0});
  }
  void PushWarp(int target) override { warps.push_back(target); }
  int GetMonsterHouseRoom() const override { return houseRoom; }
  std::string GetMonsterHouseName() const override { return houseName; }
  void EnterMonsterHouse(bool onlyPlayer) override { houseEntries.push_back(onlyPlayer); }
  void PlayMusic(int track, int fade) override { music.emplace_back(track, fade); }
  int GetFloorMusic() const override { return 5; }
  void ReloadMusic() override { ++musicReloads; }
  int musicReloads = 0;
  // The frame advances before the comparison: from frame 0 with a frameCount of 3, the third call
  // is the first to report the end. A frameCount of 0 or 1 ends at the first call.
  bool StepEffect(SEffectObject& e) override { return ++e.frame >= e.frameCount; }
  void PushThrowFromCell(uint16_t, int, int, int) override {}
  // The sound number keeps the kind readable: kind 4 gives 304.
  int GetAttackSound(uint16_t kind) const override { return 300 + kind; }
  // The factor is dropped, so a test can check which condition hit which slot, but not its
  // strength.
  void Inflict(ECondition c, int slot, double factor) override {
    inflicted.push_back({static_cast<int>(c), slot});
    (void)factor;
  }
  void ExposeCharacter(int slot) override { exposed.push_back(slot); }
  void SummonBeside(int slot) override { summoned.push_back(slot); }
  void TransformPlayerByCharm() override { ++charmTransforms; }
  bool IsEmptySoulFor(uint16_t item, uint16_t type) const override {
    auto it = emptySouls.find(item);
    return it != emptySouls.end() && it->second == type;
  }
  void StartSoulFlash(int, int, int, int) override { ++soulFlashes; }
  // 0xFFFF stands for no item and is not recorded, so the size of drops counts real items.
  void DropItem(uint16_t item, int x, int y) override {
    if (item != 0xFFFF) drops.push_back({item, x, y});
  }
  // The slot is recorded whatever the outcome; the result stays -1 until a test sets allyFromPot.
  int MakeAllyFromPot(uint16_t, int slot) override {
    potCaptures.push_back(slot);
    return allyFromPot;
  }
  void PushSoulCapture(int ally) override { soulCaptures.push_back(ally); }

  std::vector<std::pair<int, int>> inflicted;
  std::vector<int> exposed, summoned, potCaptures, soulCaptures;
  int charmTransforms = 0, soulFlashes = 0;
  std::map<uint16_t, uint16_t> emptySouls;
  std::vector<std::array<int, 3>> drops;
  int allyFromPot = -1;
  void PushMove(int slot, int kind, int x, int y, bool trap, bool turn) override {
    moves.push_back({slot, kind, x, y, trap ? 1 : 0, turn ? 1 : 0});
  }
  // The call is recorded before the hook runs. The check is needed because calling an empty
  // std::function throws.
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
  // Landings and characters share one list, so a test can check the drawing order between the two
  // kinds.
  void DrawLanding(platform::CPlane&, uint16_t item, int, int, int) override { drawn.push_back("landing" + std::to_string(item)); }
  void DrawCharacterWithEquipment(platform::CPlane&, int slot) override { drawn.push_back("character" + std::to_string(slot)); }
  // The cells are written even when the result is false, so a caller must go by the result and not
  // by the coordinates.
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

 private:
  // Returns a reference, so the fallback has to be a static object that outlives the call. The
  // lookup uses find because operator[] would insert and is not available on a const map.
  const SItemInfo& Info(uint16_t i) const {
    static const SItemInfo none;
    auto it = itemInfo.find(i);
    return it != itemInfo.end() ? it->second : none;
  }
};

// Ability values by table kind and id.
class CAbilityValues : public IDungeonTableServices {
 public:
  std::map<std::pair<EAbilityKind, uint16_t>, int16_t> values;
  // A missing pair returns false and leaves out as it was. A found one resets out first, so no
  // field from an earlier lookup survives beside the value.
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
  // The factory must be declared before game, which takes it in its constructor; members are built
  // in this order and destroyed in reverse.
  CBattleFactory factory;
  SGameResource game{factory};
  CFakeBattleServices services;
  CAbilityValues abilityValues;

  // The figures set here are ones the tests calculate with: the maximum of 50 HP, for example,
  // turns the trap formula maxHP-damage into 40 for a damage of 10.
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
  // The index must lie within the roster: the cast turns a negative i into a huge one.
  SFighter& slot(int i) { return roster().slots[static_cast<size_t>(i)]; }
  gamefake::FakeMessages& messages() { return gamefake::FakeOf<gamefake::FakeMessages>(game.messages); }
  gamefake::FakeSpellCircles& circles() {
    return gamefake::FakeOf<gamefake::FakeSpellCircles>(game.spellCircles);
  }
  gamefake::FakeItemControl& items() { return gamefake::FakeOf<gamefake::FakeItemControl>(game.items); }
  gamefake::FakeMap& map() { return gamefake::FakeOf<gamefake::FakeMap>(game.map); }
  gamefake::FakeSound& sound() { return gamefake::FakeOf<gamefake::FakeSound>(game.sound); }

  // abilityValues is declared after game and therefore destroyed before it. This body runs ahead
  // of both, so the game's own teardown finds no pointer to the dead table.
  ~SBattleGame() { game.definitions = nullptr; }

  // Setting the same kind and id again replaces the earlier value.
  void SetValue(EAbilityKind kind, uint16_t id, int16_t value) { abilityValues.values[{kind, id}] = value; }
  // An item of the category in the pool with the battle figures.
  uint16_t AddItem(uint16_t kind, uint8_t category, int value = 0) {
    // The returned index is the item's id, as the tests assign it to game.weapon or game.shield. A
    // full pool gives 0xFFFF, the value that also marks a free entry.
    gamefake::FakeItemControl& pool = items();
    for (size_t i = 0; i < pool.pool.size(); ++i) {
      if (pool.pool[i].kind != 0xFFFF) continue;
      // The entry is reset first, so flags left by an earlier item do not carry over.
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
    // Writes just the fields below; conditions, ability copies and defence already in the slot
    // stay. AddMonster(5, 40, 20, 9) means slot 5, type 40, 20 HP and attack 9.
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
