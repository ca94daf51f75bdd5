// Traps lying on the floor: where they are, their kind and remaining uses. The master game
// state sets them off under characters and takes them up as items; their effects are the
// turn engine's.
#pragma once

#include <cstdint>
#include <vector>

#include "game/game_services.h"

class CTrapControl : public ITrapControl {
 public:
  struct STrap {
    int x = 0, y = 0;
    uint16_t kind = 0;
    int uses = 0;
    bool fixed = false;
  };

  void StepOnTrap(int x, int y, SGameResource& game) override;
  // 0 taken; 1 no trap on the cell; -1 a fixed trap (nothing removed).
  int TakeTrapAt(SGameResource& game, int x, int y, uint16_t& kind, int& uses) override;

  void Clear() { traps_.clear(); }
  void AddTrap(const STrap& trap) { traps_.push_back(trap); }
  const std::vector<STrap>& GetTraps() const { return traps_; }
  // Cells whose trap went off, in order, for the turn engine to act on.
  std::vector<STrap> TakeSteps();

 private:
  std::vector<STrap> traps_;
  std::vector<STrap> steps_;
};
