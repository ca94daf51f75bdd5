// Spell circles lying on the floor: each covers the cells within its range of its centre.
// The master game state asks how many circles of a kind cover a character.
#pragma once

#include <vector>

#include "game/game_services.h"

class CSpellCircleControl : public ISpellCircleControl {
 public:
  struct SCircle {
    int kind = 0;
    int x = 0, y = 0;
    int range = 0;  // cells in every direction
  };

  void ClearFloor() override { circles_.clear(); }
  int CountAffecting(int kind, const SGameResource& game,
                     const ICharacter& character) const override;

  void AddCircle(const SCircle& circle) { circles_.push_back(circle); }
  const std::vector<SCircle>& GetCircles() const { return circles_; }

 private:
  std::vector<SCircle> circles_;
};
