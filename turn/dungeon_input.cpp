/*
 * Turns held buttons into dungeon actions and steers a running auto-dash. Decode tries its modes
 * in a fixed order: look-around, automap overlay, full map, menus, act, trigger, then directions.
 * The first mode that claims the mask ends the pass. Counters and latches kept between calls tell
 * a fresh press from a held button, so Decode must also run on passes with no keys down. An
 * auto-dash is queued with b set to 2; ContinueDash then applies a corridor or a room rule,
 * depending on the heroine's cell, and writes the next direction into the running record.
 */
#include "items/item_control.h"
#include "turn/dungeon_input.h"

#include <algorithm>
#include <set>
#include <vector>

#include "characters/character_control.h"
#include "floor/map_control.h"
#include "game/character_kinds.h"
#include "game/command_kinds.h"
#include "game/game_resource.h"
#include "game/geometry.h"
#include "game/sound_ids.h"
#include "items/item_category.h"
#include "items/item_kinds.h"
#include "items/spell_circle_control.h"
#include "items/trap_control.h"
#include "platform/sjis.h"
#include "tables/no_id.h"
#include "turn/menu_kinds.h"
#include "turn/turn_state.h"

namespace {

// Counted in passes and compared with "greater than": a hold of 60 passes still counts as a tap,
// one of 61 as a long hold.
constexpr int kFullMapHoldLimit = 60;
constexpr int kRestPause = 8;
// Act alone must be held this many counted passes before it queues anything, so a dash button that
// joins on the second pass turns the press into a rest instead.
constexpr int kActPasses = 3;

// The two sides a room dash scans, by facing: for a straight facing the two perpendicular
// directions, for a diagonal one the two straight directions that point back.
constexpr int kScanSides[8][2] = {{2, 6}, {4, 6}, {4, 0}, {6, 0}, {6, 2}, {0, 2}, {0, 4}, {2, 4}};

bool IsRoomCell(const SMapCell& cell) { return cell.IsInRoom(); }

SPoint Step(int x, int y, int direction, int times = 1) {
  int dx = 0, dy = 0;
  GetDirectionVector(direction, dx, dy);
  return {x + dx * times, y + dy * times};
}

// Only the signs of the offsets count, so the result is diagonal until one axis lines up. For dx 3
// and dy -1 the signs are 1 and -1, and kBySigns[2][0] gives 5, up-right. A zero offset gives -1,
// which is no usable direction; callers must rule that case out first.
int DirectionToward(int dx, int dy) {
  static constexpr int kBySigns[3][3] = {{3, 2, 1}, {4, -1, 0}, {5, 6, 7}};  // [sx+1][sy+1]
  const int sx = (dx > 0) - (dx < 0);
  const int sy = (dy > 0) - (dy < 0);
  return kBySigns[sx + 1][sy + 1];
}

// These conditions do not stop movement: DecodeDirectionStep falls through to an ordinary walk
// when one of them is set.
bool CannotDash(const SPlayer& player) {
  return player.bad.confusion != 0 || player.bad.blindness != 0 || player.bad.hallucination != 0;
}

}  // namespace

// The order of the tests settles conflicting keys. Diagonals come before straights, or up with
// left would be read as plain up. Up, left and right together give 3, because up-left is tested
// first; up with down gives 4.
int input::DecodeDirection(uint32_t mask) {
  auto both = [mask](uint32_t a, uint32_t b) { return (mask & a) != 0 && (mask & b) != 0; };
  if ((mask & kUpLeft) != 0 || both(kUp, kLeft)) return 3;
  if ((mask & kDownLeft) != 0 || both(kLeft, kDown)) return 1;
  if ((mask & kDownRight) != 0 || both(kDown, kRight)) return 7;
  if ((mask & kUpRight) != 0 || both(kRight, kUp)) return 5;
  if ((mask & kDiagonalOnly) != 0) return -1;
  if ((mask & kUp) != 0) return 4;
  if ((mask & kDown) != 0) return 0;
  if ((mask & kLeft) != 0) return 2;
  if ((mask & kRight) != 0) return 6;
  return -1;
}

void CDungeonInput::Queue(SGameResource& game, int kind, int a, int b) {
  SActionRecord record;
  record.kind = kind;
  record.a = a;
  record.b = b;
  game.commandQueue.push_back(record);
}

// Both counters stop at zero. Without this call a rest would block the act button for good, since
// Decode only ever sets restPause and tests it.
void CDungeonInput::CountDownPauses(SGameResource& game) {
  if (restPause > 0) --restPause;
  if (game.inputInt > 0) --game.inputInt;
}

void CDungeonInput::CentreFullMap(SGameResource& game) {
  const SPlayer& player = CharactersOf(game).GetPlayer();
  MapOf(game).SetCursor(player.x, player.y);
}

// Returns whether the cursor moved on this pass; Decode ignores the result and ends its pass
// either way. Mode 0 ignores the direction keys, the other two scroll.
bool CDungeonInput::DecodeFullMap(SGameResource& game, uint32_t mask) {
  // The act button steps the mode once a press, however long it is held (it reads raw in
  // the dungeon).
  const bool act = (mask & input::kAct) != 0;
  if (act && !fullMapActLatch) fullMapMode = (fullMapMode + 1) % 3;
  fullMapActLatch = act;
  if ((mask & input::kTurn) != 0) CentreFullMap(game);
  fullMapDiagonal = (mask & input::kDiagonalOnly) != 0;
  if (fullMapMode == 0) return false;
  // Clearing the delay on each pass makes the cursor move on every pass while the dash button is
  // held.
  if ((mask & input::kDash) != 0) fullMapScrollDelay = 0;
  int dx = 0, dy = 0;
  // One axis moves per pass, and the vertical keys win: up with right moves the cursor up only.
  if ((mask & input::kUp) != 0) dy = -1;
  else if ((mask & input::kDown) != 0) dy = 1;
  else if ((mask & input::kLeft) != 0) dx = -1;
  else if ((mask & input::kRight) != 0) dx = 1;
  if (dx == 0 && dy == 0) {
    fullMapScrollDelay = 0;
    return false;
  }
  // Key repeat. A fresh press finds the delay at 0, moves at once and sets 8, so the second move
  // comes eight passes later. That one finds the delay at 1 and sets 3, so further moves follow
  // every third pass.
  if (fullMapScrollDelay <= 1) {
    MapOf(game).MoveCursor(dx, dy);
    fullMapScrollDelay = fullMapScrollDelay == 0 ? 8 : 3;
    return true;
  }
  --fullMapScrollDelay;
  return false;
}

// The return value mirrors outcome.endFrame on each path. The branches are ordered by priority,
// and moving one changes which action a combined press gives.
int CDungeonInput::Decode(SGameResource& game, uint32_t mask, SInputOutcome& outcome) {
  outcome = SInputOutcome{};
  SPlayer& player = CharactersOf(game).GetPlayer();
  if (player.viewLock != 0) {
    // The look-around cursor takes the keys.
    MoveLookCursor(game, mask);
    return 0;
  }

  // The automap overlay: 0x40 with 0x4, once per press.
  const bool overlayKeys = (mask & input::kFullMap) != 0 && (mask & input::kTurn) != 0;
  // Returning before fullMapHold is touched keeps this combined press from toggling the full map
  // as well. With the full map already open the test fails, and the turn button recentres the map
  // in DecodeFullMap instead.
  if (overlayKeys && !fullMap) {
    if (!automapLatch) {
      game.automapOverlay = game.automapOverlay != 0 ? 0 : 1;
      game.messages.StartNewPage();
    }
    automapLatch = true;
    return 0;
  }
  automapLatch = false;

  // The full map: toggled by a press, closed on releasing a long hold.
  if ((mask & input::kFullMap) != 0) {
    // Zero means the button was up on the previous counted pass, so one press toggles once however
    // long it lasts. The cap below keeps the counter from overflowing.
    if (fullMapHold == 0) {
      fullMap = !fullMap;
      if (fullMap) CentreFullMap(game);
    }
    fullMapHold = std::min(fullMapHold + 1, 65535);
  } else {
    // A tap leaves the map as the press set it, while a long hold shows it only until release. In
    // double-speed mode the limit is 120 passes, not 60.
    if (fullMapHold > (doubleSpeed ? 2 * kFullMapHoldLimit : kFullMapHoldLimit)) fullMap = false;
    fullMapHold = 0;
  }
  // An open map swallows the remaining buttons, so no menu or command can start behind it.
  if (fullMap) {
    DecodeFullMap(game, mask);
    return 0;
  }

  if ((mask & input::kLogMenu) != 0) {
    game.PlaySE(se::kConfirm);
    outcome.menuKind = kMenuKindMessageHistory;
    outcome.hideMessages = true;
    return 0;
  }
  if ((mask & input::kLookAround) != 0 && game.dungeonData.floor.lookAroundPossible) {
    player.LockView(0);
    lookHold = 0;
    // A dash button already down when the look-around starts is no cancel.
    lookDashSeen = (mask & input::kDash) != 0 ? 1 : 0;
    lookCancelHeld = false;
    return 0;
  }
  if ((mask & input::kItemMenu) != 0) {
    outcome.menuKind = kMenuKindBag;
    outcome.endFrame = true;
    return 1;
  }
  // One slot of kind 2 is enough for the tactics menu. If there is none, the press falls through
  // to the command menu below.
  if ((mask & input::kMenu) != 0 && (mask & input::kDiagonalOnly) != 0) {
    for (int slot = 0; slot < ICharacterControl::kAllySlots; ++slot) {
      if (game.characters->GetCharacter(slot).GetKind() != 2) continue;
      outcome.menuKind = kMenuKindAllAllyTactics;
      outcome.endFrame = true;
      return 1;
    }
  }
  // A request made while an earlier branch returns stays pending until a decode gets this far, and
  // is then served once.
  if ((mask & input::kMenu) != 0 || openMenuRequest) {
    openMenuRequest = false;
    game.PlaySE(se::kConfirm);
    outcome.menuKind = kMenuKindCommand;
    outcome.hideMessages = true;
    outcome.endFrame = true;
    return 1;
  }

  const int facing = player.GetDirection();
  // Tested before act alone, which would otherwise claim the same mask. The pause set here keeps
  // act from starting a forward action when the dash button is let go first.
  if ((mask & input::kAct) != 0 && (mask & input::kDash) != 0) {
    Queue(game, command_kind::kRest, facing);
    restPause = kRestPause;
    actCounter = 0;
    return 0;
  }
  if ((mask & input::kAct) != 0) {
    // The third counted pass queues the action and restarts the count, so a button still held acts
    // again three passes later. A rest pause or a heroine who is still resets the count.
    if (restPause == 0 && !player.IsStill()) {
      if (++actCounter >= kActPasses) {
        actCounter = 0;
        Queue(game, command_kind::kActForward, facing);
      }
    } else {
      actCounter = 0;
    }
    return 0;
  }
  actCounter = 0;

  // Releasing the button lifts the suppression. While it is held and suppressed, the frame still
  // ends here without a menu, so the direction keys below have no effect.
  if ((mask & input::kTrigger) == 0) {
    triggerSuppressed = false;
  } else if (!player.IsStill()) {
    if (!triggerSuppressed) DecodeTrigger(game, outcome);
    outcome.endFrame = true;
    return 1;
  }

  facingMarks = (mask & input::kTurn) != 0;
  diagonalMarks = (mask & input::kDiagonalOnly) != 0;
  if ((mask & input::kTurn) == 0) faceLatch = false;

  // The pause blocks steps and turns only; the menus, act and trigger were handled above and still
  // work.
  if (game.inputInt > 0) return 0;  // the input pause after an avoided trap

  const int direction = input::DecodeDirection(mask);
  // Keeps the direction of the last dash only while the same direction and a dash button stay
  // held. Once a dash has stopped, DecodeDirectionStep refuses another one until this is cleared.
  if (direction != lastDashDirection || (mask & (input::kDash | input::kAutoDash)) == 0)
    lastDashDirection = kNoDirection;
  if (direction == -1) {
    blockedSteps = 0;
    return 0;
  }
  DecodeDirectionStep(game, mask, direction);
  return 0;
}

void CDungeonInput::DecodeTrigger(SGameResource& game, SInputOutcome& outcome) {
  const SPlayer& player = CharactersOf(game).GetPlayer();
  if (player.GetKind() != 1) {
    // In a monster form the trigger uses the form's skill, or acts when it cannot.
    if (player.IsSealedOrSubstitute()) {
      Queue(game, command_kind::kActForward, player.GetDirection());
      return;
    }
    outcome.menuKind = kMenuKindTriggerWindow;
    return;
  }
  // With no entry set there is nothing to show, so a message replaces the window. The suppression
  // flag keeps the message from being added again on each pass of the same press.
  const bool empty = std::all_of(game.triggers.begin(), game.triggers.end(),
                                 [](uint32_t entry) { return entry == 0; });
  if (empty) {
    game.messages.AddMessage(SJ("何もセットされていない。"), -1, 1, true);
    triggerSuppressed = true;
    return;
  }
  outcome.menuKind = kMenuKindTriggerWindow;
}

void CDungeonInput::DecodeDirectionStep(SGameResource& game, uint32_t mask, int direction) {
  CCharacterControl& roster = CharactersOf(game);
  SPlayer& player = roster.GetPlayer();
  faceIndex = 0;
  const bool dash = (mask & (input::kDash | input::kAutoDash)) != 0;
  // Cleared before the test so that no partner from an earlier step carries over into this one.
  roster.swapPartner = kNoId;
  // The turn button makes a step count as impossible, so turning on the spot shares the path of a
  // blocked step.
  const bool possible = (mask & input::kTurn) == 0 && player.CanStep(direction, game, !dash);
  if (!possible) {
    // The heroine turns on the second blocked pass, not the first, which leaves one pass for a
    // second key to complete a diagonal. The counter then runs 2 to 7, 0 and 1, so a key still
    // held queues the turn again every eighth pass.
    if (blockedSteps == 1) {
      blockedSteps = 2;
      player.SetDirection(direction);
      Queue(game, command_kind::kFace, direction);
    } else {
      blockedSteps = (blockedSteps + 1) % 8;
    }
    return;
  }
  blockedSteps = 0;
  const bool mayDash = !CannotDash(player);
  if (mayDash && (mask & (input::kAutoDash | input::kDash)) != 0) {
    if (lastDashDirection != kNoDirection) return;  // the stopped dash waits for a change
    lastDashDirection = direction;
    player.SetDirection(direction);
    const bool autoDash = (mask & input::kAutoDash) != 0;
    // The 2 marks an auto-dash. A plain dash carries 0, which ContinueDash turns away, so it is
    // not steered.
    Queue(game, command_kind::kDash, direction, autoDash ? 2 : 0);
    return;
  }
  player.SetDirection(direction);
  Queue(game, command_kind::kWalk, direction);
}

// ------------------------------------------------------------------ the auto-dash

bool CDungeonInput::Probe(SGameResource& game, int direction) const {
  CCharacterControl& roster = CharactersOf(game);
  // Only a probe: the charms that would act on a real step stay still.
  game.probingMove = true;
  // Callers pass the facing plus or minus up to 2, and the mask wraps it: facing 0 minus 1 becomes
  // 7.
  const bool open = roster.GetPlayer().CanStepOnto(direction & 7, game, false);
  game.probingMove = false;
  roster.swapPartner = kNoId;
  return open;
}

// False means only that the dash was not stopped here. A record that is no dash, or has b below 1,
// is returned untouched.
bool CDungeonInput::ContinueDash(SGameResource& game, STurnState& turn) {
  SActionRecord& current = turn.current;
  if (current.kind != command_kind::kDash || current.b < 1) return false;
  current.b = 2;
  const SPlayer& player = CharactersOf(game).GetPlayer();
  if (IsRoomCell(game.map->GetCell(player.x, player.y))) return ContinueRoomDash(game, turn);
  return ContinueCorridorDash(game, current);
}

// Looks ahead, at both front diagonals and at both sides, never back. One open way is followed,
// even round a corner; none, or more than three, stops the dash. Two or three open ways need a
// closer look to tell a bend from a fork.
bool CDungeonInput::ContinueCorridorDash(SGameResource& game, SActionRecord& current) {
  SPlayer& player = CharactersOf(game).GetPlayer();
  const int f = player.GetDirection();
  const int probes[5] = {f, f + 1, f - 1, f + 2, f - 2};
  bool open[5] = {};
  int count = 0, last = -1, lastFront = -1;
  for (int i = 0; i < 5; ++i) {
    open[i] = Probe(game, probes[i]);
    if (!open[i]) continue;
    ++count;
    last = probes[i] & 7;
    // Keeps the last open way among the front three, so an open diagonal replaces straight ahead.
    if (i < 3) lastFront = probes[i] & 7;
  }
  int a = current.a;
  if (count == 1) {
    a = last;
  } else if (count == 2) {
    // With two ways open, the dash goes on only if they are straight ahead and one front diagonal.
    // A side way next to the straight one is a branch and stops it.
    if (!open[0] || lastFront == (f & 7)) return true;
    int c = 0;
    const int ox = player.x, oy = player.y;
    const SPoint ahead = Step(ox, oy, f);
    // Probe tests from the heroine's own cell, so she is moved one cell ahead for a single call.
    // Her position must be restored before anything else reads it.
    player.x = ahead.x;
    player.y = ahead.y;
    const bool straightAgain = Probe(game, f);
    player.x = ox;
    player.y = oy;
    if (straightAgain && !IsRoomCell(game.map->GetCell(ahead.x, ahead.y))) c = 1;
    for (int d : {f + 1, f - 1}) {
      const SPoint p = Step(ox, oy, d);
      const int terrain = game.map->GetCell(p.x, p.y).terrain;
      if (terrain >= 5 && terrain != 10) ++c;
    }
    // One point comes from a corridor that goes on straight after the next cell, and one from each
    // front diagonal cell with suitable terrain. Two points mean a real choice of ways; otherwise
    // the dash takes the diagonal.
    if (c >= 2) return true;
    a = lastFront;
  } else if (count == 3) {
    // Three open ways stop the dash when the whole front is open, when both sides are, or when
    // both front diagonal cells have terrain 5 or more. Otherwise it keeps its present direction.
    if (open[0] && open[1] && open[2]) return true;
    if (open[3] && open[4]) return true;
    const SPoint d1 = Step(player.x, player.y, f + 1);
    const SPoint d2 = Step(player.x, player.y, f - 1);
    if (game.map->GetCell(d1.x, d1.y).terrain >= 5 && game.map->GetCell(d2.x, d2.y).terrain >= 5)
      return true;
  } else {
    return true;
  }
  const SPoint next = Step(player.x, player.y, a);
  if (IsRoomCell(game.map->GetCell(next.x, next.y))) return true;  // stops in front of a room
  current.a = a & 7;
  return false;
}

bool CDungeonInput::ContinueRoomDash(SGameResource& game, STurnState& turn) {
  const SPlayer& player = CharactersOf(game).GetPlayer();
  // An x of -1 means no target has been chosen yet. Later steps keep the first choice, so the dash
  // does not change its goal halfway.
  if (turn.dashTarget.x == -1 && !ChooseDashTarget(game, turn.dashTarget)) return true;
  const int dashTargetX = turn.dashTarget.x, dashTargetY = turn.dashTarget.y;
  const int px = player.x, py = player.y;
  if (px == dashTargetX && py == dashTargetY) return true;
  // A character on the target makes it unreachable, so the dash stops beside it.
  if (IsAdjacentCell(px, py, dashTargetX, dashTargetY) &&
      game.characters->FindCharacterAt(dashTargetX, dashTargetY) != -1)
    return true;
  const int d = DirectionToward(dashTargetX - px, dashTargetY - py);
  const int candidates[3] = {d, (d + 1) & 7, (d - 1) & 7};
  bool anyOpen = false;
  bool open[3] = {};
  // The results are combined without short-circuiting, so open[] is filled for all three
  // candidates.
  for (int i = 0; i < 3; ++i) anyOpen |= open[i] = Probe(game, candidates[i]);
  if (!anyOpen) return true;
  const int base = GetChebyshevDistance(px, py, dashTargetX, dashTargetY);
  int bestKey = -1, best = -1;
  for (int i = 0; i < 3; ++i) {
    if (!open[i]) continue;
    const SPoint c = Step(px, py, candidates[i]);
    if (c.x == dashTargetX && c.y == dashTargetY) {
      best = candidates[i];
      break;
    }
    const int distance = GetChebyshevDistance(c.x, c.y, dashTargetX, dashTargetY);
    if (distance > base) continue;
    // Distance outweighs the rest, then a visited cell beats an unvisited one, then the direct way
    // wins. At distance 3 an unvisited direct cell scores 768 + 16 + 0 = 784 and a visited
    // neighbour 768 + 0 + 1 = 769, so the neighbour is taken.
    const int key = distance * 256 + (game.map->GetCell(c.x, c.y).visited == 0 ? 16 : 0) + i;
    if (bestKey == -1 || key < bestKey) {
      bestKey = key;
      best = candidates[i];
    }
  }
  if (best == -1) return true;
  turn.current.a = best;
  return false;
}

bool CDungeonInput::ChooseDashTarget(SGameResource& game, SPoint& target) const {
  target = {-1, -1};
  const CMapControl& map = MapOf(game);
  const SPlayer& player = CharactersOf(game).GetPlayer();
  const SMapCell& here = map.GetCell(player.x, player.y);
  if (!IsRoomCell(here)) return false;
  const int room = here.room;

  std::set<int> exitSet;
  std::vector<SPoint> exits;
  map.GetPointsOfKind(exits, room);
  // For each point the map reports for the room, the first neighbour inside the room, in the order
  // up, left, down, right, counts as an exit cell.
  for (const SPoint& p : exits) {
    const SPoint around[4] = {{p.x, p.y - 1}, {p.x - 1, p.y}, {p.x, p.y + 1}, {p.x + 1, p.y}};
    for (const SPoint& q : around) {
      const SMapCell& cell = map.GetCell(q.x, q.y);
      if (CMapControl::IsInGrid(q.x, q.y) && cell.IsInRoom() && cell.room == room) {
        // Packs the cell into one number; qualifies must build its key the same way to find it.
        exitSet.insert(q.x * 256 + q.y);
        break;
      }
    }
  }
  const bool trapsPickable = game.dungeonData.floor.trapsPickable;
  auto inRoom = [&](const SPoint& p) {
    const SMapCell& cell = map.GetCell(p.x, p.y);
    return CMapControl::IsInGrid(p.x, p.y) && cell.IsInRoom() && cell.room == room;
  };
  auto qualifies = [&](const SPoint& p) {
    if (!inRoom(p)) return false;
    const SMapCell& cell = map.GetCell(p.x, p.y);
    if (cell.terrain < 5) return false;
    if (cell.object == IMapControl::kObjectStairs || cell.object == IMapControl::kObjectItem)
      return true;
    if (cell.object == IMapControl::kObjectTrap && trapsPickable) return true;
    return exitSet.count(p.x * 256 + p.y) != 0;
  };
  const int f = player.GetDirection() & 7;
  SPoint p{player.x, player.y};
  // Scans a widening wedge: row s reaches s + 1 cells to either side of the centre line, nearest
  // first, and the first match wins. Facing 4, row 0 covers the heroine's cell and one cell right
  // and left, row 1 two each way in the row above. If her own cell qualifies, the room dash ends
  // at once.
  for (int s = 0; s < 100; ++s) {
    bool anyInRoom = false;
    auto test = [&](const SPoint& c) {
      if (!inRoom(c)) return false;
      anyInRoom = true;
      if (!qualifies(c)) return false;
      target = c;
      return true;
    };
    if (test(p)) return true;
    for (int j = 1; j <= s + 1; ++j) {
      if (test(Step(p.x, p.y, kScanSides[f][0], j))) return true;
      if (test(Step(p.x, p.y, kScanSides[f][1], j))) return true;
    }
    // A row with no cell of this room means the scan has left it.
    if (!anyInRoom) return false;
    p = Step(p.x, p.y, f);
  }
  return false;
}

// ------------------------------------------------------------------ look-around

void CDungeonInput::MoveLookCursor(SGameResource& game, uint32_t mask) {
  SPlayer& player = CharactersOf(game).GetPlayer();
  if ((mask & input::kFullMap) != 0) {
    if (lookHold == 0) player.viewLockBytes[1] ^= 1;
    lookHold = std::min(lookHold + 1, 65535);
  } else {
    if (lookHold > (doubleSpeed ? 2 * kFullMapHoldLimit : kFullMapHoldLimit)) fullMap = false;
    lookHold = 0;
  }
  // Keys wait until the view has caught up with the cursor, so moves never pile up.
  if (player.lockedView[2] != 0 || player.lockedView[3] != 0) return;
  // The dash button doubles as cancel: pressed and let go alone, it ends the look-around;
  // held with a direction, the cursor runs.
  bool cancelled = false;
  if ((mask & input::kDash) != 0) {
    // Only a press that begins during the look-around arms the cancel. Once a direction disarms
    // it, lookDashSeen keeps it disarmed until the button is released.
    if (input::DecodeDirection(mask) >= 0) lookCancelHeld = false;
    else if (lookDashSeen == 0) lookCancelHeld = true;
    lookDashSeen = 1;
  } else {
    cancelled = lookCancelHeld && lookDashSeen != 0;
    lookCancelHeld = false;
    lookDashSeen = 0;
  }
  if (cancelled || (mask & (input::kAct | input::kMenu | input::kTurn)) != 0) {
    lookCancelHeld = false;
    game.PlaySE(se::kConfirm);
    player.viewLock = 0;
    player.viewLockBytes.fill(0);
    // The -1 marks the view as unlocked; UpdateLookCursor tests for it.
    player.lockedView = {-1, player.lockedView[1], 0, 0};
    suppressAct = (mask & input::kAct) != 0;
    game.map->InvalidateView();
    return;
  }
  if (player.viewLockBytes[0] != 0) return;  // a frozen cursor
  const int direction = input::DecodeDirection(mask);
  if (direction < 0) return;
  int dx = 0, dy = 0;
  GetDirectionVector(direction, dx, dy);
  const int x = player.lockedView[0] + dx;
  const int y = player.lockedView[1] + dy;
  // The cursor stays on the floor: the generation area of the map.
  const bool inside = x >= CMapControl::kAreaLeft && x < CMapControl::kAreaLeft + CMapControl::kAreaWidth &&
                      y >= CMapControl::kAreaTop && y < CMapControl::kAreaTop + CMapControl::kAreaHeight;
  if (!inside || game.map->GetCell(x, y).terrain == 0) return;
  // The view starts 32 units behind the new cell on each axis moved, and UpdateLookCursor runs the
  // offset down to zero. A move right and up stores -32 and 32.
  player.lockedView = {x, y, -32 * dx, -32 * dy};
  player.viewLockBytes[2] = (mask & input::kDash) != 0 ? 1 : 0;
}

void CDungeonInput::UpdateLookCursor(SGameResource& game) {
  SPlayer& player = CharactersOf(game).GetPlayer();
  if (player.viewLock == 0 || player.lockedView[0] < 0) return;
  int& ox = player.lockedView[2];
  int& oy = player.lockedView[3];
  // A view at rest returns here, so a cell is described once, on the pass that completes the
  // scroll.
  if (ox == 0 && oy == 0) return;
  // A 32-unit offset takes 4 passes when running and 16 otherwise. The clamp below stops at zero
  // without overshooting.
  const int step = player.viewLockBytes[2] != 0 ? 8 : 2;
  auto toward = [step](int& v) { v = v > 0 ? std::max(0, v - step) : std::min(0, v + step); };
  toward(ox);
  toward(oy);
  if (ox != 0 || oy != 0) return;

  // The view has reached the cell: what stands and lies there.
  const int x = player.lockedView[0];
  const int y = player.lockedView[1];
  game.messages.StartNewPage();
  bool described = false;
  CCharacterControl& roster = CharactersOf(game);
  const SCharacter* who = nullptr;
  const int slot = roster.FindLivingSlotAt(x, y);
  if (slot >= 0) {
    const SMonster& c = roster.GetSlot(slot);
    // A living character the player cannot see leaves who empty, so the text does not give it
    // away.
    if (c.kind == characters::kKindAlly || c.kind == characters::kKindBox || c.IsShownToPlayer()) who = &c;
  } else if (player.x == x && player.y == y) {
    who = &player;
  }
  if (who != nullptr) {
    std::string text = game.GetCharacterNameText(*who);
    if (who->GetMonsterType() != kNoId) {
      if (who->sleepDepth > 0) {
        text += SJ(" [休止]");
      } else {
        switch (who->GetSpeed(game)) {
          case -1: text += SJ(" [鈍足]"); break;
          case 1: text += SJ(" [倍速]"); break;
          case 2: text += SJ(" [三倍速]"); break;
          case 3: text += SJ(" [四倍速]"); break;
          default: break;
        }
      }
    }
    game.messages.AddMessage(text, -1, 0, false);
    described = true;
  }
  const SMapCell& cell = game.map->GetCell(x, y);
  if (player.bad.blindness == 0 && cell.objectKnown != 0 && cell.explored != 0 && cell.seen != 0 &&
      cell.pendingTerrain == 0) {
    std::string text;
    switch (cell.object) {
      // An item on an unvisited cell is named by category only.
      case IMapControl::kObjectItem:
        text = cell.visited != 0 ? game.items->GetFullName(game, cell.objectValue)
                                 : GetItemCategoryName(game.items->GetCategory(cell.objectValue));
        break;
      case IMapControl::kObjectTrap: text = GetTrapNameText(game, cell.objectValue); break;
      case IMapControl::kObjectWarp: text = GetTrapNameText(game, item_kind::kWarpTrap); break;
      case IMapControl::kObjectStairs: text = SJ("階段"); break;
      case IMapControl::kObjectCircle: text = GetSpellCircleNameText(game, cell.objectValue); break;
      case IMapControl::kObjectPillar: text = SJ("火柱"); break;
      default: break;
    }
    if (!text.empty()) {
      game.messages.AddMessage(text, -1, 0, false);
      described = true;
    }
  }
  // Clears away the text of the previous cell when this one has nothing to tell.
  if (!described) game.messages.HideNow();
}
