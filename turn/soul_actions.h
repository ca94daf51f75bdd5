// Souls, hearts and the wing: the heroine releases the monster held in a soul as an ally
// (action kinds 37-39), calls an ally back into its soul (40), marks a monster's soul for
// capture or takes an ally into an empty soul (41), takes the form of a soul's monster
// (42), uses a heart (28) and leaves the dungeon with the wing (30).
#pragma once

#include <cstdint>

#include "characters/heart_soul.h"
#include "game/action_kinds.h"

struct SGameResource;
struct SItem;
class CActionQueue;

namespace soulactions {

using action_kind::kUseHeart;
using action_kind::kUseWing;
using action_kind::kReleaseUsed;
using action_kind::kReleaseLanded;
using action_kind::kReleaseAgainstWall;
using action_kind::kCallAlly;
using action_kind::kCaptureSoul;
using action_kind::kPossess;

// Kind 37 (not thrown), 38 (thrown, came down) or 39 (thrown, hit a wall) with the cell,
// the direction and the living slot on the cell; the soul leaves the heroine's cell when
// it lay there.
int PushSoulRelease(CActionQueue& queue, SGameResource& game, uint16_t soul, int x, int y, int direction,
                    bool thrown, bool landed);
int PushCallAlly(CActionQueue& queue, uint16_t soul);
int PushCaptureSoul(CActionQueue& queue, uint16_t soul);
int PushPossess(CActionQueue& queue, uint16_t soul);

// What the roster needs of a soul or heart item to make its monster (an ally, the
// heroine's borrowed form, or the character the menus describe).
SHeartSoul SoulHeartOf(SGameResource& game, const SItem& soul);

// The soul's monster becomes an ally in the first free ally slot, linked to the soul,
// whose HP falls to 0 (the monster is out). The slot, or -1 when no slot is free, the
// soul is empty, recharging or already released.
int AddAllyFromSoul(SGameResource& game, uint16_t soul);

int RunUseHeart(CActionQueue& queue, SGameResource& game);
int RunUseWing(CActionQueue& queue, SGameResource& game);
int RunSoulRelease(CActionQueue& queue, SGameResource& game);
int RunCallAlly(CActionQueue& queue, SGameResource& game);
int RunCaptureSoul(CActionQueue& queue, SGameResource& game);
int RunPossess(CActionQueue& queue, SGameResource& game);

void InstallHandlers(CActionQueue& queue);

}  // namespace soulactions
