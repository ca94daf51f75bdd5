// The abilities that move characters, strike several times, steal and throw: the knock-back
// blow, the group warp, the pull, the dash strike, the gold and item thefts, taking the item
// underfoot, throwing a character, the sword dance and knocking an item away. Each is an
// AbilityHandler (turn/ability_table.h) run frame by frame by the skill action.
#pragma once

class CActionQueue;
struct SCharacter;
struct SGameResource;

namespace abilities {

int SkillKnockBack(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target);
int SkillGroupWarp(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target);
int SkillPull(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target);
int SkillDashStrike(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target);
int SkillStealGold(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target);
int SkillStealItems(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target);
int SkillTakeUnderfoot(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target);
int SkillThrowCharacter(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target);
int SkillSwordDance(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target);
int SkillKnockAwayItem(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target);

}  // namespace abilities
