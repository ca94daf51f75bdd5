// Character motions: the length table of each motion for the companions and for the
// monsters, the per-frame advance with its slides and jump arcs, the playback of the
// steps a character queued during its turn, and the heroine's view origin.
#include <algorithm>

#include "characters/character.h"
#include "characters/character_control.h"
#include "game/game_resource.h"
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
    case 0: return {0};
    case 1: case 2: case 4: case 20: case 48: case 49: return {16, true};
    case 21: return {48, true};
    case 30: return {4, true};
    case 54: return {kUnchanged, true};
    case 3: return {2};
    case 5: case 9: return {4};
    case 6: case 7: return {10};
    case 8: case 22: return {8};
    case 10: case 11: case 12: case 23: return {12};
    case 16: return current == 55 ? SMotionEntry{} : SMotionEntry{32};
    case 17: case 42: case 43: return {30};
    case 18: case 19: return {56};
    case 24: case 25: case 29: case 38: return {32};
    case 26: case 27: case 28: case 44: return {16};
    case 31: case 32: case 33: case 34: case 35: case 36: case 39: case 40: case 41: case 45:
    case 46: case 53:
      return {60};
    case 37: return {48};
    case 50: return {181};
    case 55: return {kUnchanged};
    default: return {};
  }
}

SMotionEntry MonsterEntry(int m, int current) {
  switch (m) {
    case 0: return {0};
    case 1: case 2: case 4: case 20: case 48: case 49: case 52: return {16, true};
    case 21: return {60, true};
    case 30: return {4, true};
    case 3: return {2};
    case 5: return {8, false, true};
    case 6: case 7: case 8: return {16, false, true};
    case 10: case 11: return {24, false, false, 15};
    case 12: case 23: return {12};
    case 16: return current == 55 ? SMotionEntry{} : SMotionEntry{16};
    case 17: return {30};
    case 18: case 19: return {56};
    case 22: return {8};
    case 29: case 34: return {1};
    case 28: case 44: return {16};
    case 45: case 46: return {60};
    case 47: return {31};
    case 50: return {181};
    case 14: case 15: case 55: return {kUnchanged};
    default: return {};
  }
}

bool IsWalkType(int m) { return m == 1 || m == 2 || m == 4 || m == 30 || m == 54; }
bool IsJumpType(int m) { return m == 20 || m == 52 || m == 21 || m == 48 || m == 49; }

size_t SpeedMode() { return GetGameConfig().doubleSpeed != 0 ? 1 : 0; }

}  // namespace

void SCharacter::SetMotion(int m, int len) {
  motionFrame = 0;
  const int family = IsNone16(monsterType) ? -1 : GetFamilyOf(false);
  const SMotionEntry e = family >= 0 && family <= 4 ? CompanionEntry(m, motionCode) : MonsterEntry(m, motionCode);
  if (e.length == kUnsupported) return;
  if (e.slide) {
    offsetX = (previousX - x) * 32;
    offsetY = (previousY - y) * 32;
    motionToX = x;
    motionToY = y;
  }
  if (e.drawAdjust) drawAdjustY = 1;
  if (m == 17) motionFinished = 0;
  if (e.length != kUnchanged) motionLength = e.length;
  motionCode = e.storedAs >= 0 ? e.storedAs : m;
  if (len >= 0) motionLength = len;
  if (m == 1) {
    const int speed = GetGameConfig().moveSpeed[SpeedMode()];
    if (speed == 0) motionLength /= 2;
    if (speed == 2) motionLength *= 2;
  }
  if ((m == 1 || m == 2) && motionLength < 1) motionLength = 1;
}

namespace {

// A character this far from the heroine is off the screen: its motion is not played out.
bool IsOutOfHeroinesView(const SCharacter& c, const SGameResource& game) {
  const ICharacter& heroine = game.characters->GetCharacter(-1);
  return std::abs(c.x - heroine.GetX()) > 6 || std::abs(c.y - heroine.GetY()) > 5;
}

}  // namespace

int SCharacter::ShownMotionFramesLeft(const SGameResource& game) const {
  if (motionCode == 36 || motionCode == 55 || motionLength == 0) return 1;
  if (IsOutOfHeroinesView(*this, game)) return 1;
  return std::max(1, motionLength - motionFrame + 1);
}

bool SCharacter::AdvanceMotion(const SGameResource& game) {
  // Without a picture the steps of the turn are not shown at all.
  if (game.SkipsPresentation() && !motionQueue.empty()) {
    motionQueue.clear();
    if (motionCode == 0) offsetX = offsetY = 0;
  }
  if (motionCode == 0 && !motionQueue.empty()) {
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
  if (motionCode == 36 || motionCode == 55) return false;
  if (motionLength == 0) {
    motionCode = 0;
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
      case 20: case 52: jumpHeight = n * (n - 16) * 3 / 8; break;
      case 21: jumpHeight = (n - L) * n * 240 / (L * L); break;
      case 48: jumpHeight = -n; break;
      case 49: jumpHeight = (n - L) * n * 128 / (L * L); break;
      case 3:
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
  if (motionCode == 5 || motionCode == 6) drawAdjustY = 0;
  if (motionCode == 28 || motionCode == 30) {
    motionLength = 0;
    motionFinished = 1;
    return false;
  }
  bool remove = false;
  if (motionCode == 16 || motionCode == 45) {
    remove = !(motionCode == 45 && GetKind() == kKindAlly);
    motionCode = 55;
  } else {
    motionCode = motionCode == 53 ? 55 : 0;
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
  SetMotion(0, -1);
  // Until the first step is shown the picture stays where the turn began.
  offsetX = (motionQueue.front().fromX - x) * 32;
  offsetY = (motionQueue.front().fromY - y) * 32;
}

void SCharacter::ApplyFloatOffset(const SGameResource& game) {
  if (motionCode == 20) return;
  if (hovering != 0 && (motionCode == 5 || motionCode == 6)) {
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
