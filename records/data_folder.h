// The folders the game keeps beside its data ("save", "replay", "ranking", "dungeon",
// "temp", "dictionary"), the deletion of a folder's files (run folders, "deletesave") and
// the first half of "deletesave": the work folder and the user-store value that mirrors
// the resume stamps of "save\main.cfg".
#pragma once

#include <string>

// 0 when the path is a folder or could be made, 1 otherwise.
int EnsureFolder(const std::string& path);
// "temp".
const char* GetTempFolder();
// Makes the six data folders in their order; failures are ignored.
void CreateDataFolders();

// Removes what writes cut short by a kill left behind: the temporary files of the
// replacing writes in the game's folder and its data folders (run folders included) that
// no running writer holds. Gives how many were removed.
int RemoveStaleTemporaryFiles();

// Deletes the files of a folder and then the folder. With `ask` set and the folder
// holding anything, a Yes/No box captioned "確認" asks first (No: nothing is deleted, 0).
// A sub-folder is never entered: it counts as one failure and stays, and so does the
// folder holding it. Links are removed, never followed. A missing folder gives 0 without
// a question. Returns the number of entries that could not be deleted.
int DeleteFolderFiles(const std::string& folder, bool ask);
// DeleteFolderFiles for a caller that only needs to know whether everything went: 0 or 1.
int DeleteDataFolder(const std::string& folder, bool ask);

// Reads "save\main.cfg" into the process-wide SGlobalConfig (1 when that fails, 2 when
// its slot number is negative: nothing is deleted), deletes the work folder "temp" with
// its run folders' files without asking and removes the user-store value of the slot's
// resume mirror. 0 when done, 3 when the user store could not be written.
int DeleteSaveData();
// The former name of DeleteSaveData.
inline int RemoveResumeMirror() { return DeleteSaveData(); }
