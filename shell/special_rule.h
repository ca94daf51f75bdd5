// Special rules of a run ("save\rule.cfg"); the game state and every ranking entry carry
// their own copy.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "shell/archive.h"

struct SSpecialRule : public IArchive {
  bool rulesEnabled = false;
  // Item categories that do not appear, as their positions 1..15 in the special-rules
  // dialog's list (not category numbers).
  std::set<uint16_t> forbiddenKinds;
  // Single item kinds that do not appear.
  std::set<uint16_t> forbiddenItems;
  int32_t monsterSkillRate = 100;  // percent, 100 or more
  int32_t itemDropRate = 100;      // percent, 100 or less
  int32_t monsterLevelAdd = 0;     // 0 or more
  bool deleteHouseItems = false;
  // Percent 0..100; the rule file stores it after the record.
  int32_t magicGainRate = 100;

  void Reset();
  void Serialize(CSerialize& archive) override;

  // An empty path means "save\rule.cfg". Save: 0 or 1 (not written). Load: 0, 1 (cannot
  // be read) or 2 (check value wrong; nothing taken).
  [[nodiscard]] int Save(const std::string& path) const;
  // The bytes Save writes.
  std::vector<uint8_t> FileBytes() const;
  int Load(const std::string& path);
  // The same from a file image in memory (check value included); 2 when damaged.
  int LoadFromBuffer(std::vector<uint8_t> bytes);

  bool operator==(const SSpecialRule& other) const;
};
