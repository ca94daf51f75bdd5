// The images (numbers of data\image\list.txt) that the drawing code names, each named once
// for what the sheet holds. Every number from 10000 on has its double-size twin at the
// number + 1, which the blit support picks by itself.
#pragma once

namespace image {

inline constexpr int kIconSheet = 10;  // item, category and state icons, marks, small sprites
inline constexpr int kTrapSprites = 11;
inline constexpr int kCircleSprites = 12;
inline constexpr int kSystemSheet = 11010;  // window frames, cursors, digits, gauges, skill icons
inline constexpr int kTitlePicture = 12000;
inline constexpr int kCampPicture = 12002;  // also the picture of the final event
inline constexpr int kGamepadPicture = 12010;

}  // namespace image
