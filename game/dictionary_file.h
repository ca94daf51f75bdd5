// The monster and item dictionaries kept across all slots: which monster types the
// player has met and which item kinds she has seen. Each is a binary file for the game
// ("dictionary\monster.dat", "item.dat": u32 count, then the ids as 16-bit values in
// ascending order) and a text file the table editor reads ("monster.txt", "item.txt":
// one CR LF line per id). The application keeps the sets; the definitions that name and
// order them come from the caller, so this code sits below every folder that calls it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

inline constexpr const char* kMonsterDictionaryPath = "dictionary\\monster.dat";
inline constexpr const char* kItemDictionaryPath = "dictionary\\item.dat";
inline constexpr const char* kMonsterDictionaryText = "dictionary\\monster.txt";
inline constexpr const char* kItemDictionaryText = "dictionary\\item.txt";

// What a monster line shows, taken from the monster's base definition.
struct SMonsterDictionaryEntry {
  std::string name;
  uint32_t typeFlags = 0;  // 0x01 human, 0x02 beast, 0x04 flying, 0x08 drain, 0x10 undead, 0x20 water
  std::array<uint16_t, 7> abilities{};
  int32_t sortNumber = 0;
};

// What an item line shows: its name and its order key (display rank of its category
// << 16 | the definition's sort number). No definition: an empty name.
struct SItemDictionaryEntry {
  std::string name;
  uint32_t sortKey = 0;
};

// The binary form of a set.
std::vector<uint8_t> BuildDictionaryIds(const std::set<uint16_t>& ids);
// Reads a binary dictionary into `ids` (replaced only when the whole file reads): 0 read;
// 1 it cannot be read; 2 damaged (a count the bytes cannot hold).
int ReadDictionaryIds(const std::string& path, std::set<uint16_t>& ids);
// "name\t" and the marks: type flags (獣 人 飛 吸 死 水), then 火 氷 雷 per ability slot.
std::string MonsterDictionaryLine(const SMonsterDictionaryEntry& entry);

// Reads monster.dat and, only when that could be read, item.dat; a missing file leaves
// its set as it was. 0 when both were read.
int LoadDictionaries(std::set<uint16_t>& monsters, std::set<uint16_t>& items);
// Writes monster.txt, then (when it could be written) monster.dat, item.txt and (when it
// could be written) item.dat; nothing at all when monster.txt cannot be written. Text
// lines follow the sort order, equal keys in ascending id order. 0 when all four were
// written.
[[nodiscard]] int SaveDictionaries(const std::set<uint16_t>& monsters,
                     const std::function<SMonsterDictionaryEntry(uint16_t)>& describeMonster,
                     const std::set<uint16_t>& items,
                     const std::function<SItemDictionaryEntry(uint16_t)>& describeItem);
