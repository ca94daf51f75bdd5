// The battle rules' calls into the turn engine (game/battle_services.h) answered with the
// action stacks: a defeat becomes the defeat sequence on the consequence stack, a warp,
// a move and a dropped item their actions, conditions of blows and equipment go through
// the named condition setters, and the floor's battle counters are kept here.
// Presentation the rules ask for (number pop-ups, music, effect steps, drawing) and the
// calls whose actions other topics carry out answer as a build without them would: they
// draw and queue nothing.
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
  void AddNumberPopup(int, int, const ICharacter&, bool) override {}
  bool IsFastForwarding() const override;
  void PushDefeat(int killer, int target, bool effects) override;
  void PushWarp(int target) override;
  int GetMonsterHouseRoom() const override { return -1; }
  std::string GetMonsterHouseName() const override { return {}; }
  void EnterMonsterHouse(bool) override {}
  void PlayMusic(int, int) override {}
  int GetFloorMusic() const override { return 0; }
  void ReloadMusic() override {}
  bool StepEffect(SEffectObject&) override { return true; }
  void PushThrowFromCell(uint16_t, int, int, int) override {}
  int GetAttackSound(uint16_t) const override { return 0; }
  void Inflict(ECondition condition, int slot, double factor) override;
  void ExposeCharacter(int) override {}
  void SummonBeside(int) override {}
  void TransformPlayerByCharm() override {}
  void StartSoulFlash(int, int, int, int) override {}
  void DropItem(uint16_t item, int x, int y) override;
  int MakeAllyFromPot(uint16_t, int) override { return -1; }
  void PushSoulCapture(int) override {}
  void PushMove(int slot, int actionKind, int x, int y, bool trap, bool turnStack) override;
  void PlaceRandomly(int) override {}
  void UpdateExplored(int x, int y) override;
  void SetBlindView(bool) override {}
  void DrawLanding(platform::CPlane&, uint16_t, int, int, int) override {}
  void DrawCharacterWithEquipment(platform::CPlane&, int) override {}
  bool GetMarkerCells(int (&)[2][2]) const override { return false; }
  bool GetAimCell(int&, int&) const override { return false; }

 private:
  SGameResource& game_;
  std::array<uint32_t, 10> counters_{};
};
