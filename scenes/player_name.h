// The player's name becomes part of the save files' names ("save\0003<name>.main"), so it
// is checked where it is entered, and the slot number and name are read back from a file
// name by one strict rule.
#pragma once

#include <string>

// True when the CP932 name can stand in a file name: not empty, no path separator or
// character reserved in file names (\ / : * ? " < > |), no ".", no "#" (menu markup), no
// control byte, no ASCII digit first, and no lead byte without its trail byte. Trail bytes
// are never read as characters of their own.
bool IsValidPlayerName(const std::string& name);

// Reads "<four digits><name>.<anything>": true with the slot and the name when the file
// name starts with exactly four ASCII digits followed by a valid player name.
bool ParseSaveFileName(const std::string& fileName, int& slot, std::string& name);

// Reads a save slot's header or body: a file name that ParseSaveFileName reads and that ends
// in ".head" or ".main". These are the files the title lists a slot from.
bool ParseSlotFileName(const std::string& fileName, int& slot, std::string& name);

// A message about a file the player cannot reach, followed by the file's path as the
// platform writes it ("save/0003<name>.main"), so the player knows which file to look at.
std::string NameFileInMessage(const std::string& text, const std::string& path);
