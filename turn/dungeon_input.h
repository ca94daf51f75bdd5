// Dungeon input decoding: between turns the dungeon scene hands the frame's input mask to
// Decode, which turns it into one command record on the game state's command queue, into
// a menu request for the scene, or into a change of the map view. ContinueDash picks the
// next direction of a running auto-dash without new input, and ChooseDashTarget the cell
// an auto-dash in a room heads for.
//
// The decoder keeps the scene's input state (counters, latches, the last dash direction);
// the scene owns one and calls it every idle pass. Nothing of it reaches a command beyond
// the record it queues: what a dash carries from step to step (its room target) is the
// turn state's, set again by every dash command.
#pragma once

#include <cstdint>

#include "game/action_record.h"
#include "game/geometry.h"
#include "shell/input_buttons.h"

struct SGameResource;
struct STurnState;

namespace input {
// Bits of the input mask the dungeon reads.
constexpr uint32_t kAct = 0x1;
constexpr uint32_t kDash = 0x2;
constexpr uint32_t kTurn = 0x4;
constexpr uint32_t kMenu = 0x8;
constexpr uint32_t kTrigger = 0x10;
constexpr uint32_t kDiagonalOnly = 0x20;
constexpr uint32_t kFullMap = 0x40;
constexpr uint32_t kAutoDash = 0x80;
constexpr uint32_t kItemMenu = 0x100;
constexpr uint32_t kLogMenu = 0x200;
using button::kUp;
using button::kLeft;
using button::kDown;
using button::kRight;
constexpr uint32_t kLookAround = 0x4000;
using button::kUpLeft;
using button::kUpRight;
using button::kDownLeft;
using button::kDownRight;

// The direction code (0 down .. 7 down-right) the held keys give, -1 none. Two straight
// keys make a diagonal; with the diagonal-only button the straight ones alone give none.
int DecodeDirection(uint32_t mask);
}  // namespace input

// What the scene must do after a decode besides dispatching the queued command.
struct SInputOutcome {
  // The menu scene to call with this kind (-1 none); the message window is hidden first
  // when hideMessages is set.
  int menuKind = -1;
  bool hideMessages = false;
  // End the frame at once (the command queued is dispatched in the next frame).
  bool endFrame = false;
};

class CDungeonInput {
 public:
  static constexpr int kNoDirection = -1;
  static constexpr uint16_t kTriggerWindowSetting = 0;

  // Decodes one idle pass's mask. 1 when the scene ends the frame at once, else 0.
  int Decode(SGameResource& game, uint32_t mask, SInputOutcome& outcome);
  // The auto-dash command `turn.current` (kind 7, b 1 or more) goes on: true when it stops
  // here, false when its a holds the next direction. A room dash heads for
  // `turn.dashTarget`, chosen at its first step in a room.
  bool ContinueDash(SGameResource& game, STurnState& turn);
  // Picks the auto-dash target of the heroine's room into `target` (-1, -1 when none
  // qualifies, and then false).
  bool ChooseDashTarget(SGameResource& game, SPoint& target) const;
  // Once per frame: the rest pause and the game state's input pause run out.
  void CountDownPauses(SGameResource& game);
  // Look-around (the heroine's view locked on a cursor cell): the keys move the cursor
  // inside the floor, 0x40 flips the automap overlay, 0x1, 0x8 or 0x4 end it.
  void MoveLookCursor(SGameResource& game, uint32_t mask);
  // Every idle pass while the view is locked: the view scrolls toward the cursor, and
  // once it is there the character and the object on the cell are named.
  void UpdateLookCursor(SGameResource& game);

  // ---------------------------------------------------------------- scene state
  bool fullMap = false;
  int fullMapHold = 0;
  int fullMapMode = 0;
  bool fullMapActLatch = false;
  // The cursor's scroll delay; the cursor itself is the map's automap cursor.
  int fullMapScrollDelay = 0;
  // Held 0x20: the guides through the cursor are the diagonals.
  bool fullMapDiagonal = false;
  bool automapLatch = false;
  int lastDashDirection = kNoDirection;
  int blockedSteps = 0;
  bool faceLatch = false;
  int faceIndex = 0;
  int restPause = 0;
  int actCounter = 0;
  bool facingMarks = false;
  bool diagonalMarks = false;
  bool triggerSuppressed = false;
  // Set by a handler or the scene: open the in-dungeon menu at the next decode.
  bool openMenuRequest = false;
  int lookHold = 0;
  // Look-around: the cancel (dash) button is held and no direction came with it yet; its
  // release then ends the look-around as the other cancel buttons do.
  bool lookCancelHeld = false;
  int lookDashSeen = 0;  // the dash button was down on the last look-around pass
  // Set when look-around ended with the act button held: the scene keeps it from acting
  // until it is released.
  bool suppressAct = false;
  // Double-speed mode doubles the full map's hold limit.
  bool doubleSpeed = false;

 private:
  void Queue(SGameResource& game, int kind, int a, int b = 0);
  bool DecodeFullMap(SGameResource& game, uint32_t mask);
  // The full map's cursor goes to the heroine's cell.
  void CentreFullMap(SGameResource& game);
  void DecodeTrigger(SGameResource& game, SInputOutcome& outcome);
  void DecodeDirectionStep(SGameResource& game, uint32_t mask, int direction);
  bool ContinueCorridorDash(SGameResource& game, SActionRecord& current);
  bool ContinueRoomDash(SGameResource& game, STurnState& turn);
  bool Probe(SGameResource& game, int direction) const;
};
