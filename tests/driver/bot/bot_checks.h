// The checks the driver's bot makes on the running game, each a small function over the
// game state and what the drawing reported, so that a test can hand them a constructed
// situation. A check answers an empty text when all is well, else one line saying what is
// wrong and where.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct SGameResource;
struct SDrawReport;

namespace botcheck {

// The roster slots of the monsters the heroine sees by the game's own sight rule (her
// CanSee), standing whole on the screen, out of walls, on a floor that shows monsters.
std::vector<int> MonstersInView(SGameResource& game);

// Every monster in view is among the characters the last drawing pass reported, drawn on
// its own cell; with `settled` (no motion runs) also at its cell's place on the screen.
std::string CheckMonstersDrawn(SGameResource& game, const SDrawReport& report, bool settled);

// A live menu state (1-173 but the return state 80) put something on the screen: a select
// window or the message window.
std::string CheckMenuDrawn(const SDrawReport& report);

// The status line last drawn shows the heroine's HP and her maximum as the rules count
// them (her current maximum, never a stored base), and the HP no higher than the maximum.
std::string CheckStatusLine(SGameResource& game, const SDrawReport& report);

// No character of the roster stands on the heroine's cell (those in pots excepted).
std::string CheckSharedCells(SGameResource& game);

// Where every item of the floor's pool is: the bag, pots (inside pots too), the three
// boxes, the floor's cells, characters' hands, the landings and the throw still under
// way. No item is in two places or in a place while free; with `settled` (between turns)
// none of the pool's items is nowhere, and the heroine's equipment is in her bag.
std::string CheckItemLedger(SGameResource& game, bool settled);

// The stuck check: fed once a frame with whether keys were held and what the frame looked
// like (the logical state's hash and a signature of what the screen shows), it reports
// when `limit` frames with keys pressed went by without either changing.
class CStuckWatch {
 public:
  explicit CStuckWatch(int limit = 300) : limit_(limit) {}
  // True when the game is stuck as of this frame.
  bool Frame(bool keysHeld, uint64_t state, uint64_t screen);
  void Reset();
  int PressedFramesWithoutChange() const { return pressed_; }

 private:
  int limit_;
  bool started_ = false;
  uint64_t state_ = 0;
  uint64_t screen_ = 0;
  int pressed_ = 0;
};

}  // namespace botcheck
