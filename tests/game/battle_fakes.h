// Fighting characters and battle services for the tests of the game state's battle,
// damage and per-turn operations, on top of the fake services of fake_game_services.h.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/combatant.h"
#include "game/game_resource.h"
#include "fake_game_services.h"

namespace battlefake {

// A roster character with a fighting side.
class SFighter : public gamefake::FakeCharacter, public ICombatant {
 public:
  SCombatState state;
  int32_t attackTotal = 10;
  int32_t defenceTotal = 0;
  int32_t maxHp = 50;
  double fullnessNow = 100;
  double attackGrowth = 1.0, defenceGrowth = 1.0;
  int32_t recordAttackGrowth = 0;
  uint8_t attributes = 0;
  uint16_t recordItemKind = 0xFFFF;
  int32_t recordBaseLevel = 1;
  int rank = 0;
  uint32_t experienceValue = 0;
  std::map<uint16_t, int> abilityCopies;
  uint16_t usingSkill = 0xFFFF;
  bool shown = true, visible = true, insidePot = false, doubleExperience = false;
  uint16_t heldItem = 0xFFFF;
  std::vector<int> motions;
  int direction = 0;

  using ICharacter::GetCombatant;
  ICombatant* GetCombatant() override { return kind != 0 ? this : nullptr; }

  SCombatState& State() override { return state; }
  const SCombatState& State() const override { return state; }
  int32_t GetAttackTotal() const override { return attackTotal; }
  int32_t GetDefenceTotal() const override { return defenceTotal; }
  int32_t GetMaxHP() const override { return maxHp; }
  double GetFullness() const override { return fullnessNow; }
  void TakeDamage(int32_t amount) override { hp -= amount; }
  int32_t Heal(int32_t amount) override {
    const int32_t old = hp;
    hp = std::min(hp + amount, maxHp);
    return hp - old;
  }
  void StartMotion(int motion) override { motions.push_back(motion); }
  double GetAttackGrowthFactor() const override { return attackGrowth; }
  double GetDefenceGrowthFactor() const override { return defenceGrowth; }
  int32_t GetRecordAttackGrowth() const override { return recordAttackGrowth; }
  uint8_t GetAttributeFlags() const override { return attributes; }
  uint16_t GetRecordItemKind() const override { return recordItemKind; }
  int32_t GetRecordBaseLevel() const override { return recordBaseLevel; }
  int GetRankInFamily() const override { return rank; }
  uint32_t GetExperienceValue() const override { return experienceValue; }
  void SetExperienceValue(uint32_t v) override { experienceValue = v; }
  int CountAbility(uint16_t id, bool sealedToo) const override {
    if (!sealedToo && state.sealed != 0) return 0;
    auto it = abilityCopies.find(id);
    return it != abilityCopies.end() ? it->second : 0;
  }
  uint16_t GetUsingSkill() const override { return usingSkill; }
  int32_t AdjustForPossession(int32_t value, bool) const override { return value; }
  bool IsPossessing() const override { return false; }
  void ClearPossession() override {}
  bool IsShownToPlayer() const override { return shown; }
  bool IsVisible() const override { return visible; }
  bool IsInsidePot() const override { return insidePot; }
  bool HasDoubleExperience() const override { return doubleExperience; }
  uint16_t GetHeldItem() const override { return heldItem; }
  void SetHeldItem(uint16_t item) override { heldItem = item; }
  uint16_t GetSoulLink() const override { return soulLink; }
  void AttackDown(int32_t p) override {
    const int32_t used = std::min(p, state.attackUpPercent);
    state.attackUpPercent -= used;
    state.attackDownPercent += p - used;
  }
  void DefenceDown(int32_t p) override {
    const int32_t used = std::min(p, state.defenceUpPercent);
    state.defenceUpPercent -= used;
    state.defenceDownPercent += p - used;
  }
  uint16_t soulLink = 0xFFFF;
  int motion = 0;
  bool motionRunning = false;
  int terrainLimit = 0, cornerLimit = 0;
  bool seesAll = true;
  int GetMotion() const override { return motion; }
  bool IsMotionRunning() const override { return motionRunning; }
  void GetMoveLimits(int& terrain, int& corner) const override {
    terrain = terrainLimit;
    corner = cornerLimit;
  }
  bool CanSee(const ICharacter&) const override { return seesAll; }
  bool HasBadStatus() const override {
    const SCombatState& s = state;
    return s.confused || s.asleep || s.paralysed || s.blind || s.hallucinating || s.frozen ||
           s.sealed || s.substitute || s.attackDownPercent || s.defenceDownPercent;
  }
  void MoveTo(int nx, int ny) override {
    previousX = x;
    previousY = y;
    x = nx;
    y = ny;
  }
  void SetDirection(int d) override { direction = d; }
  int GetDirection() const override { return direction; }

  int previousX = -1, previousY = -1;
};

class CFighterRoster : public ICharacterControl {
 public:
  SFighter player;
  std::array<SFighter, kSlots> slots;
  SFighter blank;
  std::map<uint16_t, std::string> names;

  CFighterRoster() { player.kind = 1; }
  void Clear() override {}
  void ClearAllies() override {}
  void ResetForNewFloor() override {}
  void RevertPlayerTransformation() override { player.form = ICharacter::kNoType; }
  ICharacter& GetCharacter(int slot) override {
    if (slot == -1 || slot == 0xFFFF) return player;
    if (slot < 0 || slot >= kSlots) return blank = SFighter();
    return slots[static_cast<size_t>(slot)];
  }
  const ICharacter& GetCharacter(int slot) const override {
    return const_cast<CFighterRoster*>(this)->GetCharacter(slot);
  }
  int GetUsedCount() const override { return kSlots; }
  uint16_t AddCompanion(int, SGameResource&) override { return 0xFFFF; }
  std::string GetMonsterName(uint16_t type) const override {
    auto it = names.find(type);
    return it != names.end() ? it->second : "M" + std::to_string(type);
  }
  int ChangeMonsterRank(int, int) override { return 0; }
  void Serialize(CSerialize&, int) override {}
};

class CBattleFactory : public gamefake::FakeFactory {
 public:
  std::unique_ptr<ICharacterControl> CreateCharacterControl() override {
    return std::make_unique<CFighterRoster>();
  }
};

class CFakeBattleServices : public IBattleServices {
 public:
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
  int hostileCalls = 0;
  int houseRoom = -1;
  std::string houseName;
  std::vector<bool> houseEntries;
  std::vector<std::pair<int, int>> music;
  double fullness = 0;

  bool TryProtectiveCharm(int kind, bool apply) override {
    auto it = charms.find(kind);
    if (it == charms.end() || it->second <= 0) return false;
    if (apply) --it->second;
    return true;
  }
  void AddFullness(double amount) override { fullness += amount; }
  uint32_t& Counter(ECounter c) override { return counters[c]; }
  void CountDefeatedType(uint16_t t) override { defeatedTypes.push_back(t); }
  void AddNumberPopup(int value, int row, const ICharacter&, bool large) override {
    popups.push_back({value, row, large});
  }
  bool IsFastForwarding() const override { return false; }
  void PushDefeat(int killer, int target, bool effects) override {
    defeats.push_back({killer, target, effects ? 1 : 0});
  }
  void PushWarp(int target) override { warps.push_back(target); }
  void RemoveCharacter(int slot) override { removed.push_back(slot); }
  std::vector<int> removed;
  void MakeShopkeepersHostile() override { ++hostileCalls; }
  int FindCharacterAt(int, int) const override { return -1; }
  int GetMonsterHouseRoom() const override { return houseRoom; }
  std::string GetMonsterHouseName() const override { return houseName; }
  void EnterMonsterHouse(bool onlyPlayer) override { houseEntries.push_back(onlyPlayer); }
  void PlayMusic(int track, int fade) override { music.emplace_back(track, fade); }
  int GetFloorMusic() const override { return 5; }
  void ReloadMusic() override { ++musicReloads; }
  int musicReloads = 0;
  bool StepEffect(SEffectObject& e) override { return ++e.frame >= e.frameCount; }
  void PushThrowFromCell(uint16_t, int, int, int) override {}
  int GetAttackSound(uint16_t kind) const override { return 300 + kind; }
  void Inflict(ECondition c, int slot, double factor) override {
    inflicted.push_back({static_cast<int>(c), slot});
    (void)factor;
  }
  void ExposeCharacter(int slot) override { exposed.push_back(slot); }
  void SummonBeside(int slot) override { summoned.push_back(slot); }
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
  int charmTransforms = 0, soulFlashes = 0;
  std::vector<std::array<int, 3>> drops;
  int allyFromPot = -1;
  bool FindPlacementCell(int, int x, int y, int, int& ox, int& oy) override {
    if (!placement) return false;
    ox = placement->first == -100 ? x : placement->first;
    oy = placement->first == -100 ? y : placement->second;
    return true;
  }
  void PushMove(int slot, int kind, int x, int y, bool trap, bool turn) override {
    moves.push_back({slot, kind, x, y, trap ? 1 : 0, turn ? 1 : 0});
  }
  void PlaceRandomly(int slot) override {
    randomPlacements.push_back(slot);
    if (placeRandomly) placeRandomly(slot);
  }
  void UpdateExplored(int x, int y) override { explored.emplace_back(x, y); }
  std::optional<std::pair<int, int>> placement;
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
    game.dungeonData.floor.damageRangeDenominator = 0;  // no randomization unless a test asks
    game.dungeonData.floor.damageRange = SBoundedRange();
  }
  CFighterRoster& roster() { return gamefake::FakeOf<CFighterRoster>(game.characters); }
  SFighter& player() { return roster().player; }
  SFighter& slot(int i) { return roster().slots[static_cast<size_t>(i)]; }
  gamefake::FakeMessages& messages() { return gamefake::FakeOf<gamefake::FakeMessages>(game.messages); }
  gamefake::FakeSpellCircles& circles() {
    return gamefake::FakeOf<gamefake::FakeSpellCircles>(game.spellCircles);
  }
  gamefake::FakeItemControl& items() { return gamefake::FakeOf<gamefake::FakeItemControl>(game.items); }
  gamefake::FakeMap& map() { return gamefake::FakeOf<gamefake::FakeMap>(game.map); }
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
