// The effect switch of the heroine's and her companions' learned skills (ids 458 and up):
// the skill action hands every such skill to it, frame by frame, with its kind-14 entry
// running on the queue. It announces the skill, then runs its effect: a blow, a bolt, a
// per-floor skill counter, the use of the item chosen for the skill (the entry's first
// target triple), an enhancement of the equipment, a condition on the monsters around.
#pragma once

#include <cstdint>

class CActionQueue;
struct SCharacter;
struct SGameResource;

// Runs one frame of the skill `skillId` of `user` (the character of the running entry's
// A) on `target` (null: none). Returns non-zero while the skill needs another frame, 0
// when it is done. The frame is the queue's frame counter; some skills move it forward.
int RunSkillEffect(CActionQueue& queue, SGameResource& game, SCharacter& user,
                   SCharacter* target, int skillId);

// The per-floor skill bytes (SGameResource::SFloorLists::timedSkills) by meaning.
namespace skillstate {
inline constexpr int kCharge = 0;
inline constexpr int kConcentration = 1;
inline constexpr int kSuperRegeneration = 2;
inline constexpr int kStrength = 3;
inline constexpr int kDefence = 4;
inline constexpr int kLevelBoost = 5;
inline constexpr int kProtection = 6;
inline constexpr int kStoppedTime = 7;
inline constexpr int kFreeTurn = 8;
inline constexpr int kTrueSight = 9;
inline constexpr int kWaterWalk = 10;
inline constexpr int kEarthWalk = 11;
}  // namespace skillstate
