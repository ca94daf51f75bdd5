// Drawing the characters: the depth-sorted list of the roster, the heroine, the tall
// effects and the fire pillars, and the frame of a sprite sheet each motion shows.
#pragma once

#include <vector>

#include "floor/map_control.h"
#include "platform/plane.h"

struct SCharacter;
struct SPlayer;
struct SGameResource;
class CCharacterControl;

namespace chardraw {

// Frame size (width, height) of a size class; classes outside 0-5 read as 0.
struct SFrameSize {
  int w = 32, h = 32;
};
SFrameSize FrameSizeOf(int sizeClass);

// One entry of the drawing list: what it is and its depth key.
struct SDrawEntry {
  enum Kind { kSlot, kEffect1, kEffect2, kHeroine, kPillar } kind = kSlot;
  int index = 0;  // roster slot, effect index, or pillar cell x * 64 + y
  int key = 0;
};

// The frame a monster sheet shows: column and the direction row (both in frames), with
// the pixel shifts of the motion; column -1 draws nothing.
struct SFramePick {
  int column = 0;
  int row = 0;
  int dx = 0, dy = 0;
};
SFramePick PickMonsterFrame(const SCharacter& c, int clock);
SFramePick PickCompanionFrame(const SCharacter& c, int clock);

// The walk-cycle period of a speed class (36, 18, 9, 6, 4 frames for classes 0-4).
int WalkPeriod(int speedClass);

// The view state of the heroine for the floor view this frame.
SViewSubject ViewSubjectOf(const SPlayer& heroine);

// The sorted list DrawAll draws, in drawing order.
std::vector<SDrawEntry> BuildDrawList(CCharacterControl& roster, SGameResource& game, bool showAll);

}  // namespace chardraw
