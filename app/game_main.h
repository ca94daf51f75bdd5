// Start-up of the game process: the command line, the single-instance lock, the main
// window and the frame loop. apps/velmira_main.cpp and the headless driver both go
// through here.
#pragma once

#include <string>
#include <vector>

#include "platform/process.h"
#include "app/app.h"

struct SGameStart {
  // Command-line words after the program name (UTF-8).
  std::vector<std::string> args;
  // The game folder (UTF-8); relative data paths resolve against it. Empty: the
  // program's folder.
  std::string gameFolder;
  // What the single-instance lock is named after; empty: the game folder
  // (platform::GameFolderLockKey), as the simulator's recording runs name it too.
  std::string lockKey;
  // Folder of the lock file; empty: the user's runtime folder.
  std::string lockFolder;
};

// What the command line asks for.
enum class EStartCommand { kPlay, kDeleteSave };
// "deletesave" at the start of the line deletes the data folders; anything else is a
// replay file name for the title scene (stored with SetStartupCommand).
EStartCommand ParseCommandLine(const std::vector<std::string>& args);

// Asks for and deletes, one question a folder, "save", "replay", "ranking" and "dungeon".
void RunDeleteSave();

// Sets the base folder, handles the command line, takes the lock and removes the stale
// temporary files of writes a kill cut short. Returns -1 when the game should run (the
// lock is then held by `lock`), otherwise the exit code: 0 after
// "deletesave" and when another instance of this program runs. "deletesave" takes the
// lock too: while another instance plays in the folder it deletes nothing and says so.
int PrepareGameStart(const SGameStart& start, platform::CInstanceLock& lock);

// The whole program: PrepareGameStart, the window, the frame loop. Returns the exit code.
int VelmiraMain(const SGameStart& start, SAppDevices devices);
