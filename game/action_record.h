// One decision of the player, a menu or a handler: queued first in, first out in the
// game state, logged for replays and read back from the log. It lives here, below the
// turn engine, because the game state keeps its command queues by value.
#pragma once

#include <string>

struct SActionRecord {
  int kind = 0;
  int a = 0;
  int b = 0;
  int c = 0;
  std::string text;

  bool operator==(const SActionRecord&) const = default;
};
