#include "items/trap_control.h"

void CTrapControl::StepOnTrap(int x, int y, SGameResource&) {
  for (const STrap& trap : traps_) {
    if (trap.x != x || trap.y != y) continue;
    steps_.push_back(trap);
    return;
  }
}

int CTrapControl::TakeTrapAt(SGameResource&, int x, int y, uint16_t& kind, int& uses) {
  for (auto it = traps_.begin(); it != traps_.end(); ++it) {
    if (it->x != x || it->y != y) continue;
    if (it->fixed) return -1;
    kind = it->kind;
    uses = it->uses;
    traps_.erase(it);
    return 0;
  }
  return 1;
}

std::vector<CTrapControl::STrap> CTrapControl::TakeSteps() {
  std::vector<STrap> steps;
  steps.swap(steps_);
  return steps;
}
