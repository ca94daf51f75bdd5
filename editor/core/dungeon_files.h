// The files a dungeon's tables name beside them (the fixed floor maps of its floor table)
// travel with its nine tables: into the template, into a dungeon saved under another name
// and into its exported pack, so a dungeon made from another one keeps its hand-drawn
// floors.
#pragma once

#include <string>
#include <vector>

#include "editor/core/table_data.h"

// The files the floor table names (the value cell of each "固定マップ" row), in row order,
// each once. Rows switched off with "//" and names that would leave the dungeon's folder
// are left out; a cell's "//" comment and its surrounding quotes are dropped, as the game
// reads it.
std::vector<std::string> NamedDungeonFiles(const STableData& floorTable);

// Copies each named file into `targetFolder` from the first of `sources` that holds it
// (a dungeon folder, or the pack beside it). With `keepExisting` a file the target already
// holds is left as it is. A file no source holds is skipped (the game reports a missing
// map itself); the result is the number of files found but not written.
int CopyNamedDungeonFiles(const std::vector<std::string>& names, const std::vector<std::string>& sources,
                          const std::string& targetFolder, bool keepExisting);
