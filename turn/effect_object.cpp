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
#include "shell/image_loader.h"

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
    case kFallingRock: case kRockFragment: case kEggShell: case kBlowAway: case kPuff:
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

// The cloud sheet of a gas kind: the cloud styles are the sheets 11110 + 2 x style.
int GasImage(int kind) {
  switch (kind) {
    case kPoisonGas: return image::kGasClouds + 2;
    case kSealGas: return image::kGasClouds + 6;
    case kHallucinationGas: return image::kGasClouds + 8;
    case kFlames: return image::kGasClouds + 14;
    default: return image::kGasClouds;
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

// Fragments fly out at their angle from the lift height (where the falling piece stopped:
// 8 pixels down the cell, or 8 up over a character), 2 pixels a frame at most (the
// sine or cosine of 1024 over 512, summed before it is divided), with the gravity of the
// falls: the accumulator grows by c * 98 each frame (so it holds 98 * (1 + ... + c) after c
// frames, on top of its start) and the drop is accumulator / 512. A piece thrown up starts
// its accumulator below zero and `raise` pixels higher.
void StepFragment(SEffectObject& e, int c, int shiftX, int raise = 0, int accumulator = 0) {
  const int angle = e.effectValue;
  e.offsetX = shiftX + SinFixed(angle, 1024) * c / 512;
  e.offsetY = e.motion[0] - raise - CosFixed(angle, 1024) * c / 512 +
              (accumulator + 49 * c * (c + 1)) / 512;
}

// The pieces thrown up by a skill: row n of image 640 + (n mod 4), at x 192.
constexpr int kThrownIconImage = 640;
constexpr int kThrownIconStart = -8000;

// The gust's wall: the first cell from (x, y) in the direction that is on the floor's edge
// (column 0 or 63, row 0 or 43) or is a wall (terrain 2 or less); the cell itself when the
// next one is off the grid.
SPoint GustWall(const SGameResource& game, int x, int y, int direction) {
  int dx = 0, dy = 0;
  GetDirectionVector(direction, dx, dy);
  SPoint at{x, y};
  for (;;) {
    const int nx = at.x + dx, ny = at.y + dy;
    if (!CMapControl::IsInGrid(nx, ny)) return at;
    at = {nx, ny};
    if (nx == 0 || ny == 0 || nx == IMapControl::kWidth - 1 || ny == IMapControl::kHeight - 1 ||
        game.map->GetCell(nx, ny).terrain <= 2)
      return at;
  }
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
    case kFireBreath: {
      // The head, the youngest and smallest flame; the trail is drawn from it (BreathPieces).
      MoveAlong(e, std::min(frame, frameCount - 4), frameCount - 4, 0, 0);
      const screen::SFlamePicture f = screen::FlamePicture(e.effectValue, 0);
      const int column = frame / 8 % 8;
      SetSprite(e, f.image, column * f.width, 0, column * f.width + f.width, f.height);
      break;
    }
    case kColdBreath:
      MoveAlong(e, std::min(frame, frameCount - 4), frameCount - 4, 0, 0);
      SetSprite(e, image::kFrostBeam, 4 * kCell, 0, 5 * kCell, 64);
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
    case kEggShell: {
      const int row = e.targetId;
      SetSprite(e, kThrownIconImage + row % 4, 192, (row + 3) * 32, 224, (row + 4) * 32);
      StepFragment(e, frame, 0, 16, kThrownIconStart);
      break;
    }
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
      SetFrame(e, image::kExplosion, 96, 96, frame / 4);
      e.offsetX = e.offsetY = -32;
      break;
    case kBigExplosion:
      SetFrame(e, image::kBigExplosion, 192, 192, frame / 4);
      e.offsetX = e.offsetY = -80;
      break;
    case kSleepGas:
    case kHallucinationGas:
    case kPoisonGas:
    case kSealGas:
    case kFlames:
      SetFrame(e, GasImage(e.effectKind), 32, 32, frame / 3);
      e.offsetY = -12;
      break;
    case kPoisonBreath:
      // The first of the eight puffs; the others follow it (BreathPieces).
      SetFrame(e, image::kGasClouds + 2 * e.motion[0], 32, 32, 8 + (frame / 3) % 8);
      MoveAlong(e, std::min(frame, e.effectValue), e.effectValue, 0, -8);
      break;
    case kBlowAway: {
      // From the wall (the second cell) back to the cell, 8 pixels a frame.
      int dx = 0, dy = 0;
      GetDirectionVector(e.effectValue, dx, dy);
      e.offsetX = (e.previousX - e.x) * kCell - dx * 8 * frame;
      e.offsetY = (e.previousY - e.y) * kCell - dy * 8 * frame - 16;
      const int travel = (e.effectValue + 4) & 7;  // the way the wind blows
      SetSprite(e, 11, 32 * travel, 160, 32 * travel + 32, 192);
      break;
    }
    case kPuff: {
      int dx = 0, dy = 0;
      GetDirectionVector(e.effectValue, dx, dy);
      e.offsetX = dx * frame;
      e.offsetY = -16 + frame * 98 / 256 - 4 + dy * frame;
      SetSprite(e, 11, 112, 128, 144, 160);
      break;
    }
    case kTrapSplash:
      SetSprite(e, image::kWaterSplash + (e.effectValue == 0 ? 0 : 2), (frame / 3) * 32, 0,
                (frame / 3) * 32 + 32, 128);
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
      SetSprite(e, screen::FlamePicture(0, 3).image, (frame / 8) * 24, 0, (frame / 8) * 24 + 24,
                64);
      break;
    case kMagicBolt:
      MoveAlong(e, frame, frameCount, 8, 8);
      SetSprite(e, 10, 176, (e.effectValue + 10) * 16, 192, (e.effectValue + 10) * 16 + 16);
      break;
    case kScrollGlow:
      e.offsetX = -2 * frame;
      e.offsetY = 8 - frame;
      SetSprite(e, image::kScrollGlow, 0, 0, 160, 160);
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
      SetSprite(e, image::kBurst + e.effectValue, ((frame / 2) % 4) * 80, (frame / 8) * 80,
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
  if (kind <= kEggShell || kind == kCharmGuard)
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

void StartThrownIcon(SEffectObject& e, SGameResource& game, int row, int angle, int x, int y) {
  e.targetId = static_cast<uint16_t>(std::max(row, 0));
  e.effectValue = angle;
  e.motion[0] = 8;
  StartMoving(e, game, kEggShell, x, y, x, y, 24);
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

void StartGust(SEffectObject& e, SGameResource& game, int x, int y, int direction) {
  const SPoint wall = GustWall(game, x, y, direction);
  e.effectValue = direction & 7;
  const int cells = GetChebyshevDistance(x, y, wall.x, wall.y);
  StartMoving(e, game, kBlowAway, x, y, wall.x, wall.y, cells == 0 ? 1 : 4 * cells);
}

void StartPuff(SEffectObject& e, SGameResource& game, int x, int y, int direction) {
  e.effectValue = direction;
  game.PlaySE(se::kStoneLands);
  StartMoving(e, game, kPuff, x, y, x, y, 24);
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

using EMode = SPiece::EMode;

SPiece MakePiece(EMode mode, int image, const platform::Rect& source, int x, int y,
                 int ratio = 255) {
  SPiece p;
  p.mode = mode;
  p.image = image;
  p.source = source;
  p.x = x;
  p.y = y;
  p.ratio = ratio;
  return p;
}

// Digits centred over the cell, most significant first, each four frames behind the one
// before it: each fades in over ten frames rising from 5 pixels lower, stays from 10 to
// 40 and then fades out sinking. Ages count at half speed in the double-speed mode (the
// number then lives 180 frames).
void NumberPieces(const SEffectObject& e, const SGameResource& game, std::vector<SPiece>& out) {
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
    out.push_back(MakePiece(EMode::kBlend, image::kSystemSheet, {d * w, row, d * w + w, row + h},
                            left + i * w, top + dy, std::min(ratio, 255)));
  }
}

// The breaths leave a trail: the head and the eight images behind it, each where the head
// was as many frames ago as its age, oldest first so the head is drawn on top. The head
// moves for `travel` frames and then stays on the second cell.
void TrailOffset(const SEffectObject& e, int age, int travel, int& ox, int& oy) {
  const int c = std::min(e.frame - age, travel);
  travel = std::max(travel, 1);
  ox = c * (e.previousX - e.x) * kCell / travel;
  oy = c * (e.previousY - e.y) * kCell / travel;
}

void BreathPieces(const SEffectObject& e, int baseX, int baseY, std::vector<SPiece>& out) {
  constexpr int kTrail = 8;
  const int travel = e.frameCount - 4;
  for (int age = kTrail; age >= 0; --age) {
    if (e.frame - age < 0) continue;
    int ox = 0, oy = 0;
    TrailOffset(e, age, travel, ox, oy);
    // The images swell and shrink again along the trail: a sine over its length.
    const int swell = SinFixed(age * 128 / kTrail, 4);
    if (e.effectKind == kFireBreath) {
      const screen::SFlamePicture f = screen::FlamePicture(e.effectValue, std::min(swell, 3));
      const int column = (e.frame / 8 + age) % 8;
      SPiece p = MakePiece(
          EMode::kGlow, f.image, {column * f.width, 0, column * f.width + f.width, f.height},
          baseX + ox + kCell / 2 - f.width / 2, baseY + oy + 20 - 3 * f.height / 4);
      p.doubleImage = f.doubleImage;
      out.push_back(p);
    } else {
      const int column = 4 - std::min(swell, 4);
      out.push_back(MakePiece(EMode::kGlow, image::kFrostBeam,
                              {column * kCell, 0, column * kCell + kCell, 64}, baseX + ox,
                              baseY + oy - 36));
    }
  }
}

// The eight puffs of a cloud trail, one starting every three frames, each crossing from the
// first cell to the second in the parameter's frames.
void PuffPieces(const SEffectObject& e, int baseX, int baseY, std::vector<SPiece>& out) {
  const int crossing = std::max(e.effectValue, 1);
  const int sheet = image::kGasClouds + 2 * e.motion[0];
  for (int puff = 0; puff < 8; ++puff) {
    const int age = e.frame - 3 * puff;
    if (age < 0 || age > crossing) continue;
    const int column = 8 + (age / 3) % 8;
    out.push_back(MakePiece(EMode::kGlow, sheet, {column * kCell, 0, column * kCell + kCell, kCell},
                            baseX + age * (e.previousX - e.x) * kCell / crossing,
                            baseY + age * (e.previousY - e.y) * kCell / crossing - 8));
  }
}

// A sparkle: four columns of three particles spread over a cell from its pixel base (the
// cell's corner moved by the effect's offset), rising as they twinkle and fade; the later
// particles of a column are smaller and fade later.
void SparklePieces(const SEffectObject& e, const SGameResource& game, std::vector<SPiece>& out) {
  const int age = e.frame;
  const int row = 384 + 24 * std::clamp(e.effectValue, 0, 2);
  const int column = 192 + (age % 3) * 8;
  const int baseX = e.x * kCell + e.offsetX - game.viewOriginX,
            baseY = e.y * kCell + e.offsetY - game.viewOriginY;
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 3; ++i) {
      const int ratio = std::min(255, 255 - 8 * age + 32 * i);
      if (ratio <= 0) continue;
      const int top = row + 8 * i;
      out.push_back(MakePiece(EMode::kBlend, image::kIconSheet, {column, top, column + 8, top + 8},
                              baseX + 2 + 8 * k, baseY + 20 - 6 * i - (k % 2) * 4 - age / 2,
                              ratio));
    }
}

// The band swept across the screen: six passes of 40 frames, each crossing the screen in 16
// frames at its own height, blended half over everything.
constexpr int kSweepWidth = 48, kSweepHeight = 264;
void SweepPieces(const SEffectObject& e, std::vector<SPiece>& out) {
  static constexpr int kPassY[6] = {-32, 16, -4, 24, 0, -42};
  const int step = e.frame % 40;
  if (step > 16) return;
  const int pass = std::min(e.frame / 40, 5);
  out.push_back(MakePiece(EMode::kOpaqueBlend, image::kScreenSweep,
                          {0, 0, kSweepWidth, kSweepHeight}, step * 20, kPassY[pass] / 2, 128));
}

}  // namespace

std::vector<SPiece> GetPieces(const SEffectObject& e, const SGameResource& game) {
  std::vector<SPiece> out;
  if (e.effectKind == kNumber || e.effectKind == kBigNumber) {
    NumberPieces(e, game, out);
    return out;
  }
  if (e.effectKind == kScreenSweep) {
    SweepPieces(e, out);
    return out;
  }
  if (e.effectKind == kSparkle) {
    SparklePieces(e, game, out);
    return out;
  }
  platform::Rect box;
  if (!GetScreenBox(e, game, box)) return out;
  const int baseX = e.x * kCell - game.viewOriginX, baseY = e.y * kCell - game.viewOriginY;
  const platform::Rect src{e.words[0], e.words[1], e.words[2], e.words[3]};
  switch (e.effectKind) {
    case kFireBreath:
    case kColdBreath: BreathPieces(e, baseX, baseY, out); return out;
    case kPoisonBreath: PuffPieces(e, baseX, baseY, out); return out;
    case kThunder:
      // The column of light: three pieces of the frame's column stacked above the foot.
      for (int k = 0; k < 3; ++k)
        out.push_back(MakePiece(EMode::kGlow, e.secondId, {src.left, 0, src.right, 64}, box.left,
                                box.top - 40 - 64 * k));
      break;
    case kScrollGlow: {
      // A ring that spreads flat over the floor and fades.
      SPiece p = MakePiece(EMode::kScaledBlend, e.secondId, src, box.left, box.top,
                           std::clamp(255 - 4 * e.frame, 0, 255));
      p.width = 4 * e.frame + 32;
      p.height = 2 * e.frame;
      out.push_back(p);
      return out;
    }
    default: break;
  }
  switch (DrawFamily(e.effectKind)) {
    case EDraw::kPlain:
      out.push_back(MakePiece(EMode::kKeyed, e.secondId, src, box.left, box.top));
      break;
    case EDraw::kGlow:
      out.push_back(MakePiece(EMode::kGlow, e.secondId, src, box.left, box.top));
      break;
    case EDraw::kBlend:
      out.push_back(MakePiece(EMode::kBlend, e.secondId, src, box.left, box.top,
                              std::clamp(255 - 4 * e.frame, 0, 255)));
      break;
    case EDraw::kNone: break;
  }
  if (e.effectKind == kFireball && !out.empty())
    out.back().doubleImage = screen::FlamePicture(0, 3).doubleImage;
  if (e.effectKind == kWaterSplash)  // the spout's foot, at the cell
    out.push_back(MakePiece(EMode::kGlow, e.secondId, {src.left, 64, src.right, 96}, box.left,
                            box.top + kCell));
  return out;
}

void Draw(SEffectObject& e, platform::CPlane& plane, const SGameResource& game) {
  const bool doubled = OrlendGameBase::CBltSupport::IsDoubleSize();
  for (const SPiece& p : GetPieces(e, game)) {
    if (p.mode == EMode::kScaledBlend) {
      const int scale = doubled ? 2 : 1;
      const platform::Size size{p.width * scale, p.height * scale};
      if (size.width > 0 && size.height > 0)
        platform::Blt(plane, GetImage(p.image), platform::BltOp::kBlendKey, p.x * scale,
                      p.y * scale, p.ratio, &p.source, &size);
      continue;
    }
    if (doubled && p.doubleImage >= 0) {
      // Its own double-size picture: the rectangle and the position doubled, no scaling.
      static constexpr platform::BltOp kOps[] = {
          platform::BltOp::kColorKey, platform::BltOp::kColorKeyAlpha, platform::BltOp::kBlendKey,
          platform::BltOp::kBlendFast};
      const platform::Rect r{p.source.left * 2, p.source.top * 2, p.source.right * 2,
                             p.source.bottom * 2};
      platform::Blt(plane, GetImage(p.doubleImage), kOps[static_cast<int>(p.mode)], p.x * 2,
                    p.y * 2, p.ratio, &r);
      continue;
    }
    switch (p.mode) {
      case EMode::kKeyed: e.BltByIndex(plane, p.image, p.x, p.y, &p.source); break;
      case EMode::kGlow: e.BltOp2ByIndex(plane, p.image, p.x, p.y, &p.source); break;
      case EMode::kBlend: e.BlendBltByIndex(plane, p.image, p.x, p.y, p.ratio, &p.source); break;
      case EMode::kOpaqueBlend:
        e.BlendBltFastByIndex(plane, p.image, p.x, p.y, p.ratio, &p.source);
        break;
      case EMode::kScaledBlend: break;
    }
  }
}

}  // namespace effects
