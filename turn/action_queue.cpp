#include "turn/action_queue.h"

void CActionQueue::PushLevelUpBonus(int levels) {
  if (levels < 0) return;  // a negative count means no bonus
  SActionEntry entry;
  entry.kind = kLevelUpBonus;
  entry.values[0] = levels;
  entries_.push_back(entry);
}

void CActionQueue::PushPlayerSkillOn(uint16_t target) {
  SActionEntry entry;
  entry.kind = kPlayerSkill;
  entry.values[0] = target;
  entries_.push_back(entry);
}

bool CActionQueue::Pop(SActionEntry& entry) {
  if (entries_.empty()) return false;
  entry = entries_.back();
  entries_.pop_back();
  return true;
}
