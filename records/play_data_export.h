// The play records written as readable text files from the window menu: the current (or
// last) run floor by floor, read back from its replay package, or the all-time totals of
// each playable character and their sum. The files lie in the game's folder, CR LF.
#pragma once

#include <string>

struct SGameResource;

// What the export needs of the run set-up that the game state keeps elsewhere: whether
// the player chooses her character, and the highest companion code unlocked.
struct SPlayExportOptions {
  bool playerChoiceEnabled = false;
  int unlockedCompanions = 0;
};

// `packagePath` is the run's replay package (".rpl") for the current-run export, empty
// for the totals. 0 done or refused with a message; 1 the output file cannot be opened.
[[nodiscard]] int ExportPlayData(SGameResource& game, const std::string& packagePath,
                   const SPlayExportOptions& options);

// The output name formatted into a 64-byte buffer: cut at a character boundary.
std::string BoundedFileName(const std::string& name);
