// The display and message options of the settings, applied to the game's windows and map
// after the settings, a save or a replay were loaded.
#pragma once

struct SGameResource;

// Translucent windows and smooth text for the select and message windows, the corridor
// shadow for the map, the message wait and scroll speed of the current speed mode, and the
// history limit; raises the game state's options-applied flag.
void ApplyDisplayOptions(SGameResource& game);

// The message window's default delay for a message-feed setting (0 fast .. 2 slow, 3 wait
// for a key as -1) and its scroll step for a scroll setting (0..2); false for any other
// value, which leaves the window's figure as it is.
bool MessageDelayFor(int feed, int& delay);
bool ScrollStepFor(int scroll, int& step);
