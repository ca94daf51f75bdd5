// What the monster abilities share: the characters of a skill entry, the ability counts,
// messages and poses, recording a hit, the entries they queue as consequences, the path of
// a flight and the shuffles of their draws. Everything here is a thin rule over the game
// state; the handlers themselves live in the topic files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/geometry.h"
#include "game/rand.h"
#include "turn/turn_ids.h"

class CActionQueue;
struct SCharacter;
struct SGameResource;

namespace abilityfx {

using ::kHeroine;

// The cell is on the map.
bool OnGrid(int x, int y);
// The cell next to (x, y) in the direction.
SPoint Neighbour(int x, int y, int direction);

// The character of a roster slot (0xFFFF or -1 the heroine).
SCharacter& CharacterOf(SGameResource& game, int slot);
// The roster slot of a character (0xFFFF the heroine, -1 when it is no roster record).
int SlotOf(SGameResource& game, const SCharacter& character);
bool IsHeroine(SGameResource& game, const SCharacter& character);
// The copies of the ability the character can use now.
int CountOf(const SCharacter& character, uint16_t id);
bool IsBoxOrObject(const SCharacter& character);
// The character's kind is 1 (the heroine in her own body).
bool IsHeroineInOwnForm(const SCharacter& character);
// A spell circle of the kind reaches the character.
bool Covered(SGameResource& game, int circleKind, const SCharacter& character);

std::string NameOf(SGameResource& game, const SCharacter& character);
std::string ItemNameOf(SGameResource& game, uint16_t item);
// A message as the abilities post it: sound -1 none; wait 1 the normal delay, 0 none, -1
// a key; always into the history.
void Post(SGameResource& game, const std::string& text, int sound = -1, int wait = 1);
void Pose(SCharacter& character, int motion, int frames);
// The heroine's attackers of the turn get the user, and the user remembers the target.
void RecordHit(SGameResource& game, SCharacter& user, const SCharacter& target);
// A character tracking `user` that also sees it (an invisible one is then still fought).
bool TracksAndSees(SGameResource& game, const SCharacter& character, const SCharacter& user);

// After a skill that moved or threw its target: the user looks for the target again. It
// heads for the target's cell when it sees it, else for the first corridor cell ahead.
void LookForTarget(SGameResource& game, SCharacter& user, const SCharacter& target);

// The living character on the cell: the heroine (0xFFFF) when she stands there, else the
// first living roster slot there, else -1.
int FindOccupant(SGameResource& game, int x, int y);

// A free cell for the slot's character at (x, y) itself: inside the grid, walkable for it
// and nobody else standing there.
bool IsFreeCellFor(SGameResource& game, int slot, int x, int y);

// Monster spawning belongs to the roster's floor population, which the game wires in; the
// abilities that call monsters reach it through these. Each unset hook spawns nothing.
struct SSpawnHooks {
  // A random monster of the floor on or next to the cell; true when one came.
  std::function<bool(SGameResource&, int x, int y, bool keepAsleep, int levelBoost)> spawnRandomAt;
  // A monster of the dungeon's appearance table leaving out a family, placed anywhere
  // free; its slot, -1 when none came.
  std::function<int(SGameResource&, int excludedFamily)> spawnFromAppearTable;
};
SSpawnHooks& SpawnHooks();

// ------------------------------------------------------------------ queued entries
// ------------------------------------------------------------------ paths and draws
// The shuffle of the abilities' draws: element j swaps with element j + a draw below
// count - j, for every j from 0.
template <class T>
void ShuffleInPlace(CRand& rand, std::vector<T>& list) {
  const size_t count = list.size();
  for (size_t j = 0; j < count; ++j) {
    const size_t k = j + rand.Get(static_cast<uint32_t>(count - j));
    std::swap(list[j], list[k]);
  }
}

// An effect object of the kind at a cell (moving to the second cell when given) in list 1
// or 2.
void AddEffect(SGameResource& game, int list, int kind, int x, int y, int toX = -1, int toY = -1,
               int frames = -1, int value = 0);

}  // namespace abilityfx
