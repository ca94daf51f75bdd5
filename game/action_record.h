// The two records of the turn engine that the game state keeps by value or hands through
// its service interfaces, so they live here, below the turn engine.
//
// SActionRecord: one decision of the player, a menu or a handler. Queued first in, first
// out in the game state's command queue, logged for replays and read back from the log.
//
// SActionEntry: one animated action on the floor (an attack, a hit, a trap going off). The
// game state's two action stacks hold them; the newest runs first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/action_kinds.h"
#include "game/command_kinds.h"
#include "tables/no_id.h"

// The checkpoint mark among the command kinds is none: it is the action log's. A logged
// record of any other kind was written by no program: the log is damaged or foreign.
constexpr bool IsCommandKind(int kind) {
  return kind >= command_kind::kFirst && kind <= command_kind::kLast && kind != command_kind::kCheckpointMark;
}

struct SActionRecord {
  // At most this many bytes of the text reach the action log.
  static constexpr size_t kLoggedTextBytes = 16;

  int kind = 0;  // the command kind (command_kind::), kNone no command
  int a = 0;
  int b = 0;
  int c = 0;
  std::string text;  // a name typed by the player (kNameItemKind and kItemMemo)

  // Kind, a, b and c 0 and no text.
  void Clear() { *this = SActionRecord{}; }
  bool operator==(const SActionRecord&) const = default;
};

struct SActionEntry {
  static constexpr int kMaxKind = action_kind::kLast;

  // A cell or target of a group action, with the item or character it concerns.
  struct STarget {
    int x = -1;
    int y = -1;
    uint16_t id = kNoId;
    bool operator==(const STarget&) const = default;
  };

  int kind = 0;  // the action kind 1..70 selects the handler; 0 no entry
  int A = -1;
  int B = -1;
  int X = -1;
  int Y = -1;
  int E = 0;
  std::vector<int> values;
  std::vector<STarget> targets;

  // Kind 0, A, B, X and Y -1, E 0, both lists empty.
  void Reset() { *this = SActionEntry{}; }
  bool operator==(const SActionEntry&) const = default;
};
