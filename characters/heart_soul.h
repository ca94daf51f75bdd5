// What a heart item keeps of a defeated monster's soul, as the items hand it to the
// roster when an ally is made from it or the heroine wears its form.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "tables/item_categories.h"
#include "tables/no_id.h"

struct SHeartSoul {
  static constexpr uint16_t kLookFlag = 0x40;

  // The category of the item the soul was taken from: item_category::kSoul when the soul
  // comes from a soul pot.
  uint16_t itemCategory = kNoId;
  uint16_t monsterType = kNoId;  // 0xFFFF when empty
  int value = 0;                  // the soul's HP; 0 or less when it has fallen
  std::string name;
  std::array<uint16_t, 10> abilities{kNoId, kNoId, kNoId, kNoId, kNoId,
                                     kNoId, kNoId, kNoId, kNoId, kNoId};
  int8_t magic = 0;
  uint8_t growthClass = 0;
  uint8_t tactic = 12;
  uint32_t experience = 0;
  uint16_t itemFlags = 0;

  bool HoldsSoul() const { return itemCategory == item_category::kSoul && monsterType != kNoId; }
};
