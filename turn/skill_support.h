// What the skill action, its ability handlers and the effect switch share: the user and
// target of the running skill entry, the messages and poses every ability uses, the
// record of a hit, and the few item and character queries the skills need.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "turn/ability_support.h"
#include "turn/turn_ids.h"

class CActionQueue;
struct SActionEntry;
struct SCharacter;
struct SGameResource;

namespace skills {

using ::kHeroine;

// The skill entry's value the heroine chose for her skill (the first target triple: an
// item or a character), 0xFFFF when she chose none.
uint16_t ChosenValue(const SActionEntry& entry);
// The mark of the triple in which the skill entry keeps its target's id.
inline constexpr int kTargetMark = -2;

// The shared rules of the abilities: characters by slot, counts, messages, hits.
using abilityfx::CharacterOf;
using abilityfx::CountOf;
using abilityfx::Covered;
using abilityfx::IsHeroine;
using abilityfx::ItemNameOf;
using abilityfx::NameOf;
using abilityfx::Post;
using abilityfx::RecordHit;
using abilityfx::SlotOf;

// The value column of a character ability.
int ValueOf(SGameResource& game, uint16_t id);

// The monsters in the heroine's room and those next to her, without the circle-proof
// ability, as a sorted set of slots.
std::set<int> MonstersAroundHeroine(SGameResource& game);

// Shoots a fresh arrow made for a skill (in nobody's bag) from the shooter (a slot, 0xFFFF
// the heroine) in its facing; nothing leaves the hand under the no-throwing circle.
void PushArrowShot(CActionQueue& queue, SGameResource& game, uint16_t arrow, int shooter);

// The monsters' and the heroine's arrows made for a shot: a fresh arrow of the kind with
// the value 1, made even while the special rules forbid the kind; 0xFFFF when none.
uint16_t MakeShotArrow(SGameResource& game, uint16_t kind);

}  // namespace skills
