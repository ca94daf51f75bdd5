// The framing of the four settings files: a version word, the record, data kept after
// the record, and the 32-bit save check value at the end. A file that is missing or fails
// its check leaves the record as it was.
#pragma once

#include <string>

#include "shell/game_config.h"
#include "shell/global_config.h"
#include "shell/graphic_config.h"
#include "shell/special_rule.h"

// Default locations under the game folder.
inline constexpr const char* kMainConfigPath = "save\\main.cfg";
inline constexpr const char* kGraphicConfigPath = "save\\graphic.cfg";
inline constexpr const char* kGameConfigPath = "save\\game.cfg";
inline constexpr const char* kRuleConfigPath = "save\\rule.cfg";

// Versions written at the start of each file.
inline constexpr uint32_t kMainConfigVersion = 0;
inline constexpr uint32_t kGraphicConfigVersion = 0;
inline constexpr uint32_t kGameConfigVersion = 2;
inline constexpr uint32_t kRuleConfigVersion = 1;

// The folder + "\rule.cfg"; an empty folder stands for "save".
std::string GetRuleConfigPath(const std::string& folder);

// Name of the user-store value that mirrors the sum of the resume stamps of a main.cfg
// whose registry slot is `slot`.
std::string ResumeMirrorKey(int32_t slot);
// Name of the user-store value that keeps the mirrored sum the main.cfg on disk had before
// the one being written: a program killed between the mirror write and the file's rename
// leaves the older file, and its stamps still hold.
std::string PreviousResumeMirrorKey(int32_t slot);
// The last good copy of a settings file: the path + ".bak".
std::string SettingsCopyPath(const std::string& path);
// Name of the user-store value that holds the game folder owning a registry slot.
std::string RegistrySlotOwnerKey(int32_t slot);
// Name of the user-store value that holds the next registry slot to hand out.
std::string NextRegistrySlotKey();

// Every game folder of one user keeps its resume stamps under a registry slot of its own,
// so that a save in one folder never empties the stamp table of another. Called at the
// start with the loaded main.cfg and the game folder (UTF-8): a slot this folder owns, or
// whose owner is gone (the folder was moved), is kept; otherwise the folder gets the slot
// the user store already gave it, or one whose folder is gone, or a new one, and
// "main.cfg" is written with it. A
// main.cfg that was copied from a folder still in use (its slot is that folder's) drops the
// stamps it brought along, as one copied from another machine does. 0 kept or claimed; 1
// the user store cannot be written (the slot stays as it was).
int ClaimRegistrySlot(SGlobalConfig& config, const std::string& folder);

// The process-wide settings, created with their defaults on first use. The dungeon scene
// keeps a second game configuration as a saved copy of the first.
SGlobalConfig& GetGlobalConfig();
SGraphicConfig& GetGraphicConfig();
SGameConfig& GetGameConfig();
SGameConfig& GetSavedGameConfig();
SSpecialRule& GetSpecialRule();
