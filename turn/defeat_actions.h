// The defeat sequence (kind 4): every defeated character leaves the floor through it. Its
// first frame settles what the character leaves behind (its held item, changed by its
// death ability, the floor spec's item, a rolled drop, a heart) and starts the vanishing
// motion; its second frame lets everything fall around the character's cell as one
// falling entry and floods the surroundings of a character that floods on defeat.
#pragma once

#include <cstdint>

class CActionQueue;
class IActionQueue;
struct SGameResource;

// Appends kind 4: the defeater (a slot, 0xFFFF the heroine, -1 none), the defeated slot
// and whether the defeat came from the defeater's own blow. 0.
int PushDefeat(IActionQueue& queue, int defeater, int defeated, bool directBlow);

int RunDefeat(CActionQueue& queue, SGameResource& game);

// The chance out of 256 that a defeated monster with nothing in hand leaves an item: the
// record's rate after the floor's change, scaled by the special rules' drop percent
// ((percent x rate + 50) / 100) while they are enabled, plus the heroine's weapon bonus.
int32_t DefeatDropRate(int32_t floorRate, bool rulesEnabled, int32_t rulePercent, int64_t weaponBonus);
