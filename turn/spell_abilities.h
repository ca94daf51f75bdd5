// The abilities that work through chance tables, flying effects and area damage, or change
// who a character is: the mystery spell, the fire whirl, the bomb, the strange dance, the
// breath and hatching. Each is an AbilityHandler (turn/ability_table.h).
#pragma once

class CActionQueue;
struct SCharacter;
struct SGameResource;

namespace abilities {

int SkillMysterySpell(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target);
int SkillFireWhirl(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target);
int SkillBomb(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target);
int SkillStrangeDance(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target);
int SkillBreath(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target);
int SkillHatch(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target);

// The breath's kind for b copies of the ability: 0 fire, 1 cold, 2 poison gas (the draws
// of the breath's first frame; a frozen target turns fire into cold unless b is 1).
int DrawBreathKind(SGameResource& game, int b, bool targetFrozen);
// The mystery spell's result 0-5, drawn by the weights 8, 7, 6, 5, 4, 3.
int DrawMysteryResult(SGameResource& game);

}  // namespace abilities
