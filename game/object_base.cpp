/*
 * Gives objects on the floor grid their copying and their screen position, and computes sine and
 * cosine from one quarter-wave table. Both functions fold a full turn of 256 steps onto entries 0
 * to 63 and leave the multiplication to Scaled.
 */
#include "game/object_base.h"

#include "game/game_resource.h"

// A field added to the struct must be added both here and in the assignment, since each lists the
// members by hand.
SObjectBase::SObjectBase(const SObjectBase& other)
    : OrlendGameBase::CBltSupport(other),
      workPlane(other.workPlane),
      x(other.x),
      y(other.y),
      previousX(other.previousX),
      previousY(other.previousY),
      offsetX(other.offsetX),
      offsetY(other.offsetY),
      motion{other.motion[0], other.motion[1]},
      frame(other.frame),
      frameCount(other.frameCount) {}

SObjectBase& SObjectBase::operator=(const SObjectBase& other) {
  if (this == &other) return *this;
  workPlane = other.workPlane;
  x = other.x;
  y = other.y;
  previousX = other.previousX;
  previousY = other.previousY;
  offsetX = other.offsetX;
  offsetY = other.offsetY;
  motion[0] = other.motion[0];
  motion[1] = other.motion[1];
  frame = other.frame;
  frameCount = other.frameCount;
  return *this;
}

int SObjectBase::Draw(platform::CPlane&, int, int) { return 0; }

void SObjectBase::GetScreenPosition(int& outX, int& outY, int scrollX, int scrollY) const {
  outX = x * kCellSize + offsetX - scrollX;
  outY = y * kCellSize + offsetY - scrollY;
}

int SEffectObject::Draw(platform::CPlane&, int, int) { return 0; }

namespace {

// The product is shifted as an unsigned value, as the drawing code always did.
int Scaled(int index, int amplitude) {
  const uint32_t product =
      static_cast<uint32_t>(GetQuarterSineTable()[index]) * static_cast<uint32_t>(amplitude);
  return static_cast<int>(product >> 16);
}

}  // namespace

// The mask wraps the angle, so -1 reads as 255. The second quarter runs backwards: 100 uses entry
// 27, and 63 and 64 both use entry 63.
int SinFixed(int angle, int amplitude) {
  const int t = angle & 0xFF;
  if (t < 64) return Scaled(t, amplitude);
  if (t < 128) return Scaled(127 - t, amplitude);
  if (t < 192) return -Scaled(t - 128, amplitude);
  return -Scaled(255 - t, amplitude);
}

// Equals SinFixed taken 64 steps, a quarter turn, ahead.
int CosFixed(int angle, int amplitude) {
  const int t = angle & 0xFF;
  if (t < 64) return Scaled(63 - t, amplitude);
  if (t < 128) return -Scaled(t - 64, amplitude);
  if (t < 192) return -Scaled(191 - t, amplitude);
  return Scaled(t - 192, amplitude);
}
