// Reading a scroll (action kind 23): the refusals, the reading, the one check whether the
// scroll can take effect, the identification, then the effect of its kind. Most effects
// act at once; the floor-wide ones play a build-up first and act two frames later
// (turn/delayed_scrolls.h).
#pragma once

#include <cstdint>
#include <set>

class CActionQueue;
struct SGameResource;

namespace itemuse {


int RunReadScroll(CActionQueue& queue, SGameResource& game);
// True when the scroll cannot take effect now (target: the item chosen for it, 0xFFFF
// none).
bool IsScrollWithoutEffect(SGameResource& game, uint16_t scroll, uint16_t target);
// The effects that act at once; 1 for the kinds that continue after a build-up.
int ApplyScrollEffect(SGameResource& game, uint16_t scroll, uint16_t target);

// The characters next to the heroine, or in her room (none in a corridor): present,
// neither boxes nor objects, monsters only when asked, without the scroll-proof ability
// when asked. Slot numbers are added to the set.
void CollectAdjacentCharacters(std::set<int>& out, SGameResource& game, bool skipProof, bool monstersOnly);
void CollectRoomCharacters(std::set<int>& out, SGameResource& game, bool skipProof, bool monstersOnly);

}  // namespace itemuse
