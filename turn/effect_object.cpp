#include "turn/effect_object.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/effect_kinds.h"
#include "game/game_resource.h"
#include "game/geometry.h"
#include "game/image_ids.h"
#include "game/screen_draw.h"
#include "game/sound_ids.h"
#include "items/trap_control.h"

namespace effects {

using namespace effect_kind;

namespace {

constexpr int kCell = 32;

enum class EDraw { kNone, kPlain, kGlow, kBlend };

void SetSprite(SEffectObject& e, int image, int left, int top, int right, int bottom) {
  e.secondId = image;
  e.words[0] = left;
  e.words[1] = top;
  e.words[2] = right;
  e.words[3] = bottom;
}

// A frame of a sheet of equal frames in one row.
void SetFrame(SEffectObject& e, int image, int width, int height, int column) {
  SetSprite(e, image, column * width, 0, column * width + width, height);
}

// The offset of a move from the cell to the second cell after c of d frames.
void MoveAlong(SEffectObject& e, int c, int d, int fixedX, int fixedY) {
  if (d <= 0) d = 1;
  e.offsetX = c * (e.previousX - e.x) * kCell / d + fixedX;
  e.offsetY = c * (e.previousY - e.y) * kCell / d + fixedY;
}

bool CharacterOnCell(const SGameResource& game, int x, int y) {
  return game.characters->FindCharacterAt(x, y) != -1;
}

EDraw DrawFamily(int kind) {
  switch (kind) {
    case kFallingStone: case kStoneFragment: case kFallingIcicle: case kIcicleFragment:
    case kFallingRock: case kRockFragment: case kEggShell: case kBlowAway: case kGust:
    case kShatter: case kKnockedAwayItem: case kBearTrapSnap: case kPoisonCloud: case kCharmGuard:
    case kMeteorStone: case kMeteorStoneOdd: case kItemDrop: case kItemFlight:
    case kItemScatter: case kItemHop: case kItemFlyAway:
      return EDraw::kPlain;
    case kFireBreath: case kColdBreath: case kThunder: case kExplosion: case kBigExplosion:
    case kSleepGas: case kHallucinationGas: case kPoisonGas: case kSealGas:
    case kPoisonBreath: case kFlames: case kTrapSplash: case kWaterSplash: case kFireball:
    case kMagicBolt: case kSoulFlash: case kLightBurst:
      return EDraw::kGlow;
    case kSparkle: case kScrollGlow: case kNumber: case kBigNumber: case kSpiral: case kScreenSweep:
      return EDraw::kBlend;
    default:
      return EDraw::kNone;
  }
}

void SetItemIcon(SEffectObject& e, int column) {
  const int category = e.effectValue;
  if (category == 17) {
    const platform::Rect r = GetTrapSpriteRect(e.targetId);
    SetSprite(e, image::kTrapSprites, r.left, r.top, r.right, r.bottom);
  } else {
    SetSprite(e, 10, column * 32, (category - 1) * 32, column * 32 + 32, category * 32);
  }
}

// The falls of stones, icicles and rocks: the accumulator (previousX) grows by c * 98 and
// the drop is accumulator / 512; lift is the start height above the cell.
void StepFall(SEffectObject& e, int c, int distance) {
  if (c == 0) e.previousX = 0;
  e.previousX += c * 98;
  const int fall = e.previousX / 512;
  e.offsetY = -e.motion[0] + fall;
  if (fall >= distance && e.frameCount == kUntilDone) e.frame = e.frameCount;
}

// Fragments fly out at their angle from the lift height, with gravity.
void StepFragment(SEffectObject& e, int c, int shiftX) {
  const int angle = e.effectValue;
  const int vx = SinFixed(angle, 1024) / 512;
  const int vy = -CosFixed(angle, 1024) / 512;
  e.offsetX = shiftX + vx * c;
  e.offsetY = e.motion[0] - 16 + vy * c + c * c * 98 / 512;
}

// The damage and recovery numbers: digits of the system sheet, 6 x 12 (kNumber) or 8 x 16
// (kBigNumber) in the effect's colour row.
int DigitWidth(const SEffectObject& e) { return e.effectKind == kBigNumber ? 8 : 6; }
int DigitHeight(const SEffectObject& e) { return e.effectKind == kBigNumber ? 16 : 12; }
std::string DigitsOf(const SEffectObject& e) { return std::to_string(std::max(e.effectValue, 0)); }
int NumberWidth(const SEffectObject& e) { return DigitWidth(e) * static_cast<int>(DigitsOf(e).size()); }
// The frame height of a character's size class.
int FrameHeightOf(int sizeClass) {
  static constexpr int kHeight[6] = {32, 24, 40, 48, 40, 64};
  return sizeClass >= 0 && sizeClass < 6 ? kHeight[sizeClass] : 32;
}

// Falling stones and fragments, and the moving sprites of the breaths and the thunder.
void StepDebrisKind(SEffectObject& e) {
  const int frame = e.frame;
  const int frameCount = e.frameCount;
  switch (e.effectKind) {
    case kFireBreath:
      MoveAlong(e, std::min(frame, frameCount - 4), frameCount - 4, 0, 0);
      SetSprite(e, 420 + 6 * e.effectValue + 1, (frame / 8 % 4) * 32, 0, (frame / 8 % 4) * 32 + 32,
                32);
      break;
    case kColdBreath:
      MoveAlong(e, std::min(frame, frameCount - 4), frameCount - 4, 0, 0);
      SetSprite(e, 460, 0, 0, 32, 64);
      break;
    case kThunder:
      e.offsetY = -8;
      SetSprite(e, 10, (frame % 3 + 8) * 32, 64, (frame % 3 + 8) * 32 + 32, 96);
      break;
    case kFallingStone:
      SetSprite(e, 11, 64, 128, 80, 144);
      StepFall(e, frame, 112);
      e.offsetX = 8;
      break;
    case kFallingIcicle:
      SetSprite(e, 11, 0, 128, 16, 160);
      StepFall(e, frame, 112);
      e.offsetX = 8;
      break;
    case kFallingRock:
      SetSprite(e, 11, 32, 128, 64, 160);
      StepFall(e, frame, 112);
      break;
    case kStoneFragment:
      SetSprite(e, 11, 64, 144, 80, 160);
      StepFragment(e, frame, 8);
      break;
    case kIcicleFragment:
      SetSprite(e, 11, 16, 128, 32, 144);
      StepFragment(e, frame, 8);
      break;
    case kRockFragment:
      SetSprite(e, 11, 64, 128, 80, 144);
      StepFragment(e, frame, 8);
      break;
    case kCharmGuard: {
      const int y = frame <= 8 ? 384 : (frame <= 12 ? 392 : 400);
      const int x = 192 + ((frame + e.effectValue) % 4) * 8;
      SetSprite(e, 10, x, y, x + 8, y + 8);
      StepFragment(e, frame, 12);
      break;
    }
    default: break;
  }
}

// Frame animations and sprites that stand over their cell.
void StepAnimationKind(SEffectObject& e) {
  const int frame = e.frame;
  switch (e.effectKind) {
    case kExplosion:
      SetFrame(e, 11104, 96, 96, frame / 4);
      e.offsetX = e.offsetY = -32;
      break;
    case kBigExplosion:
      SetFrame(e, 11106, 192, 192, frame / 4);
      e.offsetX = e.offsetY = -80;
      break;
    case kSleepGas:
      SetFrame(e, 11110, 32, 32, frame / 3);
      e.offsetY = -12;
      break;
    case kHallucinationGas:
      SetFrame(e, 11118, 32, 32, frame / 3);
      e.offsetY = -12;
      break;
    case kPoisonGas:
      SetFrame(e, 11112, 32, 32, frame / 3);
      e.offsetY = -12;
      break;
    case kSealGas:
      SetFrame(e, 11116, 32, 32, frame / 3);
      e.offsetY = -12;
      break;
    case kFlames:
      SetFrame(e, 11124, 32, 32, frame / 3);
      e.offsetY = -12;
      break;
    case kPoisonBreath:
      SetSprite(e, 11110 + 2 * e.motion[0], 8 * 32, 0, 9 * 32, 32);
      MoveAlong(e, std::min(frame, e.effectValue), e.effectValue, 0, -8);
      break;
    case kGust: {
      int dx = 0, dy = 0;
      GetDirectionVector(e.effectValue, dx, dy);
      e.offsetX = dx * frame;
      e.offsetY = -16 + frame * 98 / 256 - 4 + dy * frame;
      SetSprite(e, 11, 112, 128, 144, 160);
      break;
    }
    case kTrapSplash:
      SetSprite(e, e.effectValue == 0 ? 11100 : 11102, (frame / 3) * 32, 0, (frame / 3) * 32 + 32,
                128);
      e.offsetY = -40;
      break;
    case kWaterSplash:
      SetSprite(e, 10, (frame / 8 + 4) * 32, 0, (frame / 8 + 4) * 32 + 32, 64);
      e.offsetY = -32;
      break;
    default: break;
  }
}

// Thrown and flying sprites, and the snapping trap.
void StepFlyingKind(SEffectObject& e, SGameResource& game) {
  const int frame = e.frame;
  const int frameCount = e.frameCount;
  switch (e.effectKind) {
    case kShatter: SetSprite(e, 10, (frame / 4 + 8) * 16, 448, (frame / 4 + 8) * 16 + 16, 480); break;
    case kKnockedAwayItem:
      MoveAlong(e, frame, frameCount, 8, 8);
      e.offsetY -= (frameCount - frame) * frame / 4;
      SetSprite(e, 10, 208, (frame % 4 + 10) * 16, 224, (frame % 4 + 10) * 16 + 16);
      break;
    case kFireball:
      MoveAlong(e, frame, frameCount, 4, -32);
      e.offsetY -= (frameCount - frame) * frame / 2;
      SetSprite(e, 423, (frame / 8) * 24, 0, (frame / 8) * 24 + 24, 64);
      break;
    case kMagicBolt:
      MoveAlong(e, frame, frameCount, 8, 8);
      SetSprite(e, 10, 176, (e.effectValue + 10) * 16, 192, (e.effectValue + 10) * 16 + 16);
      break;
    case kScrollGlow:
      e.offsetX = -2 * frame;
      e.offsetY = 8 - frame;
      SetSprite(e, 410, 0, 0, 160, 160);
      break;
    case kBearTrapSnap: {
      static constexpr int kShake[4] = {0, -1, 0, 1};
      e.offsetX = frame < 12 ? kShake[frame % 4] : 0;
      SetSprite(e, 11, 80, 128, 112, 160);
      SMapCell& cell = game.map->GetCell(e.x, e.y);
      cell.objectKnown =
          frame >= frameCount ? 1 : 0;  // hidden while it snaps, shown on its last step
      cell.objectChanged = 1;
      break;
    }
    case kPoisonCloud:
      e.offsetX = ((frame / 4) % 2 == 0 ? 1 : -1) * (frame / 8);
      e.offsetY = frame / 4 - 16;
      SetSprite(e, 10, 144, 480, 176, 512);
      break;
    default: break;
  }
}

// Damage numbers, rain and sparkles, and item icons in flight.
void StepNumberOrItemKind(SEffectObject& e, SGameResource& game) {
  const int frame = e.frame;
  const int frameCount = e.frameCount;
  switch (e.effectKind) {
    case kNumber:
    case kBigNumber: {
      // The number follows its owner while it is on the floor; one that has left keeps
      // its last place.
      const int owner = e.targetId == kHeroine ? -1 : e.targetId;
      const SCharacter& ch = CharactersOf(game).GetRecord(owner);
      if (ch.kind != 0 && ch.x >= 0 && !ch.IsDefeated()) {
        e.x = ch.x;
        e.y = ch.y;
        e.offsetX = ch.offsetX;
        e.offsetY = ch.offsetY - ch.jumpHeight - (FrameHeightOf(ch.sizeClass) / 2 - 12);
      }
      SetSprite(e, image::kSystemSheet, 0, 0, NumberWidth(e), kCell);
      break;
    }
    case kSoulFlash:
      MoveAlong(e, frame, frameCount, 4, -8);
      e.offsetY -= (frameCount - frame) * frame / 2;
      SetSprite(e, 10, 320, 256 + (frame % 4) * 24, 344, 256 + (frame % 4) * 24 + 24);
      break;
    case kLightBurst:
      SetSprite(e, 450 + e.effectValue, ((frame / 2) % 4) * 80, (frame / 8) * 80,
                ((frame / 2) % 4) * 80 + 80, (frame / 8) * 80 + 80);
      e.offsetX = e.offsetY = -24;
      break;
    case kMeteorStone:
    case kMeteorStoneOdd: {
      const bool odd = (e.y % 2) != 0;
      e.offsetY = -128 + 8 * frame;
      e.offsetX = (odd ? 80 : 40) - (odd ? 2 : 1) * frame;
      const int left = e.effectKind == kMeteorStone ? 144 : 160;
      SetSprite(e, 10, left, 416, left + 16, 432);
      if (e.offsetY >= 0 && frameCount == kUntilDone) e.frame = frameCount;
      break;
    }
    case kSpiral: {
      const int radius = (64 - frame) * e.motion[0] / 64;
      e.offsetX = SinFixed(8 * frame, radius) + 8;
      e.offsetY = CosFixed(8 * frame, radius);
      const int x = frame <= 32 ? 144 : (frame <= 48 ? 160 : 176);
      SetSprite(e, 10, x, 416, x + 16, 432);
      break;
    }
    case kItemDrop: {
      MoveAlong(e, frame, frameCount, 0, 0);
      const int l = frame + (frameCount == 8 ? 8 : 0) - 8;
      e.offsetY += l * l * 16 / 64 - 16;
      SetItemIcon(e, 0);
      break;
    }
    case kItemFlight:
      MoveAlong(e, frame, frameCount, 0, -16);
      SetItemIcon(e, 0);
      break;
    case kItemScatter:
      MoveAlong(e, std::min(frame, 8), 8, 0, 0);
      SetItemIcon(e, 1);
      break;
    case kItemHop: {
      MoveAlong(e, frame, frameCount, 0, 0);
      const int dd = std::max(frameCount, 1);
      e.offsetY -= frame * frame * 64 / (dd * dd) - frame * 64 / dd;
      SetItemIcon(e, 0);
      break;
    }
    case kItemFlyAway:
      e.offsetX += frame * frame / std::max(60 - frame, 1) / 10;
      e.offsetY -= frame * frame / 1000;
      SetItemIcon(e, 1);
      break;
    default: break;
  }
}

// One step of an effect with its own motion: its kinds fall into four families.
void StepKind(SEffectObject& e, SGameResource& game) {
  const int kind = e.effectKind;
  if (kind <= kRockFragment || kind == kCharmGuard)
    StepDebrisKind(e);
  else if (kind <= kWaterSplash)
    StepAnimationKind(e);
  else if (kind <= kPoisonCloud)
    StepFlyingKind(e, game);
  else
    StepNumberOrItemKind(e, game);
}

bool HasStep(int kind) { return kind >= kFireBreath && kind <= kItemFlyAway; }

}  // namespace

bool GetScreenBox(const SEffectObject& e, const SGameResource& game, platform::Rect& box) {
  int sx = 0, sy = 0;
  e.GetScreenPosition(sx, sy, game.viewOriginX, game.viewOriginY);
  int w = e.words[2] - e.words[0];
  int h = e.words[3] - e.words[1];
  if (e.secondId == -1 || w <= 0 || h <= 0) w = h = kCell;  // nothing drawn: the cell
  box = {sx, sy, sx + w, sy + h};
  return e.secondId != -1;
}

namespace {
// True when nothing of the effect is on the screen this frame.
bool IsOffScreen(const SEffectObject& e, const SGameResource& game) {
  platform::Rect box;
  GetScreenBox(e, game, box);
  return box.right <= 0 || box.left >= screen::kWidth || box.bottom <= 0 || box.top >= screen::kHeight;
}
}  // namespace

int Update(SEffectObject& e, SGameResource& game) {
  bool over = true;
  if (!game.SkipsPresentation() && e.frameCount != 0) {
    e.frame = (e.frame + 1) % e.frameCount;
    over = e.frame == 0;
  }
  if (over) e.frame = e.frameCount;
  while (HasStep(e.effectKind)) {
    StepKind(e, game);
    if (over || e.frame >= e.frameCount || !IsOffScreen(e, game)) break;
    ++e.frame;  // off screen: race on toward the end
  }
  return over || e.frame >= e.frameCount ? 1 : 0;
}

void Start(SEffectObject& e, SGameResource& game, int kind, int x, int y) {
  e.effectKind = kind;
  e.x = x;
  e.y = y;
  e.frame = 0;
  e.frameCount = 1;
  const bool character = CharacterOnCell(game, x, y);
  switch (kind) {
    case kThunder: e.frameCount = 30; break;
    case kFallingStone:
    case kFallingRock: e.frameCount = kUntilDone; e.motion[0] = character ? 120 : 104; break;
    case kFallingIcicle: e.frameCount = kUntilDone; e.motion[0] = character ? 128 : 112; break;
    case kExplosion:
    case kBigExplosion: e.frameCount = 32; break;
    case kSleepGas: case kHallucinationGas: case kPoisonGas: case kSealGas: case kFlames:
      e.frameCount = 48;
      break;
    case kWaterSplash: e.motion[0] = 5; e.frameCount = 32; game.PlaySE(se::kWaterSplash); break;
    case kBurn: e.frameCount = 16; game.PlaySE(se::kBurn); break;
    case kScrollGlow: e.frameCount = 64; break;
    case kBearTrapSnap: {
      SMapCell& cell = game.map->GetCell(x, y);
      cell.objectKnown = 0;
      cell.objectChanged = 1;
      e.frameCount = 16;
      break;
    }
    case kPoisonCloud: e.frameCount = 32; break;
    case kLightBurst: e.effectValue = 0; e.frameCount = 32; break;
    case kMeteorStone:
    case kMeteorStoneOdd: e.frameCount = kUntilDone; break;
    case kSpiral: e.effectValue = 64; e.frameCount = 64; break;
    case kScreenSweep: game.PlaySE(se::kScreenSweep); e.frameCount = 180; break;
    case kWait: e.frameCount = x; break;
    case kPoisonBreath: case kKnockedAwayItem: case kSparkle: case kMagicBolt:
      break;  // their own start operations time them
    default: e.effectKind = 0; return;
  }
  if (HasStep(e.effectKind)) StepKind(e, game);
}

namespace {
void StartMoving(SEffectObject& e, SGameResource& game, int kind, int x, int y, int toX, int toY,
                 int duration) {
  e.effectKind = kind;
  e.x = x;
  e.y = y;
  e.previousX = toX;
  e.previousY = toY;
  e.frame = 0;
  e.frameCount = std::max(duration, 1);
  StepKind(e, game);
}
}  // namespace

void StartBolt(SEffectObject& e, SGameResource& game, int x, int y, int toX, int toY, int style) {
  e.effectValue = style;
  StartMoving(e, game, kFireBreath, x, y, toX, toY, 4 * GetChebyshevDistance(x, y, toX, toY) + 4);
}

void StartFrostBeam(SEffectObject& e, SGameResource& game, int x, int y, int toX, int toY) {
  StartMoving(e, game, kColdBreath, x, y, toX, toY, 3 * GetChebyshevDistance(x, y, toX, toY) + 4);
}

void StartCloudTrail(SEffectObject& e, SGameResource& game, int x, int y, int toX, int toY,
                     int style) {
  const int d = GetChebyshevDistance(x, y, toX, toY);
  e.motion[0] = style;
  e.effectValue = std::max(4 * d, 1);
  StartMoving(e, game, kPoisonBreath, x, y, toX, toY, 4 * d + 32);
}

void StartMagicBolt(SEffectObject& e, SGameResource& game, int x, int y, int toX, int toY,
                    int colour) {
  e.effectValue = colour;
  StartMoving(e, game, kMagicBolt, x, y, toX, toY, 4 * GetChebyshevDistance(x, y, toX, toY));
}

void StartItemDrop(SEffectObject& e, SGameResource& game, int x, int y, int toX, int toY,
                   int category, int kind, bool shortDrop) {
  e.effectValue = category;
  e.targetId = static_cast<uint16_t>(kind);
  StartMoving(e, game, kItemDrop, x, y, toX, toY, shortDrop ? 8 : 16);
}

void StartItemFlight(SEffectObject& e, SGameResource& game, int x, int y, int toX, int toY,
                     int category, int kind, int arrowDirection, int startFrame) {
  e.effectValue = category;
  e.targetId = static_cast<uint16_t>(kind);
  e.motion[1] = arrowDirection;
  StartMoving(e, game, kItemFlight, x, y, toX, toY, 2 * GetChebyshevDistance(x, y, toX, toY));
  if (startFrame >= 0 && startFrame < e.frameCount) {
    e.frame = startFrame;
    StepKind(e, game);
  }
}

void StartItemScatter(SEffectObject& e, SGameResource& game, int x, int y, int toX, int toY,
                      int category, int kind) {
  e.effectValue = category;
  e.targetId = static_cast<uint16_t>(kind);
  StartMoving(e, game, kItemScatter, x, y, toX, toY, 8);
}

void StartItemHop(SEffectObject& e, SGameResource& game, int x, int y, int toX, int toY,
                  int category, int kind) {
  e.effectValue = category;
  e.targetId = static_cast<uint16_t>(kind);
  StartMoving(e, game, kItemHop, x, y, toX, toY, 4 * GetChebyshevDistance(x, y, toX, toY));
}

void StartItemFlyAway(SEffectObject& e, SGameResource& game, int x, int y, int category,
                      int kind) {
  e.effectValue = category;
  e.targetId = static_cast<uint16_t>(kind);
  StartMoving(e, game, kItemFlyAway, x, y, x, y, 180);
}

void StartFragment(SEffectObject& e, SGameResource& game, int piece, int angle,
                   bool characterOnCell, int x, int y) {
  const int kind = piece == kFallingStone    ? kStoneFragment
                   : piece == kFallingIcicle ? kIcicleFragment
                   : piece == kFallingRock   ? kRockFragment
                                             : kCharmGuard;
  e.effectValue = angle < 0 || angle > 255 ? 0 : angle;
  e.motion[0] = characterOnCell ? -8 : 8;
  StartMoving(e, game, kind, x, y, x, y, 16);
}

void StartShatter(SEffectObject& e, SGameResource& game, int x, int y, int offsetX, int offsetY) {
  game.PlaySE(se::kShatter);
  StartMoving(e, game, kShatter, x, y, x, y, 16);
  e.offsetX = offsetX + 8;
  e.offsetY = offsetY;
}

void StartSpiral(SEffectObject& e, SGameResource& game, int x, int y, int radius) {
  e.motion[0] = radius;
  StartMoving(e, game, kSpiral, x, y, x, y, 32);
}

void StartSplash(SEffectObject& e, SGameResource& game, int variant, int x, int y) {
  e.effectValue = variant;
  StartMoving(e, game, kTrapSplash, x, y, x, y, 24);
}

void StartPuff(SEffectObject& e, SGameResource& game, int x, int y, int direction) {
  e.effectValue = direction;
  game.PlaySE(se::kStoneLands);
  StartMoving(e, game, kGust, x, y, x, y, 24);
}

void StartSoulFlash(SEffectObject& e, SGameResource& game, int x, int y, int toX, int toY) {
  e.motion[0] = 1;
  StartMoving(e, game, kSoulFlash, x, y, toX, toY, 24);
}

void StartBurst(SEffectObject& e, SGameResource& game, int x, int y, int style) {
  e.effectValue = style;
  StartMoving(e, game, kLightBurst, x, y, x, y, 32);
}

void SetupNumberPopup(SEffectObject& e, SGameResource& game, int owner, int value, int colour,
                      bool big, bool doubleSpeed) {
  e.targetId = static_cast<uint16_t>(owner);
  e.effectValue = value;
  e.motion[0] = colour;
  e.x = e.y = 0;
  e.offsetX = e.offsetY = 0;
  e.effectKind = big ? kBigNumber : kNumber;
  e.frame = 0;
  e.frameCount = doubleSpeed ? 180 : 90;
  StepKind(e, game);
}

namespace {

// Digits centred over the cell, most significant first, each four frames behind the one
// before it: each fades in over ten frames rising from 5 pixels lower, stays from 10 to
// 40 and then fades out sinking. Ages count at half speed in the double-speed mode (the
// number then lives 180 frames).
void DrawNumber(SEffectObject& e, platform::CPlane& plane, const SGameResource& game) {
  const std::string digits = DigitsOf(e);
  const int w = DigitWidth(e), h = DigitHeight(e);
  const int n = static_cast<int>(digits.size());
  const int clock = e.frameCount > 90 ? e.frame / 2 : e.frame;
  const int left = e.x * kCell + e.offsetX - game.viewOriginX + kCell / 2 - n * w / 2;
  const int top = e.y * kCell + e.offsetY - game.viewOriginY - h;
  const int row = (e.effectKind == kBigNumber ? 256 : 208) + std::clamp(e.motion[0], 0, 2) * h;
  for (int i = 0; i < n; ++i) {
    const int age = clock - 4 * i;
    if (age < 0) break;
    int ratio = 255, dy = 0;
    if (age < 10) {
      ratio = 25 * age;
      dy = 5 - age / 2;
    } else if (age > 40) {
      ratio = std::max(0, (56 - age) * 16);
      dy = (age - 40) / 2;
    }
    if (ratio <= 0) continue;
    const int d = digits[static_cast<size_t>(i)] - '0';
    const platform::Rect src{d * w, row, d * w + w, row + h};
    e.BlendBltByIndex(plane, image::kSystemSheet, left + i * w, top + dy, std::min(ratio, 255), &src);
  }
}

}  // namespace

void Draw(SEffectObject& e, platform::CPlane& plane, const SGameResource& game) {
  if (e.effectKind == kNumber || e.effectKind == kBigNumber) {
    DrawNumber(e, plane, game);
    return;
  }
  platform::Rect box;
  if (!GetScreenBox(e, game, box)) return;
  const platform::Rect src{e.words[0], e.words[1], e.words[2], e.words[3]};
  switch (DrawFamily(e.effectKind)) {
    case EDraw::kPlain: e.BltByIndex(plane, e.secondId, box.left, box.top, &src); break;
    case EDraw::kGlow: e.BltOp2ByIndex(plane, e.secondId, box.left, box.top, &src); break;
    case EDraw::kBlend: {
      const int ratio = std::clamp(255 - 4 * e.frame, 0, 255);
      e.BlendBltByIndex(plane, e.secondId, box.left, box.top, ratio, &src);
      break;
    }
    case EDraw::kNone: break;
  }
}

}  // namespace effects
