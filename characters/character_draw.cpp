// The characters on the floor view: one list of roster slots, tall effects, the heroine and
// fire pillars sorted by screen depth, and for each character the frame of its sheet
// (image 480 + type, one row per facing direction), its shadow and its condition icons.
#include "characters/character_draw.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

#include "characters/character.h"
#include "characters/character_control.h"
#include "characters/monster_definition.h"
#include "game/ability_ids.h"
#include "game/effect_kinds.h"
#include "game/screen_draw.h"
#include "tables/system_records.h"
#include "game/game_resource.h"
#include "game/object_base.h"
#include "game/monster_families.h"
#include "shell/image_loader.h"
#include "shell/settings_file.h"
#include "tables/no_id.h"

namespace chardraw {

using namespace characters;  // the motion codes

namespace {

using platform::CPlane;
using platform::Rect;

// Shadow ellipses of image 404 by shadow size.
constexpr Rect kShadow[6] = {{0, 0, 12, 6}, {0, 6, 16, 14}, {0, 14, 20, 24}, {0, 24, 24, 36}, {0, 36, 28, 50}, {0, 50, 32, 66}};
// Lift of a standing sprite by facing direction (sixteenths of a sixth of its height).
constexpr int kLift[8] = {12, 13, 14, 15, 16, 15, 14, 13};
// Lunge of an attack by frame counter.
constexpr int kMonsterLunge[7] = {8, 13, 16, 19, 21, 23, 24};
constexpr int kCompanionLunge[5] = {11, 17, 21, 23, 24};

// Companion types are 0 to 23. DrawCharacter uses this test to choose between the companion and
// monster sheets, and DrawConditionIcons uses it to decide which allies get a marker above the
// head.
bool IsCompanionType(int type) { return type >= 0 && type < 24; }

// The lunge toward the facing direction, 7/10 on diagonals.
void Lunge(int direction, int amount, int& dx, int& dy) {
  // Direction 0 faces down the screen and the numbers run clockwise: 2 is left, 4 is up, 6 is
  // right, and odd numbers are diagonals. The mask keeps larger values in range.
  const int d = direction & 7;
  const int ux = d == 0 || d == 4 ? 0 : (d < 4 ? -1 : 1);
  const int uy = d == 2 || d == 6 ? 0 : (d == 0 || d == 1 || d == 7 ? 1 : -1);
  // 7/10 approximates the diagonal of a square, so a lunge covers about the same distance in any
  // direction: an amount of 24 gives 16 on each axis.
  const int a = (ux != 0 && uy != 0) ? amount * 7 / 10 : amount;
  // The result is added to dx and dy, so offsets the caller has already set are kept.
  dx += ux * a;
  dy += uy * a;
}

// Columns run 0, 1, 0, 2, the standing pose coming between the two steps. With a period of 8,
// clock 24 gives i = 3 and so column 2. Sleep and paralysis hold the standing pose whatever the
// clock says.
int WalkFrame(const SCharacter& c, int clock) {
  int i = (clock / WalkPeriod(c.speedClass)) & 3;
  if (c.bad.sleep != 0 || c.bad.paralysis != 0 || c.sleepDepth != 0) i = 0;
  constexpr int kCycle[4] = {0, 1, 0, 2};
  return kCycle[i];
}

// The spinning row: one step per counter for 0-15, per two for 16-31, per three after.
int SpinRow(const SCharacter& c) {
  const int n = c.motionFrame;
  // The branches join without a jump: counter 31 gives 16 + 15 / 2 = 23 steps and 32 gives 24.
  // Starting from direction 0, counter 40 gives 26 steps, which is row 2.
  int steps = n <= 15 ? n : n <= 31 ? 16 + (n - 16) / 2 : 24 + (n - 32) / 3;
  return (c.direction + steps) & 7;
}

}  // namespace

// Width comes first, then height. An unknown class falls back to 32 x 32. Class 4, 32 x 40, is the
// body frame used for the heroine and companions.
SFrameSize FrameSizeOf(int sizeClass) {
  constexpr SFrameSize kSizes[6] = {{32, 32}, {24, 24}, {40, 40}, {48, 48}, {32, 40}, {32, 64}};
  return (sizeClass >= 0 && sizeClass < 6) ? kSizes[sizeClass] : kSizes[0];
}

// The lower bound of 1 matters because WalkFrame divides by this value.
int WalkPeriod(int speedClass) { return std::max(1, GetAnimationPeriod(std::clamp(speedClass, 0, 4))); }

// Chooses column and row on the sheet plus a pixel offset for the current motion. Column -1 means
// no body is drawn this frame; DrawMonster tests for it before building the source rectangle.
SFramePick PickMonsterFrame(const SCharacter& c, int clock) {
  SFramePick p;
  p.row = c.direction & 7;
  int motion = c.motionCode;
  // Tested before the warp, so a frozen character keeps the hurt pose and does not rise even while
  // its motion code says it is warping out.
  if (c.bad.frozen != 0) motion = kMotionHurt;
  if (motion == kMotionWarpOut) {
    motion = kMotionIdle;
    // The character keeps its walking frames while rising 16 pixels per counter step, so at
    // counter 5 it stands 80 pixels higher.
    p.dy -= 16 * c.motionFrame;
  }
  switch (motion) {
    case kMotionIdle: case kMotionWalk: case kMotionDash: case kMotionRest: case kMotionHop:
    case kMotionHighJump: case kMotionAppear: case kMotionLeapOut:
      p.column = WalkFrame(c, clock);
      break;
    case kMotionIceSlide: case kMotionHurt: case kMotionTrip: case kMotionGetUp: case kMotionFlung:
    case kMotionPitfall: case kMotionClimbOut: case kMotionTossedUp: case kMotionHurled:
      p.column = 3;
      break;
    case kMotionSwing: case kMotionStrike: case kMotionNudge: case kMotionThrow:
      p.column = motion == kMotionSwing ? 4 : 5;
      // The index stops at the last table entry, so a longer attack stays at the full 24 pixels
      // instead of reading past the table.
      Lunge(c.direction, kMonsterLunge[std::min(c.motionFrame, 6)], p.dx, p.dy);
      break;
    case kMotionUseAbility: case kMotionMonsterWave:
      // Columns 4, 5 and 6 last eight counts each, and column 6 then holds from count 16 on.
      p.column = 4 + std::min(2, c.motionFrame / 8);
      break;
    case kMotionDefeated:
      // Blinks in pairs of counts: 0 and 1 show nothing, 2 and 3 show the hurt pose, and so on.
      p.column = (c.motionFrame / 2) % 2 == 1 ? 3 : -1;
      break;
    case kMotionSpin: case kMotionSpinSwing:
      p.column = 3;
      p.row = SpinRow(c);
      break;
    case kMotionAim: p.column = 4; break;
    case kMotionShoot: p.column = 5; break;
    case kMotionLift: {
      p.column = 3;
      const int e = c.motionFrame;
      constexpr int kArc[4] = {80, 60, 100, 0};
      // The drift grows with the square of the counter. Size classes 0 to 2 have a fixed divisor,
      // while for the others it shrinks as the counter rises, so they speed away: at counter 100
      // class 0 has moved 10000 / 80 / 10 = 12 pixels and class 3 10000 / 20 / 10 = 50. The
      // minimum of 1 prevents a division by zero at counter 120.
      const int k = std::max(1, c.sizeClass >= 0 && c.sizeClass < 3 ? kArc[c.sizeClass] : 120 - e);
      p.dx += e * e / k / 10;
      p.dy -= e * e / 2000;
      break;
    }
    case kMotionHidden: p.column = -1; break;
    default: p.column = 0; break;
  }
  return p;
}

// Same contract as PickMonsterFrame, but for the wider companion sheet. From column 9 on, several
// poses use the row to select an action instead of a facing, which is why those cases overwrite
// p.row.
SFramePick PickCompanionFrame(const SCharacter& c, int clock) {
  SFramePick p;
  p.row = c.direction & 7;
  int motion = c.motionCode;
  if (c.bad.frozen != 0) motion = kMotionHurt;
  // The overrides run in order and a later one wins, so a character both frozen and asleep shows
  // the sleeping pose.
  if (c.bad.sleep != 0) motion = kMotionSleep;
  if (motion == kMotionUseAbility || motion == kMotionMonsterWave ||
      motion == kMotionCharge) motion = kMotionStrike;
  // A character without hit points and with no actions left to play lies in the hurt pose until
  // its defeat motion starts; the defeated and hidden motions keep their own frames.
  if (c.actionCount == 0 && c.hp <= 0 && motion != kMotionDefeated && motion != kMotionHidden)
    motion = kMotionHurt;
  const int n = c.motionFrame;
  switch (motion) {
    case kMotionIdle: case kMotionWalk: case kMotionDash: case kMotionRest: case kMotionHop:
    case kMotionHighJump:
      p.column = c.bad.paralysis != 0 ? 0 : WalkFrame(c, clock);
      break;
    case kMotionIceSlide: case kMotionHurt: case kMotionFlung: case kMotionTossedUp: case kMotionHurled:
      p.column = 3;
      p.dy += 2;
      break;
    case kMotionSwing: case kMotionCompanionSwing: case kMotionAnnounceStrike: p.column = 4; break;
    case kMotionStrike: case kMotionShortStrike: case kMotionNudge: case kMotionWaveLunge:
    case kMotionWave: case kMotionPour: case kMotionPourDown: case kMotionThrow: {
      if (motion == kMotionPour || motion == kMotionPourDown)
        p.column = 13;
      else if (motion == kMotionNudge || motion == kMotionWaveLunge || motion == kMotionWave || motion == kMotionThrow)
        p.column = 6;
      else
        p.column = 5;
      // The table ends at index 4, so the lunge stays at 24 from there on. The motions named below
      // move a quarter as far, for example 24 / 4 = 6 pixels.
      int lunge = kCompanionLunge[std::min(n, 4)];
      if (motion == kMotionShortStrike || motion == kMotionWave || motion == kMotionPourDown ||
          motion == kMotionThrow) lunge /= 4;
      Lunge(c.direction, lunge, p.dx, p.dy);
      break;
    }
    case kMotionDefeated: p.column = (n / 2) % 2 == 1 ? 3 : -1; break;
    case kMotionSpin: case kMotionSpinSwing:
      p.column = motion == kMotionSpinSwing ? 4 : 3;
      p.row = SpinRow(c);
      break;
    case kMotionAim: p.column = 7; break;
    case kMotionShoot: p.column = 8; break;
    case kMotionUsePot: case kMotionUseSoul:
      // The first twelve counts show column 10, later ones column 11. The row tells the pot from
      // the soul.
      p.column = n > 11 ? 11 : 10;
      p.row = motion == kMotionUsePot ? 6 : 7;
      break;
    case kMotionTrip: case kMotionGetUp:
      p.column = 14;
      // Tripping slides from 8 to 16 pixels over eight counts. Getting up starts at 16 and ends at
      // 24, so the body does not jump back when one motion follows the other.
      Lunge(c.direction, 8 + std::min(n, 8) + (motion == kMotionGetUp ? 8 : 0), p.dx, p.dy);
      p.dy -= 6;
      break;
    case kMotionRaiseWeapon: case kMotionUseStone: case kMotionUseHeart: case kMotionUseWing:
    case kMotionAnnounceSkill: p.column = 10, p.row = 0; break;
    case kMotionRaiseShield: p.column = 10, p.row = 1; break;
    case kMotionEat: case kMotionDrink: case kMotionRead:
      // Rows 3, 4 and 5 come from the distance to kMotionEat, so the codes for eating, drinking
      // and reading must stay consecutive and in this order. The column advances every six counts
      // and stops at 14.
      p.column = std::min(14, n / 6), p.row = 3 + (motion - kMotionEat); break;
    case kMotionHeld: p.column = 10, p.row = 5; break;
    case kMotionDrawCircle:
      // Between counts 16 and 35 the figure turns one direction every four counts, starting from
      // its own facing; before and after that it simply faces its direction.
      p.column = 9, p.row = (n >= 16 && n <= 35) ? ((c.direction + (n - 16) / 4) & 7) : p.row; break;
    // One direction every five counts, three steps in all, and from count 20 it is back at its own
    // facing.
    case kMotionTurnAround: p.column = 0, p.row = n < 20 ? ((c.direction + n / 5) & 7) : p.row; break;
    case kMotionPitfall: case kMotionClimbOut: p.column = 3; break;
    case kMotionLift: {
      p.column = 3;
      // As for the larger monsters, the divisor shrinks with the counter: at 90 the drift is 8100
      // / 10 / 10 = 81 pixels. The minimum of 1 keeps the division valid from 100 on.
      const int k = std::max(1, 100 - n);
      p.dx += n * n / k / 10;
      p.dy -= n * n / 2000;
      break;
    }
    // Out of 128 ticks the last 27 show the second sleeping frame.
    case kMotionSleep: p.column = (clock % 128) > 100 ? 11 : 10, p.row = 2; break;
    case kMotionHidden: p.column = -1; break;
    default: p.column = 0; break;
  }
  return p;
}

SViewSubject ViewSubjectOf(const SPlayer& h) {
  SViewSubject v;
  v.x = h.x;
  v.y = h.y;
  v.offsetX = h.offsetX;
  v.offsetY = h.offsetY;
  v.jumpHeight = h.jumpHeight;
  h.GetViewOrigin(v.originX, v.originY);
  // A lock counts when the flag is set and the first stored value is not -1. The four locked
  // values are copied either way, so check this field before using them.
  v.locked = h.viewLock != 0 && h.lockedView[0] != -1;
  v.lockedX = h.lockedView[0];
  v.lockedY = h.lockedView[1];
  v.lockedOffsetX = h.lockedView[2];
  v.lockedOffsetY = h.lockedView[3];
  v.blind = h.bad.blindness != 0;
  v.hallucinating = h.bad.hallucination != 0;
  return v;
}

// Collects what must be depth sorted and returns it back to front. Entries refer to roster slots
// and effects by index, so the roster and both effect lists must not change between building the
// list and drawing it.
std::vector<SDrawEntry> BuildDrawList(CCharacterControl& roster, SGameResource& game, bool showAll) {
  SPlayer& h = roster.GetPlayer();
  int ox = 0, oy = 0;
  h.GetViewOrigin(ox, oy);
  const bool blind = h.bad.blindness != 0;
  std::vector<SDrawEntry> list;
  // Entered when its rectangle touches the screen; key = depth adjustment + y - height / 2.
  auto enter = [&](SDrawEntry::Kind kind, int index, int sx, int sy, int w, int hgt, int adjust) {
    // The rectangle starts 32 pixels above the position because sprites are drawn higher than
    // their cell; without the margin, a tall figure would vanish while its head was still on
    // screen.
    const Rect r{sx, sy - 32, sx + w, sy + hgt};
    if (r.right <= 0 || r.bottom <= 0 || r.left >= screen::kWidth || r.top >= screen::kHeight) return;
    // Subtracting half the height orders frames by their middle: at sy 160 a 32-pixel frame gets
    // key 144 and a 40-pixel one 140. Larger keys are drawn later, on top.
    list.push_back({kind, index, adjust + sy - hgt / 2});
  };
  for (int slot = 0; slot < roster.GetUsedCount(); ++slot) {
    SMonster& c = roster.GetSlot(slot);
    if (!c.IsShownToPlayer(game, showAll)) continue;
    const SFrameSize f = FrameSizeOf(c.sizeClass);
    // The jump height is part of the position, so a jumping character also sorts further back
    // unless drawAdjustY makes up for it.
    enter(SDrawEntry::kSlot, slot, c.x * 32 + c.offsetX - ox, c.y * 32 + c.offsetY - c.jumpHeight - oy, f.w, f.h,
          c.drawAdjustY);
  }
  // A blinded heroine sees no effects or pillars, and IsShownToPlayer has already dropped the
  // roster slots, so she alone can remain in the list.
  if (!blind) {
    // Tall effects of the first list, then of the second.
    const std::pair<const std::vector<SEffectObject>*, SDrawEntry::Kind> lists[2] = {
        {&game.effectList1, SDrawEntry::kEffect1}, {&game.effectList2, SDrawEntry::kEffect2}};
    for (const auto& [effects, kind] : lists)
      for (size_t i = 0; i < effects->size(); ++i) {
        const SEffectObject& e = (*effects)[i];
        // Effects of kind 53 and below do not take part in the depth sort and are left out here.
        if (e.effectKind <= 53) continue;
        if (e.effectKind == effect_kind::kScreenSweep) {
          // Drawn across the screen, wherever its cell is (the scattering it announces
          // moves the heroine and the view away at once), and over the characters.
          list.push_back({kind, static_cast<int>(i), INT_MAX});
          continue;
        }
        int sx = 0, sy = 0;
        e.GetScreenPosition(sx, sy, ox, oy);
        enter(kind, static_cast<int>(i), sx, sy, 32, 32, 0);
      }
  }
  // A nonzero first draw byte leaves the heroine out of the picture. Her index is -1 because she
  // has no roster slot.
  if (h.drawBytes[0] == 0) {
    const SFrameSize f = FrameSizeOf(4);
    enter(SDrawEntry::kHeroine, -1, h.x * 32 + h.offsetX - ox, h.y * 32 + h.offsetY - h.jumpHeight - oy, f.w, f.h,
          h.drawAdjustY);
  }
  if (!blind && h.bad.hallucination == 0) {
    const CMapControl& map = MapOf(game);
    // Looks at 13 x 11 cells around the heroine rather than testing each pillar against the
    // screen.
    for (int y = h.y - 5; y <= h.y + 5; ++y)
      for (int x = h.x - 6; x <= h.x + 6; ++x) {
        if (!CMapControl::IsInGrid(x, y)) continue;
        const SMapCell& cell = map.GetCell(x, y);
        // The cell is packed into the index as x * 64 + y and DrawAll takes it apart again, so y
        // must stay below 64: cell (20, 7) becomes 1287, then 20 and 7. The key lacks the
        // half-height, so a pillar is drawn over a 32-pixel character standing in its own row and
        // under one in the row below.
        if (cell.object == IMapControl::kObjectPillar && cell.objectKnown) list.push_back({SDrawEntry::kPillar, x * 64 + y, y * 32 - oy});
      }
  }
  // The sort must be stable: entries with equal keys keep the order they were entered in (slots,
  // effects, heroine, pillars), so overlapping figures do not swap from frame to frame.
  std::stable_sort(list.begin(), list.end(), [](const SDrawEntry& a, const SDrawEntry& b) { return a.key < b.key; });
  return list;
}

}  // namespace chardraw

using namespace characters;
using chardraw::FrameSizeOf;
using chardraw::SFramePick;
using chardraw::SFrameSize;
using platform::CPlane;
using platform::Rect;

// showAll replaces the last test, the visible flag, and nothing else. Blindness, an empty slot, a
// floor with invisible monsters, pending terrain and a cell out of view hide the character
// regardless.
bool SCharacter::IsShownToPlayer(const SGameResource& game, bool showAll) const {
  const auto* roster = GetOwner();
  if (roster != nullptr && roster->GetPlayer().bad.blindness != 0) return false;
  if (kind == kKindEmpty) return false;
  if ((kind == kKindMonster || kind == kKindShopkeeper || kind == kKindShopkeeper2) &&
      game.dungeonData.floor.monstersInvisible)
    return false;
  const CMapControl& map = MapOf(game);
  if (map.GetCell(x, y).pendingTerrain != 0 || !map.IsCellInView(x, y)) return false;
  return showAll || visibleFlag != 0;
}

// Three exclusive ways to draw the frame: floating, falling into or climbing out of a pit, and
// plain. The first two return early, so the half brightness of the slowest speed class applies to
// the plain case alone.
void SCharacter::BlitSprite(CPlane& plane, int sx, int sy, int image, const Rect& frameRect) {
  const bool half = speedClass <= 0;
  if (floating != 0) {
    // Three quarters of the size, half transparent, kept standing on the cell.
    const CPlane& sheet = GetImage(image);
    const int w = frameRect.Width(), h = frameRect.Height();
    // A 32 x 40 frame becomes 24 x 30 and is placed 4 pixels right and 10 down, which keeps it
    // centred with its feet at the same height.
    CPlane small(w * 3 / 4, h * 3 / 4, platform::kDefaultColorKey);
    platform::BltScaled(small, sheet, platform::BltOp::kColorKey, 0, 0, small.Width(), small.Height(), &frameRect);
    platform::Tint(small, 0xFFFF80);
    // Pixels that read exactly as the tint colour are set back to the colour key, so that the
    // blend can leave out the background around the figure.
    for (int y = 0; y < small.Height(); ++y)
      for (int x = 0; x < small.Width(); ++x)
        if ((small.GetPixel(x, y) & 0xFFFFFF) == 0xFFFF80) small.SetPixel(x, y, platform::kDefaultColorKey);
    BlendBltHalf(plane, small, sx + (w - small.Width()) / 2, sy + (h - small.Height()));
    return;
  }
  if (motionCode == kMotionPitfall || motionCode == kMotionClimbOut) {
    // c counts from 0 to 45 while falling and from 45 to 0 while climbing out, so both motions
    // share one scale. At c = 15 a 32 x 40 frame shrinks to 21 x 26, standing on the same bottom
    // edge.
    const int c = motionCode == kMotionPitfall ? std::min(motionFrame, 45) : 45 - std::min(motionFrame, 45);
    const int w = frameRect.Width() * (45 - c) / 45, h = frameRect.Height() * (45 - c) / 45;
    // At c = 45 nothing is left to draw, and no plane of zero size may be created.
    if (w <= 0 || h <= 0) return;
    CPlane scaled(w, h, platform::kDefaultColorKey);
    platform::BltScaled(scaled, GetImage(image), platform::BltOp::kColorKey, 0, 0, w, h, &frameRect);
    Blt(plane, scaled, sx + (frameRect.Width() - w) / 2, sy + frameRect.Height() - h);
    return;
  }
  if (half)
    BltHalfBrightByIndex(plane, image, sx, sy, &frameRect);
  else
    BltByIndex(plane, image, sx, sy, &frameRect);
}

// fx and fy are the top left corner of the frame as drawn, lunge and lift included, so the icons
// move with the body. Must run after the sprite, because the icons lie on top of it.
void SCharacter::DrawConditionIcons(CPlane& plane, int fx, int fy, int sizeClass, SGameResource& game) {
  if (motionCode == kMotionDefeated || motionCode == kMotionHidden) return;
  const int clock = DrawClock();
  const int d = fx, g = fy, l = fy - 16;
  auto icon = [&](int left, int top, int w, int h, int x, int y) {
    const Rect r{left, top, left + w, top + h};
    BltByIndex(plane, 10, x, y, &r);
  };
  if (bad.shadowBind != 0) {
    // The largest shadow ellipse at double size under the bound character.
    const Rect& r = chardraw::kShadow[4];
    CPlane wide(r.Width() * 2, r.Height() * 2, platform::kDefaultColorKey);
    platform::BltScaled(wide, GetImage(404), platform::BltOp::kColorKey, 0, 0, wide.Width(), wide.Height(), &r);
    Blt(plane, wide, d + 16 - wide.Width() / 2, g + 32 - wide.Height() / 2);
  }
  // The field, not GetKind: the heroine in a form answers the ally kind.
  if (kind == kKindAlly) {
    if (!chardraw::IsCompanionType(monsterType)) {
      static constexpr int kBob[4] = {0, 16, 32, 16};
      // Bobs through four source rows, 336, 352, 368 and 352 again, twelve ticks each. A nonzero
      // lookByte takes the next column.
      icon(192 + (lookByte != 0 ? 16 : 0), 336 + kBob[(clock % 48) / 12], 16, 16, d + 8, g - 16);
    }
    const double top = GetMaxHP(game);
    // Health in twentieths, rounded down: 30 of 40 gives 15 and 39 of 40 gives 19. The bar is
    // hidden at 20, and the test on top avoids dividing by zero.
    const int n = top > 0 ? static_cast<int>(hp * 20 / top) : 0;
    if (GetGameConfig().allyHpBar && n < 20) {
      const Rect frame{96, 112, 118, 116};
      BltByIndex(plane, 11010, d + 5, g - 4, &frame);
      if (n > 0) {
        // The fill is n + 1 pixels wide, so the smallest nonzero value still shows two. At n = 0
        // the empty frame stands alone.
        const Rect fill{96, 116, 97 + n, 120};
        BltByIndex(plane, 11010, d + 5, g - 4, &fill);
      }
    }
  }
  if (bad.hallucination) icon(144, 368, 16, 16, d - 4, l);
  if (bad.seal || bad.substitute) icon(160, 368, 16, 16, d + 8, l);
  if (bad.blindness) icon(176, 368, 16, 16, d + 20, l);
  if (bad.paralysis && (clock & 8) == 0) {
    icon(144, 432, 16, 16, d - 4, g - 12);
    icon(160, 432, 16, 16, d + 20, g - 12);
  }
  if (bad.sleep) icon(144 + ((clock % 60) > 40 ? 32 : (clock % 60) > 20 ? 16 : 0), 352, 16, 16, d, g - 8);
  if (good.anger) icon(176, 432, 16, 16, d + 24, g - 8 + (clock % 8) / 4);
  if (good.recklessness) icon(176, 400, 16, 16, d + 24, g - 8);
  if (bad.confusion) {
    for (int k : {0, 128}) {
      // A full turn is 256 steps and the two stars are half a turn apart. The image changes with
      // the position: at clock 10 the angles are 30 and 158, giving the first and the third
      // picture.
      const int a = (k + 3 * clock) & 255;
      const int shift = (a >= 96 && a < 160) ? 32 : ((a >= 32 && a < 96) || (a >= 160 && a < 224)) ? 16 : 0;
      icon(144 + shift, 416, 16, 16, d + 8 + CosFixed(a, 12), l + SinFixed(a, 6));
    }
  }
  if (soulLink != kNoId) {
    // Two soul marks circling on the confusion ellipse, a quarter turn ahead of its stars.
    for (int k : {0, 128}) {
      // Both offsets are multiples of 4, so the two marks show the same picture in a given tick.
      const int a = (k + 64 + 3 * clock) & 255;
      const Rect r{320, 256 + 24 * (a % 4), 344, 280 + 24 * (a % 4)};
      BltByIndex(plane, 10, d + 4 + CosFixed(a, 12), g + SinFixed(a, 6), &r);
    }
  }
  if (bad.frozen) icon(320, 96, 32, 32, d, g);
  const SFrameSize f = FrameSizeOf(sizeClass);
  // The rise and fall of one trait share a place at the foot of the frame, so with both set the
  // lowering icon covers the raising one.
  const int c = fx + f.w / 2, e = fy + f.h - 8;
  if (good.levelUp) icon(192, 456, 8, 8, c - 6, e);
  if (good.attackUp) icon(200, 456, 8, 8, c, e);
  if (good.defenceUp) icon(208, 456, 8, 8, c + 6, e);
  if (bad.levelDown) icon(192, 464, 8, 8, c - 6, e);
  if (bad.attackDown) icon(200, 464, 8, 8, c, e);
  if (bad.defenceDown) icon(208, 464, 8, 8, c + 6, e);
  if (bossFlag) icon(208, 256, 16, 16, d + 8, g - 8);
}

namespace {

// The angles of the four aura marks that lie on the back half of their orbit this frame.
std::vector<int> BackOrbitAngles(int clock) {
  // Four marks, 64 steps apart, of which those between 64 and 192 are returned. At clock 0 the
  // angles are 0, 64, 128 and 192, and the last three are kept; at clock 10 it is 84 and 148.
  std::vector<int> out;
  for (int k : {0, 32, 64, 96}) {
    const int a = ((k + clock) * 2) % 250;
    if ((a >= 64 && a <= 190) || a == 192) out.push_back(a);
  }
  return out;
}

}  // namespace

// Called before the sprite is drawn, so the body covers the marks passing behind it. The orbit is
// half as high as it is wide, and its centre is taken from the width on both axes, even for tall
// frames.
void SCharacter::DrawIceAura(CPlane& plane, int fx, int fy, int width) {
  const int cx = fx + width / 2, cy = fy + width / 2;
  for (int a : BackOrbitAngles(DrawClock())) {
    // Angles from 64 give picture 1, from 128 picture 2, and 192 itself picture 0.
    const int quarter = (a / 64) % 3;
    const Rect r{320, 352 + 16 * quarter, 336, 368 + 16 * quarter};
    BltByIndex(plane, 10, cx - 8 + CosFixed(a, width / 2), cy - 8 + SinFixed(a, width / 4), &r);
  }
}

void SCharacter::DrawFireAura(CPlane& plane, int fx, int fy, int width, SGameResource& game) {
  const int cx = fx + width / 2, cy = fy + width / 2;
  for (int a : BackOrbitAngles(DrawClock()))
    game.DrawMapIcon(plane, cx - 3 + CosFixed(a, width / 2), cy - 8 + SinFixed(a, width / 4), 0, 0);
}

namespace {

// Where the hands sit on the 32 x 40 body frame by facing direction, and which direction
// keeps the weapon (and the shield) behind the body.
constexpr int kHandX[8] = {22, 16, 8, 6, 10, 18, 24, 26};
// Like the other hand and shield tables, this holds pixels from the top left of the body frame to
// the middle of the item, indexed by facing.
constexpr int kHandY[8] = {26, 26, 24, 22, 22, 22, 24, 26};
constexpr int kShieldX[8] = {6, 4, 12, 20, 22, 26, 16, 10};
constexpr int kShieldY[8] = {24, 22, 22, 22, 22, 24, 24, 26};
// Facings 2 to 5, from left round to upper right, put the weapon behind the body.
constexpr bool kWeaponBehind[8] = {false, false, true, true, true, true, false, false};
constexpr bool kShieldBehind[8] = {true, false, false, false, true, true, true, true};
// The shield sheet: one 20 x 20 frame per shield overlay (column) and facing (row).
constexpr int kShieldImage = 156;
constexpr int kShieldFrame = 20;
// Hand offsets of the swing by direction.
constexpr int kSwingX[8] = {8, -2, -4, -12, -6, 0, 0, 12};
constexpr int kSwingY[8] = {4, 2, 0, -8, -8, -8, 2, 2};

}  // namespace

// DrawCompanion calls this once before the body with behind set and once after it without. Each
// item matches one of the two passes, so it is drawn once, on the proper side of the body.
void SCharacter::DrawHeldEquipment(CPlane& plane, int bodyX, int bodyY, bool behind) {
  if (motionCode == kMotionNudge) return;
  const int dir = direction & 7;
  if (shieldOverlay != kNoId && kShieldBehind[dir] == behind) {
    // The shield itself on the other arm, as the facing shows it.
    const Rect r{kShieldFrame * shieldOverlay, kShieldFrame * dir, kShieldFrame * (shieldOverlay + 1),
                 kShieldFrame * (dir + 1)};
    BltByIndex(plane, kShieldImage, bodyX + kShieldX[dir] - kShieldFrame / 2, bodyY + kShieldY[dir] - kShieldFrame / 2,
               &r);
  }
  // While a blow is drawn as a swing the weapon is not held as well.
  if (weaponOverlay != kNoId && swingSpan == 0 && kWeaponBehind[dir] == behind) {
    // A held weapon uses the first column of its sheet; the remaining columns belong to the swing
    // in DrawWithEquipment.
    const Rect r{0, 64 * dir, 64, 64 * dir + 64};
    BltByIndex(plane, 110 + weaponOverlay, bodyX + kHandX[dir] - 32, bodyY + kHandY[dir] - 32, &r);
  }
}

// Draws the weapon's swing during a blow. It also changes state: outside a blow it clears
// swingSpan, and until that happens DrawHeldEquipment leaves the weapon out of the hand.
void SCharacter::DrawWithEquipment(CPlane& plane, int sx, int sy) {
  const bool blow = motionCode == kMotionStrike || motionCode == kMotionShortStrike;
  if (!blow) {
    swingSpan = 0;
    return;
  }
  if (swingSpan == 0 || weaponOverlay == kNoId || motionCode == kMotionNudge) return;
  // The sheet's four columns follow the blow's progress; a heavier grip lingers on the
  // raised frames.
  const int length = std::max(1, motionLength);
  const int progress = std::clamp(motionFrame * 4 / length, 0, 3);
  // Progress runs 0 to 3, so with length 12 frame 7 gives 2. Grip 1 yields columns 0, 3, 3, 3,
  // while grip 4 yields 0, 0, 1, 3. The extra 3 at the end makes any grip finish on the last
  // column.
  const int column = std::clamp(progress * 3 / std::max(1, gripStyle) + (progress == 3 ? 3 : 0), 0, 3);
  const int facing = direction & 7;
  // A span of 3 starts one direction before the facing, written as + 7 to stay positive: facing 0
  // covers 7, 0 and 1. A span of 8 or more covers the full circle.
  const int first = swingSpan >= 8 ? 0 : swingSpan == 3 ? facing + 7 : facing;
  const int count = swingSpan >= 8 ? 8 : swingSpan == 3 ? 3 : 1;
  int dx = 0, dy = 0;
  chardraw::Lunge(facing, std::min(motionFrame, 4) * 5, dx, dy);
  for (int i = 0; i < count; ++i) {
    const int d = (first + i) & 7;
    const Rect r{64 * column, 64 * d, 64 * column + 64, 64 * d + 64};
    BltByIndex(plane, 110 + weaponOverlay, sx + 16 + kSwingX[d] + dx - 32, sy + 8 + kSwingY[d] + dy - 32, &r);
  }
}

// Returns whether a body was drawn. The order is shadow, aura, sprite, icons, each covering the
// one before.
bool SCharacter::DrawMonster(CPlane& plane, int sx, int sy, SGameResource& game) {
  // A disguise with turns left wins over the effective type, and the character's own type is the
  // fallback. A borrowed look also brings the frame size from its record, since the sheet is cut
  // by that size.
  int look = GetEffectiveType();
  if (good.disguiseTurns != 0 && good.disguiseType != kNoId) look = good.disguiseType;
  if (look == kNoId) look = monsterType;
  const int size = look != monsterType ? RecordOf(look).sizeClass : sizeClass;
  const SFrameSize f = FrameSizeOf(size);
  const SFramePick pick = chardraw::PickMonsterFrame(*this, DrawClock());
  int x = sx + 16 - f.w / 2 + pick.dx;
  // Centres the frame across the 32-pixel cell and raises it by a quarter of its height: a
  // 32-pixel frame starts at sy - 8, a 48-pixel one at sy - 20.
  int y = sy + 16 - f.h / 4 - f.h / 2 + pick.dy;
  const bool flies = CountAbilityUnsealed(ability::kFlies) != 0;
  // Shadow.
  int shadow = (size == 0 || size == 4) ? 2 : size == 2 ? 4 : 0;
  // Flying moves the shadow two sizes down, from 4 to 2 or from 2 to 0; what would fall below zero
  // is set to the smallest.
  if (flies) shadow -= 2;
  if (IsFireNatured() || shadow < 0) shadow = 0;
  const int m = motionCode;
  const bool noShadowMotion = m == kMotionHighJump || m == kMotionTrip || m == kMotionGetUp ||
      m == kMotionPitfall || m == kMotionClimbOut || m == kMotionTossedUp || m == kMotionHurled;
  if (!noShadowMotion && floating == 0 && motionFinished != 0) {
    const Rect& r = chardraw::kShadow[shadow];
    const int top = sy + 16 - f.h / 4 - f.h / 2;
    // The callers subtracted jumpHeight from sy. Adding it back keeps the shadow on the ground
    // while the body is in the air.
    BlendBltByIndex(plane, 404, sx + 16 - r.Width() / 2, top + f.h * 2 / 3 - r.Height() / 2 + jumpHeight, 255, &r);
  }
  // Placed after the shadow, so a blinking defeated monster can keep its shadow in the frames
  // without a body.
  if (pick.column < 0) return false;
  // With a 40-pixel frame the lift is 4 pixels facing down and 6 facing up. Creepers stay on the
  // floor.
  if (GetFamilyOf(false) != monster_family::kCreepers) y -= chardraw::kLift[direction & 7] * (f.h / 6) / 16;
  if (flies) y -= 8;
  const Rect frameRect{pick.column * f.w, pick.row * f.h, pick.column * f.w + f.w, pick.row * f.h + f.h};
  if (IsIceNatured()) DrawIceAura(plane, x, y, f.w);
  const bool disguised = good.disguiseTurns != 0 && good.disguiseType != kNoId;
  // A wisp in its own look gets no fire aura, but one disguised as something else does.
  if (IsFireNatured() && !(GetFamilyOf(false) == monster_family::kWisps && !disguised)) DrawFireAura(plane, x, y, f.w, game);
  BlitSprite(plane, x, y, 480 + look, frameRect);
  DrawConditionIcons(plane, x, y, size, game);
  return true;
}

bool SCharacter::DrawCompanion(CPlane& plane, int sx, int sy, SGameResource& game) {
  if ((IsInsidePot() || sleepDepth == 7) && motionCode != kMotionUsePot) {
    const Rect r{32, 288, 64, 320};
    BltByIndex(plane, 10, sx, sy, &r);
    return true;
  }
  // A companion in another form is drawn from the monster sheet, without held equipment.
  if (GetFormType() != kNoId && GetFormType() != monsterType) return DrawMonster(plane, sx, sy, game);
  const int type = monsterType == kNoId ? 0 : monsterType;
  const SFrameSize f = FrameSizeOf(4);
  const SFramePick pick = chardraw::PickCompanionFrame(*this, DrawClock());
  const int m = motionCode;
  const bool noShadow = m == kMotionTrip || m == kMotionGetUp || m == kMotionPitfall || m == kMotionClimbOut ||
      m == kMotionTossedUp || m == kMotionHurled || m == kMotionFlyAway;
  if (!noShadow && floating == 0 && motionFinished != 0) {
    const Rect& r = chardraw::kShadow[2];
    BlendBltByIndex(plane, 404, sx + 16 - r.Width() / 2, sy + 26 - r.Height() / 2 + jumpHeight, 255, &r);
  }
  if (pick.column < 0) return false;
  // The 40-pixel body starts 12 pixels above the cell, so its feet end at sy + 28.
  const int x = sx + pick.dx, y = sy - 12 + pick.dy;
  const Rect frameRect{pick.column * f.w, pick.row * f.h, pick.column * f.w + f.w, pick.row * f.h + f.h};
  DrawHeldEquipment(plane, x, y, true);
  BlitSprite(plane, x, y, 480 + type, frameRect);
  DrawHeldEquipment(plane, x, y, false);
  DrawConditionIcons(plane, x, y, 4, game);
  return true;
}

bool SCharacter::DrawAsHeroine(CPlane& plane, int sx, int sy, SGameResource& game) {
  const int own = monsterType;
  const auto* roster = GetOwner();
  // The type is swapped for the duration of the draw, because DrawCompanion takes the sheet from
  // monsterType. It must be restored before returning, or the character would really change type.
  monsterType = roster ? roster->GetPlayer().monsterType : 0;
  if (monsterType == kNoId) monsterType = 0;
  const bool drawn = DrawCompanion(plane, sx, sy, game);
  monsterType = own;
  return drawn;
}

// The tests run from the strongest replacement to the ordinary sprite, and the first match
// decides. Returns false when nothing stands for the character.
bool SCharacter::DrawCharacter(CPlane& plane, int sx, int sy, SGameResource& game) {
  if (kind == kKindEmpty || drawByte == 1) return false;
  if (drawByte != 0) {
    const int clock = DrawClock();
    const Rect r{320, 256 + 24 * (clock % 4), 344, 280 + 24 * (clock % 4)};
    BltByIndex(plane, 10, sx + 4, sy - 4 + SinFixed(clock * 4, 4), &r);
    return true;
  }
  if (IsInsidePot() || sleepDepth == 7) {
    const Rect r{32, 288, 64, 320};
    BltByIndex(plane, 10, sx, sy, &r);
    return true;
  }
  if (bad.substitute != 0) return DrawAsHeroine(plane, sx, sy, game);
  if (kind == kKindBox) {
    const int column = (hp == 0 || motionCode == kMotionUseAbility) ? 32 : 0;
    const Rect r{column, 32 * level, column + 32, 32 * level + 32};
    BltByIndex(plane, 13, sx, sy - 8, &r);
    return true;
  }
  if (kind == kKindObject) {
    // Three hit points give row 3, two give row 4, and both one and zero give row 5.
    int row = 3 + (3 - std::clamp(hp, 0, 3)) - (3 - std::clamp(hp, 0, 3)) / 3;
    int sink = 0;
    if (motionCode == kMotionDefeated) {
      // The sinking speeds up with the square of the counter: at 24 the object is 9 pixels lower
      // and shows row 5.
      sink = motionFrame * motionFrame / 64;
      row = 3 + motionFrame / 12;
    }
    const Rect r{288, 32 * row, 320, 32 * row + 32};
    BltByIndex(plane, 10, sx, sy - 8 + sink, &r);
    return true;
  }
  // Companion types are sent to the monster drawing for these two motions.
  if (chardraw::IsCompanionType(monsterType) && motionCode != kMotionIceSlide && motionCode != kMotionSwing)
    return DrawCompanion(plane, sx, sy, game);
  return DrawMonster(plane, sx, sy, game);
}

void CCharacterControl::TickDrawClocks() {
  ++player_.frame;
  // Every pass of a turn ticks them: the used slots are read in place, the count once (a
  // slot past the array is the blank record, reset on its next access anyway).
  const size_t used = std::min<size_t>(usedCount_, kSlots);
  for (size_t i = 0; i < used; ++i) ++slots_[i].frame;
}

// Draws the sorted list from back to front and rebuilds the draw report on the way, then adds
// target marks on top. The report lists the roster slots whose draw call returned true, with cell
// and screen position.
void CCharacterControl::DrawAll(CPlane& plane, SGameResource& game, bool showAll) {
  SPlayer& h = GetPlayer();
  int ox = 0, oy = 0;
  h.GetViewOrigin(ox, oy);
  const bool hallucinating = h.bad.hallucination != 0;
  SDrawReport& report = game.drawReport;
  ++report.characterPasses;
  report.characters.clear();
  for (const chardraw::SDrawEntry& e : chardraw::BuildDrawList(*this, game, showAll)) {
    switch (e.kind) {
      case chardraw::SDrawEntry::kSlot: {
        SMonster& c = GetSlot(e.index);
        const int sx = c.x * 32 + c.offsetX - ox, sy = c.y * 32 + c.offsetY - c.jumpHeight - oy;
        // Under hallucination each listed slot goes straight to DrawAsHeroine, so boxes and
        // objects take her shape too.
        const bool drawn = hallucinating ? c.DrawAsHeroine(plane, sx, sy, game) : c.DrawCharacter(plane, sx, sy, game);
        if (drawn) report.characters.push_back({e.index, c.x, c.y, sx, sy});
        break;
      }
      case chardraw::SDrawEntry::kHeroine:
        h.DrawCompanion(plane, h.x * 32 + h.offsetX - ox, h.y * 32 + h.offsetY - h.jumpHeight - oy, game);
        break;
      case chardraw::SDrawEntry::kPillar:
        MapOf(game).DrawFirePillar(plane, game, e.index / 64, e.index % 64, ox, oy);
        break;
      case chardraw::SDrawEntry::kEffect1:
      case chardraw::SDrawEntry::kEffect2: {
        SEffectObject& fx = (e.kind == chardraw::SDrawEntry::kEffect1 ? game.effectList1 : game.effectList2)[static_cast<size_t>(e.index)];
        if (game.battleServices != nullptr) game.battleServices->DrawEffect(plane, fx);
        break;
      }
    }
  }
  // The heroine's blow is drawn over the characters by the effect layer
  // (SGameResource::DrawEffects).
  // Target marks of monsters standing next to the heroine and after her.
  for (int slot = 0; slot < GetUsedCount(); ++slot) {
    SMonster& c = GetSlot(slot);
    // The mark blinks, shown for 24 of 32 ticks, and appears on idle monsters alone.
    if (c.kind != kKindMonster || c.motionCode != kMotionIdle || (c.DrawClock() % 32) >= 24) continue;
    if (c.rememberedOpponents[0] != kHeroine && c.targetId != kHeroine) continue;
    // Passing false here means that even a pass with showAll marks no monster the player cannot
    // see.
    if (std::abs(c.x - h.x) > 1 || std::abs(c.y - h.y) > 1 || !c.IsShownToPlayer(game, false)) continue;
    const Rect r{176, 384, 192, 400};
    c.BltByIndex(plane, 10, c.x * 32 + c.offsetX - ox + 8, c.y * 32 + c.offsetY - oy - 8, &r);
  }
}
