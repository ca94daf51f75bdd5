// Which commands the item command window offers for one item, as a plain rule: the menu
// scene gathers the facts about the item and the situation (SItemCommandFacts) and the
// player's game settings (SItemCommandSettings); BuildItemCommandLayout answers the codes
// of the window's lines, their texts with the grey and red marks, and where the window
// stands. Nothing here reads the game state, so every combination is checked by tables.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "game/command_kinds.h"
#include "game/monster_families.h"

// The label of a command for an item of the category; `flag` is the equipped flag (for
// code 14 whether possessing is possible).
std::string GetItemCommandLabel(int code, int category, bool flag);

struct SItemCommandFacts {
  // Where the item is: bag slot 0-19, 20 underfoot, or the content line of an open pot.
  int position = 0;
  bool potOpen = false;
  int openPotKind = 0;       // kind of the open pot
  int category = 0;          // the item's category; underfoot 17 trap, 18 spell circle
  bool isItem = true;        // an item record (false for a trap or circle underfoot)
  int kind = 0;              // the item's kind
  int value = 0;             // the item's main value (pots: capacity; souls: HP)
  bool firstContentFilled = false;  // pots: the first content slot holds an item
  bool holdsMonster = false;        // soul pots: a monster is held
  bool equipped = false;     // equipped weapon or shield, set trigger, or equipped flag
  bool sealed = false;       // sealed and its state not hidden
  bool wetOrFrozen = false;
  bool canNameKind = false;  // the kind may get a player's name

  bool inCamp = false;
  int playMode = 0;          // 0 normal, 1 resume, 2 replay
  bool monsterForm = false;  // the heroine is transformed or possessing
  int family = monster_family::kHeroine;  // the family of the one who leads
  bool storageRun = false;
  bool magicUsed = false;        // floor setting "魔力使用"
  bool trapsPickable = false;    // floor setting "罠を拾える"
  bool soulsPossess = false;     // base setting "魂モンスターが憑依できる"
  bool blockedByCircle = false;  // a spell circle that forbids throwing and putting down
  int cellObject = 0;            // the map object under the heroine
  int underfootCategory = 0;     // category of the thing under the heroine (0 none)
};

struct SItemCommandSettings {
  bool twoRowMenu = false;      // two columns
  bool useFirst = false;        // the use line on top
  bool cursorOnSecond = false;  // the cursor starts on the second line
  bool secondRowOnly = true;    // the two above only with two columns
};

struct SItemCommandLayout {
  std::vector<int> codes;   // per line: the code, kUnusable for a red or grey line
  std::string text;         // "\n"-separated lines with their colour prefixes
  bool twoColumns = false;
  int x = 236, y = 20, width = 80;
  int rows = -1;            // -1: as many as lines
  int cursor = 0;
  bool comparison = false;  // the equipment comparison is shown beside
  bool canPickUp = false;
  bool labelFlag = false;   // the flag the labels were made with
};

SItemCommandLayout BuildItemCommandLayout(const SItemCommandFacts& facts, const SItemCommandSettings& settings);
