// The hash of the game's logical state: what a run is, apart from how and when it was
// shown. Two processes that played the same commands agree on it, whether they drew the
// frames (the game), re-executed a log without drawing (a continued run, a replay) or ran
// the turn engine alone (tools/dungeon_sim). It covers the save body in its snapshot form
// (the run header and scalars, the heroine and her allies, the item pool, the boxes) and
// the floor: every map cell's logical fields, every character of the roster with its cell,
// the generator's state and the floor's turn counter. It leaves out what only the clock or
// the drawing changes: the play time, the save stamp, the frame counter, the scene, motion
// and drawing fields and the automap's drawn marks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct SGameResource;

uint64_t LogicalStateHash(SGameResource& game);
// The bytes the hash is taken of, for a comparison byte for byte.
std::string LogicalStateBytes(SGameResource& game);
// The hash of such bytes, taken earlier (LogicalStateHash is that of the state's bytes now).
uint64_t StateBytesHash(const std::string& bytes);
// The hash of the floor's part of those bytes alone: the map cells, the roster and the
// generator with the floor numbers, what a floor's commands change. The save body is left
// out: its camp and settings fields (the base's shop stock, for one) are filled at load by
// the program that reads it, so a continue in another program or version would differ
// there without having gone another way. What a command does to the run shows in the floor
// (an item picked up leaves its cell, a turn draws from the generator).
uint64_t FloorStateHash(SGameResource& game);

// Where the parts of those bytes begin: the map cells, the roster, then the generator
// with the floor numbers (the save body begins at 0).
struct SStateLayout {
  size_t cells = 0;
  size_t roster = 0;
  size_t generator = 0;
  // Where each used roster slot's part begins (the heroine's part begins at `roster`).
  std::vector<size_t> slots;
  // The fields of the save body where they begin (offset, name), in order.
  std::vector<std::pair<size_t, std::string>> bodyFields;
};
SStateLayout LogicalStateLayout(SGameResource& game);

// The hash as every program prints it: 16 lower-case hexadecimal digits.
std::string FormatStateHash(uint64_t hash);
