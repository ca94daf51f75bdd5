// The item categories (the "<" sections of アイテム.txt, counted from 1) the rules test for.
#pragma once

namespace item_category {
inline constexpr int kWeapon = 1, kShield = 2, kArrow = 3, kFood = 4, kPotion = 5, kScroll = 6, kStaff = 7, kPen = 8,
                     kStone = 9, kPot = 10, kCharm = 11, kHeart = 12, kSoul = 13, kWing = 14, kMedal = 15, kMoney = 16,
                     kTrap = 17, kCircle = 18;
}  // namespace item_category
