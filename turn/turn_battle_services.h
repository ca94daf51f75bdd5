// The battle rules' calls into the turn engine (game/battle_services.h) answered with the
// action stacks, the roster, the map and the effect objects: a defeat becomes the defeat
// sequence on the consequence stack, a warp, a move, a throw from a cell and a dropped
// item their actions, conditions of blows and equipment go through the named condition
// setters, the floor's monster house is the map's, monsters are called and allies made
// through the spawning and soul rules, effect objects are stepped and drawn by the turn
// engine's effects, and the floor's battle counters are kept here. Whether presentation
// is skipped is the game state's one switch (SGameResource::SkipsPresentation), read by
// the effects and the callers, never by a second form of this object.
#pragma once

#include <array>
#include <cstdint>

#include "game/battle_services.h"

struct SGameResource;

class CTurnBattleServices : public IBattleServices {
 public:
  explicit CTurnBattleServices(SGameResource& game) : game_(game) {}

  uint32_t& Counter(ECounter counter) override;
  void CountDefeatedType(uint16_t monsterType) override;
  void AddNumberPopup(int value, int colourRow, const ICharacter& owner, bool large) override;
  void PushDefeat(int killer, int target, bool effects) override;
  void PushWarp(int target) override;
  int GetMonsterHouseRoom() const override;
  std::string GetMonsterHouseName() const override;
  void EnterMonsterHouse(bool onlyPlayerEntered) override;
  int GetFloorMusic() const override;
  bool StepEffect(SEffectObject& effect) override;
  void StartCellEffect(int kind, int x, int y) override;
  void DrawEffect(platform::CPlane& plane, SEffectObject& effect) override;
  void PushThrowFromCell(uint16_t item, int x, int y, int direction) override;
  int GetAttackSound(uint16_t itemKind) const override;
  void Inflict(ECondition condition, int slot, double factor) override;
  void ExposeCharacter(int slot) override;
  bool SummonBeside(int slot) override;
  void TransformPlayerByCharm() override;
  void StartSoulFlash(int fromX, int fromY, int toX, int toY) override;
  void DropItem(uint16_t item, int x, int y) override;
  int MakeAllyFromPot(uint16_t pot, int slot) override;
  void PushSoulCapture(int allySlot) override;
  void PushMove(int slot, int actionKind, int x, int y, bool trap, bool turnStack) override;
  void PlaceRandomly(int slot) override;
  void UpdateExplored(int x, int y) override;
  void SetBlindView(bool blind) override;
  void DrawLanding(platform::CPlane& plane, uint16_t item, int x, int y, int direction) override;
  void DrawCharacterWithEquipment(platform::CPlane& plane, int slot) override;
  bool GetMarkerCells(int (&cells)[2][2]) const override;
  bool GetAimCell(int& x, int& y) const override;

 private:
  SGameResource& game_;
  std::array<uint32_t, 10> counters_{};
};
