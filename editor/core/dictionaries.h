// The three dictionaries the editor reads: the game's "monster.txt" and "item.txt" (names
// the player has met; monster attributes colour the monster chart, both fill the template)
// and the editor's own "dictionary\flag.txt" (which cells of which rows are on/off).
#pragma once

#include <map>
#include <string>
#include <utility>

struct SPageSet;

using MonsterAttributeMap = std::map<std::string, std::pair<int, int>>;
using FlagDictionary = std::multimap<std::string, int>;

inline constexpr const char* kFlagDictionaryName = "dictionary\\flag.txt";

// Code of one attribute mark (獣 1, 人 2, 死 3, 飛 4, 吸 5, 水 6, 火 7, 氷 8, 雷 9), else 0.
int MonsterAttributeCode(const std::string& mark);

// Reads the game's dictionary file `name` ("monster.txt" or "item.txt"): first from the
// base folder (the parent of the program folder) + "\dictionary\", then from
// "dictionary\" of the program folder. False when neither can be read.
bool ReadGameDictionary(const std::string& baseFolder, const std::string& name, std::string& text);

// Parses monster.txt text into the map (emptied first).
void ParseMonsterAttributes(const std::string& text, MonsterAttributeMap& map);
void LoadMonsterAttributes(const std::string& baseFolder, MonsterAttributeMap& map);
// Parses flag.txt text into the multimap (emptied first).
void ParseFlagDictionary(const std::string& text, FlagDictionary& flags);
void LoadFlagDictionary(FlagDictionary& flags);
// The editor's own flag dictionary as shipped (CP932, CR LF lines "name,column").
const std::string& DefaultFlagDictionaryText();
// Writes "dictionary\flag.txt" from the shipped text when it is missing (a user's edited
// copy is kept); true when the file exists afterwards. Called at start before loading it.
bool EnsureFlagDictionary();
// Writes item names into column 0 of page 3 and monster names into column 0 of page 4.
void LoadNameDictionaries(const std::string& baseFolder, SPageSet& pages);

// Attribute codes of a monster, (0, 0) when unknown.
std::pair<int, int> GetMonsterAttribute(const MonsterAttributeMap& map, const std::string& name);
// True when the flag dictionary lists the row name with that column.
bool IsFlagColumn(const FlagDictionary& flags, const std::string& rowName, int column);
