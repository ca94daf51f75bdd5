// The turn state the dungeon scene keeps for the turn engine: the running phase and its
// progress, the command that started the turn, and the per-turn marks the phases share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/action_record.h"
#include "game/geometry.h"
#include "tables/no_id.h"

struct STurnState {

  // 0 no turn, 1 begin, 2 the heroine's action, 3 moves, 4 the characters' actions,
  // 5 environment, 6 end of turn.
  int turnPhase = 0;
  int phaseStep = 0;
  // The record that started the turn (a dash keeps it after the turn).
  SActionRecord current;
  // The cell the auto-dash under way heads for in its room (x -1 none yet), chosen at its
  // first step in a room and kept to its end. It belongs to that one dash command: every
  // dash starts without one, whether its record came from a key or from a log, so that a
  // re-executed dash heads where the played one did.
  SPoint dashTarget{-1, -1};
  // The items of a put-into-pot command.
  std::vector<uint16_t> potItems;
  bool stepTaken = false;
  bool leavingFloor = false;
  // The ally that changes places with the heroine this turn and the way it moves.
  uint16_t swapPartner = kNoId;
  int swapDirection = 0;
  // The characters' actions phase: ids in acting order and the read position.
  std::vector<uint16_t> actingList;
  size_t actingPosition = 0;
  // Prompts raised for the scene by stepping onto a cell.
  bool itemPrompt = false;
  bool stairsPrompt = false;

  // A new turn with the record as its command.
  void Start(const SActionRecord& record) {
    turnPhase = 1;
    phaseStep = 0;
    current = record;
  }
};
