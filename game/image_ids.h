// The images (numbers of data\image\list.txt) that the drawing code names, each named once
// for what the sheet holds. Every number from 10000 on has its double-size twin at the
// number + 1, which the blit support picks by itself.
#pragma once

namespace image {

inline constexpr int kIconSheet = 10;  // item, category and state icons, marks, small sprites
inline constexpr int kTrapSprites = 11;
inline constexpr int kCircleSprites = 12;
// The effect pictures (turn/effect_object.cpp).
inline constexpr int kScrollGlow = 410;      // the ring of light a read scroll spreads
inline constexpr int kFlames = 420;          // six flame pictures per style (screen::FlamePicture)
inline constexpr int kBurst = 450;           // + style: the burst on a character who changes
inline constexpr int kFrostBeam = 460;       // five 32 x 64 frames, the fullest first
inline constexpr int kWaterSplash = 11100;   // 32 x 128 frames; rust at + 2
inline constexpr int kExplosion = 11104;     // 96 x 96 frames
inline constexpr int kBigExplosion = 11106;  // 192 x 192 frames
inline constexpr int kGasClouds = 11110;     // + 2 x style: 32 x 32 frames, growing then thinning
inline constexpr int kScreenSweep = 11200;   // the band of wind swept across the screen
inline constexpr int kSystemSheet = 11010;  // window frames, cursors, digits, gauges, skill icons
inline constexpr int kTitlePicture = 12000;
inline constexpr int kCampPicture = 12002;  // also the picture of the final event
inline constexpr int kGamepadPicture = 12010;

}  // namespace image
