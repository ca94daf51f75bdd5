// The roster's per-character turn behaviour for turn-engine tests: it records the moves
// and spawns asked of it and lets every character act at once.
#pragma once

#include <set>
#include <vector>

#include "game/geometry.h"
#include "turn/turn_engine.h"

namespace turnfixture {

class CFakeTurnRoster : public ITurnRoster {
 public:
  struct SMove {
    uint16_t partner;
    int direction;
  };
  std::vector<SMove> moves;
  int actions = 0;
  std::vector<SPoint> spawns;
  void MoveCharacters(SGameResource&, bool, uint16_t partner, int direction) override {
    moves.push_back({partner, direction});
  }
  bool ActCharacters(SGameResource&, STurnState&) override {
    ++actions;
    return true;
  }
  bool CountDownConditions(SGameResource&, int) override { return false; }
  void Upkeep(SGameResource&, int) override {}
  std::set<int> trapPending;  // slots whose move ended on a trap
  bool TakeTrapPending(SGameResource&, int slot) override { return trapPending.erase(slot) != 0; }
  bool SpawnRandomMonsterAt(SGameResource&, int x, int y, bool, bool) override {
    spawns.push_back({x, y});
    return true;
  }
};

}  // namespace turnfixture
