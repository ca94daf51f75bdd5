#include "turn/effect_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "game/effect_kinds.h"
#include "game/image_ids.h"
#include "turn_fixture.h"

namespace {

using turnfixture::CTurnGame;

// Updates until the effect reports its end; the number of updates.
int Lifetime(SEffectObject& e, SGameResource& game) {
  for (int n = 1; n < 100000; ++n)
    if (effects::Update(e, game) != 0) return n;
  return -1;
}

struct CEffects : CTurnGame {
  CEffects() {
    Fill(0, 0, 63, 43, 5, 0);
    PlaceHeroine(30, 20, 0);
    // The view shows the cells 25..34 x 16..23.
    game.viewOriginX = 25 * 32;
    game.viewOriginY = 16 * 32;
  }
};

TEST(EffectObjectTest, AnEffectOnScreenLivesItsDurationAndOneOffScreenEndsAtOnce) {
  struct SCase {
    int kind;
    int frames;
  };
  const SCase cases[] = {{effect_kind::kSleepGas, 48},    {effect_kind::kExplosion, 32},
                         {effect_kind::kThunder, 30},     {effect_kind::kScrollGlow, 64},
                         {effect_kind::kPoisonCloud, 32}, {effect_kind::kBurn, 16}};
  for (const SCase& c : cases) {
    CEffects t;
    SEffectObject near;
    effects::Start(near, t.game, c.kind, 30, 20);
    EXPECT_EQ(Lifetime(near, t.game), c.frames) << c.kind;
    SEffectObject far;
    effects::Start(far, t.game, c.kind, 2, 2);
    EXPECT_EQ(Lifetime(far, t.game), 1) << c.kind;
  }
}

TEST(EffectObjectTest, KindsWithoutASetUpAndTheFirstStepOnlyKindsEndOnTheFirstUpdate) {
  for (int kind : {0, 14, effect_kind::kSparkle, 61, 100}) {
    CEffects t;
    SEffectObject e;
    effects::Start(e, t.game, kind, 30, 20);
    EXPECT_EQ(effects::Update(e, t.game), 1) << kind;
  }
  CEffects t;
  SEffectObject wait;
  effects::Start(wait, t.game, effect_kind::kWait, 12, 0);  // a pure wait of 12 frames
  EXPECT_EQ(Lifetime(wait, t.game), 12);
}

TEST(EffectObjectTest, AFallingStoneStartsHigherOverACharacterAndEndsAfterItsFall) {
  CEffects t;
  SEffectObject empty, occupied;
  effects::Start(empty, t.game, effect_kind::kFallingStone, 31, 20);
  effects::Start(occupied, t.game, effect_kind::kFallingStone, 30, 20);  // the heroine's cell
  EXPECT_EQ(empty.offsetY, -104);
  EXPECT_EQ(occupied.offsetY, -120);
  EXPECT_EQ(empty.offsetX, 8);
  const int frames = Lifetime(empty, t.game);
  EXPECT_GT(frames, 10);
  EXPECT_LT(frames, 40);
}

TEST(EffectObjectTest, TheBearTrapSnapHidesTheTrapAndShowsItAgainEvenInFastResume) {
  for (int mode : {SGameResource::kPlayModeNormal, SGameResource::kPlayModeResume}) {
    CEffects t;
    t.game.playMode = mode;
    t.map().SetObject(30, 21, IMapControl::kObjectTrap, 327, true);
    SEffectObject snap;
    effects::Start(snap, t.game, effect_kind::kBearTrapSnap, 30, 21);
    EXPECT_EQ(t.map().GetCell(30, 21).objectKnown, 0);
    int frames = 0;
    while (effects::Update(snap, t.game) == 0) {
      ++frames;
      EXPECT_EQ(t.map().GetCell(30, 21).objectKnown, 0);
    }
    EXPECT_EQ(frames + 1, mode == SGameResource::kPlayModeResume ? 1 : 16);
    EXPECT_EQ(t.map().GetCell(30, 21).objectKnown, 1);
  }
}

TEST(EffectObjectTest, TheBlowAwayGustComesFromTheWallUpwindAndBlowsBackToTheCell) {
  CEffects t;
  t.Fill(20, 20, 20, 20, 1, 0);  // a wall ten cells left of the cell
  struct SCase {
    int direction, frames, startX, startY, picture;
  };
  // Up to the floor's top edge (row 0) it is twenty cells; the picture is the frame of the
  // way the wind blows, the direction turned round.
  const SCase cases[] = {{2, 40, -320, -16, 6 * 32}, {4, 80, 0, -20 * 32 - 16, 0}};
  for (const SCase& c : cases) {
    SEffectObject gust;
    effects::StartGust(gust, t.game, 30, 20, c.direction);
    EXPECT_EQ(gust.effectKind, effect_kind::kBlowAway);
    EXPECT_EQ(gust.frameCount, c.frames) << c.direction;
    EXPECT_EQ(gust.offsetX, c.startX) << c.direction;
    EXPECT_EQ(gust.offsetY, c.startY) << c.direction;
    EXPECT_EQ(gust.secondId, 11);
    EXPECT_EQ(gust.words[0], c.picture) << c.direction;
    EXPECT_EQ(gust.words[1], 160);
    // 8 pixels a frame toward the cell; the frames off the screen pass at once.
    int lastX = gust.offsetX, lastY = gust.offsetY, updates = 0;
    while (effects::Update(gust, t.game) == 0) {
      ++updates;
      EXPECT_GE(std::abs(gust.offsetX - lastX) + std::abs(gust.offsetY - lastY), 8);
      lastX = gust.offsetX;
      lastY = gust.offsetY;
    }
    EXPECT_LT(updates, c.frames);
    EXPECT_EQ(gust.offsetX, 0);  // it ends on the cell
    EXPECT_EQ(gust.offsetY, -16);
  }
}

TEST(EffectObjectTest, AThrownUpPieceStartsAboveAFragmentAndFallsBelowWhereItRose) {
  CEffects t;
  SEffectObject piece, fragment;
  effects::StartThrownIcon(piece, t.game, 2, 0, 31, 20);
  effects::StartFragment(fragment, t.game, effect_kind::kFallingStone, 0, false, 31, 20);
  EXPECT_EQ(piece.frameCount, 24);
  EXPECT_EQ(piece.secondId, 642);  // row 2 of image 640 + (row mod 4), at x 192
  EXPECT_EQ(piece.words[0], 192);
  EXPECT_EQ(piece.words[1], 5 * 32);
  EXPECT_EQ(piece.offsetX, 0);  // no shift of 8 as the small fragments have
  EXPECT_EQ(fragment.offsetX, 8);
  // 16 pixels higher, and the gravity's accumulator starts at -8000 (-15 pixels).
  EXPECT_EQ(piece.offsetY, fragment.offsetY - 16 - 15);
  // Thrown straight up it rises for a while, then falls.
  int top = piece.offsetY, updates = 0;
  while (effects::Update(piece, t.game) == 0) {
    ++updates;
    top = std::min(top, piece.offsetY);
    EXPECT_EQ(piece.offsetX, 0);
  }
  EXPECT_EQ(updates, 23);
  EXPECT_LT(top, fragment.offsetY - 31 - 8);
  EXPECT_GT(piece.offsetY, top + 8);
}

TEST(EffectObjectTest, MovingEffectsTakeTheirDurationsFromTheDistance) {
  CEffects t;
  SEffectObject bolt, beam, hop, drop;
  effects::StartBolt(bolt, t.game, 28, 20, 31, 22, 0);
  EXPECT_EQ(bolt.frameCount, 4 * 3 + 4);
  effects::StartFrostBeam(beam, t.game, 28, 20, 28, 22);
  EXPECT_EQ(beam.frameCount, 3 * 2 + 4);
  effects::StartItemHop(hop, t.game, 30, 20, 30, 20, 3, 100);
  EXPECT_EQ(hop.frameCount, 1);
  effects::StartItemDrop(drop, t.game, 30, 20, 31, 20, 17, 330, true);
  EXPECT_EQ(drop.frameCount, 8);
  EXPECT_EQ(drop.secondId, image::kTrapSprites);  // a trap shows its own sprite
  SEffectObject flight;
  effects::StartItemFlight(flight, t.game, 26, 20, 34, 20, 1, 5, 0, 5);
  EXPECT_EQ(flight.frameCount, 16);
  EXPECT_EQ(flight.frame, 5);
  EXPECT_EQ(flight.offsetX, 5 * 8 * 32 / 16);
  SEffectObject number;
  effects::SetupNumberPopup(number, t.game, 0xFFFF, 12, 1, false, true);
  EXPECT_EQ(number.frameCount, 180);
  EXPECT_EQ(number.effectKind, effect_kind::kNumber);
}

}  // namespace
