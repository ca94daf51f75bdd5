// The ice pillar as the floor draws it from the generated icon sheet: a column with depth
// (a lit side and a shaded side, a pointed top, not a flat square), whose damaged frames
// show cracks; and the action markers beside it on the sheet keep their own pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "../roster_fixture.h"
#include "characters/character_control.h"
#include "game/screen_draw.h"
#include "platform/game_window.h"
#include "shell/image_loader.h"
#include "support/game_folder_images.h"

namespace ice_pillar_picture_test {

using platform::CPlane;

constexpr uint32_t kBlack = 0xFF000000u;

int Brightness(uint32_t p) { return static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3; }

class IcePillarPictureTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { platform::EnsureGuiApplication(); }
  void SetUp() override {
    ASSERT_FALSE(testsupport::InstallGameFolderImages().empty()) << "generated images missing under " << VELMIRA_GAME_DIR;
  }
  void TearDown() override { GetImage(0, 1); }

  // The pillar with `hp` left, drawn on black with its cell's corner at (64, 64).
  CPlane DrawPillar(int hp) {
    SMonster& pillar = t.roster().GetSlot(0);
    pillar.Reset();
    pillar.kind = characters::kKindObject;
    pillar.hp = hp;
    pillar.x = 10;
    pillar.y = 10;
    CPlane plane(160, 160);
    platform::Fill(plane, kBlack);
    EXPECT_TRUE(pillar.DrawCharacter(plane, 64, 64, *t.game));
    return plane;
  }

  rosterfixture::SRosterGame t;
};

TEST_F(IcePillarPictureTest, ThePillarHasALitSideAShadedSideAndAPointedTop) {
  const CPlane whole = DrawPillar(3);
  std::set<uint32_t> shades;
  int left = 0, leftCount = 0, right = 0, rightCount = 0;
  std::vector<int> rowWidth;
  for (int y = 56; y < 88; ++y) {
    int width = 0;
    for (int x = 64; x < 96; ++x) {
      const uint32_t p = whole.GetPixel(x, y);
      if (p == kBlack) continue;
      ++width;
      shades.insert(p);
      if (x < 75) left += Brightness(p), ++leftCount;
      if (x >= 85) right += Brightness(p), ++rightCount;
    }
    if (width > 0) rowWidth.push_back(width);
  }
  ASSERT_GE(rowWidth.size(), 24u) << "the pillar stands most of a cell high";
  EXPECT_GE(shades.size(), 6u) << "facets, faces, glints and the rim";
  ASSERT_GT(leftCount, 0);
  ASSERT_GT(rightCount, 0);
  EXPECT_GT(left / leftCount, right / rightCount + 30) << "the left side is lit, the right in shade";
  EXPECT_LT(rowWidth.front() * 3, *std::max_element(rowWidth.begin(), rowWidth.end())) << "a pointed top, not a square";
}

TEST_F(IcePillarPictureTest, DamagedPillarsShowCracksThatSpreadWithTheDamage) {
  const CPlane whole = DrawPillar(3);
  // Pixels of the pillar much darker than the same place of the whole pillar: the cracks.
  auto cracks = [&](const CPlane& damaged) {
    int n = 0;
    for (int y = 56; y < 88; ++y)
      for (int x = 64; x < 96; ++x) {
        const uint32_t p = damaged.GetPixel(x, y), w = whole.GetPixel(x, y);
        if (p != kBlack && w != kBlack && Brightness(p) + 60 < Brightness(w)) ++n;
      }
    return n;
  };
  const int cracked = cracks(DrawPillar(2));
  const int breaking = cracks(DrawPillar(1));
  EXPECT_GE(cracked, 10);
  EXPECT_GT(breaking, cracked + 10);
}

// The markers of the eight directions are the arrows alone: nothing else drawn on the sheet
// reaches into their squares.
TEST_F(IcePillarPictureTest, TheActionMarkersOfEveryDirectionAreArrowsOnly) {
  OrlendGameBase::CBltSupport blt;
  for (int direction = 0; direction < 8; ++direction) {
    CPlane plane(160, 160);
    platform::Fill(plane, kBlack);
    screen::DrawActionSprite(blt, plane, 64, 64, direction);
    int drawn = 0, foreign = 0;
    for (int y = 0; y < 160; ++y)
      for (int x = 0; x < 160; ++x) {
        const uint32_t p = plane.GetPixel(x, y);
        if (p == kBlack) continue;
        ++drawn;
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        foreign += !(r > b + 40 && g > b + 40);  // the arrows are yellow
      }
    EXPECT_GE(drawn, 20) << "direction " << direction;
    EXPECT_EQ(foreign, 0) << "direction " << direction;
  }
}

}  // namespace ice_pillar_picture_test
