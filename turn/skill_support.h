// What the skill action, its ability handlers and the effect switch share: the user and
// target of the running skill entry, the messages and poses every ability uses, the
// record of a hit, and the few item and character queries the skills need.
#pragma once

#include <cstdint>
#include <set>
#include <string>

class CActionQueue;
struct SActionEntry;
struct SCharacter;
struct SGameResource;

namespace skills {

inline constexpr int kHeroine = 0xFFFF;
inline constexpr uint16_t kNone = 0xFFFF;
// Poses of the ability handlers.
inline constexpr int kPoseSkill = 14;
inline constexpr int kPoseStruck = 12;
inline constexpr int kPoseAttack = 6;

// The skill entry's value the heroine chose for her skill (the first target triple: an
// item or a character), 0xFFFF when she chose none.
uint16_t ChosenValue(const SActionEntry& entry);
// The mark of the triple in which the skill entry keeps its target's id.
inline constexpr int kTargetMark = -2;

// The roster slot of a character (0xFFFF the heroine, -1 a record outside the roster).
int SlotOf(SGameResource& game, const SCharacter& character);
// The character of an entry's slot field (0xFFFF or -1 the heroine).
SCharacter& CharacterOfSlot(SGameResource& game, int slot);
bool IsHeroine(SGameResource& game, const SCharacter& character);

// A message with the abilities' defaults: no sound, the normal wait, into the history.
void Post(SGameResource& game, const std::string& text, int sound = -1, int wait = 1);
// The character's name as messages show it.
std::string NameOf(SGameResource& game, const SCharacter& character);
// An item's name as messages show it, coloured by its state.
std::string ItemNameOf(SGameResource& game, uint16_t item);

// The hit is noted: the heroine remembers her attacker of this turn, and the user's last
// target becomes the target.
void RecordHit(SGameResource& game, SCharacter& user, const SCharacter& target);

// The user's copies of an ability that count (none while sealed or without a type).
int CountOf(const SCharacter& user, uint16_t id);
// The value column of a character ability.
int ValueOf(SGameResource& game, uint16_t id);

// Whether a spell circle of the kind covers the character.
bool CircleCovers(SGameResource& game, int kind, const SCharacter& character);

// The monsters in the heroine's room and those next to her, without the circle-proof
// ability, as a sorted set of slots.
std::set<int> MonstersAroundHeroine(SGameResource& game);

// Throws or shoots the item from the thrower (a slot, 0xFFFF the heroine) in its facing:
// the throw action of its category on the queue. Arrows, stones and medals leave their
// stack one at a time. Nothing leaves the hand under a no-throwing circle.
void PushThrowOf(CActionQueue& queue, SGameResource& game, uint16_t item, int thrower);

// The monsters' and the heroine's arrows made for a shot: a fresh arrow of the kind with
// the value 1, made even while the special rules forbid the kind; 0xFFFF when none.
uint16_t MakeShotArrow(SGameResource& game, uint16_t kind);

}  // namespace skills
