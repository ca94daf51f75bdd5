// The special skill action (kind 14): a character uses the skill held in its chosen-skill
// field. The first frame settles the target and the general refusals; then the monster
// abilities (392-450) run through their table by id, and the learned skills (458 and up)
// through the effect switch.
#pragma once

#include <cstdint>

class CActionQueue;
struct SCharacter;
struct SGameResource;

// Appends the skill of the character (a slot, 0xFFFF the heroine) to the queue; 0.
int PushSkill(CActionQueue& queue, int slot);
// The handler of kind 14.
int RunSkill(CActionQueue& queue, SGameResource& game);
// True when the heroine's shield stops a skill used within one cell of her (the heroine's
// own included); the refusal has then been posted.
bool IsSkillBlockedByShield(SGameResource& game, SCharacter& user);
// An ability that changes the skill's target mid-way (the target slot B of the running
// entry) names it here, so that the later frames find it as the skill's target.
void SetSkillTarget(CActionQueue& queue, SGameResource& game, int slot);
