// What the presentation put on the screen in the frames it drew: the character drawing
// lists every character it drew with the cell it stands on and the place it was drawn, and
// the menu scene the state it drew with its windows, the status line the HP it showed. The drawing code fills the report as
// it draws; nothing in the game reads it. The headless driver's checks do: a monster the
// heroine sees must be among the characters drawn, and a live menu state must show
// something.
#pragma once

#include <cstdint>
#include <vector>

struct SDrawnCharacter {
  int slot = 0;           // roster slot (0-36)
  int x = 0, y = 0;       // the cell it stands on
  int screenX = 0;        // where its cell was drawn on the 320x240 screen (motion offset
  int screenY = 0;        // and jump included)
};

struct SDrawReport {
  // Raised by every pass of the character drawing; the list holds the last pass's
  // characters.
  uint32_t characterPasses = 0;
  std::vector<SDrawnCharacter> characters;

  // Raised by every frame the menu scene drew; the rest describes the last one.
  uint32_t menuPasses = 0;
  int menuState = 0;
  int menuWindows = 0;         // select windows composited onto the screen
  bool menuMessages = false;   // the message window was drawn showing text

  // Raised by every status line drawn; the HP, its maximum and the floor as the last one
  // showed them.
  uint32_t statusPasses = 0;
  int statusHp = 0;
  int statusMaxHp = 0;
  int statusFloor = 0;
};
