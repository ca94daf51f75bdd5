// The bits of an item's flags (SItem::flags), as the item control keeps them and saves
// write them.
#pragma once

#include <cstdint>

namespace item_flag {
inline constexpr uint16_t kIdentified = 0x0001;
inline constexpr uint16_t kRankKnown = 0x0002;
inline constexpr uint16_t kKnownMask = kIdentified | kRankKnown;
inline constexpr uint16_t kCursed = 0x0004;
inline constexpr uint16_t kProtected = 0x0010;
inline constexpr uint16_t kShopGoods = 0x0020;
inline constexpr uint16_t kRegistered = 0x0040;
inline constexpr uint16_t kWet = 0x0080;
inline constexpr uint16_t kFrozen = 0x0100;
inline constexpr uint16_t kEquipped = 0x0200;
inline constexpr uint16_t kTemporary = 0x0400;
inline constexpr uint16_t kUnpaid = 0x0800;
inline constexpr uint16_t kStateHidden = 0x1000;
inline constexpr uint16_t kSeal1 = 0x2000;
inline constexpr uint16_t kSeal2 = 0x4000;
inline constexpr uint16_t kSeal3 = 0x8000;
inline constexpr uint16_t kSealMask = 0xE000;
}  // namespace item_flag
