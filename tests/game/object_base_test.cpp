/*
 * Checks the integer sine and cosine, in which 256 units make a full turn, and the start values,
 * screen position and copying of effect objects. The expected sines follow from a quarter-turn
 * table by mirroring and negation. Copies are checked by writing to one object's plane and reading
 * the other's.
 */
#include "game/object_base.h"

#include <gtest/gtest.h>

#include "game/game_resource.h"

namespace {

TEST(SObjectBaseTest, QuarterSineTableAndFixedSineCosine) {
  const auto& table = GetQuarterSineTable();
  EXPECT_EQ(table[0], 0);
  EXPECT_EQ(table[32], 46322);
  EXPECT_EQ(table[63], 65514);
  EXPECT_EQ(SinFixed(0, 100), 0);
  // 46322 × 100 / 65536 is 70.68, cut to 70, and the peak of 65514 gives 99, not 100. The -99 at
  // 192 is cut towards zero as well; rounding down would give -100.
  EXPECT_EQ(SinFixed(32, 100), 70);
  EXPECT_EQ(SinFixed(64, 100), 99);
  EXPECT_EQ(SinFixed(128, 100), 0);
  EXPECT_EQ(SinFixed(192, 100), -99);
  EXPECT_EQ(CosFixed(0, 100), 99);
  EXPECT_EQ(CosFixed(64, 100), 0);
  EXPECT_EQ(CosFixed(128, 100), -99);
  EXPECT_EQ(SinFixed(256, 100), SinFixed(0, 100)) << "angles wrap at 256";
  EXPECT_EQ(SinFixed(-1, 100), SinFixed(255, 100));
  EXPECT_EQ(CosFixed(-1, 100), CosFixed(255, 100));
}

TEST(SObjectBaseTest, SineIsSymmetricWithoutRepeatingThePeak) {
  for (int t = 0; t < 64; ++t) {
    EXPECT_EQ(SinFixed(t, 1000), SinFixed(127 - t, 1000)) << t;
    EXPECT_EQ(SinFixed(128 + t, 1000), -SinFixed(t, 1000)) << t;
  }
}

TEST(SObjectBaseTest, ScreenPositionAndConstructorValues) {
  SEffectObject e;
  EXPECT_EQ(e.x, -1);
  EXPECT_EQ(e.previousY, -1);
  EXPECT_EQ(e.frameCount, 1);
  EXPECT_EQ(e.targetId, 0xFFFF);
  EXPECT_EQ(e.secondId, -1);
  e.x = 3;
  e.y = 2;
  e.offsetX = 5;
  e.offsetY = -4;
  int sx = 0, sy = 0;
  e.GetScreenPosition(sx, sy, 40, 10);
  EXPECT_EQ(sx, 3 * 32 + 5 - 40);
  EXPECT_EQ(sy, 2 * 32 - 4 - 10);
  e.effectKind = 50;
  const SObjectBase& base = e;
  EXPECT_EQ(base.GetKind(), 50);
}

TEST(SObjectBaseTest, CopiesOwnTheirWorkPlane) {
  SEffectObject a;
  a.workPlane.Create(4, 4, 0x112233);
  a.effectKind = 41;
  a.words[2] = 9;
  a.frame = 7;
  SEffectObject b(a);
  b.workPlane.SetPixel(0, 0, 0xFFFFFF);
  EXPECT_EQ(a.workPlane.GetPixel(0, 0) & 0xFFFFFF, 0x112233u);
  EXPECT_EQ(b.effectKind, 41);
  EXPECT_EQ(b.words[2], 9);
  EXPECT_EQ(b.frame, 7);
  SEffectObject c;
  // Assigns to an existing object, a different path from the copy constructor above. A shared
  // plane would let the next write show in `a`.
  c = a;
  c.workPlane.SetPixel(1, 1, 0);
  EXPECT_EQ(a.workPlane.GetPixel(1, 1) & 0xFFFFFF, 0x112233u);
  EXPECT_EQ(c.words[2], 9);
  std::vector<SEffectObject> list(3, a);
  list.push_back(c);
  EXPECT_EQ(list.back().frame, 7);
}

}  // namespace
