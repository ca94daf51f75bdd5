// "template.dat": the pack the template command opens, holding nine tables in save form and
// the files their floor table names (the fixed floor maps).
// It is made on first use: from the built-in first dungeon "初心の迷宮" of the game's data
// folder when that is present (so the template always matches the shipped dungeon), else
// from a small built-in set of nine tables.
#pragma once

#include <string>

#include "editor/core/page_set.h"

// Folder of the built-in first dungeon relative to the program folder.
std::string BuiltinTemplateFolder();
// The nine small fallback tables, page order, CP932 in save form.
SPageSet MinimalTemplateTables();
// Writes the template pack `packPath` when it is missing; true when it exists afterwards.
// `baseFolder` is the parent of the program folder (where the game's data folder is when
// the editor sits in a subfolder of the game).
bool EnsureTemplatePack(const std::string& packPath, const std::string& baseFolder = "..\\");
