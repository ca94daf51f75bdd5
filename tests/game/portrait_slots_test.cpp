#include "game/portrait_slots.h"

#include <gtest/gtest.h>

namespace {

TEST(CPortraitSlotsTest, FadeInStepsUpToFull) {
  CPortraitSlots p;
  p.Set(0, 14000);
  EXPECT_EQ(p.Current(0).image, 14000);
  EXPECT_EQ(p.Current(0).fade, 1);
  EXPECT_TRUE(p.IsFading());
  EXPECT_EQ(p.Step(), 2);
  EXPECT_EQ(p.Current(0).fade, 9);
  int steps = 1;
  while (p.Step() != 0) ++steps;
  EXPECT_EQ(p.Current(0).fade, 255);
  EXPECT_EQ(steps, 32);
  EXPECT_FALSE(p.IsFading());
}

TEST(CPortraitSlotsTest, NullFadesOutAndEmptiesTheSlot) {
  CPortraitSlots p;
  p.Set(1, -1);
  EXPECT_EQ(p.Current(1).image, -1) << "null on an empty slot changes nothing";
  EXPECT_EQ(p.Step(), 0);
  p.Set(1, 14020);
  p.Finish();
  p.Set(1, -1);
  EXPECT_EQ(p.Current(1).fade, -255);
  EXPECT_EQ(p.Step(), 1);
  for (int i = 0; i < 40; ++i) p.Step();
  EXPECT_EQ(p.Current(1).image, -1);
  EXPECT_EQ(p.Current(1).fade, 0);
}

TEST(CPortraitSlotsTest, SamePictureCrossFadesAndFinishSettles) {
  CPortraitSlots p;
  p.Set(2, 14040);
  p.Finish();
  p.Set(2, 14040);
  EXPECT_EQ(p.Outgoing(2).image, 14040);
  EXPECT_EQ(p.Outgoing(2).fade, -255);
  EXPECT_EQ(p.Current(2).fade, 1);
  p.Set(7, 14000);  // ignored
  p.Finish();
  EXPECT_EQ(p.Outgoing(2).image, -1);
  EXPECT_EQ(p.Current(2).fade, 255);
  p.Clear();
  EXPECT_EQ(p.Current(2).image, -1);
}

TEST(CPortraitSlotsTest, SlotFadingOutIsEmptiedBeforeANewPicture) {
  CPortraitSlots p;
  p.Set(0, 14000);
  p.Finish();
  p.Set(0, -1);
  p.Set(0, 14060);
  EXPECT_EQ(p.Outgoing(0).image, -1) << "the fading picture does not become outgoing";
  EXPECT_EQ(p.Current(0).image, 14060);
  EXPECT_EQ(p.Current(0).fade, 1);
}

}  // namespace
