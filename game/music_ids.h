// The music tracks (numbers of data\music\list.txt) the rules play, each named for where it
// plays. The floor tracks follow the floor's background.
#pragma once

namespace music {

inline constexpr int kNone = -1;
inline constexpr int kCamp = 0;  // also the storage run and the storehouse background
inline constexpr int kCaves = 1;
inline constexpr int kRuins = 2;
inline constexpr int kGoalFloor = 3;  // also the limestone cave
inline constexpr int kDesert = 4;
inline constexpr int kMetalHalls = 5;
inline constexpr int kTemple = 6;
inline constexpr int kRuinedTown = 7;
inline constexpr int kOldMine = 8;
inline constexpr int kIceFloor = 9;
inline constexpr int kLavaFloor = 10;
inline constexpr int kPatternFloor = 11;
inline constexpr int kShop = 20;
inline constexpr int kThiefAlarm = 21;
inline constexpr int kMonsterHouse = 22;
inline constexpr int kNamedMonsterHouse = 23;

}  // namespace music
