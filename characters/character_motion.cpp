// Character motions: the length table of each motion for the companions and for the
// monsters, the per-frame advance with its slides and jump arcs, the playback of the
// steps a character queued during its turn, and the heroine's view origin.
#include <algorithm>

#include "characters/character.h"
#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/game_resource.h"
#include "game/monster_families.h"
#include "shell/game_config.h"
#include "shell/settings_file.h"

using namespace characters;

namespace {

constexpr int kUnchanged = -2;
constexpr int kUnsupported = -3;

struct SMotionEntry {
  int length = kUnsupported;  // kUnchanged keeps the current length
  bool slide = false;
  bool drawAdjust = false;
  int storedAs = -1;  // the code stored in place of the motion (-1 the motion itself)
};

SMotionEntry CompanionEntry(int m, int current) {
  switch (m) {
    case kMotionIdle: return {0};
    case kMotionWalk: case kMotionDash: case kMotionIceSlide: case kMotionHop:
    case kMotionTossedUp: case kMotionHurled: return {16, true};
    case kMotionHighJump: return {48, true};
    case kMotionFlung: return {4, true};
    case kMotionCharge: return {kUnchanged, true};
    case kMotionRest: return {2};
    case kMotionSwing: case kMotionCompanionSwing: return {4};
    case kMotionStrike: case kMotionShortStrike: return {10};
    case kMotionNudge: case kMotionAim: return {8};
    case kMotionWaveLunge: case kMotionWave: case kMotionHurt: case kMotionShoot: return {12};
    case kMotionDefeated: return current == kMotionHidden ? SMotionEntry{} : SMotionEntry{32};
    case kMotionWarpOut: case kMotionAnnounceSkill: case kMotionAnnounceStrike: return {30};
    case kMotionSpin: case kMotionSpinSwing: return {56};
    case kMotionUsePot: case kMotionUseSoul: case kMotionGetUp: case kMotionTurnAround: return {32};
    case kMotionPour: case kMotionPourDown: case kMotionTrip: case kMotionThrow: return {16};
    case kMotionRaiseWeapon: case kMotionRaiseShield: case kMotionEat: case kMotionDrink:
    case kMotionRead: case kMotionHeld: case kMotionUseStone: case kMotionUseHeart:
    case kMotionUseWing: case kMotionPitfall:
    case kMotionClimbOut: case kMotionFlyAway:
      return {60};
    case kMotionDrawCircle: return {48};
    case kMotionLift: return {181};
    case kMotionHidden: return {kUnchanged};
    default: return {};
  }
}

SMotionEntry MonsterEntry(int m, int current) {
  switch (m) {
    case kMotionIdle: return {0};
    case kMotionWalk: case kMotionDash: case kMotionIceSlide: case kMotionHop:
    case kMotionTossedUp: case kMotionHurled: case kMotionLeapOut: return {16, true};
    case kMotionHighJump: return {60, true};
    case kMotionFlung: return {4, true};
    case kMotionRest: return {2};
    case kMotionSwing: return {8, false, true};
    case kMotionStrike: case kMotionShortStrike: case kMotionNudge: return {16, false, true};
    case kMotionWaveLunge: case kMotionWave: return {24, false, false, kMotionMonsterWave};
    case kMotionHurt: case kMotionShoot: return {12};
    case kMotionDefeated: return current == kMotionHidden ? SMotionEntry{} : SMotionEntry{16};
    case kMotionWarpOut: return {30};
    case kMotionSpin: case kMotionSpinSwing: return {56};
    case kMotionAim: return {8};
    case kMotionGetUp: case kMotionDrink: return {1};
    case kMotionTrip: case kMotionThrow: return {16};
    case kMotionPitfall: case kMotionClimbOut: return {60};
    case kMotionAppear: return {31};
    case kMotionLift: return {181};
    case kMotionUseAbility: case kMotionMonsterWave: case kMotionHidden: return {kUnchanged};
    default: return {};
  }
}

bool IsWalkType(int m) {
  return m == kMotionWalk || m == kMotionDash || m == kMotionIceSlide || m == kMotionFlung || m == kMotionCharge;
}
bool IsJumpType(int m) {
  return m == kMotionHop || m == kMotionLeapOut || m == kMotionHighJump || m == kMotionTossedUp || m == kMotionHurled;
}

size_t SpeedMode() { return GetGameConfig().doubleSpeed != 0 ? 1 : 0; }

}  // namespace

void SCharacter::SetMotion(int m, int len) {
  NoteMotionChange();
  motionFrame = 0;
  const int family = IsNone16(monsterType) ? -1 : GetFamilyOf(false);
  const SMotionEntry e = monster_family::IsPartyFamily(family) ? CompanionEntry(m, motionCode) : MonsterEntry(m, motionCode);
  if (e.length == kUnsupported) return;
  if (e.slide) {
    offsetX = (previousX - x) * 32;
    offsetY = (previousY - y) * 32;
    motionToX = x;
    motionToY = y;
  }
  if (e.drawAdjust) drawAdjustY = 1;
  if (m == kMotionWarpOut) motionFinished = 0;
  if (e.length != kUnchanged) motionLength = e.length;
  motionCode = e.storedAs >= 0 ? e.storedAs : m;
  if (len >= 0) motionLength = len;
  if (m == kMotionWalk) {
    const int speed = GetGameConfig().moveSpeed[SpeedMode()];
    if (speed == 0) motionLength /= 2;
    if (speed == 2) motionLength *= 2;
  }
  if ((m == kMotionWalk || m == kMotionDash) && motionLength < 1) motionLength = 1;
}

namespace {

// A character this far from the heroine is off the screen: its motion is not played out.
bool IsOutOfHeroinesView(const SCharacter& c, const SGameResource& game) {
  const ICharacter& heroine = game.characters->GetCharacter(-1);
  return std::abs(c.x - heroine.GetX()) > 6 || std::abs(c.y - heroine.GetY()) > 5;
}

}  // namespace

int SCharacter::ShownMotionFramesLeft(const SGameResource& game) const {
  if (motionCode == kMotionHeld || motionCode == kMotionHidden || motionLength == 0) return 1;
  if (IsOutOfHeroinesView(*this, game)) return 1;
  return std::max(1, motionLength - motionFrame + 1);
}

bool SCharacter::AdvanceMotion(const SGameResource& game) {
  // Without a picture the steps of the turn are not shown at all.
  if (game.SkipsPresentation() && !motionQueue.empty()) {
    motionQueue.clear();
    if (motionCode == kMotionIdle) offsetX = offsetY = 0;
  }
  if (motionCode == kMotionIdle && !motionQueue.empty()) {
    // The next step slides the picture from the cell it started on to the cell it reached;
    // the character itself stays on its own cell.
    const SStepRecord step = motionQueue.front();
    motionQueue.pop_front();
    previousX = step.fromX;
    previousY = step.fromY;
    SetMotion(step.motion, step.length);
    motionToX = step.x;
    motionToY = step.y;
    if (IsWalkType(motionCode) || IsJumpType(motionCode)) {
      offsetX = (previousX - x) * 32;
      offsetY = (previousY - y) * 32;
    }
    // The facing stays the turn's own: a picture shown after the turn's decisions must not
    // undo one taken after the step (a shopkeeper that turned back to its shop), nor make a
    // replay, which shows no steps, face another way.
  }
  if (motionCode == kMotionHeld || motionCode == kMotionHidden) return false;
  if (motionLength == 0) {
    motionCode = kMotionIdle;
    // A motion without frames to play (a throw, a drink, a rest started on a finished
    // motion) is over at once: her shadow is drawn again, as after any motion that ends.
    motionFinished = 1;
    // At rest with nothing left to show, the picture stands on the character's cell.
    if (motionQueue.empty()) offsetX = offsetY = 0;
    return false;
  }
  ++motionFrame;
  if (IsOutOfHeroinesView(*this, game)) motionFrame = motionLength + 1;
  const int n = motionFrame, L = motionLength;
  const bool ends = n > L || game.SkipsPresentation();
  const bool slides = IsWalkType(motionCode) || IsJumpType(motionCode);
  if (!ends) {
    if (slides) {
      offsetX = ((previousX - x) * (L - n) + (motionToX - x) * n) * 32 / L;
      offsetY = ((previousY - y) * (L - n) + (motionToY - y) * n) * 32 / L;
    }
    switch (motionCode) {
      case kMotionHop: case kMotionLeapOut: jumpHeight = n * (n - 16) * 3 / 8; break;
      case kMotionHighJump: jumpHeight = (n - L) * n * 240 / (L * L); break;
      case kMotionTossedUp: jumpHeight = -n; break;
      case kMotionHurled: jumpHeight = (n - L) * n * 128 / (L * L); break;
      case kMotionRest:
        if (animationPeriod > 0) animationPhase = (animationPhase + 7) % animationPeriod;
        break;
      default: break;
    }
    if (IsJumpType(motionCode)) drawAdjustY = 0xFFFF;
    return false;
  }
  jumpHeight = 0;
  if (slides) {
    // Between two shown steps the picture rests on the cell the first one reached; after
    // the last it is back on the character's own cell.
    const bool more = !motionQueue.empty() && !game.SkipsPresentation();
    offsetX = more ? (motionToX - x) * 32 : 0;
    offsetY = more ? (motionToY - y) * 32 : 0;
    drawAdjustY = 0;
    previousX = more ? motionToX : x;
    previousY = more ? motionToY : y;
  }
  if (motionCode == kMotionSwing || motionCode == kMotionStrike) drawAdjustY = 0;
  if (motionCode == kMotionTrip || motionCode == kMotionFlung) {
    motionLength = 0;
    motionFinished = 1;
    return false;
  }
  bool remove = false;
  if (motionCode == kMotionDefeated || motionCode == kMotionPitfall) {
    remove = !(motionCode == kMotionPitfall && GetKind() == kKindAlly);
    motionCode = kMotionHidden;
  } else {
    motionCode = motionCode == kMotionFlyAway ? kMotionHidden : kMotionIdle;
  }
  motionLength = 0;
  motionFrame = 0;
  motionFinished = 1;
  return remove;
}

void SCharacter::PrepareMotionPlayback() {
  const int q = static_cast<int>(motionQueue.size());
  if (q == 0) return;
  static constexpr int kDash[3] = {1, 2, 4};
  const int dash = kDash[std::clamp(GetGameConfig().dashSpeed[SpeedMode()], 0, 2)];
  for (SStepRecord& step : motionQueue) step.length = std::max(1, (step.length == -1 ? dash : 16) / q);
  // The steps are shown from the next frame on. A pose still running beside the turn (a
  // knock-back blow's) gives way to them: left running it would hold the steps back while
  // the game already takes the next command, and the character would stand drawn on the
  // cell it left.
  SetMotion(kMotionIdle, -1);
  // Until the first step is shown the picture stays where the turn began.
  offsetX = (motionQueue.front().fromX - x) * 32;
  offsetY = (motionQueue.front().fromY - y) * 32;
}

void SCharacter::ApplyFloatOffset(const SGameResource& game) {
  if (motionCode == kMotionHop) return;
  if (hovering != 0 && (motionCode == kMotionSwing || motionCode == kMotionStrike)) {
    int fx = x, fy = y;
    GetNeighbourCell(direction, fx, fy);
    if (game.map->GetCell(fx, fy).terrain != 4) return;
  }
  raisedDraw = 1;
  drawAdjustY = -8;
}

void SCharacter::ResetAnimationPhase() {
  animationPhase = animationPhase2 = CCharacterControl::GetAnimationCounter();
}

void SPlayer::GetViewOrigin(int& outX, int& outY) const {
  if (viewLock != 0 && lockedView[0] != -1) {
    outX = lockedView[0] * 32 + lockedView[2] - 144;
    outY = lockedView[1] * 32 + lockedView[3] - 104;
    return;
  }
  outX = x * 32 + offsetX + viewShiftX - 144;
  outY = y * 32 + offsetY + viewShiftY - 104;
}

void SPlayer::LockView(int mode) {
  viewLock = 1;
  viewLockBytes = {static_cast<uint8_t>(mode), 0, 0};
  lockedView = {x, y, 2, 2};
}
