/*
 * Checks how portrait slots fade pictures in, out and across, and where they are drawn on a 320 ×
 * 240 plane. Set starts a fade, Step advances it, and Finish jumps to its end, so the drawing
 * tests call Finish when they need settled pictures. A positive fade belongs to a picture coming
 * in and a negative one to a picture going out; a replaced picture moves to the outgoing place.
 * The last test uses the generated pictures and counts the pixels that each slot covers.
 */
#include "game/portrait_slots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/image_loader.h"
#include "support/game_folder_images.h"

namespace {

TEST(CPortraitSlotsTest, FadeInStepsUpToFull) {
  CPortraitSlots p;
  p.Set(0, 14000);
  EXPECT_EQ(p.Current(0).image, 14000);
  EXPECT_EQ(p.Current(0).fade, 1);
  EXPECT_TRUE(p.IsFading());
  EXPECT_EQ(p.Step(), 2);
  EXPECT_EQ(p.Current(0).fade, 9);
  // Each step adds 8: 31 steps reach 1 + 248 = 249, and the 32nd would give 257 but stops at 255.
  // Step still answers non-zero for that one, so the loop ends on the 33rd call.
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
  // From -255 the value rises by 8 a step towards 0, so 32 steps end the fade and these 41 are
  // more than enough.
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
  // The slot is still fading out here, so its picture is dropped at once. A fully shown picture
  // would move to the outgoing place and cross-fade with the new one.
  p.Set(0, 14060);
  EXPECT_EQ(p.Outgoing(0).image, -1) << "the fading picture does not become outgoing";
  EXPECT_EQ(p.Current(0).image, 14060);
  EXPECT_EQ(p.Current(0).fade, 1);
}

// Pictures: 14000 is 100 × 200 in one colour, 14020 is 200 × 260, background 11000.
class CPortraitDrawTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kScreen = 0x000000;
  static constexpr uint32_t kSmall = 0x3060C0;
  static constexpr uint32_t kTall = 0x20A040;
  static constexpr uint32_t kBack = 0x101080;

  void SetUp() override {
    // Serves flat-coloured planes instead of picture files: the id selects a name, and the
    // callback chooses size and colour by that name. A name with neither `small` nor `tall` gets
    // the background, so a picture of another size needs its own branch.
    SetImageLoader(std::make_unique<CImageLoader>(
        std::map<int, std::string>{{14000, "small"}, {14020, "tall"}, {11000, "back"}},
        [](const std::string& name, platform::CPlane& plane) {
          if (name.find("small") != std::string::npos) return plane.Create(100, 200, kSmall);
          if (name.find("tall") != std::string::npos) return plane.Create(200, 260, kTall);
          return plane.Create(320, 240, kBack);
        }));
    target.Create(320, 240, kScreen);
  }
  void TearDown() override { GetImage(0, 1); }
  uint32_t At(int x, int y) const { return target.GetPixel(x, y) & 0xFFFFFF; }

  OrlendGameBase::CBltSupport blt;
  platform::CPlane target;
};

TEST_F(CPortraitDrawTest, ShownPicturesSitInTheirThirdsSixteenPixelsLower) {
  CPortraitSlots p;
  p.Set(0, 14000);
  p.Set(2, 14000);
  p.Finish();
  p.Draw(blt, target, -1, false);
  // Slot i: x = 80i + (160 − 100)/2, y = (240 − 200)/2 + 16.
  for (const int left : {30, 190}) {
    EXPECT_EQ(At(left, 36), kSmall) << left;
    EXPECT_EQ(At(left + 99, 235), kSmall) << left;
    EXPECT_EQ(At(left - 1, 36), kScreen) << left;
    EXPECT_EQ(At(left, 35), kScreen) << left;
    EXPECT_EQ(At(left + 100, 100), kScreen) << left;
  }
  EXPECT_EQ(At(150, 100), kScreen) << "the centre slot is empty";
}

TEST_F(CPortraitDrawTest, TallPictureIsRaisedAndTheBackgroundGoesFirst) {
  CPortraitSlots p;
  p.Set(2, 14020);
  p.Finish();
  p.Draw(blt, target, 11000, false);
  // x = 160 + (160 − 200)/2 = 140 runs past the right edge, so 320 − 200 = 120;
  // y = (240 − 260)/2 = −10 → 0, past the bottom, so 240 − 260 = −20, drawn at −4.
  EXPECT_EQ(At(119, 100), kBack);
  EXPECT_EQ(At(120, 0), kTall);
  EXPECT_EQ(At(319, 239), kTall);
  EXPECT_EQ(At(10, 10), kBack);
}

TEST_F(CPortraitDrawTest, FadesBlendAndOutgoingPicturesOnlyWhenAsked) {
  CPortraitSlots p;
  p.Set(1, 14000);
  p.Finish();
  p.Set(1, 14000);  // the same picture cross-fades: outgoing −255, current 1
  for (int i = 0; i < 15; ++i) p.Step();  // current 121, outgoing −135
  p.Draw(blt, target, -1, false);
  const uint32_t half = At(110, 100);
  EXPECT_NE(half, kSmall) << "a fading picture is blended";
  EXPECT_NE(half, kScreen);

  platform::CPlane withOutgoing(320, 240, kScreen);
  // After the swap `target` is the clean plane for the second drawing, and `withOutgoing` holds
  // the first one, drawn without the outgoing picture. The names have to be read with that in mind
  // from here on.
  std::swap(target, withOutgoing);
  p.Draw(blt, target, -1, true);
  // The outgoing picture sits at y = (240 − 200)/2 = 20 without the 16-pixel shift.
  EXPECT_NE(At(110, 25), kScreen);
  // Row 25 lies between the outgoing picture's top at 20 and the current one's at 36, so only the
  // outgoing picture can colour it.
  EXPECT_EQ(withOutgoing.GetPixel(110, 25) & 0xFFFFFF, kScreen);

  std::vector<platform::Rect> dirty;
  p.MarkDirty(dirty);
  ASSERT_EQ(dirty.size(), 2u);
  EXPECT_EQ(dirty[0].left, 110);
  EXPECT_EQ(dirty[0].top, 20);
  EXPECT_EQ(dirty[0].right, 210);
  EXPECT_EQ(dirty[0].bottom, 220);
  EXPECT_EQ(dirty[1].right, 320) << "a fading picture marks the whole screen";
}

// The talk scenes show up to three portraits at once (the ending: the heroine, each
// companion in turn in the centre, the guide): drawn from the generated pictures, no face
// covers another and every picture stays on the screen.
TEST(CPortraitPicturesTest, ThreePortraitsShownAtOnceCoverNoPixelTwice) {
  const std::map<int, std::string> files = testsupport::InstallGameFolderImages();
  ASSERT_FALSE(files.empty()) << "generated image list missing under " << VELMIRA_GAME_DIR;
  constexpr int kHeroine = 14000, kGuide = 14080;
  const int companions[] = {14020, 14040, 14060};
  OrlendGameBase::CBltSupport blt;
  // The pixels one slot's picture covers: drawn alone on black and on white, a pixel is
  // the picture's where either plane changed (the picture is drawn without a colour key).
  std::map<std::pair<int, int>, std::vector<uint8_t>> coverage;  // (slot, image) -> pixels
  auto covered = [&](int slot, int image) -> const std::vector<uint8_t>& {
    std::vector<uint8_t>& out = coverage[{slot, image}];
    // An empty vector marks a pair that has not been drawn yet. References handed out earlier stay
    // valid when pairs are added, because std::map does not move its elements.
    if (!out.empty()) return out;
    CPortraitSlots p;
    p.Set(slot, image);
    p.Finish();
    platform::CPlane onBlack(320, 240, 0x000000), onWhite(320, 240, 0xFFFFFF);
    p.Draw(blt, onBlack, -1, false);
    p.Draw(blt, onWhite, -1, false);
    out.resize(320 * 240);
    uint8_t* at = out.data();
    for (int y = 0; y < 240; ++y) {
      const uint32_t* black = onBlack.Row(y);
      const uint32_t* white = onWhite.Row(y);
      // Both floors are needed: a black picture pixel cannot be seen on black, nor a white one on
      // white, but each shows on the other.
      for (int x = 0; x < 320; ++x) *at++ = (black[x] & 0xFFFFFF) != 0 || (white[x] & 0xFFFFFF) != 0xFFFFFF;
    }
    return out;
  };
  for (int centre : companions)
    for (int right : {kGuide, 14020, 14040, 14060}) {
      // One companion cannot fill both places: 3 centres times 4 right-hand pictures, less the 3
      // equal pairs, leave 9 scenes to check.
      if (right == centre) continue;
      const int shown[3] = {kHeroine, centre, right};
      std::vector<uint8_t> count(320 * 240, 0);
      for (int slot = 0; slot < 3; ++slot) {
        const platform::CPlane& picture = GetImage(shown[slot]);
        ASSERT_FALSE(picture.IsEmpty()) << shown[slot];
        const uint8_t* pixels = covered(slot, shown[slot]).data();
        uint8_t* counted = count.data();
        int drawn = 0;
        for (size_t i = 0; i < count.size(); ++i) {
          counted[i] = static_cast<uint8_t>(counted[i] + pixels[i]);
          drawn += pixels[i];
        }
        // A smaller count than width × height would mean that part of the picture was cut off at
        // an edge.
        EXPECT_EQ(drawn, picture.Width() * picture.Height()) << "the whole picture is on the screen: " << shown[slot];
      }
      const int twice = static_cast<int>(std::count_if(count.begin(), count.end(), [](uint8_t n) { return n > 1; }));
      EXPECT_EQ(twice, 0) << "pixels covered by two portraits, centre " << centre << ", right " << right;
    }
  GetImage(0, 1);
}

}  // namespace
