// Monsters called onto a floor while it is played: by the end of the turn, by summoning
// traps, by monsters that call others, by eggs and by the monster-house scroll. They come
// from the floor's appearance tables through the same population rules the floor
// generator uses, so a monster called in play is made exactly as one placed at the start.
#pragma once

struct SGameResource;

// A random monster of the floor, not yet placed (its cell unset); its slot, -1 when none.
int SpawnRandomMonster(SGameResource& game);
// A random monster on the cell or, when that is taken, on a random free cell of the 3x3
// block around it. Without `keepSleep` it wakes; a boost above 1 raises its level by
// boost - 1. 0 placed, 1 no slot or monster, 2 no free cell (the monster is removed again).
int SpawnRandomMonsterAt(SGameResource& game, int x, int y, bool keepSleep, int levelBoost);
// A monster of the appearance table outside the family, not yet placed; its slot or -1.
int SpawnMonsterOutsideFamily(SGameResource& game, int excludedFamily);
// A character (slot, -1 or 0xFFFF the heroine) calls a monster to a free cell beside it: a
// monster calls one of its own type, the heroine and her allies a random one of the floor
// that takes their place as the substitute. It stands on the caller's cell, awake, and a
// slide to the nearest free cell is queued. 0 called, 1 no slot, 2 a caller without a
// type, -1 no room beside the caller (tested before anything is made).
int SummonMonsterBeside(SGameResource& game, int slot);
// A monster type drawn from the floor's monster appearance table; -1 when it gives none.
int DrawFloorMonsterType(SGameResource& game);

// Hands these to the actions that call monsters (traps, abilities, scrolls) and the log
// reader to the ability erase's replay.
void InstallMonsterSpawning();
