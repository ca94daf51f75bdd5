// Melee: the attack (kind 1), the melee hit on one struck character (kind 2), the one-frame
// pause (kind 3) and the blow at an empty cell (kind 5). An attack decides on its first
// frame what the blow reaches and pushes one hit per struck cell; the newest entry runs
// first, so the hits resolve after the attack's own frames, in the order of the struck
// cells (front first). A character beaten by a hit leaves through the defeat sequence on
// the consequence stack (turn/defeat_actions.h).
#pragma once

#include <vector>

#include "game/geometry.h"

class CActionQueue;
struct SGameResource;

// ------------------------------------------------------------------ enqueuers (0)
// Kind 1 for the attacker (0xFFFF the heroine).
int PushAttack(CActionQueue& queue, int attacker);
// Kind 2: attacker, target slot (0xFFFF the heroine), the target's cell, skill-blow flag.
int PushMeleeHit(CActionQueue& queue, int attacker, int target, int x, int y, bool skillBlow);
// The nudge of a helpless friend: a kind-2 entry whose values list is not empty.
int PushMeleeHitList(CActionQueue& queue, int attacker, int target, int x, int y,
                     bool skillBlow);
// Kind 3; the cell is kept and not used.
int PushPause(CActionQueue& queue, int x, int y);
// Kind 5: the heroine's blow met nothing at the cell.
int PushDigWall(CActionQueue& queue, int x, int y);

// ------------------------------------------------------------------ handlers
int RunAttack(CActionQueue& queue, SGameResource& game);
int RunMeleeHit(CActionQueue& queue, SGameResource& game);
int RunPause(CActionQueue& queue, SGameResource& game);
int RunDigWall(CActionQueue& queue, SGameResource& game);

// The two attack decisions, run on the attack's first frame: 1 the attack animates on,
// 0 the entry ends there. They write the running entry's cell and nudge mark.
int DecidePlayerAttack(CActionQueue& queue, SGameResource& game);
int DecideMonsterAttack(CActionQueue& queue, SGameResource& game, int slot);

// The heroine's weapon striking past the blow: the flame line ahead and the thunder burst
// around the front cell.
void ApplyWeaponAreaDamage(SGameResource& game);

// The cells the heroine's blow strikes now, in order: the front cell, the all-round or
// three-way neighbours, and the cell two ahead of a long reach. Each listed cell holds
// someone she can strike in its direction.
std::vector<SPoint> CollectStruckCells(SGameResource& game);

// The heroine's weapon motion length: the weapon table's motion of her weapon, 2 without
// one (or without a motion in the table).
int GetWeaponMotionLength(SGameResource& game);
