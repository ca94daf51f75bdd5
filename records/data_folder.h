// Removing the player's data folders ("deletesave" on the command line) and the user-store
// value that mirrors the resume stamps of "save\main.cfg".
#pragma once

#include <string>

// Deletes a data folder ("save", "replay", "ranking", "dungeon" or the work folder). With
// `ask` set and the folder holding anything, a Yes/No box captioned "確認" asks first; No
// deletes nothing and returns 0. Returns 0 when everything went, 1 when something could
// not be deleted. A missing folder is not asked about and gives 0.
int DeleteDataFolder(const std::string& folder, bool ask);

// Reads "save\main.cfg" into the process-wide SGlobalConfig (1 when that fails, 2 when its
// slot number is negative), deletes the work folder "temp" without asking and removes the
// user-store value of the slot's resume mirror. 0 when done.
int RemoveResumeMirror();
