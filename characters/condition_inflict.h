// The named condition setters the actions call: each asks the character of a roster slot
// (0xFFFF or -1 the heroine) to take one condition for the configured duration times the
// factor, through the character's own rule of taking it, and reports it as the game
// state's setter family does (sound within hearing, a line for the heroine and her allies).
#pragma once

#include <cstdint>

struct SGameResource;

bool InflictConfusion(SGameResource& game, int slot, double factor = 1.0);
bool InflictSleep(SGameResource& game, int slot, double factor = 1.0);
// The heroine in her own body keeps her wits: one random bag item is sealed two levels
// deep instead (its own messages). Anyone else is sealed and may be moved off a cell it
// can no longer stand on.
bool InflictSeal(SGameResource& game, int slot, double factor = 1.0);
bool InflictParalysis(SGameResource& game, int slot, double factor = 1.0);
bool InflictBlindness(SGameResource& game, int slot, double factor = 1.0);
bool InflictHallucination(SGameResource& game, int slot, double factor = 1.0);
bool InflictFreeze(SGameResource& game, int slot, double factor = 1.0);
bool InflictShadowBind(SGameResource& game, int slot, double factor = 1.0);
// On the heroine this confuses her instead.
bool InflictSubstitute(SGameResource& game, int slot, double factor = 1.0);
bool InflictPowerDown(SGameResource& game, int slot, double factor = 1.0);
bool InflictSlowDown(SGameResource& game, int slot, double factor = 1.0);
bool GrantInvisibility(SGameResource& game, int slot, double factor = 1.0);
bool GrantPowerUp(SGameResource& game, int slot, double factor = 1.0);
bool GrantAnger(SGameResource& game, int slot, double factor = 1.0);
bool GrantRecklessness(SGameResource& game, int slot, double factor = 1.0);
bool GrantSpeedUp(SGameResource& game, int slot, double factor = 1.0);
// The change effect: the heroine or an ally wears the change form for the turns; a monster
// becomes another of its rank from the floor's monster table; boxes and objects stay.
void MorphCharacter(SGameResource& game, int slot, int turns);
// Gives the character the form of a monster type (the heroine and allies only).
bool TransformCharacter(SGameResource& game, int slot, uint16_t monsterType, double factor = 1.0);
