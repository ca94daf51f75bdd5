// An animated action stack: the last pushed entry runs first. The game state owns two,
// the consequence stack and the turn stack. Entries keep their kind and the values the
// pushing operation gives; the handlers that run them live beside this.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/game_services.h"

struct SActionEntry {
  int kind = 0;
  std::array<int32_t, 4> values{};
};

class CActionQueue : public IActionQueue {
 public:
  static constexpr int kLevelUpBonus = 64;
  static constexpr int kPlayerSkill = 14;

  void Clear() override { entries_.clear(); }
  void PushLevelUpBonus(int levels) override;
  void PushPlayerSkillOn(uint16_t target) override;
  size_t Size() const override { return entries_.size(); }

  void Push(const SActionEntry& entry) { entries_.push_back(entry); }
  // The entry that runs next; false when the stack is empty.
  bool Pop(SActionEntry& entry);
  const std::vector<SActionEntry>& GetEntries() const { return entries_; }

 private:
  std::vector<SActionEntry> entries_;
};
