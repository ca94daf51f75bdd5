// Drawing helpers of the game screen on the 320x240 logical screen: the status line with
// its bitmap digits and gauges (all from the system sheet, image 11010), the timed pop-ups
// and the small map icons. Everything is drawn by image number through the blit support,
// which applies the double-size display.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/blt_support.h"

namespace screen {

// The logical screen every scene draws on; the double-size display doubles it.
inline constexpr int kWidth = 320;
inline constexpr int kHeight = 240;

inline constexpr int kMapIconImage = 420;

// Where the status line draws the magic label and, from x 288, the magic figure.
inline constexpr int kMagicLabelX = 264;
inline constexpr int kMagicNumberX = 288;

using OrlendGameBase::CBltSupport;
using platform::CPlane;

// The value in `digits` positions of 8 pixels from x, digit row `row` of the system sheet.
// Leading zeros are not drawn (the last position always is); when the first position is
// such a skipped zero, the whole number moves 4 pixels left. Only the low `digits` digits
// of a larger value fit; a negative value draws as 0.
void DrawNumber(CBltSupport& blt, CPlane& plane, int x, int y, int value, int digits, int row);

// Where DrawNumber draws the value: from its first digit drawn to its last, 16 high.
platform::Rect NumberRect(int x, int y, int value, int digits);

// A bar of m + 4 pixels: left cap, v filled pixels, m − v empty pixels taken from the band
// directly above, right cap at x + m. The band is the source rows top..bottom.
void DrawGauge(CBltSupport& blt, CPlane& plane, int x, int y, int value, int maximum, int top,
               int bottom);

// What the status line shows.
struct SStatusLine {
  bool storageRun = false;
  int floor = 1;
  int subFloor = 0;
  int level = 1;
  int hp = 0;
  int maxHp = 1;
  int fullness = 0;
  int maxFullness = 100;
  int gold = 0;
  bool magicUsed = false;
  int magic = 0;
  // The labels blink while the heroine starves: fullness 0 and animation counter B ≤ 7.
  bool labelsBlink = false;
  // Windows shown over the line (the menus'): a figure or label one of them covers only in
  // part is left out whole, so no window's edge cuts through it.
  std::vector<platform::Rect> covers;
};
void DrawStatusLine(CBltSupport& blt, CPlane& plane, const SStatusLine& line);

// A timed pop-up: {cell x, cell y, image, source left, top, right, bottom, frame counter}.
struct SPopupView {
  int cellX = 0, cellY = 0, image = 0;
  platform::Rect source;
  int counter = 0;
};
// min(4 · counter, 255).
int PopupBlend(int counter);
void DrawPopup(CBltSupport& blt, CPlane& plane, const SPopupView& popup, int originX, int originY);

// The flame pictures of a style, six numbers from kMapIconImage + 6 x style: the four sizes
// 0-3 (frames of 6 x 16, 12 x 32, 18 x 48 and 24 x 64, eight animation frames in a row) and
// the 36 x 96 and 48 x 128 pictures that only the double-size display reads. Each size has
// the picture of twice its frame as its double-size picture: 6 x 16 -> 12 x 32 (the next
// number), 12 x 32 -> 24 x 64, 18 x 48 -> 36 x 96, 24 x 64 -> 48 x 128.
struct SFlamePicture {
  int image = 0, doubleImage = 0;
  int width = 0, height = 0;
};
SFlamePicture FlamePicture(int style, int size);

// The picture and source rectangle a map icon reads: at normal size from its flame
// picture, in the double-size display from the picture of twice the frame.
struct SMapIconSource {
  int image = 0;
  platform::Rect source;
};
// False for an unknown size type.
bool GetMapIconSource(int index, int sizeType, int animationA, bool doubled, SMapIconSource& out);

// A map icon of the given size type (0 to 3) and animation counter A; 1 for an unknown
// size type, else 0.
int DrawMapIcon(CBltSupport& blt, CPlane& plane, int x, int y, int index, int sizeType,
                int animationA);

// The 24x24 action sprite of image 10 beside an object's screen position, by direction.
void DrawActionSprite(CBltSupport& blt, CPlane& plane, int x, int y, int direction);
// The four corner sprites around the heroine's screen position.
void DrawCornerMarks(CBltSupport& blt, CPlane& plane, int x, int y);

}  // namespace screen
