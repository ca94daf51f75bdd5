// The abilities that drain HP, fullness or magic power, call or split monsters, cast
// support spells on friends, strike with fire or thunder at a distance, hit everything
// round the user, make temporary staves, spread disguises, spit water or grant abilities.
// Each is an AbilityHandler (turn/ability_table.h).
#pragma once

class CActionQueue;
struct SCharacter;
struct SGameResource;

namespace abilities {

int SkillConjureStaff(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target);
int SkillDrainEnergy(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target);
int SkillSweetScent(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target);
int SkillSummon(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target);
int SkillThunder(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target);
int SkillSplit(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target);
int SkillSpitWater(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target);
int SkillSupportSpell(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target);
int SkillFireMagic(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target);
int SkillDrainMagic(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target);
int SkillDisguise(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target);
int SkillSurroundAttack(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target);
int SkillGrantAbility(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target);

}  // namespace abilities
