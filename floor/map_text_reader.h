// The reading pass of a fixed map text, apart from laying it: the grid, the characters, the
// floor objects and the options, as the text gives them. Reading draws nothing from the
// game's generator and creates nothing: the items the text names are created when the map
// is laid, in the text's order.
#pragma once

#include <string>
#include <vector>

#include "game/geometry.h"
#include "tables/item_spec.h"
#include "tables/monster_spec.h"
#include "tables/no_id.h"

class CErrorLog;
class CFile;
struct SGameResource;

struct SMapTextGridCell {
  uint8_t terrain = 2;
  uint8_t room = 255;
  uint8_t pending = 0;
};

struct SMapTextFloorEntry {
  int x = 0, y = 0;
  uint8_t object = 0;
  uint16_t value = kNoId;
  uint8_t known = 1;
  uint8_t counter = 0;
  // An item still to be created from `item`; its name and line for the log when it
  // cannot be.
  bool itemToCreate = false;
  SItemSpec item;
  std::string itemName;
  int line = 0;
};

struct SMapTextCharacter {
  int x = 0, y = 0;
  enum Kind { kMonster, kBox, kPillar } kind = kMonster;
  int boxType = 0;
  SMonsterSpec spec;
};

struct SMapTextContent {
  std::vector<std::vector<SMapTextGridCell>> grid;
  std::vector<SMapTextCharacter> characters;
  std::vector<SMapTextFloorEntry> firstList;   // laid before the characters: bonus stairs, warps
  std::vector<SMapTextFloorEntry> secondList;  // laid after them: pillars, circles, traps, items
  bool hasBox = false;
  SPoint box{0, 0};
  bool hasHeroine = false;
  SPoint heroine{0, 0};
  SPoint stairs{0, 0};
  int houseOption = -1, shopOption = -1;  // a room letter's number, or -1
  bool randomPlacement = false;
  bool water = false;
  int largestX = 0, largestY = 0;
  size_t widest = 0;
  bool presentRooms[26] = {};
  int lines = 0;  // the text's line count: the lines that follow it in the log name the last
};

// Every line of `file` into `content`, its errors into `log` under `path`'s name. The game
// state gives the formula evaluator for the specs and the item definitions that tell a
// trap from an item; it is not changed.
void ReadMapTextContent(CFile& file, const std::string& path, SGameResource& game,
                        SMapTextContent& content, CErrorLog& log);
