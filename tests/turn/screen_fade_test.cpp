/*
 * Steps screen fades frame by frame and checks the grey each frame gives. Start sets direction and
 * length, and Step advances until it returns false. Draw adds the current grey to the pixels or
 * subtracts it.
 */
#include "turn/screen_fade.h"

#include <gtest/gtest.h>

namespace {

TEST(ScreenFadeTest, AFadeOutGrowsToFullStrengthAndSetsTheDoneFlag) {
  CScreenFade fade;
  fade.Start(true, false, 4);
  std::vector<int> greys;
  while (fade.Step()) greys.push_back(fade.GetGrey());
  // Whole-number 255 * step / 4 gives these; the fourth Step returns false, so 255 is never
  // pushed.
  EXPECT_EQ(greys, (std::vector<int>{63, 127, 191}));
  EXPECT_TRUE(fade.done);
  EXPECT_FALSE(fade.IsRunning());
  fade.Start(false, false, 2);
  EXPECT_FALSE(fade.done);  // a fade-in clears it
  EXPECT_EQ(fade.GetGrey(), 255);
}

TEST(ScreenFadeTest, AFadeInDuringAFadeOutContinuesTheFadeOutWithTheNewLength) {
  CScreenFade fade;
  fade.Start(true, true, 10);
  fade.Step();
  fade.Step();
  fade.Start(true, true, 30);  // same direction: ignored
  EXPECT_EQ(fade.GetLength(), 10);
  fade.Start(false, true, 20);
  EXPECT_TRUE(fade.IsFadingOut());
  EXPECT_EQ(fade.GetLength(), 20);
  EXPECT_EQ(fade.GetGrey(), 0);  // started over
  // Starts at 1 to count the Step that returns false.
  int frames = 1;
  while (fade.Step()) ++frames;
  EXPECT_EQ(frames, 20);
  EXPECT_TRUE(fade.done);
}

TEST(ScreenFadeTest, DimFadesHalveTheGreyAndDrawingAddsOrSubtractsIt) {
  CScreenFade dim;
  dim.Start(false, true, 2, true);
  EXPECT_EQ(dim.GetGrey(), 127);
  platform::CPlane plane(2, 2, 0xFF101010u);
  dim.Draw(plane);
  // 0x10 + 127 is 0x8F.
  EXPECT_EQ(plane.GetPixel(0, 0) & 0xFFFFFFu, 0x8F8F8Fu);  // toward white
  CScreenFade black;
  black.Start(false, false, 2);
  platform::CPlane dark(2, 2, 0xFF808080u);
  black.Draw(dark);
  EXPECT_EQ(dark.GetPixel(1, 1) & 0xFFFFFFu, 0u);  // toward black, floored at 0
}

}  // namespace
